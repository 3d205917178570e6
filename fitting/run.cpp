// The run of a fitting program, in its order: connect the files, read the
// whole deck and check it, echo it, make the first forward run and write the
// step lines, fit and report, close every unit.
#include "fit.hpp"
#include "state.hpp"

namespace fitting {

int RUN(const Config& cfg) {
    recio::start(cfg.program);
    State& S = G;
    CONNECT(cfg);
    READ_DECK(S, cfg);
    CHECK_CAPACITY(S, cfg);
    ECHO_AND_START(S, cfg);
    FIT_AND_REPORT(S, cfg);
    recio::finish();
    return 0;
}

}  // namespace fitting
