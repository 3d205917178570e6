// MIRTAS: a closed, well-mixed batch of soil and solution with Langmuir
// second-order kinetics, in hours.
//
// Solute in solution (C, ppm) fills vacant type-I sites at the rate
// K1·WSR·C·VAC1, filled sites (S1, mg/kg) empty at K2·S1, and an irreversible
// sink SIR takes up solute at KS·WSR·C, with WSR = TH/ROU.  Nothing enters or
// leaves the batch: C is always what the solute present at the start (in
// solution and sorbed) leaves in solution.  Type-II sites have K3 = K4 = 0 and
// stay empty.
//
// Several cases share one deck and one list of observation times; each case
// records C and the total sorbed ST at those times.
#pragma once

#include <array>

#include "recio.hpp"
#include "records.hpp"

namespace mirtas {

inline constexpr int MAXOBS = 10;   // observation times a deck may give

// Files of the program.
inline constexpr int DECK = 5, REPORT = 6, PLOT = 3, PLOT2 = 4;

// The whole state of a run, zero at the start.
struct State {
    // Deck head, shared by every case.
    recio::Chars<80> TITLE;           // deck title, second title, then each case title
    int NCASE = 0, NOBS = 0;
    std::array<int, MAXOBS + 1> TOBS{};   // observation times, whole hours (1-based)
    int ICASE = 0;

    // Observation records: never cleared, so an entry keeps what the last
    // recording wrote to it.
    int IOBS = 0;
    std::array<double, MAXOBS + 1> CREC{}, SREC{};

    // Case values: batch, start and rates.
    double TH = 0, ROU = 0;     // moisture content cm3/cm3, bulk density g/cm3
    double CS = 0, S = 0;       // starting solution concentration ppm, initially sorbed mg/kg
    records::RETPARS R;         // K1, K2, KS (per hour), CAP, FSITE; K3 = K4 = 0
    double TPRINT = 0, TTOTAL = 0;

    // Step state.
    double C = 0, CN = 0;       // solution concentration and its iterate, ppm
    double S1 = 0, S1N = 0;     // filled type-I sites, mg/kg
    double S2 = 0, S2N = 0;     // filled type-II sites, mg/kg
    double SIR = 0;             // irreversible sink, mg/kg
    double VAC1 = 0, VAC2 = 0;  // vacant sites of either type
    double ST = 0;              // total sorbed
    double T = 0;               // elapsed time, h

    // Schedule and balance.
    double DT = 0;
    int NPRINT = 0, NTOTAL = 0, NLOOP = 0;
    double TOTINI = 0;          // solute present at the start, per cm3 of batch
    double MB = 0;              // balance, percent
};

extern State st;


void banner(int unit);
void read_head();
void read_case();
void init_case();
void headings();
void step();
void print_rows(int k);
void case_end();
void closing();

}  // namespace mirtas
