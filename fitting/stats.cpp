// Regression statistics of the fit.
#include "fit.hpp"

namespace fitting {

// t(0.975, ν) ≈ 1.96 + 2.3779 r + 2.7135 r² + 3.187936 r³ + 2.4666 r⁵, r = 1/ν,
// evaluated in double from the innermost term outwards.
f32 TVALUE(f32 RDF) {
    const double r = RDF;
    return 1.96 + r * (2.3779 + r * (2.7135 + r * (3.187936 + (r * r) * 2.4666)));
}

}  // namespace fitting
