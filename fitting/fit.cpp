// Gauss-Newton fit engine.
#include "fit.hpp"

#include <cmath>

namespace fitting {

// Trust limit of the Gauss-Newton update: no parameter moves by more than half
// its own magnitude in one iteration.
f32 limit_step(f32 step, f32 x) {
    while (std::fabs(double(step)) > std::fabs(0.5 * double(x))) step = double(step) / 2;
    return step;
}

}  // namespace fitting
