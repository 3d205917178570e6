// A full-size VELKL profile for the allocation check and the benchmark: three
// reactive layers on 24001 nodes (DZ = 0.01 cm), mapped and initialised in
// the program's own static state.  With `linear` every exponent (NEQ, W, U)
// is 1: linear sorption and first-order kinetics.
#pragma once

#include "velkl.hpp"

namespace velkl {

inline velkl::State& full_size_profile(bool linear = false) {
    velkl::State& s = velkl::state;
    s.WFLX = 1;
    s.CI = 0.05;
    s.CS = 1;
    s.CREF = 1;
    s.TPULSE = 1;
    s.TPRINT = 1;
    s.DT = 0.002;
    s.DZ = 0.01;
    s.DTDZ2 = s.DT / ((s.DZ * 2) * s.DZ);
    s.DTDZ = s.DT / s.DZ;
    s.IT = 2;   // passes per step
    s.NX = 3;
    const double CL[] = {80, 80, 80};
    const double TH[] = {0.4, 0.45, 0.3};
    for (int L = 1; L <= 3; ++L) {
        auto& y = s.lay;
        y.CL[L] = CL[L - 1];
        y.TH[L] = TH[L - 1];
        y.ROU[L] = 1.4;
        y.D[L] = 0.5;
        y.KD[L] = 0.5;
        y.NEQ[L] = linear ? 1 : 0.8;
        y.K1[L] = 0.2;
        y.K2[L] = 0.1;
        y.W[L] = linear ? 1 : 0.6;
        y.K3[L] = 0.05;
        y.K4[L] = 0.01;
        y.U[L] = linear ? 1 : 0.5;
        y.KS[L] = 0.002;
        y.K5[L] = 0.01;
        y.K6[L] = 0.005;
    }
    velkl::map_layers(s);
    velkl::initialise(s);
    return s;
}

}  // namespace velkl
