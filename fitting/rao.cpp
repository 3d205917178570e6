// First-order exchange coefficient between mobile and immobile water for
// spherical-aggregate diffusion (1/h): ALFA grows with the immobile water
// (1 − FMOB)·TH and the diffusion coefficient DW, falls with the square of the
// aggregate size, and is corrected by a shape factor WA that depends on the
// dimensionless diffusion time of one residence in the column.
#include "state.hpp"

namespace fitting {

namespace {
// Breakpoints 0.1·k of the mobile fraction and the table of ZF over them,
// each the single-precision value of its decimal.
constexpr double F[11] = {sp(0.0), sp(0.1), sp(0.2), sp(0.3), sp(0.4), sp(0.5),
                          sp(0.6), sp(0.7), sp(0.8), sp(0.9), sp(1.0)};
constexpr double Z[11] = {sp(4.4934), sp(4.3395), sp(4.1811), sp(4.0236), sp(3.8711), sp(3.7264),
                          sp(3.5909), sp(3.4650), sp(3.3485), sp(3.2410), sp(3.1416)};
}  // namespace

// RAO: ALFA = (1 − FMOB)·RXL²·DW·TH·WA/AGGR² with WA from the table value ZF
// at FMOB and the diffusion time TD = RXL²·DW·(COL/V)/AGGR².
void RAO(State& S, f32 RXL, f32 V, f32& ALFA) {
    // Table value: linear interpolation on the segment that holds FMOB; a
    // breakpoint belongs to the segment below it, the first segment extends
    // below 0, and beyond 1 (or undefined) ZF keeps its value.
    const double FMOB = S.FMOB;
    for (int k = 1; k <= 10; ++k) {
        bool in = (k == 1) ? (FMOB <= F[1]) : (F[k - 1] < FMOB && FMOB <= F[k]);
        if (in) {
            const double d = Z[k - 1] - Z[k];
            S.ZF = Z[k - 1] - ((FMOB - F[k - 1]) * d) * 10;
        }
    }
    const f32 TRES = S.COL / V;
    const f32 TD = (RXL * RXL * S.DW * TRES) / (S.AGGR * S.AGGR);
    const f32 EA = sp(0.14472) * LOG((167 / FMOB) / (S.ZF * S.ZF));
    if (sp(1.0E-4) < TD && TD <= sp(0.1)) {
        const f32 G = (S.ZF * S.ZF * FMOB) / (1 - EA);
        S.WA = power::Law(EA)(sp(0.1) / TD) * G;
    } else if (TD > sp(0.1)) {
        S.WA = (S.ZF * S.ZF * FMOB) * (((EA * sp(0.1)) / (1 - EA)) / TD + 1);
    }
    ALFA = ((1 - FMOB) * (RXL * RXL * S.DW) * S.TH * S.WA) / (S.AGGR * S.AGGR);
}

}  // namespace fitting
