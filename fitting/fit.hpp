// The fit and its reports: Gauss-Newton iterations with their log, the
// regression statistics, the observation table and plot file, the sorbed-phase
// profile and the final re-simulation.
#pragma once

#include "linalg.hpp"
#include "state.hpp"

namespace fitting {

// Runs after the first forward run; leaves the units open for the close.
void FIT_AND_REPORT(State& S, const Config& cfg);

// The stages of FIT_AND_REPORT, in their order.
// Log header and starting row, then Gauss-Newton iterations until the change of
// the sum of squares is below 5.0E-5 or MAXIT + 1 iterations are made.  A step
// that is not finite ends the run with exit status 4.
void GAUSSN(State& S, const Config& cfg);
// Correlation matrix, estimates with confidence limits, summary statistics and
// the confidence bands of the predictions (report only).
void STATISTICS(State& S);
// Observed and predicted values with their bands, to the report and the plot file.
void OBSERVATION_TABLE(State& S);
// Sorbed amounts per node that the last forward run of the fit left.
void SOIL_PROFILE(State& S, const Config& cfg);
// Re-simulation of the data sets with X, one row per print interval TPRINT;
// KEBRO-FIT also prints each data set's profile at the end of its pulse.
void FINAL(State& S, const Config& cfg, const Params& X, f32 TPRINT);

// One row of a sorbed-phase table: the depth (rounded to single precision),
// the five phases in mg/kg and the last column (occupied fraction of the
// capacity, or the total sorbed).
void PROFILE_ROW(double depth, f32 se, f32 s1, f32 s2, f32 s3, f32 sir, f32 last);

// Pieces of one Gauss-Newton iteration.
// Solves the scaled normal equations AN·step = DB (LUFAC) and adds each step,
// limited, to its slot; a step that is not finite ends the run with
// "<program>: fit failed: step for <code> is not finite" and exit status 4.
void GN_STEP(State& S);
// The perturbed value of slot m for its forward difference: one per cent, or
// for the effective length one grid step in COL.
f32 perturbed(const State& S, int m);
// Scaled right-hand side of fitted parameter j (slot m) from its sum DB.
f32 scaled_rhs(const State& S, int m, f32 DB);
// Scaled normal-matrix entry of slots m and n from its sum AN.
f32 scaled_normal(const State& S, int m, int n, f32 AN);
// Step limitation of the update: the step is halved while its magnitude
// exceeds half the magnitude of the parameter.
f32 limit_step(f32 step, f32 x);

// Convergence test after an iteration: NIT > MAXIT, or |SSQOLD − SSQ| below
// 5.0E-5 or undefined.
bool FIT_ENDS(const State& S);

// 95% two-sided t value for the residual degrees of freedom, as a polynomial
// in RDF = 1/(NOB - NP) with double-precision constants.
f32 TVALUE(f32 RDF);

}  // namespace fitting
