// The input echo and the start of the fit: the head of the report, the first
// forward run with the parameters as read, the starting residuals and their
// sum of squares, and the step sizes that run has settled.
#include "echo.hpp"

namespace fitting {

void ECHO_CODES(const State& S) {
    recio::write<"(/'  NUMBER OF PARAMETERS FITTED (NP)       ',I3)">(6, S.NP);
    recio::write<"(/'    PARAMETER FITTED   ',7(TR2,A6)/)">(6, recio::items(S.PCODE, 1, S.NP));
    recio::write<"('    SYMBOLS IN THE MODEL',TR3,10('X(',I2,')',TR3))">(
        6, recio::items(S.IFIT, 1, S.NP));
    recio::Writer w(6, recio::fmt<"(//'  DATA SET                ',50(TR3,I7))">);
    for (int j = 1; j <= S.DSET; ++j) w << j;
}

void ECHO_ROW(const State& S, Row row) {
    switch (row) {
        case Row::CS:
            recio::write<"('  CONCENTRATION INPUT  (UG/ML) ',50(TR2,F8.3))">(
                6, recio::items(S.CS, 1, S.DSET));
            break;
        case Row::PVSTART:
            recio::write<"('  PULSE START (# OF P.V.)      ',50(TR2,F8.3))">(
                6, recio::items(S.PVSTART, 1, S.DSET));
            break;
        case Row::PVEND:
            recio::write<"('  PULSE END   (# OF P.V.)      ',50(TR2,F8.3))">(
                6, recio::items(S.PVEND, 1, S.DSET));
            break;
    }
}

// The echo, NIT = 0, the first forward run, RES(k) = COBS(k) − CSIM(k) and
// SSQ = Σ RES(k)², the sum stored after every term, then the step lines.
void ECHO_AND_START(State& S, const Config& cfg) {
    cfg.ECHO(S);
    S.NIT = 0;
    PDECN(S, cfg, S.X, S.CSIM, S.RECV, S.EREV);
    S.SSQ = 0;
    for (int k = 1; k <= S.NOB; ++k) {
        S.RES[k] = S.COBS[k] - S.CSIM[k];
        S.SSQ = S.SSQ + S.RES[k] * S.RES[k];
    }
    cfg.STEP_LINES(S);
}

}  // namespace fitting
