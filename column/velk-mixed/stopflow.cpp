// Flow interruption: the water stands still, the solute moves by diffusion
// alone (coefficient DE, cm2/h) and the retention reactions of both fractions
// go on.  No convection, no inflow through the flux condition, no effluent.
#include "capacity.hpp"
#include "formats.hpp"
#include "kernels.hpp"
#include "velk.hpp"

namespace velk {

// One interruption step of DT hours, mg/L: Crank–Nicolson diffusion rows with
// the inlet held at C(1) and a zero-gradient outlet, the reaction terms of the
// flow step, one solve, and the kinetic and end-of-step updates.  A single
// pass: the iterate of the reaction terms is the start-of-step level.
void stopflow_step() {
    State& s = st;
    const double DTDZ2 = s.DTDZ2, DE = s.DE;
    const auto& C = s.C;
    for (int i = 1; i <= s.NZ - 1; ++i) {
        const int j = i + 1;
        s.DIAG[i] = ((DTDZ2 * 2) * DE) + 1;
        s.SUPD[i] = -(DTDZ2 * DE);
        s.RHS[i] = ((DTDZ2 * DE) * ((C[j + 1] - C[j] * 2) + C[j - 1])) + C[j];
        s.SUBD[i] = -(DTDZ2 * DE);
    }
    s.DIAG[s.NZ - 1] = (DTDZ2 * DE) + 1;
    s.RHS[1] = ((DTDZ2 * DE) * C[1]) + s.RHS[1];
    reaction_terms();
    column::TRIDM(s.DIAG, s.SUPD, s.SUBD, s.RHS, s.NZ - 1);
    new_level();
    kinetic_update();
    end_of_step();
}

// STOPFLOW: interruption ISTOP, STOPDURA(ISTOP) hours long.  The inlet node
// holds the applied concentration (0 after the pulse) for the whole period.
// The elapsed time grows by the deck's duration; flow time, pore volumes and
// the effluent sum stand still.
void STOPFLOW() {
    State& s = st;
    recio::Writer(6, fmt::STOPFLOW_BEGINS).end();
    s.C[1] = s.CS;
    const int NSF = deck::checked_int(s.STOPDURA[s.ISTOP] / s.DT + 0.5,
                                      "steps of a flow interruption (STOPDURA/DT) beyond 32 bits");
    for (int k = 1; k <= NSF; ++k) stopflow_step();
    s.T = s.T + s.STOPDURA[s.ISTOP];
    s.CREL = s.C[s.NZ] / s.CREF;
    recio::Writer(6, fmt::STOPFLOW_OUTPUT).end();
    recio::Writer(recio::CONSOLE, fmt::STOPFLOW_COMPLETED).end();
    recio::Writer(6, fmt::STOPFLOW_COMPLETED).end();
    s.ISTOP = s.ISTOP + 1;
    if (s.ISTOP > s.NS) s.ISTOP = s.NS;
}

}  // namespace velk
