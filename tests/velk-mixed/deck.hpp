// Builds VELK-MIXED decks: a label area of 50 columns, then the value in
// columns 51-60 (reals, always with a decimal point) or 51-53 (integers).
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vmdeck {

struct Fraction {
    double KD = 0, NEQ = 1, K1 = 0, K2 = 0, NS1 = 1, K3 = 0, K4 = 0, NS2 = 1, K5 = 0, K6 = 0, KS = 0;
};

// Defaults: a 10 cm column, V = 2 cm/h, D = 1 cm2/h; STEPCTL keeps DZ = 0.5
// and DT = 0.125, the run uses DT = 0.0625 h, NZ = 20, DPV = 0.0125.
struct Case {
    std::string title = "case";
    double TH = 0.5, ROU = 1.5, COL = 10, WFLX = 1, CI = 0, CS = 10, D = 1;
    Fraction f1;
    double FRAC = 0;
    Fraction f2;
    int IT = 1;
    double VPULSE = 1, VTOTAL = 0.5, VPRINT = 0.25, DT = 0.125, DZ = 0.5, DE1 = 1, DE2 = 0.1;
    std::vector<std::pair<double, double>> stops;   // VSTOPF, STOPDURA
    int NS = -1;                                     // deck NS; -1: the number of stops
};

inline std::string real(const char* label, double v) {
    char num[64];
    std::snprintf(num, sizeof num, "%.9g", v);
    std::string s = num;
    if (s.find('.') == std::string::npos) {
        auto e = s.find('e');
        s.insert(e == std::string::npos ? s.size() : e, ".");
    }
    if (s.size() > 10) throw std::runtime_error("deck value too wide: " + s);
    char line[128];
    std::snprintf(line, sizeof line, "%-50.50s%10s\n", label, s.c_str());
    return line;
}

inline std::string integer(const char* label, int v) {
    char line[128];
    std::snprintf(line, sizeof line, "%-50.50s%3d\n", label, v);
    return line;
}

inline std::string fraction(const Fraction& f) {
    return real("KD", f.KD) + real("NEQ", f.NEQ) + real("K1", f.K1) + real("K2", f.K2) + real("NS1", f.NS1) +
           real("K3", f.K3) + real("K4", f.K4) + real("NS2", f.NS2) + real("K5", f.K5) + real("K6", f.K6) +
           real("KS", f.KS);
}

inline std::string case_text(const Case& c) {
    std::string s = c.title + "\n";
    s += real("TH", c.TH) + real("ROU", c.ROU) + real("COL", c.COL) + real("WFLX", c.WFLX) + real("CI", c.CI) +
         real("CS", c.CS) + real("D", c.D);
    s += fraction(c.f1) + real("FRAC", c.FRAC) + fraction(c.f2);
    s += integer("IT", c.IT);
    s += real("VPULSE", c.VPULSE) + real("VTOTAL", c.VTOTAL) + real("VPRINT", c.VPRINT) + real("DT", c.DT) +
         real("DZ", c.DZ) + real("DE1", c.DE1) + real("DE2", c.DE2);
    s += integer("NS", c.NS >= 0 ? c.NS : static_cast<int>(c.stops.size()));
    for (auto [v, d] : c.stops) s += real("VSTOPF", v) + real("STOPDURA", d);
    return s;
}

inline std::string deck(const std::vector<Case>& cases, const std::string& title = "run title") {
    std::string s = title + "\n" + integer("NCASE", static_cast<int>(cases.size()));
    for (const auto& c : cases) s += case_text(c);
    return s;
}

}  // namespace vmdeck
