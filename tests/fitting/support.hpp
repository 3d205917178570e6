// Helpers of the fitting tests: a fresh program state, in-process deck reads
// and echoes through the record facility, and a simple column set-up.
#pragma once

#include <filesystem>
#include <string>

#include "run_program.hpp"
#include "state.hpp"

namespace fittest {

using namespace fitting;

// The state of one test, reset to its initial contents (static storage).
inline State& fresh() {
    static State s;
    static const State blank{};
    s = blank;
    return s;
}

// Read a deck text with the configuration's reader, in-process.
inline void read_deck(State& S, const Config& cfg, const std::string& case_name,
                      const std::string& deck) {
    auto dir = testrun::fresh_dir(case_name);
    testrun::spit(dir / "deck.dat", deck);
    recio::connect(5, (dir / "deck.dat").string());
    READ_DECK(S, cfg);
    recio::close(5);
}

// What a writing routine puts on unit 6, as text with CR LF line ends.
template <class F>
std::string report_of(const std::string& case_name, F&& write) {
    auto dir = testrun::fresh_dir(case_name);
    recio::connect(6, (dir / "report.dat").string());
    write();
    recio::close(6);
    return testrun::slurp(dir / "report.dat");
}

// A one-data-set column of length 10 cm, TH 0.4, ROU 1.5, no retention
// (every rate 0, CAP 0), pulse of CS = 1 from 0 to PVEND pore volumes.
inline void simple_column(State& S, double FMOB, double PVEND) {
    S.DSET = 1;
    S.TH = 0.4;
    S.FMOB = FMOB;
    S.AGGR = 0.5;
    S.ROU = 1.5;
    S.COL = 10.0;
    S.CI = 0.0;
    S.DW = 0.04;
    S.DT = 0.1;
    S.DZ = 0.5;
    S.PVOL = S.TH * S.COL;
    S.X[1] = 1.0;
    S.X[2] = 10.0;
    S.X[3] = sp(32.15);
    S.X[6] = S.X[10] = S.X[13] = 1.0;
    S.CS[1] = 1.0;
    S.WFLX[1] = 1.0;
    S.D[1] = S.X[1];
    S.PVSTART[1] = 0.0;
    S.PVEND[1] = PVEND;
    S.XLEFF[1] = S.COL;
    S.AREA[1] = 1.0;
}

}  // namespace fittest
