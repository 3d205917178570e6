// Gauss-Newton fit engine: forward-difference sensitivities of the simulated
// breakthrough curve, the normal equations scaled by the parameters, the
// limited update and the iteration log.
#include "fit.hpp"

#include <cmath>
#include <string>

#include "recio.hpp"

namespace fitting {

namespace {

// Log header: the codes right-justified in eight columns, ten a line.
void log_header(int unit, const State& S) {
    recio::Writer w(unit, recio::fmt<"(//'  NIT',TR3,'SUM OF SQU.',10(TR3,A8)/)">);
    for (int j = 1; j <= S.NP; ++j) w << S.PCODE[j];
}

// One log row: iteration, sum of squares, fitted parameters.  KEBRO-FIT ends
// the line after nine parameters, VELK-MIM-FIT keeps the row on one line.
template <recio::FixedString F>
void log_row_as(int unit, const State& S) {
    recio::Writer w(unit, recio::fmt<F>);
    w << S.NIT << S.SSQ;
    for (int j = 1; j <= S.NP; ++j) w << S.X[S.IFIT[j]];
}

void log_row(const State& S, const Config& cfg) {
    for (int unit : {6, recio::CONSOLE}) {
        if (cfg.build == Build::KEBRO_FIT)
            log_row_as<"(I4,TR2,10(F10.5,TR2))">(unit, S);
        else
            log_row_as<"(I4,TR2,50(F10.5,TR2))">(unit, S);
    }
}

// A step that is not finite would halve for ever (infinite) or make the
// parameters undefined (NaN); the fit cannot go on.
[[noreturn]] void step_not_finite(const Code& code) {
    std::string name(code.view());
    while (!name.empty() && name.back() == ' ') name.pop_back();
    recio::fatal("fit failed: step for " + name + " is not finite", 4);
}

// Sensitivities P(j,k) by forward differences, and the right-hand side
// DB(j) = Σ RES(k)·P(j,k) scaled to a derivative.
void sensitivities(State& S, const Config& cfg) {
    for (int j = 1; j <= S.NP; ++j) {
        const int m = S.IFIT[j];
        S.SAVEX = S.X[m];
        S.X[m] = perturbed(S, m);
        PDECN(S, cfg, S.X, S.CSIMP, S.RECV, S.EREV);
        S.DB[j] = 0.0;
        for (int k = 1; k <= S.NOB; ++k) {
            S.P[j][k] = S.CSIMP[k] - S.CSIM[k];
            S.DB[j] = S.RES[k] * S.P[j][k] + S.DB[j];
        }
        S.X[m] = S.SAVEX;
        S.DB[j] = scaled_rhs(S, m, S.DB[j]);
    }
}

// Normal matrix PᵀP, scaled like the right-hand side, and its copy for the
// covariance of the estimates.
void normal_matrix(State& S) {
    for (int j = 1; j <= S.NP; ++j)
        for (int i = 1; i <= j; ++i) {
            S.AN[i][j] = 0.0;
            for (int k = 1; k <= S.NOB; ++k) S.AN[i][j] = S.P[i][k] * S.P[j][k] + S.AN[i][j];
            S.AN[i][j] = scaled_normal(S, S.IFIT[i], S.IFIT[j], S.AN[i][j]);
            S.AN[j][i] = S.AN[i][j];
        }
    for (int i = 1; i <= S.NP; ++i)
        for (int j = 1; j <= S.NP; ++j) S.AC[i][j] = S.AN[i][j];
}

}  // namespace

// Solve for the Gauss-Newton step and apply it, limited, slot by slot.
void GN_STEP(State& S) {
    LUFAC(S.AN, S.NP, S.DB);
    for (int j = 1; j <= S.NP; ++j) {
        const int m = S.IFIT[j];
        if (!std::isfinite(double(S.DB[j]))) step_not_finite(S.PCODE[j]);
        S.DB[j] = limit_step(S.DB[j], S.X[m]);
        S.X[m] = S.X[m] + S.DB[j];
    }
}

namespace {

// Forward run with the new parameters: residuals and their sum of squares.
void new_residuals(State& S, const Config& cfg) {
    S.SSQOLD = S.SSQ;
    PDECN(S, cfg, S.X, S.CSIM, S.RECV, S.EREV);
    S.SSQ = 0.0;
    for (int k = 1; k <= S.NOB; ++k) {
        S.RES[k] = S.COBS[k] - S.CSIM[k];
        S.SSQ = S.RES[k] * S.RES[k] + S.SSQ;
    }
    S.NIT = S.NIT + 1;
}

}  // namespace

void GAUSSN(State& S, const Config& cfg) {
    log_header(6, S);
    log_header(recio::CONSOLE, S);
    log_row(S, cfg);
    for (;;) {
        sensitivities(S, cfg);
        normal_matrix(S);
        GN_STEP(S);
        new_residuals(S, cfg);
        log_row(S, cfg);
        if (FIT_ENDS(S)) break;
    }
}

void FIT_AND_REPORT(State& S, const Config& cfg) {
    GAUSSN(S, cfg);
    STATISTICS(S);
    OBSERVATION_TABLE(S);
    SOIL_PROFILE(S, cfg);
    FINAL(S, cfg, S.X, S.TPRINT);
    if (cfg.build == Build::KEBRO_FIT) {
        recio::close(5);
        recio::close(6);
    }
}

}  // namespace fitting
