// Builds VELKL decks for the tests: label text in columns 1-50, reals in
// columns 51-70, counts in columns 51-53.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace velkl_test {

// CL, TH, ROU, D, KD, NEQ, K1, K2, W, K3, K4, U, KS, K5, K6
using Layer = std::array<double, 15>;

inline Layer conservative(double CL, double TH = 0.4, double D = 2.0) {
    return {CL, TH, 1.5, D, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0};
}

struct Deck {
    std::string title = "TEST PROFILE";
    double WFLX = 1, CI = 0, CS = 1, TPULSE = 1, TTOTAL = 2, TPRINT = 1, DT = 0.1, DZ = 1;
    int IT = 1;
    int NX = -1;   // the number of layers written; -1: layers.size()
    std::vector<Layer> layers{conservative(10)};

    static std::string real(const char* label, double v) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "%-50s%20.6f\n", label, v);
        return buf;
    }
    static std::string count(const char* label, int v) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "%-50s%3d\n", label, v);
        return buf;
    }
    std::string text() const {
        std::string d = title + "\n";
        d += real("WATER FLUX (WFLX)", WFLX) + real("INITIAL CONC (CI)", CI) + real("PULSE CONC (CS)", CS);
        d += real("PULSE DURATION (TPULSE)", TPULSE) + real("TOTAL TIME (TTOTAL)", TTOTAL) +
             real("PRINT TIME (TPRINT)", TPRINT) + real("TIME STEP (DT)", DT) + real("DEPTH STEP (DZ)", DZ);
        d += count("LAYERS (NX)", NX < 0 ? static_cast<int>(layers.size()) : NX);
        d += count("ITERATIONS (IT)", IT);
        static const char* names[15] = {"CL", "TH", "ROU", "D", "KD", "NEQ", "K1", "K2",
                                        "W",  "K3", "K4",  "U", "KS", "K5",  "K6"};
        for (std::size_t l = 0; l < layers.size(); ++l) {
            d += "LAYER " + std::to_string(l + 1) + "\n";
            for (int p = 0; p < 15; ++p) d += real(names[p], layers[l][p]);
        }
        return d;
    }
};

}  // namespace velkl_test
