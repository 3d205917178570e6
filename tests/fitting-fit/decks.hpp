// Decks of the fitting programs built from values, and helpers to read their
// reports back.
#pragma once

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fitdeck {

// One column of the data-set table written by Deck::text; DROW appears only in the non-kebro
// layout, under the label D.
struct DataSet {
    double CS = 1, WFLX = 2, DROW = 0, PVSTART = 0, PVEND = 2, VSTOPF = 0, STOPDURA = 0;
};

struct Deck {
    bool kebro = true;
    double TH = 0.4, FMOB = 0.5, AGGR = 0.1, ROU = 1.5, COL = 10, CI = 0, DW = 0.04;
    double DT = 0.02, DZ = 0.5, TPRINT = 0;
    int MAXIT = 20;
    std::array<double, 16> X{};   // slots 1..15; the deck gives the model slots
    std::vector<std::string> codes;
    std::vector<DataSet> sets{DataSet{}};
    std::vector<std::pair<double, double>> obs;

    // Writes the deck in a fixed order: title, counts of data sets and observations, labelled
    // scalars in %.9g, the parameter lines, the codes, the data-set table and the observation
    // pairs.
    std::string text() const {
        std::ostringstream d;
        char buf[128];
        d << "'FIT TEST DECK'\n";
        d << "DSET " << sets.size() << "\n";
        d << "NOB " << obs.size() << "\n";
        auto label = [&](const char* l, double v) {
            std::snprintf(buf, sizeof buf, "%s %.9g\n", l, v);
            d << buf;
        };
        label("TH", TH);
        label("FMOB", FMOB);
        label("AGGR", AGGR);
        label("ROU", ROU);
        label("COL", COL);
        label("CI", CI);
        label("DW", DW);
        label("DT", DT);
        label("DZ", DZ);
        label("TPRINT", TPRINT);
        d << "MAXIT " << MAXIT << "\n";
        // Each layout writes its own list of slots, ten for kebro and twelve otherwise; slots not
        // listed, and X[0], never reach the deck.
        const std::vector<int> slots = kebro ? std::vector<int>{1, 4, 5, 7, 8, 9, 11, 12, 14, 15}
                                             : std::vector<int>{1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        for (int m : slots) {
            // The label is padded to 30 columns for kebro and 50 otherwise, before a 20-column
            // value with nine decimals.
            if (kebro)
                std::snprintf(buf, sizeof buf, "%-30s%20.9f\n", "PARAMETER", X[m]);
            else
                std::snprintf(buf, sizeof buf, "%-50s%20.9f\n", "PARAMETER", X[m]);
            d << buf;
        }
        d << "NP " << codes.size() << "\n";
        d << "CODES\n";
        for (const auto& c : codes) {
            // Each code follows four blanks and is left-justified in four columns; a longer code
            // is not cut.
            std::snprintf(buf, sizeof buf, "    %-4s", c.c_str());
            d << buf;
        }
        d << "\n";
        // The pointer to member lets one lambda write any field across all sets, each as %8.4f, so
        // a STOPDURA of 7777 prints as " 7777.0000".
        auto row = [&](const char* l, double DataSet::*f) {
            std::snprintf(buf, sizeof buf, "%-24s", l);
            d << buf;
            for (const auto& s : sets) {
                std::snprintf(buf, sizeof buf, " %8.4f", s.*f);
                d << buf;
            }
            d << "\n";
        };
        row("CS", &DataSet::CS);
        row("WFLX", &DataSet::WFLX);
        if (!kebro) row("D", &DataSet::DROW);
        row("PVSTART", &DataSet::PVSTART);
        row("PVEND", &DataSet::PVEND);
        row("VSTOPF", &DataSet::VSTOPF);
        row("STOPDURA", &DataSet::STOPDURA);
        d << "OBSERVATIONS\n";
        for (const auto& [t, c] : obs) {
            std::snprintf(buf, sizeof buf, "%.9g %.9g\n", t, c);
            d << buf;
        }
        return d.str();
    }
};

// The deck of the atrazine-like breakthrough curves of the end-to-end tests:
// a 2-PV pulse through a 10 cm column, observed every 1/8 PV up to 5 PV.
inline Deck base_deck(bool kebro) {
    Deck d;
    d.kebro = kebro;
    d.X[1] = 5;   // D, cm2/h
    if (kebro) {
        d.X[4] = 10;   // CAP
        d.X[5] = 0.02;
        d.X[8] = 0.05;
        d.X[9] = 0.1;
    } else {
        d.X[5] = 0.3;
        d.X[6] = 1;
        d.X[8] = 0.5;
        d.X[9] = 0.1;
        d.X[10] = 1;
        d.X[13] = 1;
    }
    d.codes = {"K1", "K2"};
    // Forty observation times, 0.125 to 5.0 in steps of 0.125, with zero concentrations for the
    // caller to fill.
    for (int k = 1; k <= 40; ++k) d.obs.emplace_back(0.125 * k, 0.0);
    return d;
}

// Splits on newlines and drops one carriage return before each, so CRLF reports compare as plain
// lines; empty lines are kept, and a trailing newline adds no empty last line.
inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (c == '\n') {
            if (!cur.empty() && cur.back() == '\r') cur.pop_back();
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

}  // namespace fitdeck
