// The Gauss-Newton fit of the fitting programs and everything reported after
// it: the iteration log, the regression statistics, the observation table with
// its confidence bands, the plot file, the sorbed-phase profile and the final
// re-simulation.
#pragma once

#include "linalg.hpp"
#include "single.hpp"

namespace fitting {

// 95% two-sided t value for the residual degrees of freedom, as a polynomial
// in RDF = 1/(NOB - NP) with double-precision constants.
f32 TVALUE(f32 RDF);

// Step limitation of the update: the step is halved while its magnitude
// exceeds half the magnitude of the parameter.
f32 limit_step(f32 step, f32 x);

}  // namespace fitting
