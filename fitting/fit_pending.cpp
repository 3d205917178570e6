// Placeholder until the fit and its reports are built: the run ends after the
// first forward run and its step lines.
#include "fit.hpp"

namespace fitting {

void FIT_AND_REPORT(State&, const Config&) {}

}  // namespace fitting
