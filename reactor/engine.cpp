#include "engine.hpp"

#include <cmath>

#include "power.hpp"

namespace reactor {

namespace {

// True when the elapsed time TIME lies in the active window, ends included.
bool INWIN(const FLOW& s, double TIME) { return s.TBEG <= TIME && TIME <= s.TEND; }

}  // namespace

// Initial state (mg/L, mg/kg; TOTINI in µg = cm3·mg/L = g·mg/kg).
void INITCELL(FLOW& s) {
    s.CN = s.CI;
    s.SE = 0;
    s.S1N = s.S1;
    s.S2N = s.S2;
    s.S3N = s.S3;
    s.TOTINI = s.VOLUME * s.CI + s.MASS * (s.SE + s.S1 + s.S2 + s.S3 + s.SIR);
    s.TINPUT = 0;
    s.EFFEL = 0;
    s.C = s.CI;
    s.T = 0;
    s.TFLOW = 0;
    s.DELT = s.DT;
}

// Interruption windows (minutes of elapsed time).  TSTOPF(i) counts on the
// flow time, so window i starts TSTOPF(i) after the start plus the durations
// of the interruptions before it, summed first in order, and lasts
// STOPDURA(i).  Without interruptions the window is the instant 0.
void SETWIN(FLOW& s) {
    if (s.NS <= 0) {
        s.TBEGW[1] = 0;
        s.TENDW[1] = 0;
    } else {
        s.TBEGW[1] = s.TSTOPF[1];
        s.TENDW[1] = s.TBEGW[1] + s.STOPDURA[1];
        for (int i = 2; i <= s.NS; ++i) {
            double before = s.STOPDURA[1];
            for (int j = 2; j <= i - 1; ++j) before = before + s.STOPDURA[j];
            s.TBEGW[i] = s.TSTOPF[i] + before;
            s.TENDW[i] = s.TBEGW[i] + s.STOPDURA[i];
        }
    }
    s.IWIN = 1;
    s.TBEG = s.TBEGW[1];
    s.TEND = s.TENDW[1];
    const int next = s.NS >= 2 ? 2 : 1;
    s.TBEG2 = s.TBEGW[next];
    s.TEND2 = s.TENDW[next];
}

// Freundlich re-partition (mg/L, mg/kg): CTOT = (MASS/VOLUME)·SE + C is kept
// while C solves C = CTOT/(C^(NEQ−1)·(MASS/VOLUME)·KD + 1) by successive
// substitution, in cycles of five sweeps tested for convergence after the
// fifth.  A cycle count beyond EQMAXCYC gives up with the last sweep value.
int EQUIL(FLOW& s, bool STEPFORM) {
    const double CTOT = (s.MASS / s.VOLUME) * s.SE + s.C;
    if (CTOT < CTOTMIN) return 0;
    if (!STEPFORM && s.RP.KD == 0) return 0;
    const power::Law CNEQ1(s.RP.NEQ - 1.0);   // C^(NEQ−1) of every sweep
    double CEQ = s.C;
    int cycles = 0;
    for (;;) {
        ++cycles;
        for (int sweep = 1; sweep <= EQSWEEPS; ++sweep) {
            s.C = CEQ;
            CEQ = CTOT / (CNEQ1(s.C) * ((s.MASS / s.VOLUME) * s.RP.KD) + 1);
        }
        if (std::fabs(CEQ - s.C) < EQTOL) break;
        if (cycles == EQMAXCYC) break;
    }
    s.C = CEQ;
    s.SE = s.RP.KD * power::Law(s.RP.NEQ)(s.C);
    if (STEPFORM) s.CN = s.C;
    return cycles;
}

// One step of the mixed cell (minutes, mg/L, mg/kg).  The kinetic phases are
// advanced time-centred, C taking the solution-side losses R1, R2, R3 (mg/L)
// in Gauss–Seidel order over six passes; then the sink, the equilibrium phase
// and, with the flow on, the explicit mixing C += (CS − C)·QFLOW·DT/VOLUME.
void CELLSTEP(FLOW& s) {
    const records::RETPARS& P = s.RP;
    const double WSR = s.VOLUME / s.MASS;

    // A step that starts in the window credits no flow time.
    if (INWIN(s, s.T)) s.DELT = 0;
    s.T = s.T + s.DT;
    s.TFLOW = s.TFLOW + s.DELT;

    const power::Set<2> POW({P.NS1, P.NS2});   // CAV^NS1 and CAV^NS2 of every pass
    for (int pass = 1; pass <= NPASS; ++pass) {
        const double CAV = (s.C + s.CN) / 2;
        const std::array<double, 2> CNS = POW(CAV);
        const double R1 = (CNS[0] * P.K1 - ((s.S1 + s.S1N) / 2) * ((s.MASS / s.VOLUME) * P.K2)) * s.DT;
        const double R2 = (CNS[1] * P.K3 - ((s.S2 + s.S2N) / 2) * ((s.MASS / s.VOLUME) * P.K4)) * s.DT;
        const double R3 = CAV * (s.DT * P.KS);
        s.CN = s.C - (R1 + R2 + R3);
        s.S1N = WSR * R1 + s.S1;
        s.S2N = WSR * R2 + s.S2 + (((s.S3 + s.S3N) / 2) * P.K6 - ((s.S2 + s.S2N) / 2) * P.K5) * s.DT;
        s.S3N = (((s.S2 + s.S2N) / 2) * P.K5 - ((s.S3 + s.S3N) / 2) * P.K6) * s.DT + s.S3;
    }
    s.C = s.CN;
    s.S1 = s.S1N;
    s.S2 = s.S2N;
    s.S3 = s.S3N;
    s.SIR = WSR * (s.DT * P.KS) * s.C + s.SIR;

    EQUIL(s, true);
    s.ST = s.SE + s.S1 + s.S2 + s.S3 + s.SIR;

    // The pulse ends once the flow time has passed TPULSE.
    if (s.TFLOW > s.TPULSE) s.CS = s.CA;

    // A step that ends in the window neither mixes nor carries solute.
    if (INWIN(s, s.T)) {
        s.DELT = 0;
    } else {
        s.DELT = s.DT;
        s.C = (s.CS - s.C) * s.QFLOW * s.DT / s.VOLUME + s.C;
    }

    // Once the next window has begun it becomes the active one.
    if (s.NS > 0 && s.T >= s.TBEG2) {
        s.TBEG = s.TBEG2;
        s.TEND = s.TEND2;
        if (s.IWIN < s.NS) {
            s.IWIN = s.IWIN + 1;
            const int next = s.IWIN < s.NS ? s.IWIN + 1 : s.IWIN;
            s.TBEG2 = s.TBEGW[next];
            s.TEND2 = s.TENDW[next];
        }
    }

    s.EFFEL = s.C * s.DELT * s.QFLOW + s.EFFEL;
    s.TINPUT = s.CS * s.DELT * s.QFLOW + s.TINPUT;
}

}  // namespace reactor
