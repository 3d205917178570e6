// Builds FENDAL and GOLVIN decks: labels in columns 1-50, reals in 51-70,
// integers in 51-53, one value a line.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace flowdeck {

struct Stop {
    double start, duration;
};

struct Case {
    std::string title = "CASE";
    std::vector<double> vessel;   // FENDAL: MASS, d, A; GOLVIN: VOLUME, MASS
    double QFLOW = 1, CI = 0, CS = 0, S1 = 0, S2 = 0, S3 = 0, SIR = 0;
    double KD = 0, NEQ = 1, K1 = 0, K2 = 0, NS1 = 1, K3 = 0, K4 = 0, NS2 = 1, K5 = 0, K6 = 0,
           KS = 0;
    double TPULSE = 0, CA = 0, TTOTAL = 1, TPRINT = 0.2;
    std::vector<Stop> stops;
    int NS = -1;   // written as given when not -1, else the number of stops
};

inline std::string line(std::string label, const char* value) {
    label.resize(50, ' ');
    return label + value + "\n";
}

// Reals are written with the fewest digits that read back exactly, and always
// with a decimal point: without one the last six digits of the field would
// read as decimals.
inline std::string real(const std::string& label, double v) {
    char buf[40];
    for (int p = 1; p <= 17; ++p) {
        std::snprintf(buf, sizeof buf, "%#20.*g", p, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    return line(label, buf);
}

inline std::string integer(const std::string& label, int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%3d", v);
    return line(label, buf);
}

inline std::string deck(const std::string& title, const std::vector<Case>& cases, int ncase = -1) {
    std::string d = title + "\n";
    d += integer("NUMBER OF CASES", ncase < 0 ? static_cast<int>(cases.size()) : ncase);
    for (const Case& c : cases) {
        d += c.title + "\n";
        for (double v : c.vessel) d += real("VESSEL", v);
        const std::pair<const char*, double> vals[] = {
            {"QFLOW", c.QFLOW}, {"CI", c.CI},     {"CS", c.CS},   {"S1", c.S1}, {"S2", c.S2},
            {"S3", c.S3},       {"SIR", c.SIR},   {"KD", c.KD},   {"NEQ", c.NEQ}, {"K1", c.K1},
            {"K2", c.K2},       {"NS1", c.NS1},   {"K3", c.K3},   {"K4", c.K4}, {"NS2", c.NS2},
            {"K5", c.K5},       {"K6", c.K6},     {"KS", c.KS},   {"TPULSE", c.TPULSE},
            {"CA", c.CA},       {"TTOTAL", c.TTOTAL}, {"TPRINT", c.TPRINT}};
        for (const auto& [l, v] : vals) d += real(l, v);
        d += integer("NS", c.NS == -1 ? static_cast<int>(c.stops.size()) : c.NS);
        for (const Stop& s : c.stops) d += real("TSTOPF", s.start) + real("STOPDURA", s.duration);
    }
    return d;
}

// One result row of the report: T, VFLOW, C, SE, S1, S2, S3, SIR, ST, MB.
struct Row {
    double T, V, C, SE, S1, S2, S3, SIR, ST, MB;
};

// The result rows of a report, case after case.
inline std::vector<Row> rows(const std::string& report) {
    std::vector<Row> out;
    std::istringstream in(report);
    std::string line;
    bool in_table = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find("--MG/L--") != std::string::npos) {
            in_table = true;
            continue;
        }
        if (!in_table) continue;
        if (line.empty()) {
            in_table = false;
            continue;
        }
        std::istringstream ls(line);
        Row r{};
        ls >> r.T >> r.V >> r.C >> r.SE >> r.S1 >> r.S2 >> r.S3 >> r.SIR >> r.ST >> r.MB;
        out.push_back(r);
    }
    return out;
}

}  // namespace flowdeck
