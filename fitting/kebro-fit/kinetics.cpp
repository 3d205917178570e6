// Site-limited retention in the immobile region at one node over one step
// (concentrations µg/ml, sorbed amounts mg/kg, rates 1/h).  The forward rates
// of SE, S1, S2 and SIR act on the vacant sites VAC = CAP − occupied sites:
//   SE  = WSR·KD′·CAV^NEQ,              KD′ = VAC·KD·ROU
//   dS1/dt = WSR·K1′·CAV^NS1 − K2·S1
//   dS2/dt = WSR·K3′·CAV^NS2 − (K4+K5)·S2 + K6·S3
//   dS3/dt = K5·S2 − K6·S3
//   dSIR/dt = WSR·KS′·CAV
// and the immobile concentration follows
//   (1 − FMOB)·TH·RF·dCIM/dt = ALFA·((CMO + CMN)/2 − CIM) − ROU·DSK/DT,
// solved exactly over the step with the coefficients held constant.
#include "kebro_fit.hpp"

namespace kebro_fit {

void KINETICS(State& S, int I, const Params& X, const Nodes& CMO, const Nodes& CMN,
              const Nodes& CIMO, Nodes& CIMN, f32 ALFA) {
    const f32 CAP = X[4], KD = X[5], NEQ = X[6], KS = X[7], K1 = X[8], K2 = X[9], NS1 = X[10],
              K3 = X[11], K4 = X[12], NS2 = X[13], K5 = X[14], K6 = X[15];
    const f32 DT = S.DT, TH = S.TH, ROU = S.ROU, FMOB = S.FMOB;
    // solution-to-soil ratio of the immobile region
    const double WSR = (1 - FMOB) * TH / ROU;
    const power::Set<4>& POW = kinetic_powers(S, NEQ, NS1, NS2);
    for (int pass = 1; pass <= 20; ++pass) {
        f32 CAV = (CIMO[I] + CIMN[I]) / 2;
        if (CAV <= 0) CAV = 0;
        f32 PNEQ1 = 0, PNS1 = 0, PNS2 = 0;   // CAV^(NEQ−1), CAV^NS1, CAV^NS2
        const bool low = CAV < sp(1.0E-6);
        if (!low) {
            const std::array<double, 3> P = POW.first<3>(CAV);
            PNEQ1 = P[0];
            PNS1 = P[1];
            PNS2 = P[2];
        }
        // occupied sites: current SE and time-centred S1, S2, SIR (S3 takes none)
        const f32 PHI = (S.S1O[I] + S.S2O[I] + S.SIRO[I] + S.S1N[I] + S.S2N[I] + S.SIRN[I]) / 2 +
                        S.SE[I];
        const f32 VAC = CAP - PHI;
        f32 KDP = 0, KSP = 0, K1P = 0, K3P = 0;
        if (VAC > 0) {
            KDP = VAC * KD * ROU;
            KSP = VAC * KS * ROU;
            K1P = VAC * K1 * ROU;
            K3P = VAC * K3 * ROU;
        }
        const f32 RF = 1 + KDP * NEQ * PNEQ1;
        for (int sweep = 1; sweep <= 5; ++sweep) {
            S.S1N[I] = S.S1O[I] + DT * (WSR * K1P * PNS1 - K2 * (S.S1O[I] + S.S1N[I]) / 2);
            S.S2N[I] = S.S2O[I] + DT * (WSR * K3P * PNS2 - (K4 + K5) * (S.S2O[I] + S.S2N[I]) / 2 +
                                        K6 * (S.S3O[I] + S.S3N[I]) / 2);
            S.S3N[I] = S.S3O[I] + DT * (K5 * (S.S2O[I] + S.S2N[I]) / 2 -
                                        K6 * (S.S3O[I] + S.S3N[I]) / 2);
        }
        S.SIRN[I] = S.SIRO[I] + WSR * KSP * DT * CAV;
        if (low)
            S.SE[I] = 0;
        else
            S.SE[I] = WSR * KDP * CAV * PNEQ1;
        const f32 DSK = (S.SIRN[I] + S.S1N[I] + S.S2N[I] + S.S3N[I]) -
                        (S.SIRO[I] + S.S1O[I] + S.S2O[I] + S.S3O[I]);
        const f32 Y = ((CMO[I] + CMN[I]) * ALFA / 2 - DSK * ROU / DT) / ((1 - FMOB) * TH * RF);
        const f32 TAU = (1 - FMOB) * TH * RF / ALFA;
        const f32 F = CIMO[I] - TAU * Y;
        const double c = TAU * Y + EXP(-(DT / TAU)) * F;
        CIMN[I] = (c <= 0) ? 0.0 : c;
        // one-sided exit: the node's new total is not below the stored total
        if (S.SUMS - S.S1N[I] - S.S2N[I] - S.S3N[I] - S.SIRN[I] - S.SE[I] <= sp(1.0E-5)) return;
        S.SUMS = S.S1N[I] + S.S2N[I] + S.S3N[I] + S.SE[I] + S.SIRN[I];
    }
}

}  // namespace kebro_fit
