// VELKL time step: advances the solution concentration C (mg/ml) and the
// sorbed phases S1, S2, S3, SIR (mg/g) of every node by DT days.  Each pass
// solves Crank–Nicolson dispersion with a numerical-dispersion correction,
// fully implicit downstream convection, Freundlich retardation and the
// kinetic and irreversible terms at time-centred concentrations; the node
// below each layer end carries a flux-continuity row instead.
#include "kernels.hpp"
#include "velkl.hpp"

namespace velkl {

namespace {

// Retention terms enter a row only above the single-precision value of 1.0E-4
// at the new level, and from the double 1.0E-4 at the old level; the forward
// kinetic terms need C strictly above the double 1.0E-4.
constexpr double CMIN = 0.0001;
constexpr double CNMIN = 9.999999747378752E-5;

}  // namespace

// One time step of print interval J, step K: pulse end, IT passes, commit of
// the new level with the explicit S3 and sink updates, effluent sum.
void step(State& s, int J, int K) {
    const auto& n = s.node;
    const double DT = s.DT;
    double TNOW = static_cast<double>(K) * DT + static_cast<double>(J - 1) * s.TPRINT;
    if (TNOW - s.TPULSE > -0.01) s.CS = 0;

    for (int pass_no = 1; pass_no <= s.IT; ++pass_no) pass(s);

    for (int N = 1; N <= s.NZ + 1; ++N) {
        s.C[N] = s.CN[N];
        s.S1[N] = s.S1N[N];
        s.S2[N] = s.S2N[N];
        s.S3[N] = ((DT * n.K5[N]) * s.S2[N] + s.S3[N]) - (DT * n.K6[N]) * s.S3[N];
        s.SIR[N] = ((DT * n.KS[N]) * (n.TH[N] / n.ROU[N])) * s.C[N] + s.SIR[N];
    }
    s.SUMC = s.SUMC + s.C[s.NZ];
}

// One pass: assemble the tridiagonal system for nodes 2..NZ, solve it and
// update the kinetic phases from the new iterate.
void pass(State& s) {
    correct_dispersion(s);
    inlet(s);
    assemble_rows(s);
    outlet_and_inlet_terms(s);
    retention_terms(s);
    solve(s);
    kinetic_phases(s);
}

// Dispersion corrected for the numerical dispersion of the scheme (cm2/day):
// DEF = (V/2)·(DZ − DT·V/RETF) + D, RETF the Freundlich retardation factor
// 1 + (ROU·KD/TH)·NEQ·CAV^(NEQ−1) at the centred concentration.
void correct_dispersion(State& s) {
    const auto& n = s.node;
    const auto& C = s.C;
    const auto& CN = s.CN;
    for (int J = 1; J <= s.NZ + 1; ++J) {
        double RETF = 1;
        if (!(CN[J] == 0 || C[J] == 0)) {
            double CAV = (CN[J] + C[J]) * 0.5;
            RETF = ((n.ROU[J] * n.KD[J]) / n.TH[J]) * n.NEQ[J] / s.powers[s.stretch[J]].disp(CAV) + 1;
        }
        s.DEF[J] = (s.V[J] * 0.5) * (s.DZ - (s.DT * s.V[J]) / RETF) + n.D[J];
    }
}

// Third-type inlet over two depth increments: the convective flux WFLX·CS in
// balances WFLX·C(1) less the dispersive flux TH·DEF·(C(3) − C(1))/(2·DZ).
void inlet(State& s) {
    const auto& n = s.node;
    auto& C = s.C;
    double DZ2 = s.DZ * 2;
    C[1] = ((s.WFLX * DZ2) * s.CS + (s.DEF[1] * n.TH[1]) * C[3]) / (s.WFLX * DZ2 + s.DEF[1] * n.TH[1]);
}

// Rows I = 1..NZ−1 for nodes J = I+1: dispersion and convection, or flux
// continuity TH·DEF·dC/dz across the interface node below each layer end.
// Interior rows take the velocity VR of the interior node above them.
void assemble_rows(State& s) {
    const auto& TH = s.node.TH;
    const auto& DEF = s.DEF;
    const auto& C = s.C;
    const auto& V = s.V;
    auto& DIAG = s.DIAG;
    auto& SUPD = s.SUPD;
    auto& SUBD = s.SUBD;
    auto& RHS = s.RHS;
    const double DTDZ2 = s.DTDZ2;
    const double DTDZ = s.DTDZ;
    int LB = 1;
    double VR = V[2];
    for (int I = 1; I <= s.NZ - 1; ++I) {
        const int J = I + 1;
        if (I == s.NB[LB]) {
            double THDU = TH[J - 1] * DEF[J - 1];
            double THDL = TH[J + 1] * DEF[J + 1];
            SUBD[I] = -THDU;
            DIAG[I] = THDU + THDL;
            SUPD[I] = -THDL;
            RHS[I] = -(SUPD[I] * C[J + 1] + (SUBD[I] * C[J - 1] + DIAG[I] * C[J]));
            LB = LB + 1;
        } else {
            double ADEF = DTDZ2 * DEF[J];
            DIAG[I] = ((DTDZ2 * 2) * DEF[J] + 1) - DTDZ * VR;
            SUPD[I] = DTDZ * VR - ADEF;
            RHS[I] = ADEF * ((C[J + 1] - C[J] * 2) + C[J - 1]) + C[J];
            SUBD[I] = -ADEF;
            VR = V[J];
        }
    }
}

// Zero-gradient outlet, C(NZ+1) = C(NZ), folded into the last diagonal; the
// known inlet value C(1) moved to the right-hand side of row 1.
void outlet_and_inlet_terms(State& s) {
    const int NZ = s.NZ;
    s.DIAG[NZ - 1] = s.DTDZ2 * s.DEF[NZ] + 1;
    s.RHS[1] = (s.DTDZ2 * s.DEF[2]) * s.C[1] + s.RHS[1];
}

// Freundlich retardation (ROU/TH)·KD·NEQ·CAV^(NEQ−1) on the time derivative,
// the S1 and S2 exchange at centred sorbed amounts (mg/ml per day) and the
// irreversible sink KS·CAV, for every row but the interface rows.
void retention_terms(State& s) {
    const auto& n = s.node;
    const auto& C = s.C;
    const auto& CN = s.CN;
    auto& DIAG = s.DIAG;
    auto& RHS = s.RHS;
    const double DT = s.DT;
    int LB = 1;
    for (int I = 1; I <= s.NZ - 1; ++I) {
        if (I == s.NB[LB]) {
            LB = LB + 1;
            continue;
        }
        const int J = I + 1;
        double RA = ((n.NEQ[J] * n.ROU[J]) * n.KD[J]) / n.TH[J];
        double RET = 0, P1 = 0, P2 = 0;
        if (!(C[J] < CMIN || CN[J] <= CNMIN)) {
            double CAV = (C[J] + CN[J]) * 0.5;
            const std::array<double, 3> P = s.powers[s.stretch[J]].rows(CAV);
            RET = P[0] * RA;
            P1 = P[1];
            P2 = P[2];
        }
        DIAG[I] = RET + DIAG[I];
        RHS[I] = (RHS[I] - (n.K1[J] * P1 - ((n.ROU[J] / n.TH[J]) * n.K2[J] * (s.S1[J] + s.S1N[J])) / 2) * DT) -
                 (n.K3[J] * P2 - ((n.ROU[J] / n.TH[J]) * n.K4[J] * (s.S2[J] + s.S2N[J])) / 2) * DT;
        RHS[I] = (RET * C[J] + RHS[I]) - ((DT * n.KS[J]) * (C[J] + CN[J])) / 2;
    }
}

// Solve for nodes 2..NZ; the outlet repeats node NZ, the inlet keeps C(1).
void solve(State& s) {
    const int NZ = s.NZ;
    column::TRIDM(s.DIAG, s.SUPD, s.SUBD, s.RHS, NZ - 1);
    for (int J = 2; J <= NZ; ++J) s.CN[J] = s.RHS[J - 1];
    s.CN[NZ + 1] = s.CN[NZ];
    s.CN[1] = s.C[1];
}

// Kinetic phases by the trapezoid rule (mg/g):
//   dS1/dt = (TH/ROU)·K1·C^W − K2·S1,
//   dS2/dt = (TH/ROU)·K3·C^U − (K4 + K5)·S2 + K6·S3 (S3 at the old level).
void kinetic_phases(State& s) {
    const auto& n = s.node;
    const auto& C = s.C;
    const auto& CN = s.CN;
    const double DT = s.DT;
    for (int J = 1; J <= s.NZ + 1; ++J) {
        double P1 = 0, P2 = 0;
        if (C[J] > CMIN) {
            const std::array<double, 2> P = s.powers[s.stretch[J]].kinetic((C[J] + CN[J]) / 2);
            P1 = P[0];
            P2 = P[1];
        }
        s.S1N[J] = ((n.TH[J] / n.ROU[J]) * n.K1[J] * P1 - ((s.S1[J] + s.S1N[J]) * n.K2[J]) / 2) * DT + s.S1[J];
        s.S2N[J] = (DT * n.K6[J]) * s.S3[J] +
                   ((((n.TH[J] / n.ROU[J]) * (DT * n.K3[J])) * P2 + s.S2[J]) -
                    (((n.K4[J] + n.K5[J]) * DT) * (s.S2[J] + s.S2N[J])) / 2);
    }
}

}  // namespace velkl
