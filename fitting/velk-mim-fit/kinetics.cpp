// Power-law retention in the immobile region at one node over one step
// (concentrations µg/ml, sorbed amounts mg/kg, rates 1/h):
//   SE  = WSR·KD·CAV^NEQ
//   dS1/dt = WSR·K1·CAV^NS1 − K2·S1
//   dS2/dt = WSR·K3·CAV^NS2 − (K4+K5)·S2 + K6·S3
//   dS3/dt = K5·S2 − K6·S3
//   dSIR/dt = WSR·KS·CAV
// and the immobile concentration follows
//   (1 − FMOB)·TH·RF·dCIM/dt = ALFA·((CMO + CMN)/2 − CIM) − ROU·DSK/DT,
// advanced by one trapezoid step.
#include "velk_mim_fit.hpp"

namespace velk_mim_fit {

void KINETICS(State& S, int I, const Params& X, const Nodes& CMO, const Nodes& CMN,
              const Nodes& CIMO, Nodes& CIMN, f32 ALFA) {
    const f32 KD = X[5], NEQ = X[6], KS = X[7], K1 = X[8], K2 = X[9], NS1 = X[10], K3 = X[11],
              K4 = X[12], NS2 = X[13], K5 = X[14], K6 = X[15];
    const f32 DT = S.DT, TH = S.TH, ROU = S.ROU, FMOB = S.FMOB;
    // solution-to-soil ratio of the immobile region, and WSR·KD formed once
    const double WSR = (1 - FMOB) * TH / ROU;
    const f32 WSRKD = (1 - FMOB) * KD * TH / ROU;
    const power::Set<4>& POW = kinetic_powers(S, NEQ, NS1, NS2);
    for (int pass = 1; pass <= 15; ++pass) {
        f32 CAV = (CIMO[I] + CIMN[I]) / 2;
        if (CAV <= 0) CAV = 0;
        f32 RF, PNS1, PNS2;   // retardation, CAV^NS1, CAV^NS2
        double PNEQ = 0;      // CAV^NEQ, unrounded
        const bool low = CAV < sp(1.0E-6);
        if (low) {
            RF = 1;
            PNS1 = 0;
            PNS2 = 0;
        } else {
            const std::array<double, 4> P = POW(CAV);
            RF = 1 + P[0] * (ROU / ((1 - FMOB) * TH)) * WSRKD * NEQ;
            PNS1 = P[1];
            PNS2 = P[2];
            PNEQ = P[3];
        }
        S.S1N[I] = S.S1O[I] + DT * (WSR * K1 * PNS1 - K2 * (S.S1O[I] + S.S1N[I]) / 2);
        S.S2N[I] = S.S2O[I] + DT * (WSR * K3 * PNS2 - (K4 + K5) * (S.S2O[I] + S.S2N[I]) / 2 +
                                    K6 * (S.S3O[I] + S.S3N[I]) / 2);
        S.S3N[I] =
            S.S3O[I] + DT * (K5 * (S.S2O[I] + S.S2N[I]) / 2 - K6 * (S.S3O[I] + S.S3N[I]) / 2);
        S.SIRN[I] = S.SIRO[I] + WSR * KS * CAV * DT;
        const f32 DSK = (S.SIRN[I] + S.S1N[I] + S.S2N[I] + S.S3N[I]) -
                        (S.SIRO[I] + S.S1O[I] + S.S2O[I] + S.S3O[I]);
        const f32 AP = DT * ALFA / ((1 - FMOB) * 2 * TH * RF);
        const double c =
            ((1 - AP) * CIMO[I] + AP * (CMO[I] + CMN[I]) - DSK * ROU / ((1 - FMOB) * TH * RF)) /
            (1 + AP);
        CIMN[I] = (c <= 0) ? 0.0 : c;
        if (!low) S.SE[I] = WSRKD * PNEQ;
        // one-sided exit: the node's new total is not below the stored total
        if (S.SUMS - (S.S1N[I] + S.S2N[I] + S.S3N[I] + S.SIRN[I] + S.SE[I]) <= sp(1.0E-5)) return;
        S.SUMS = S.S1N[I] + S.S2N[I] + S.S3N[I] + S.SIRN[I] + S.SE[I];
    }
}

}  // namespace velk_mim_fit
