// One flow step of the two-fraction column: Crank–Nicolson dispersion,
// implicit downstream convection, Freundlich retardation of both fractions,
// kinetic exchange with S1 and S2 at time-centred values and the irreversible
// sink, solved by a fixed number of Picard passes over one tridiagonal system.
#include "kernels.hpp"
#include "power.hpp"
#include "velk.hpp"

namespace velk {

namespace {

// The double nearest to 1.0E-4: below it a node is treated as solute-free by
// the power laws.
constexpr double CTHRESH = 1.0E-4;

// Transport rows of the interior nodes, mg/L: (1 + 2r) C_new − V·DT/DZ
// downstream convection, r = DT·D/(2·DZ²), with the known half of the
// dispersion and the old concentration on the right.  The outlet row takes
// C(NZ+1) = C(NZ); the inlet value C(1) is known.
void transport_rows() {
    State& s = st;
    const double DTDZ2 = s.DTDZ2, DTDZ = s.DTDZ, D = s.D, V = s.V;
    const auto& C = s.C;
    for (int i = 1; i <= s.NZ - 1; ++i) {
        const int j = i + 1;
        s.DIAG[i] = (((DTDZ2 * 2) * D) + 1) - (V * DTDZ);
        s.SUPD[i] = (V * DTDZ) - (DTDZ2 * D);
        s.RHS[i] = ((DTDZ2 * D) * ((C[j + 1] - C[j] * 2) + C[j - 1])) + C[j];
        s.SUBD[i] = -(DTDZ2 * D);
    }
    s.DIAG[s.NZ - 1] = (DTDZ2 * D) + 1;
    s.RHS[1] = ((DTDZ2 * D) * C[1]) + s.RHS[1];
}

}  // namespace

// Reaction terms of every row (dimensionless on the diagonal, mg/L on the
// right): half the weighted sink on the new value, the Freundlich retardation
// RET = Σ w·(ROU/TH)·d(KD·C^NEQ)/dC at the centred concentration CAV, the
// forward and backward kinetic rates of S1 and S2 of both fractions at centred
// values, and the other half of the sink on the centred concentration.
void reaction_terms() {
    State& s = st;
    const auto& R = s.R;
    const double TH = s.TH, ROU = s.ROU, FRAC = s.FRAC, DT = s.DT;
    const auto& C = s.C;
    const auto& CN = s.CN;
    const double w1 = 1 - FRAC, w2 = FRAC;
    const double RK1 = ((((1 - FRAC) * R[1].NEQ) * ROU) * R[1].KD) / TH;
    const double RK2 = (((FRAC * R[2].NEQ) * ROU) * R[2].KD) / TH;
    const double KSW = ((1 - FRAC) * (R[1].KS / 2)) + ((R[2].KS / 2) * FRAC);
    // The six powers of a row's CAV, their forms settled for the whole sweep:
    // CAV^(NEQ−1) of fractions 2 and 1, then CAV^NS1 and CAV^NS2 of each.
    const power::Set<6> POW({R[2].NEQ - 1, R[1].NEQ - 1, R[1].NS1, R[1].NS2, R[2].NS1, R[2].NS2});
    for (int i = 1; i <= s.NZ - 1; ++i) {
        const int j = i + 1;
        s.DIAG[i] = (KSW * DT) + s.DIAG[i];
        double RET = 0;
        PerFraction<double> P1{0, 0, 0}, P2{0, 0, 0};
        if (!(C[j] < CTHRESH || CN[j] <= CTHRESH)) {
            const double CAV = (C[j] + CN[j]) * 0.5;
            const std::array<double, 6> P = POW(CAV);
            RET = P[0] * RK2 + P[1] * RK1;
            P1 = {0, P[2], P[4]};
            P2 = {0, P[3], P[5]};
        }
        s.DIAG[i] = RET + s.DIAG[i];
        s.RHS[i] = s.RHS[i] - (w1 * DT) * ((P1[1] * R[1].K1) -
                                           (((ROU / TH) * R[1].K2) * (s.S1[1][j] + s.S1N[1][j])) / 2);
        s.RHS[i] = s.RHS[i] - (w1 * DT) * ((P2[1] * R[1].K3) -
                                           (((ROU / TH) * R[1].K4) * (s.S2[1][j] + s.S2N[1][j])) / 2);
        s.RHS[i] = s.RHS[i] - (DT * w2) * ((P1[2] * R[2].K1) -
                                           (((ROU / TH) * R[2].K2) * (s.S1[2][j] + s.S1N[2][j])) / 2);
        s.RHS[i] = s.RHS[i] - (DT * w2) * ((P2[2] * R[2].K3) -
                                           (((ROU / TH) * R[2].K4) * (s.S2[2][j] + s.S2N[2][j])) / 2);
        s.RHS[i] = ((RET * C[j]) + s.RHS[i]) - (KSW * DT) * ((C[j] + CN[j]) / 2);
    }
}

// New level of the solution, mg/L: the solved interior nodes, the outlet
// taking the value of the last interior node, the inlet its known value.
void new_level() {
    State& s = st;
    for (int j = 2; j <= s.NZ; ++j) s.CN[j] = s.RHS[j - 1];
    s.CN[s.NZ + 1] = s.CN[s.NZ];
    s.CN[1] = s.C[1];
}

// Kinetic update of the new levels S1N, S2N of both fractions, mg/kg:
//   dS1/dt = (TH/ROU)·K1·C^NS1 − K2·S1,
//   dS2/dt = (TH/ROU)·K3·C^NS2 − (K4 + K5)·S2 + K6·S3,
// time-centred, with the previous pass's S1N and S2N in the centred terms.
void kinetic_update() {
    State& s = st;
    const auto& R = s.R;
    const double TH = s.TH, ROU = s.ROU, DT = s.DT;
    const auto& C = s.C;
    const auto& CN = s.CN;
    // CAV^NS1 and CAV^NS2 of fraction 1, then of fraction 2.
    const power::Set<4> POW({R[1].NS1, R[1].NS2, R[2].NS1, R[2].NS2});
    for (int j = 1; j <= s.NZ + 1; ++j) {
        PerFraction<double> P1{0, 0, 0}, P2{0, 0, 0};
        if (C[j] > CTHRESH) {
            const std::array<double, 4> P = POW((C[j] + CN[j]) / 2);
            P1 = {0, P[0], P[2]};
            P2 = {0, P[1], P[3]};
        }
        for (int f = 1; f <= 2; ++f) {
            const records::RETPARS& p = R[f];
            auto& S1 = s.S1[f];
            auto& S2 = s.S2[f];
            auto& S1N = s.S1N[f];
            auto& S2N = s.S2N[f];
            S1N[j] = (((((TH / ROU) * p.K1) * P1[f]) - (((S1[j] + S1N[j]) * p.K2) / 2)) * DT) + S1[j];
            S2N[j] = ((DT * p.K6) * s.S3[f][j]) +
                     (((((TH / ROU) * (DT * p.K3)) * P2[f]) + S2[j]) -
                      ((((p.K4 + p.K5) * DT) * (S2[j] + S2N[j])) / 2));
        }
    }
}

// End of a step: the new level becomes the old one; S3 exchanges with the new
// S2 (K5 forward, K6 back) and the sink SIR grows with the new C, explicitly.
void end_of_step() {
    State& s = st;
    const auto& R = s.R;
    const double TH = s.TH, ROU = s.ROU, DT = s.DT;
    for (int j = 1; j <= s.NZ + 1; ++j) {
        s.C[j] = s.CN[j];
        for (int f = 1; f <= 2; ++f) {
            s.S1[f][j] = s.S1N[f][j];
            s.S2[f][j] = s.S2N[f][j];
            s.S3[f][j] = (((DT * R[f].K5) * s.S2[f][j]) + s.S3[f][j]) - ((DT * R[f].K6) * s.S3[f][j]);
        }
        s.SIR[2][j] = (((TH / ROU) * (DT * R[2].KS)) * s.C[j]) + s.SIR[2][j];
        s.SIR[1][j] = (((TH / ROU) * (DT * R[1].KS)) * s.C[j]) + s.SIR[1][j];
    }
}

// SVELK: one flow step of DT hours.  The inlet takes the flux condition
//   WFLX·CS = WFLX·C(1) − D·TH·(C(3) − C(1))/(2·DZ)
// over the first two depth increments; then IT passes each assemble and solve
// the rows and update the sorbed new levels.
void SVELK() {
    State& s = st;
    auto& C = s.C;
    C[1] = (((2 * s.DZ) * s.WFLX) * s.CS + (s.D * s.TH) * C[3]) / (((2 * s.DZ) * s.WFLX) + (s.D * s.TH));
    for (int pass = 1; pass <= s.IT; ++pass) {
        transport_rows();
        reaction_terms();
        column::TRIDM(s.DIAG, s.SUPD, s.SUBD, s.RHS, s.NZ - 1);
        new_level();
        kinetic_update();
    }
    end_of_step();
}

}  // namespace velk
