// Flow interruption: for STOPDURA hours the water stands still; the mobile
// solute spreads by diffusion in water only,
//   ∂C/∂t = DW·∂²C/∂z² − (ALFA/(FMOB·TH))·(C − CIM),
// with a closed inlet and a zero-gradient outlet, while exchange with the
// immobile region and retention go on.  Nothing enters or leaves the column.
#include <cmath>

#include "state.hpp"

namespace fitting {

// INCUBATN: max(1, INT(STOPDURA/DT)) steps of the stagnant column; on return
// the old and the new level of every node array agree.
void INCUBATN(State& S, const Config& cfg, Nodes& CMO, Nodes& CMN, Nodes& CIMO, Nodes& CIMN,
              const Params& X, f32 STOPDURA, f32 ALFA) {
    const int N = S.NZ + 1;
    int K = 1;
    do {
        for (int i = 1; i <= N; ++i) {
            CMN[i] = CMO[i];
            CIMN[i] = CIMO[i];
            S.SIRN[i] = S.SIRO[i];
            S.S1N[i] = S.S1O[i];
            S.S2N[i] = S.S2O[i];
            S.S3N[i] = S.S3O[i];
        }
        int PASS = 0;
        for (;;) {
            ++PASS;
            S.IB[1] = S.DW / S.DZ;
            S.IC[1] = -(S.DW / S.DZ);
            S.IR[1] = 0;
            for (int i = 2; i <= S.NZ; ++i) {
                cfg.KINETICS(S, i, X, CMO, CMN, CIMO, CIMN, ALFA);
                const double beta = ALFA / ((S.FMOB * 2) * S.TH);
                S.IA[i] = S.DW / ((S.DZ * 2) * S.DZ);
                S.IB[i] = -((1 / S.DT + S.DW / (S.DZ * S.DZ)) + beta);
                S.IC[i] = S.IA[i];
                S.IR[i] = (beta + (2 * S.IA[i] - 1 / S.DT)) * CMO[i] -
                          S.IA[i] * (CMO[i + 1] + CMO[i - 1]) - beta * (CIMO[i] + CIMN[i]);
            }
            S.IA[N] = 1;
            S.IB[N] = -1;
            S.IR[N] = 0;
            ELIMINATE(S.IA, S.IB, S.IC, S.IR, N);
            f32 DIFF = 0;
            for (int i = 1; i <= N; ++i) DIFF = std::fabs(CMN[i] - S.IR[i]) + DIFF;
            for (int i = 1; i <= N; ++i) CMN[i] = S.IR[i];
            if (DIFF < cfg.incubatn_tol || std::isnan(double(DIFF)) || PASS > cfg.pass_limit)
                break;
        }
        for (int i = 1; i <= N; ++i) {
            cfg.KINETICS(S, i, X, CMO, CMN, CIMO, CIMN, ALFA);
            CMO[i] = CMN[i];
            CIMO[i] = CIMN[i];
            S.S1O[i] = S.S1N[i];
            S.S2O[i] = S.S2N[i];
            S.S3O[i] = S.S3N[i];
            S.SIRO[i] = S.SIRN[i];
        }
        K = K + 1;
    } while (K <= STOPDURA / S.DT);
}

}  // namespace fitting
