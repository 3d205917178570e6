// VELK-MIM-FIT: the mobile–immobile breakthrough-curve fit with power-law
// (Freundlich-type) multi-reaction retention.
#pragma once

#include "state.hpp"

namespace velk_mim_fit {

using namespace fitting;

extern const Config CONFIG;

void KINETICS(State& S, int I, const Params& X, const Nodes& CMO, const Nodes& CMN,
              const Nodes& CIMO, Nodes& CIMN, f32 ALFA);

}  // namespace velk_mim_fit
