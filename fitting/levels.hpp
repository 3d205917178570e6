// The two time levels of one node: a step starts from the old level, and when
// it ends the new level becomes the old one.  SE has one level only.
#pragma once

#include "state.hpp"

namespace fitting {

// New level := old level at node i (start of a step).
inline void start_level(State& S, const Nodes& CMO, Nodes& CMN, const Nodes& CIMO, Nodes& CIMN,
                        int i) {
    CIMN[i] = CIMO[i];
    CMN[i] = CMO[i];
    S.SIRN[i] = S.SIRO[i];
    S.S1N[i] = S.S1O[i];
    S.S2N[i] = S.S2O[i];
    S.S3N[i] = S.S3O[i];
}

// Old level := new level at node i (end of a step).
inline void end_level(State& S, Nodes& CMO, const Nodes& CMN, Nodes& CIMO, const Nodes& CIMN,
                      int i) {
    CMO[i] = CMN[i];
    CIMO[i] = CIMN[i];
    S.S1O[i] = S.S1N[i];
    S.S2O[i] = S.S2N[i];
    S.S3O[i] = S.S3N[i];
    S.SIRO[i] = S.SIRN[i];
}

}  // namespace fitting
