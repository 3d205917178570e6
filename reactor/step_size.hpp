// The fixed time step of the reactor programs (FENDAL, GOLVIN, MIRTAS): the
// single-precision value of 0.02 time units, or a tenth of it (divided in
// double) when the print interval is shorter than ten such steps; equality
// keeps the larger step.
#pragma once

namespace reactor {

inline constexpr double DTBIG = static_cast<double>(0.02f);
inline constexpr double DTSMALL = DTBIG / 10;

inline double step_size(double TPRINT) { return TPRINT / 10 < DTBIG ? DTSMALL : DTBIG; }

}  // namespace reactor
