// Flow interruption: for STOPDURA hours the water stands still; the mobile
// solute spreads by diffusion in water only,
//   ∂C/∂t = DW·∂²C/∂z² − (ALFA/(FMOB·TH))·(C − CIM),
// with a closed inlet and a zero-gradient outlet, while exchange with the
// immobile region and retention go on.  Nothing enters or leaves the column.
#include <climits>

#include "levels.hpp"
#include "state.hpp"

namespace fitting {

// INCUBATN: max(1, INT(STOPDURA/DT)) steps of the stagnant column; on return
// the old and the new level of every node array agree.
void INCUBATN(State& S, const Config& cfg, Nodes& CMO, Nodes& CMN, Nodes& CIMO, Nodes& CIMN,
              const Params& X, f32 STOPDURA, f32 ALFA) {
    // The step counter K runs up to INT(STOPDURA/DT) + 1, which must stay a
    // 32-bit integer; an infinite duration would never end.  An undefined,
    // zero or negative quotient still gives the one step.
    if (STOPDURA / S.DT >= static_cast<double>(INT_MAX))
        recio::beyond_capacity("steps of a flow interruption (STOPDURA/DT) beyond 32 bits");
    const int N = S.NZ + 1;
    int K = 1;
    do {
        for (int i = 1; i <= N; ++i) start_level(S, CMO, CMN, CIMO, CIMN, i);
        int PASS;
        f32 DIFF;
        PASSES(S, cfg, X, CMO, CMN, CIMO, CIMN, ALFA, S.DW, 0.0, Inlet::CLOSED, 0.0, S.IA, S.IB,
               S.IC, S.IR, cfg.incubatn_tol, PASS, DIFF);
        for (int i = 1; i <= N; ++i) {
            cfg.KINETICS(S, i, X, CMO, CMN, CIMO, CIMN, ALFA);
            end_level(S, CMO, CMN, CIMO, CIMN, i);
        }
        K = K + 1;
    } while (K <= STOPDURA / S.DT);
}

}  // namespace fitting
