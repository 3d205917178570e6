// Regression statistics of the fit: covariance from the inverse of the scaled
// normal matrix, correlation matrix, estimates with standard errors, t ratios
// and 95% limits, the uncorrected analysis of variance with two R-squares, and
// the confidence bands of the predictions.
#include <cmath>

#include "fit.hpp"
#include "recio.hpp"

namespace fitting {

// t(0.975, ν) ≈ 1.96 + 2.3779 r + 2.7135 r² + 3.187936 r³ + 2.4666 r⁵, r = 1/ν,
// evaluated in double from the innermost term outwards.
f32 TVALUE(f32 RDF) {
    const double r = RDF;
    return 1.96 + r * (2.3779 + r * (2.7135 + r * (3.187936 + (r * r) * 2.4666)));
}

namespace {

// Correlation of the estimates: the lower triangle of AC(i,j)/(s_j·s_i), the
// inverse scaled to unit diagonal.
void correlation_matrix(State& S) {
    {
        recio::Writer w(6, recio::fmt<"(////' ',28('*')/' ','PARAMETER CORRELATION MATRIX'/' ',"
                                      "28('*')//' ',TR9,8(A10,TR2))">);
        for (int j = 1; j <= S.NP; ++j) w << S.PCODE[j];
    }
    for (int j = 1; j <= S.NP; ++j) {
        recio::Writer w(6, recio::fmt<"(/' ',A7,TR4,8(F8.6,TR5))">);
        w << S.PCODE[j];
        for (int i = 1; i <= j; ++i) {
            f32 r = S.AC[i][j] / (double(S.SDIAG[j]) * double(S.SDIAG[i]));
            w << r;
        }
    }
}

// Residual degrees of freedom as 1/(NOB − NP), and the t value for them.
void degrees_of_freedom(State& S) {
    S.RDF = 1.0 / double(S.NOB - S.NP);
}

// 95% band of the mean prediction at each observation: the variance of the
// fitted mean at COBS(k) for a straight-line regression on the observations.
void confidence_bands(State& S) {
    for (int k = 1; k <= S.NOB; ++k) {
        const double dev = double(S.COBS[k]) - double(S.YBAR);
        S.VARF = (1.0 / double(S.NOB) + (dev * dev) / S.SXX) * S.MSE;
        S.UCLM[k] = SQRT(S.VARF) * S.TVAL + S.CSIM[k];
        S.LCLM[k] = S.CSIM[k] - SQRT(S.VARF) * S.TVAL;
    }
}

}  // namespace

void STATISTICS(State& S) {
    const int NP = S.NP;
    const int NOB = S.NOB;
    MATINV(S.AC, NP);
    for (int j = 1; j <= NP; ++j) S.SDIAG[j] = SQRT(S.AC[j][j]);
    correlation_matrix(S);

    degrees_of_freedom(S);
    S.RMS = SQRT(S.RDF * S.SSQ);
    S.TVAL = TVALUE(S.RDF);

    recio::write<"('1'///' ',65('*')/' ',TR11,'FINAL PARAMETER ESTIMATES AND ASSOCIATED ERRORS'/"
                 "' ',65('*')//' ',TR52,'95% CONFIDENCE LIMITS'/' ','PARAMETER',TR6,'VALUE',TR7,"
                 "'STD ERR',TR9,'T',TR10,'LOWER',TR8,'UPPER',TR8,'+/- ERROR'/)">(6);
    for (int j = 1; j <= NP; ++j) {
        const f32 Xm = S.X[S.IFIT[j]];
        const f32 E = S.RMS * S.SDIAG[j];
        const f32 T = Xm / E;
        const f32 H = S.TVAL * E;
        const f32 LOWER = Xm - H;
        const f32 UPPER = H + Xm;
        recio::write<"(/' ',TR1,A7,TR2,F12.6,TR1,5(F12.6,TR1))">(6, S.PCODE[j], Xm, E, T, LOWER,
                                                                  UPPER, H);
    }

    // Five sums in one pass over the observations, each rounded per term.
    f32 SY = 0.0, SF = 0.0, SYY = 0.0, SFF = 0.0, SYF = 0.0;
    for (int k = 1; k <= NOB; ++k) {
        SY = S.COBS[k] + SY;
        SF = S.CSIM[k] + SF;
        SYY = S.COBS[k] * S.COBS[k] + SYY;
        SFF = S.CSIM[k] * S.CSIM[k] + SFF;
        SYF = S.COBS[k] * S.CSIM[k] + SYF;
    }
    S.SSE = S.SSQ;
    S.SSREG = SYY - S.SSE;
    S.NDF = NOB - NP;
    S.MSE = S.SSE / double(S.NDF);
    S.RSQ1 = S.SSREG / SYY;
    {
        // Squared correlation of observed and predicted values, corrected sums
        // of squares and products kept unrounded.
        const double n = NOB;
        const double syy = SYY - (SY * SY) / n;
        const double sff = SFF - (SF * SF) / n;
        const double syf = SYF - (SY * SF) / n;
        S.RSQ2 = (syf * syf) / (syy * sff);
    }
    const f32 ROOTMS = SQRT(S.MSE);
    S.SXX = SYY - (SY * SY) / double(NOB);
    S.YBAR = SY / double(NOB);
    degrees_of_freedom(S);
    S.TVAL = TVALUE(S.RDF);
    confidence_bands(S);
    S.MSR = S.SSREG / double(NP);
    S.FSTAT = S.MSR / S.MSE;

    recio::write<"('1'//' ',18('*')/' ','SUMMARY STATISTICS'/' ',18('*')//' ','SOURCE',TR6,'DF',"
                 "TR2,'SUM OF SQUARES',TR3,'MEAN SQUARE',TR3,'F-STATISTIC'//' ','REGRESSION',TR2,"
                 "I2,TR3,F13.6,TR3,F12.6,TR2,F12.6/' ','RESIDUAL',TR4,I2,TR3,F13.6,TR3,F12.6/' ',"
                 "'U.C.TOTAL',TR3,I2,TR3,F13.6/' ','R-SQUARE 1 = ',F8.6,TR2,'R-SQUARE 2 = ',F8.6//"
                 "' ','ROOT MEAN SQUARE = ',F12.6/' ',72('*'))">(
        6, NP, S.SSREG, S.MSR, S.FSTAT, S.NDF, S.SSE, S.MSE, NOB, SYY, S.RSQ1, S.RSQ2, ROOTMS);
}

}  // namespace fitting
