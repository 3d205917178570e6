// KEBRO-FIT: the mobile–immobile breakthrough-curve fit with site-limited
// (second-order) multi-reaction retention.
#pragma once

#include "state.hpp"

namespace kebro_fit {

using namespace fitting;

extern const Config CONFIG;

void KINETICS(State& S, int I, const Params& X, const Nodes& CMO, const Nodes& CMN,
              const Nodes& CIMO, Nodes& CIMN, f32 ALFA);

}  // namespace kebro_fit
