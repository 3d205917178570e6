// A two-fraction column with nonlinear retention of every kind, for driving
// single steps outside a run (the benchmark and the step tests): NZ depth
// intervals of 0.25 cm, V = 2 cm/h, DT = 0.025 h, the solution at c on every
// node and nothing sorbed.
#pragma once

#include "velk.hpp"

namespace velk {

inline void sample_column(int nz, double c) {
    State& s = st;
    s.TH = 0.4;
    s.ROU = 1.6;
    s.WFLX = 0.8;
    s.D = 0.6;
    s.FRAC = 0.25;
    s.CS = c;
    s.NZ = nz;
    s.DZ = 0.25;
    s.V = s.WFLX / s.TH;
    s.DT = 0.025;
    s.DTDZ2 = s.DT / ((s.DZ * 2) * s.DZ);
    s.DTDZ = s.DT / s.DZ;
    s.DE = 0.3;
    s.IT = 2;
    for (int f = 1; f <= 2; ++f) {
        s.R[f] = {};
        s.R[f].KD = f == 1 ? 0.8 : 6;
        s.R[f].NEQ = f == 1 ? 0.9 : 0.7;
        s.R[f].K1 = 0.3;
        s.R[f].K2 = 0.1;
        s.R[f].NS1 = 0.7;
        s.R[f].K3 = 0.2;
        s.R[f].K4 = 0.05;
        s.R[f].NS2 = 0.6;
        s.R[f].K5 = 0.1;
        s.R[f].K6 = 0.02;
        s.R[f].KS = 0.01;
    }
    s.CI = c;
    initial_state();
}

}  // namespace velk
