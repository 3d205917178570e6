// VELKL engine: layer mapping, the rows of a pass, the thresholds of the
// retention and kinetic terms, the end of the pulse and the passes per step.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "layers.hpp"
#include "velkl.hpp"

namespace {

using velkl::State;

// A state of NX layers of the given thicknesses on DZ = 1, DT = 0.1, every
// layer with the same parameters unless changed afterwards; layers mapped
// and the state initialised to CI.
struct Profile {
    std::vector<double> CL{10};
    std::vector<double> TH{};   // per layer; 0.5 when absent
    double WFLX = 1, CI = 0, CS = 1, DT = 0.1, DZ = 1, TPULSE = 100, TPRINT = 1;
    double KD = 0, NEQ = 1, K1 = 0, K2 = 0, W = 1, K3 = 0, K4 = 0, U = 1, KS = 0, K5 = 0, K6 = 0;
    double D = 4, ROU = 1.5;
    int IT = 1;   // passes

    std::unique_ptr<State> make() const {
        auto s = std::make_unique<State>();
        s->WFLX = WFLX;
        s->CI = CI;
        s->CS = CS;
        s->CREF = CS;
        s->TPULSE = TPULSE;
        s->TPRINT = TPRINT;
        s->DT = DT;
        s->DZ = DZ;
        s->DTDZ2 = DT / ((DZ * 2) * DZ);
        s->DTDZ = DT / DZ;
        s->IT = IT;
        s->NX = static_cast<int>(CL.size());
        auto& y = s->lay;
        for (int L = 1; L <= s->NX; ++L) {
            y.CL[L] = CL[L - 1];
            y.TH[L] = TH.empty() ? 0.5 : TH[L - 1];
            y.ROU[L] = ROU;
            y.D[L] = D;
            y.KD[L] = KD;
            y.NEQ[L] = NEQ;
            y.K1[L] = K1;
            y.K2[L] = K2;
            y.W[L] = W;
            y.K3[L] = K3;
            y.K4[L] = K4;
            y.U[L] = U;
            y.KS[L] = KS;
            y.K5[L] = K5;
            y.K6[L] = K6;
        }
        velkl::map_layers(*s);
        velkl::initialise(*s);
        return s;
    }
};

// ---------------------------------------------------------------- layers

TEST(VelklLayers, LayerEndsAndMappingExample) {
    // DZ = 1, CL = 10 and 20: NB = 10 and 30, NZ = 30; layer 1 fills nodes
    // 1..10, layer 2 nodes 12..31, interface node 11 the mean.
    std::array<double, 3> CL{0, 10, 20}, P{0, 2, 4};
    std::array<int, 3> NB{};
    column::layer_ends(CL, 2, 1.0, NB);
    EXPECT_EQ(NB[1], 10);
    EXPECT_EQ(NB[2], 30);
    NB[2] = 31;
    std::array<double, 33> Q{};
    column::LAYERS(NB, P, Q, 2, 1);
    for (int J = 1; J <= 10; ++J) EXPECT_EQ(Q[J], 2) << J;
    EXPECT_EQ(Q[11], 3);
    for (int J = 12; J <= 31; ++J) EXPECT_EQ(Q[J], 4) << J;
    EXPECT_EQ(Q[32], 0);
}

TEST(VelklLayers, EndsRoundToNearestNodeOnRunningSum) {
    std::array<double, 4> CL{0, 0.3, 0.3, 0.3};   // 0.6 and 0.9 round up, 0.3 down
    std::array<int, 4> NB{};
    column::layer_ends(CL, 3, 0.5, NB);
    EXPECT_EQ(NB[1], 1);   // INT(0.6 + 0.5)
    EXPECT_EQ(NB[2], 1);   // INT(1.2 + 0.5)
    EXPECT_EQ(NB[3], 2);   // INT(1.8 + 0.5)
}

TEST(VelklLayers, SingleLayerFillsEveryNode) {
    std::array<int, 2> NB{0, 6};
    std::array<double, 2> P{0, 7};
    std::array<double, 9> Q{};
    column::LAYERS(NB, P, Q, 1, 0);
    for (int J = 1; J <= 6; ++J) EXPECT_EQ(Q[J], 7);
    EXPECT_EQ(Q[7], 0);
}

// Layer ends one node apart: the middle layer fills no node, node NB(L)+2
// holds 0 when the means are taken.
TEST(VelklLayers, ThinMiddleLayer) {
    std::array<int, 4> NB{0, 5, 6, 11};
    std::array<double, 4> P{0, 2, 100, 8};
    std::array<double, 13> Q{};
    column::LAYERS(NB, P, Q, 3, 2);
    for (int J = 1; J <= 5; ++J) EXPECT_EQ(Q[J], 2);
    EXPECT_EQ(Q[6], 1);     // (2 + 0)/2
    EXPECT_EQ(Q[7], 4.5);   // (1 + 8)/2
    for (int J = 8; J <= 11; ++J) EXPECT_EQ(Q[J], 8);
}

// A last layer thinner than half an increment fills no node; the interface
// mean at the bottom node NZ+1 reads the spare node NZ+2.
TEST(VelklLayers, ThinLastLayerReadsSpareNode) {
    Profile u;
    u.CL = {10, 0.3};
    auto s = u.make();
    EXPECT_EQ(s->NZ, 10);
    EXPECT_EQ(s->NB[1], 10);
    EXPECT_EQ(s->NB[2], 11);
    EXPECT_EQ(s->node.TH[10], 0.5);
    EXPECT_EQ(s->node.TH[11], 0.25);
    EXPECT_EQ(s->node.TH[12], 0);
    EXPECT_EQ(s->V[11], 1);   // (2 + 0)/2
}

TEST(VelklLayers, EqualEndsGiveOneInterfaceValue) {
    std::array<int, 4> NB{0, 4, 4, 9};
    std::array<double, 4> P{0, 2, 100, 6};
    std::array<double, 11> Q{};
    column::LAYERS(NB, P, Q, 3, 2);
    EXPECT_EQ(Q[4], 2);
    EXPECT_EQ(Q[5], 4);
    EXPECT_EQ(Q[6], 6);
}

TEST(VelklLayers, VelocityPerLayer) {
    Profile u;
    u.CL = {3, 4};
    u.TH = {0.5, 0.25};
    auto s = u.make();
    EXPECT_EQ(s->V[3], 2);
    EXPECT_EQ(s->V[4], 3);
    EXPECT_EQ(s->V[5], 4);
    EXPECT_EQ(s->V[8], 4);
}

// Every node takes the powers of its own exponents NEQ, W and U, whether a
// layer value, an interface mean or a value written twice where layer ends
// coincide; a stretch spans nodes of bit-identical exponents only, and NX
// layers never need more than 2·NX − 1 stretches.
TEST(VelklLayers, NodePowersFollowTheNodeExponents) {
    using E = std::array<double, 3>;   // NEQ, W, U of a layer
    struct Case {
        std::vector<double> CL;
        std::vector<E> exps;
        int stretches;   // 0: only the bound
    };
    const std::vector<double> ten = {3, 2, 4, 2, 3, 5, 2, 3, 2, 4};
    const std::vector<E> alternating = {{1, 1, 1}, {0.7, 0.6, 0.6}, {1, 1, 1}, {0.7, 0.6, 0.6}, {1, 1, 1},
                                        {0.7, 0.6, 0.6}, {1, 1, 1}, {0.7, 0.6, 0.6}, {1, 1, 1}, {0.7, 0.6, 0.6}};
    const Case cases[] = {
        {{10}, {{0.8, 0.6, 0.5}}, 1},
        {{3, 4, 5}, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 1},
        // interface means (0.75, 0.85, 0.85) and (1, 1, 1)
        {{3, 4, 5}, {{1, 1, 1}, {0.5, 0.7, 0.7}, {1.5, 1.3, 1.3}}, 5},
        {ten, alternating, velkl::MAXSTRETCH},
        // layers 2, 4 and 7 fill no node; interface means read prior values
        {{3, 0.25, 4, 0.25, 3, 5, 0.375, 3, 2, 4},
         {{1, 1, 1}, {0, 0.7, 0.7}, {0.7, 0.7, 0.7}, {1.5, 0.5, 1}, {-0.0, 1, 0}, {2, 2, 0.5}, {1, 0, 1},
          {0.5, 1, 1}, {1, 1, 1}, {0.8, 0.6, 0.6}},
         0},
    };
    for (const Case& c : cases) {
        Profile u;
        u.CL = c.CL;
        auto s = u.make();
        for (int L = 1; L <= s->NX; ++L) {
            s->lay.NEQ[L] = c.exps[L - 1][0];
            s->lay.W[L] = c.exps[L - 1][1];
            s->lay.U[L] = c.exps[L - 1][2];
        }
        velkl::map_layers(*s);
        const auto& n = s->node;
        EXPECT_LE(s->NSTRETCH, 2 * s->NX - 1) << c.CL.size() << " layers";
        if (c.stretches > 0) {
            EXPECT_EQ(s->NSTRETCH, c.stretches) << c.CL.size() << " layers";
        }
        for (int J = 1; J <= s->NZ + 1; ++J) {
            const int k = s->stretch[J];
            ASSERT_TRUE(k >= 1 && k <= s->NSTRETCH) << J;
            const velkl::NodePowers& p = s->powers[k];
            EXPECT_EQ(p.disp.exponent(), 1 - n.NEQ[J]) << J;
            EXPECT_EQ(p.rows.exponents(), (E{n.NEQ[J] - 1, n.W[J], n.U[J]})) << J;
            EXPECT_EQ(p.kinetic.exponents(), (std::array<double, 2>{n.W[J], n.U[J]})) << J;
            EXPECT_EQ(p.equil.exponent(), n.NEQ[J]) << J;
            if (J > 1 && k != s->stretch[J - 1]) {
                EXPECT_EQ(k, s->stretch[J - 1] + 1) << J;
                EXPECT_FALSE(n.NEQ[J] == n.NEQ[J - 1] && n.W[J] == n.W[J - 1] && n.U[J] == n.U[J - 1]) << J;
            }
        }
    }
}

// ---------------------------------------------------------------- rows

// With CI = 0 the first pass takes RETF = 1 everywhere and gives no row
// retention terms; DEF = D + (V/2)·(DZ − DT·V).
TEST(VelklPass, ZeroInitialConcentration) {
    Profile u;
    u.KD = 1;
    u.NEQ = 0.5;
    auto s = u.make();
    velkl::correct_dispersion(*s);
    for (int J = 1; J <= s->NZ + 1; ++J) EXPECT_EQ(s->DEF[J], 4 + (2.0 * 0.5) * (1 - 0.1 * 2)) << J;
    velkl::inlet(*s);
    velkl::assemble_rows(*s);
    velkl::outlet_and_inlet_terms(*s);
    auto diag = s->DIAG;
    velkl::retention_terms(*s);
    for (int I = 1; I <= s->NZ - 1; ++I) EXPECT_EQ(s->DIAG[I], diag[I]) << I;
}

// The inlet: (WFLX·2DZ·CS + DEF(1)·TH(1)·C(3)) / (WFLX·2DZ + DEF(1)·TH(1)).
TEST(VelklPass, InletFluxCondition) {
    Profile u;
    u.CS = 3;
    auto s = u.make();
    s->C[3] = 1;
    s->DEF[1] = 2;
    velkl::inlet(*s);
    EXPECT_EQ(s->C[1], (1 * 2.0 * 3 + 2 * 0.5 * 1) / (2.0 + 2 * 0.5));
}

// Interior rows, an interface row, and the running velocity: the first row
// below interface node NB(1)+1 takes V of node NB(1), the next V of the node
// above it.
TEST(VelklPass, InterfaceAndInteriorRows) {
    Profile u;
    u.CL = {3, 7};
    u.TH = {0.5, 0.25};   // V = 2, then 4; interface node 4 has 3
    auto s = u.make();
    for (int J = 1; J <= s->NZ + 1; ++J) {
        s->DEF[J] = 1 + 0.1 * J;
        s->C[J] = 0.01 * J * J;
    }
    velkl::assemble_rows(*s);
    const double a = s->DTDZ2, d = s->DTDZ;
    // row 3 (node 4) is the interface row
    const double thu = 0.5 * s->DEF[3], thl = 0.25 * s->DEF[5];
    EXPECT_EQ(s->SUBD[3], -thu);
    EXPECT_EQ(s->DIAG[3], thu + thl);
    EXPECT_EQ(s->SUPD[3], -thl);
    EXPECT_EQ(s->RHS[3], -(-thl * s->C[5] + (-thu * s->C[3] + (thu + thl) * s->C[4])));
    const double VR[] = {0, 2, 2, 0, 2, 4, 4, 4, 4};   // the velocity each row takes
    for (int I : {1, 2, 4, 5, 8}) {
        const int J = I + 1;
        const double adef = a * s->DEF[J];
        EXPECT_EQ(s->SUBD[I], -adef) << I;
        EXPECT_EQ(s->SUPD[I], d * VR[I] - adef) << I;
        EXPECT_EQ(s->DIAG[I], ((a * 2) * s->DEF[J] + 1) - d * VR[I]) << I;
        EXPECT_EQ(s->RHS[I], adef * ((s->C[J + 1] - s->C[J] * 2) + s->C[J - 1]) + s->C[J]) << I;
    }
}

// Equal layer ends: the row at that end is the interface row of the upper
// layer; the counter then waits on a row already passed, so the deeper
// interface node gets an interior row, and retention terms.
TEST(VelklPass, EqualLayerEndsLeaveDeeperInterfacesInterior) {
    Profile u;
    u.CL = {3, 0.2, 4, 3};   // NB = 3, 3, 7, 10 (then 11)
    u.KD = 1;
    u.NEQ = 0.5;
    u.CI = 1;
    auto s = u.make();
    ASSERT_EQ(s->NB[2], 3);
    ASSERT_EQ(s->NB[3], 7);
    for (int J = 1; J <= s->NZ + 1; ++J) s->DEF[J] = 2;
    velkl::assemble_rows(*s);
    EXPECT_EQ(s->SUBD[3], -s->node.TH[3] * 2);          // interface row of layer 1
    EXPECT_EQ(s->SUBD[7], -s->DTDZ2 * 2);               // node 8: an interior row
    auto diag = s->DIAG;
    velkl::retention_terms(*s);
    EXPECT_EQ(s->DIAG[3], diag[3]);                     // interface: no retention
    EXPECT_GT(s->DIAG[7], diag[7]);                     // interior: retention
}

// Outlet and inlet terms: when row 1 is an interface row it still gets the
// inlet term, and when row NZ−1 is one its diagonal is still replaced.
TEST(VelklPass, BoundaryTermsOnInterfaceRows) {
    Profile u;
    u.CL = {1, 2, 1.2};   // NB = 1, 3, 4: NZ = 4, rows 1 and 3 are interface rows
    auto s = u.make();
    ASSERT_EQ(s->NB[1], 1);
    ASSERT_EQ(s->NB[2], 3);
    ASSERT_EQ(s->NZ, 4);
    for (int J = 1; J <= s->NZ + 1; ++J) s->DEF[J] = 1.5 + J;
    s->C[1] = 0.8;
    velkl::assemble_rows(*s);
    const double rhs1 = s->RHS[1];
    EXPECT_EQ(s->SUBD[1], -s->node.TH[1] * 2.5);   // interface rows
    EXPECT_EQ(s->SUBD[3], -s->node.TH[3] * 4.5);
    velkl::outlet_and_inlet_terms(*s);
    EXPECT_EQ(s->RHS[1], (s->DTDZ2 * 3.5) * 0.8 + rhs1);
    EXPECT_EQ(s->DIAG[3], s->DTDZ2 * 5.5 + 1);
}

// ---------------------------------------------------------------- thresholds

// Retention terms need C ≥ 0.0001 and CN above the single-precision 1.0E-4;
// the kinetic forward terms need C above the double 0.0001; the dispersion
// correction drops RETF only at an exact zero.
TEST(VelklThresholds, RetentionKineticAndCorrection) {
    const double F1EM4 = 9.999999747378752E-5;
    struct Case {
        double C, CN;
        bool retention, forward;
    };
    const Case cases[] = {
        {0.0001, 0.0001, true, false},
        {0.0001, F1EM4, false, false},
        {0.0001, std::nextafter(F1EM4, 1.0), true, false},
        {std::nextafter(0.0001, 0.0), 0.01, false, false},
        {std::nextafter(0.0001, 1.0), 0.0001, true, true},
        {0.5, 0.5, true, true},
    };
    for (const Case& c : cases) {
        Profile u;
        u.CL = {4};
        u.KD = 1;
        u.NEQ = 0.5;
        u.K1 = 1;
        u.K3 = 1;
        auto s = u.make();
        for (int J = 1; J <= s->NZ + 1; ++J) {
            s->C[J] = c.C;
            s->CN[J] = c.CN;
        }
        // rows and sorbed phases start at zero
        velkl::retention_terms(*s);
        EXPECT_EQ(s->DIAG[2] != 0, c.retention) << c.C << " " << c.CN;
        EXPECT_EQ(s->RHS[2] != 0, c.retention) << c.C << " " << c.CN;
        velkl::kinetic_phases(*s);
        EXPECT_EQ(s->S1N[3] > 0, c.forward) << c.C;
        EXPECT_EQ(s->S2N[3] > 0, c.forward) << c.C;
    }
    // RETF = 1 only where C or CN is exactly 0
    Profile u;
    u.CL = {4};
    u.KD = 1;
    u.NEQ = 0.5;
    auto s = u.make();
    s->C[2] = 0;
    s->CN[2] = 0.3;
    s->C[3] = 1e-12;
    s->CN[3] = 1e-12;
    velkl::correct_dispersion(*s);
    const double plain = 4 + (2.0 * 0.5) * (1 - 0.1 * 2);
    EXPECT_EQ(s->DEF[2], plain);
    EXPECT_GT(s->DEF[3], plain);   // strong retardation leaves less correction
}

// The node formulas of a pass, each in the grouping of the scheme, at one
// interior node with every parameter and every phase non-zero: the corrected
// dispersion with its retardation factor, the retention terms of the row and
// the trapezoid update of S1 and S2.  Compared bit for bit, so a regrouped
// product or a moved halving shows even where the print would hide it.  The
// exponents NEQ, W, U run from the nonlinear set through the ones, zeros and
// equal values whose powers take no library call or share one.
TEST(VelklPass, NodeFormulasInTheirGrouping) {
    const std::array<double, 3> exponents[] = {{0.8, 0.7, 0.6}, {1, 1, 1},     {0, 0, -0.0},
                                               {2, 0.5, 0.5},   {1.5, 0.5, 0.5}, {0, 1, 0.7}};
    for (const auto& [NEQ, W, U] : exponents) {
        SCOPED_TRACE(testing::Message() << "NEQ " << NEQ << ", W " << W << ", U " << U);
        const Profile u{.CL = {6}, .KD = 0.7, .NEQ = NEQ, .K1 = 0.3, .K2 = 0.11, .W = W,
                        .K3 = 0.2, .K4 = 0.05, .U = U, .KS = 0.013, .K5 = 0.1, .K6 = 0.02};
        auto s = u.make();
        const int J = 4, I = J - 1;
        const double TH = 0.5, ROU = 1.5, D = 4, V = 2, DT = 0.1, DZ = 1;
        const double C = 0.37, CN = 0.41, S1 = 0.013, S1N = 0.017, S2 = 0.007, S2N = 0.009, S3 = 0.003;
        s->C[J] = C;
        s->CN[J] = CN;
        s->S1[J] = S1;
        s->S1N[J] = S1N;
        s->S2[J] = S2;
        s->S2N[J] = S2N;
        s->S3[J] = S3;

        velkl::correct_dispersion(*s);
        const double CAV = (CN + C) * 0.5;
        const double RETF = ((ROU * 0.7) / TH) * NEQ / std::pow(CAV, 1 - NEQ) + 1;
        EXPECT_EQ(s->DEF[J], (V * 0.5) * (DZ - (DT * V) / RETF) + D);

        velkl::assemble_rows(*s);
        const double diag = s->DIAG[I], rhs = s->RHS[I];
        velkl::retention_terms(*s);
        const double RA = ((NEQ * ROU) * 0.7) / TH;
        const double CAVR = (C + CN) * 0.5;
        const double RET = std::pow(CAVR, NEQ - 1) * RA;
        const double P1 = std::pow(CAVR, W), P2 = std::pow(CAVR, U);
        EXPECT_EQ(s->DIAG[I], RET + diag);
        double R = (rhs - (0.3 * P1 - ((ROU / TH) * 0.11 * (S1 + S1N)) / 2) * DT) -
                   (0.2 * P2 - ((ROU / TH) * 0.05 * (S2 + S2N)) / 2) * DT;
        R = (RET * C + R) - ((DT * 0.013) * (C + CN)) / 2;
        EXPECT_EQ(s->RHS[I], R);

        velkl::kinetic_phases(*s);
        const double Q1 = std::pow((C + CN) / 2, W), Q2 = std::pow((C + CN) / 2, U);
        EXPECT_EQ(s->S1N[J], ((TH / ROU) * 0.3 * Q1 - ((S1 + S1N) * 0.11) / 2) * DT + S1);
        EXPECT_EQ(s->S2N[J], (DT * 0.02) * S3 +
                                 ((((TH / ROU) * (DT * 0.2)) * Q2 + S2) - (((0.05 + 0.1) * DT) * (S2 + S2N)) / 2));
    }
}

// ---------------------------------------------------------------- steps

// The pulse ends at the first step whose nominal time TNOW = K·DT + (J−1)·TPRINT
// comes within 0.01 day of TPULSE.
TEST(VelklStep, PulseEnd) {
    struct Case {
        double DT, TPRINT, TPULSE;
        int NPRINT, last_J, last_K;   // the last step still with CS
    };
    const Case cases[] = {
        {0.04, 1, 0.5, 25, 1, 12},     // TNOW 0.48 keeps CS, 0.52 ends it
        {0.005, 1, 1, 200, 1, 198},    // TNOW 0.995 ends it: 0.99 − 1 is not above −0.01
        {0.3, 1, 1.25, 3, 1, 3},       // nominal 0.9 then 1.3 (real time would be 1.2)
    };
    for (const Case& c : cases) {
        Profile u;
        u.CL = {3};
        u.DT = c.DT;
        u.TPRINT = c.TPRINT;
        u.TPULSE = c.TPULSE;
        u.D = 10;
        auto s = u.make();
        int lastJ = 0, lastK = 0;
        for (int J = 1; J <= 3 && s->CS != 0; ++J)
            for (int K = 1; K <= c.NPRINT && s->CS != 0; ++K) {
                velkl::step(*s, J, K);
                if (s->CS != 0) {
                    lastJ = J;
                    lastK = K;
                }
            }
        EXPECT_EQ(lastJ, c.last_J) << c.DT;
        EXPECT_EQ(lastK, c.last_K) << c.DT;
    }
}

// IT as read 0 gives one pass per step: a step with IT = 1 is exactly one
// pass followed by the commit; a second pass changes the result.
TEST(VelklStep, OnePassWhenNoIterations) {
    Profile u;
    u.CL = {5, 5};
    u.TH = {0.5, 0.4};
    u.CI = 0.2;
    u.KD = 0.7;
    u.NEQ = 0.8;
    u.K1 = 0.3;
    u.K2 = 0.1;
    u.W = 0.7;
    u.K3 = 0.2;
    u.K4 = 0.05;
    u.U = 0.6;
    u.K5 = 0.1;
    u.K6 = 0.02;
    u.KS = 0.01;
    auto a = u.make();
    auto b = u.make();
    auto c = u.make();
    c->IT = 2;
    for (int k = 1; k <= 3; ++k) {
        velkl::step(*a, 1, k);
        velkl::step(*c, 1, k);
        // by hand: one pass and the commit
        double TNOW = k * b->DT;
        if (TNOW - b->TPULSE > -0.01) b->CS = 0;
        velkl::pass(*b);
        for (int J = 1; J <= b->NZ + 1; ++J) {
            b->C[J] = b->CN[J];
            b->S1[J] = b->S1N[J];
            b->S2[J] = b->S2N[J];
            b->S3[J] = ((b->DT * 0.1) * b->S2[J] + b->S3[J]) - (b->DT * 0.02) * b->S3[J];
            b->SIR[J] = ((b->DT * 0.01) * (b->node.TH[J] / 1.5)) * b->C[J] + b->SIR[J];
        }
        b->SUMC = b->SUMC + b->C[b->NZ];
    }
    for (int J = 1; J <= a->NZ + 1; ++J) {
        EXPECT_EQ(a->C[J], b->C[J]) << J;
        EXPECT_EQ(a->S1[J], b->S1[J]) << J;
        EXPECT_EQ(a->S3[J], b->S3[J]) << J;
        EXPECT_EQ(a->SIR[J], b->SIR[J]) << J;
    }
    EXPECT_EQ(a->SUMC, b->SUMC);
    EXPECT_NE(a->C[4], c->C[4]);
    // the outlet repeats node NZ, the inlet keeps its value in C and CN
    EXPECT_EQ(a->C[a->NZ + 1], a->C[a->NZ]);
    EXPECT_EQ(a->CN[1], a->C[1]);
}

// Equal TH·DEF on both sides of an interface: the interface row makes CN + C
// at the interface node the mean of CN + C at its neighbours.
TEST(VelklStep, InterfaceRowMeansCentredConcentration) {
    Profile u;
    u.CL = {5, 5};
    u.CI = 0;
    u.CS = 1;
    u.D = 10;
    auto s = u.make();
    for (int k = 1; k <= 20; ++k) velkl::step(*s, 1, k);
    velkl::pass(*s);   // one more pass: CN new, C old
    const int J = s->NB[1] + 1;
    EXPECT_NEAR(s->CN[J] + s->C[J], ((s->CN[J - 1] + s->C[J - 1]) + (s->CN[J + 1] + s->C[J + 1])) / 2, 1e-14);
}

}  // namespace
