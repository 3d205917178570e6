// The arithmetic of one Gauss-Newton iteration that needs no forward run: the
// perturbation of a parameter, the scaling of the normal equations by the
// parameters, and the limit on the step.
#include <cmath>

#include "fit.hpp"

namespace fitting {

namespace {
constexpr double PERTURB = static_cast<double>(1.01f);   // one per cent, single precision
constexpr int ELNS = 2;                                  // slot of the effective length
constexpr double SSQTOL = static_cast<double>(5.0E-5f);  // convergence on the sum of squares
}  // namespace

f32 perturbed(const State& S, int m) {
    if (m != ELNS) return S.X[m] * PERTURB;
    return (S.DZ / S.COL + 1) * S.X[m];
}

// Right-hand side Σ RES(k)·∂CSIM(k)/∂X: the difference for a perturbation of
// one hundredth of X (or of X·DZ/COL) turned into a derivative.
f32 scaled_rhs(const State& S, int m, f32 DB) {
    if (m != ELNS) return (DB * 100) / S.X[m];
    return ((S.COL / S.DZ) * DB) / S.X[m];
}

// Normal-matrix entry Σ ∂CSIM/∂X(m)·∂CSIM/∂X(n), the differences turned into
// derivatives in the same way.
f32 scaled_normal(const State& S, int m, int n, f32 AN) {
    const double xx = double(S.X[m]) * double(S.X[n]);
    if (m != ELNS && n != ELNS) return (AN * 10000) / xx;
    if (m == ELNS && n == ELNS) return ((S.COL / S.DZ) * (S.COL / S.DZ) * AN) / xx;
    return ((S.COL / S.DZ) * 100 * AN) / xx;
}

// Trust limit of the Gauss-Newton update: no parameter moves by more than half
// its own magnitude in one iteration.
f32 limit_step(f32 step, f32 x) {
    while (std::fabs(double(step)) > std::fabs(0.5 * double(x))) step = double(step) / 2;
    return step;
}

// The fit ends after MAXIT + 1 iterations, or when the last one changed the sum
// of squares by less than 5.0E-5 either way (or by an undefined amount); a
// step that raises it by more does not end the fit.
bool FIT_ENDS(const State& S) {
    if (S.NIT > S.MAXIT) return true;
    const double change = std::fabs(double(S.SSQOLD) - double(S.SSQ));
    return change < SSQTOL || std::isnan(change);
}

}  // namespace fitting
