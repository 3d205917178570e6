// The fit and its reports: Gauss–Newton iterations with their log, the
// regression statistics, the observation table and plot file, the sorbed-phase
// profile and the final re-simulation.
#pragma once

#include "state.hpp"

namespace fitting {

// Runs after the first forward run; leaves the units open for the close.
void FIT_AND_REPORT(State& S, const Config& cfg);

}  // namespace fitting
