// Builds ZANTEL decks: labels in columns 1-66, reals in 67-86, counts in 67-69.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace zdeck {

struct Layer {
    double CL, RTH, ROU, RD, CEC, K12;
};

struct Deck {
    std::string title = "ZANTEL TEST DECK";
    double WFLX = 0.5, CI = 0.3, CS = 0.3, CA = 0.3, CT = 0.04;
    double TTOTAL = 0.75, TPULSE = 0.5, TPRINT = 0.25, DT = 0.5, DX = 1;
    int NX = -1;   // -1: the number of layers given
    int IT = 2;
    std::vector<Layer> layers{{2, 0.5, 1.2, 1, 0.02, 3}};

    // The value in fixed notation, always with its decimal point (a field
    // without one would take implied decimals), as many decimals as fit in 20;
    // an infinite value as an exponent beyond the range of a double.
    static std::string real(double v) {
        char f[64];
        for (int d = 10; d >= 1; --d)
            if (std::snprintf(f, sizeof f, "%.*f", d, v) <= 20) break;
        std::string field(std::isinf(v) ? (v > 0 ? "1.0E999" : "-1.0E999") : f);
        return std::string(66, ' ').replace(0, 5, "VALUE") + std::string(20 - field.size(), ' ') +
               field + "\r\n";
    }
    static std::string count(int v) {
        char b[128];
        std::snprintf(b, sizeof b, "%-66s%3d\r\n", "COUNT", v);
        return b;
    }
    std::string text() const {
        std::string s = title + "\r\n";
        for (double v : {WFLX, CI, CS, CA, CT, TTOTAL, TPULSE, TPRINT, DT, DX}) s += real(v);
        s += count(NX < 0 ? static_cast<int>(layers.size()) : NX);
        s += count(IT);
        for (const Layer& l : layers) {
            s += "LAYER HEADING\r\n";
            for (double v : {l.CL, l.RTH, l.ROU, l.RD, l.CEC, l.K12}) s += real(v);
        }
        return s;
    }
};

}  // namespace zdeck
