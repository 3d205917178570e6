// Forward run of the mobile–immobile column model over all data sets:
//   ∂C/∂t = D·∂²C/∂z² − V·∂C/∂z − (ALFA/(FMOB·TH))·(C − CIM)
// for the mobile concentration C (µg/ml), Crank–Nicolson dispersion,
// convection implicit over the downstream interval, the exchange term
// time-centred in both regions; the immobile region and the sorbed phases are
// advanced node by node by KINETICS inside Picard passes.
#include <cmath>
#include <cstdlib>

#include "capacity.hpp"
#include "levels.hpp"
#include "state.hpp"
#include "stepctl.hpp"

namespace fitting {

// Halve DT until the Courant number (DT/DZ)·V is at most 1/2 and DZ until
// D/(2·DZ·V) is at least 1/2, for each data set in turn (V in cm/h, D in cm2/h).
void STEP_CONTROL(const State& S, f32& DT, f32& DZ) {
    for (int j = 1; j <= S.DSET; ++j) {
        const f32 V = (S.WFLX[j] / S.AREA[j]) / (S.FMOB * S.TH);
        stepctl::STEPCTL(V, S.D[j], DT, DZ);
    }
}

// Step numbers of the observations, of each pulse start and end and of each
// flow interruption.  Data set 1 is timed from the start of the run; each later
// set from the last observation of the sets before it, with their flow rate.
void STEP_INDICES(const State& S, f32 DT, ColumnRun& R) {
    const f32 P = S.PVOL;
    auto INT = [](double x) { return deck::checked_int(x, "step index"); };
    for (int k = 1; k <= S.NOBS[1]; ++k) R.ITIME[k] = INT(P * S.TOBS[k] / (S.WFLX[1] * DT));
    R.IPS[1] = INT(P * S.PVSTART[1] / (S.WFLX[1] * DT));
    R.IPE[1] = INT(P * S.PVEND[1] / (S.WFLX[1] * DT));
    R.NSTOP[1] = INT(P * S.VSTOPF[1] / (S.WFLX[1] * DT));
    int NCUM = 0;
    for (int j = 2; j <= S.DSET; ++j) {
        NCUM = NCUM + S.NOBS[j - 1];
        R.IPS[j] = INT(R.ITIME[NCUM] + (S.PVSTART[j] - S.TOBS[NCUM]) * P / (S.WFLX[j - 1] * DT));
        R.IPE[j] = INT(R.IPS[j] + (S.PVEND[j] - S.PVSTART[j]) * P / (S.WFLX[j] * DT));
        R.NSTOP[j] = INT(R.IPS[j] + (S.VSTOPF[j] - S.PVSTART[j]) * P / (S.WFLX[j] * DT));
        for (int i = 1; i <= S.NOBS[j]; ++i)
            R.ITIME[NCUM + i] =
                INT(R.IPS[j] + (S.TOBS[NCUM + i] - S.PVSTART[j]) * P / (S.WFLX[j] * DT));
    }
}

// Forward elimination from node 1 and back substitution, without pivoting.
void ELIMINATE(Nodes& A, Nodes& B, const Nodes& C, Nodes& R, int N) {
    for (int i = 2; i <= N; ++i) {
        A[i] = A[i] / B[i - 1];
        B[i] = B[i] - A[i] * C[i - 1];
        R[i] = R[i] - A[i] * R[i - 1];
    }
    R[N] = R[N] / B[N];
    for (int i = N - 1; i >= 1; --i) R[i] = (R[i] - C[i] * R[i + 1]) / B[i];
}

namespace {

// Make data set j current: its flow, dispersion, input, area, step indices,
// grid length and mobile-region velocity V = (WFLX/AREA)/(FMOB·TH).
void make_current(State& S, ColumnRun& R, int j) {
    R.JSET = j;
    R.WFLX = S.WFLX[j];
    R.STOPDURA = S.STOPDURA[j];
    R.D = S.D[j];
    R.CS = S.CS[j];
    S.NZ = static_cast<int>(S.XLEFF[j] / S.DZ + 1) - 1;
    R.RXL = S.COL / S.XLEFF[j];
    R.AREA = S.AREA[j];
    R.IPSC = R.IPS[j];
    R.IPEC = R.IPE[j];
    R.NSTOPC = R.NSTOP[j];
    R.V = (R.WFLX / R.AREA) / (S.FMOB * S.TH);
}

}  // namespace

// Picard passes of one step of the mobile region: KINETICS and the rows of the
// interior nodes, the inlet and outlet rows, the elimination, and the change
// DIFF, until DIFF is below TOL, undefined, or the pass count exceeds the
// build's limit.  A stop-flow step passes V = 0, DW for D and a closed inlet.
void PASSES(State& S, const Config& cfg, const Params& X, const Nodes& CMO, Nodes& CMN,
            const Nodes& CIMO, Nodes& CIMN, f32 ALFA, f32 D, f32 V, Inlet inlet, f32 CS,
            Nodes& A, Nodes& B, Nodes& C, Nodes& R, double TOL, int& PASS, f32& DIFF) {
    const int N = S.NZ + 1;
    PASS = 0;
    for (;;) {
        ++PASS;
        // inlet: the inflow V·CS (0 outside the pulse) equals the convective
        // flux at the time-centred C(1) minus the dispersive flux at the new level
        B[1] = D / S.DZ + V / 2;
        C[1] = -(D / S.DZ);
        switch (inlet) {
            case Inlet::PULSE: R[1] = V * CS - V * CMO[1] / 2; break;
            case Inlet::NO_PULSE: R[1] = -(V * CMO[1] / 2); break;
            case Inlet::CLOSED: R[1] = 0; break;
        }
        for (int i = 2; i <= S.NZ; ++i) {
            cfg.KINETICS(S, i, X, CMO, CMN, CIMO, CIMN, ALFA);
            const double beta = ALFA / ((S.FMOB * 2) * S.TH);
            A[i] = D / ((S.DZ * 2) * S.DZ);
            B[i] = -((1 / S.DT + (D / (S.DZ * S.DZ) - V / S.DZ)) + beta);
            C[i] = A[i] - V / S.DZ;
            R[i] = (beta + (2 * A[i] - 1 / S.DT)) * CMO[i] - A[i] * (CMO[i + 1] + CMO[i - 1]) -
                   beta * (CIMO[i] + CIMN[i]);
        }
        // outlet: zero gradient
        A[N] = 1;
        B[N] = -1;
        R[N] = 0;
        ELIMINATE(A, B, C, R, N);
        DIFF = 0;
        for (int i = 1; i <= N; ++i) DIFF = std::fabs(CMN[i] - R[i]) + DIFF;
        for (int i = 1; i <= N; ++i) CMN[i] = R[i];
        if (DIFF < TOL || std::isnan(double(DIFF)) || PASS > cfg.pass_limit) return;
    }
}

// One forward run over all data sets: step control, step indices, initial
// state (solute CI in the mobile water only), then steps 0..ITIME(NOB), each
// with its passes, effluent and input counts (µg per cm2 of section), the
// report point, the end-of-step update, data-set switches and flow interruption.
void COLUMN_RUN(State& S, const Config& cfg, const Params& X, ColumnRun& R, double TOL,
                StepReport& report) {
    // step control and step indices
    STEP_CONTROL(S, S.DT, S.DZ);
    STEP_INDICES(S, S.DT, R);

    // initial state: data set 1 current
    make_current(S, R, 1);
    R.EFFEL = R.EFFEL0 = R.TINPUT0 = R.TOTCOL0 = 0;
    R.TINPUT = 0;
    for (int i = 1; i <= S.NZ + 1; ++i) {
        R.CMO[i] = S.CI;
        R.CIMO[i] = S.S1O[i] = S.S2O[i] = S.S3O[i] = S.SIRO[i] = S.SE[i] = 0;
    }
    const int LAST = R.ITIME[S.NOB];
    R.ITS = 0;
    for (;;) {
        RAO(S, R.RXL, R.V, R.ALFA);
        for (int i = 1; i <= S.NZ + 1; ++i) start_level(S, R.CMO, R.CMN, R.CIMO, R.CIMN, i);
        const Inlet inlet = (R.IPSC <= R.ITS && R.ITS <= R.IPEC) ? Inlet::PULSE : Inlet::NO_PULSE;
        PASSES(S, cfg, X, R.CMO, R.CMN, R.CIMO, R.CIMN, R.ALFA, R.D, R.V, inlet, R.CS, R.A, R.B,
               R.C, R.R, TOL, R.PASS, R.DIFF);

        // effluent and input counts; before the pulse the input already holds
        // the whole pulse, during it the steps IPS..ITS−1
        const int N = S.NZ + 1;
        R.EFFEL = (R.WFLX * R.CMN[N]) * S.DT + R.EFFEL;
        if (R.IPSC <= R.ITS && R.ITS <= R.IPEC)
            R.TINPUT = R.TINPUT0 + (((double(R.ITS) - R.IPSC) * R.CS) * R.WFLX) * S.DT;
        else
            R.TINPUT = R.TINPUT0 + (((double(R.IPEC) - R.IPSC) * R.CS) * R.WFLX) * S.DT;

        report.at_step(S, R);

        // end of the step: the new level becomes the old
        for (int i = 1; i <= N; ++i) {
            if (cfg.kinetics_at_step_end)
                cfg.KINETICS(S, i, X, R.CMO, R.CMN, R.CIMO, R.CIMN, R.ALFA);
            end_level(S, R.CMO, R.CMN, R.CIMO, R.CIMN, i);
        }

        // data-set switch: note the counts, carry the profiles onto the new grid
        for (int j = 2; j <= S.DSET; ++j) {
            if (R.IPS[j] != R.ITS) continue;
            MASSBAL(S, R.CMO, R.CMN, R.CIMO, R.CIMN, R.SMASS, R.CMASS, R.AREA);
            make_current(S, R, j);
            R.EFFEL0 = R.EFFEL;
            R.TINPUT0 = R.TINPUT;
            R.TOTCOL0 = R.SMASS + R.CMASS;
            for (int k = 1; k <= S.NZ + 1; ++k) {
                const int m = static_cast<int>((k - 1) * S.XLEFF[j - 1] / S.XLEFF[j] + 1);
                R.CIMN[k] = R.CIMO[m];
                R.CMN[k] = R.CMO[m];
                S.SIRN[k] = S.SIRO[m];
                S.S1N[k] = S.S1O[m];
                S.S2N[k] = S.S2O[m];
                S.S3N[k] = S.S3O[m];
            }
            for (int k = 1; k <= S.NZ + 1; ++k) end_level(S, R.CMO, R.CMN, R.CIMO, R.CIMN, k);
        }

        // flow interruption of the current set
        if (R.STOPDURA > 0 && R.ITS == R.NSTOPC)
            INCUBATN(S, cfg, R.CMO, R.CMN, R.CIMO, R.CIMN, X, R.STOPDURA, R.ALFA);

        R.ITS = R.ITS + 1;
        if (R.ITS > LAST) return;
    }
}

f32 RECOVERY(State& S, ColumnRun& R) {
    MASSBAL(S, R.CMO, R.CMN, R.CIMO, R.CIMN, R.SMASS, R.CMASS, R.AREA);
    const f32 TOTAL = R.EFFEL + R.SMASS + R.CMASS;
    return (((TOTAL - R.EFFEL0) - R.TOTCOL0) * 100) / (R.TINPUT - R.TINPUT0);
}

namespace {

// The observation of the step: simulated C/C0 at the outlet, the mass
// recovery of the current data set and the effluent recovery of the run (%).
struct Observe final : StepReport {
    ObsArr& CSIM;
    ObsArr& RECV;
    ObsArr& EREV;
    Observe(ObsArr& c, ObsArr& r, ObsArr& e) : CSIM(c), RECV(r), EREV(e) {}
    void at_step(State& S, ColumnRun& R) override {
        for (int k = 1; k <= S.NOB; ++k) {
            if (R.ITIME[k] != R.ITS) continue;
            CSIM[k] = R.CMN[S.NZ + 1] / R.CS;
            RECV[k] = RECOVERY(S, R);
            EREV[k] = (R.EFFEL * 100) / R.TINPUT;
            return;
        }
    }
};

}  // namespace

// PDECN: one forward run with parameter vector X; the fit's passes end at
// DIFF < 1.0E-5.
void PDECN(State& S, const Config& cfg, const Params& X, ObsArr& CSIM, ObsArr& RECV,
           ObsArr& EREV) {
    Observe obs(CSIM, RECV, EREV);
    COLUMN_RUN(S, cfg, X, S.PDE, sp(1.0E-5), obs);
}

}  // namespace fitting
