// The column model of the fitting programs: step indices, the forward run's
// observations and recoveries, the exchange coefficient, the mass count, both
// retention steps and the stop-flow period.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "kebro_fit.hpp"
#include "support.hpp"
#include "velk_mim_fit.hpp"

using namespace fittest;

namespace {

// Records the current data set and input count at every step of a run.
struct Trace final : StepReport {
    std::vector<int> jset;
    std::vector<double> cs, effel, tinput, effel0, tinput0;
    void at_step(State&, ColumnRun& R) override {
        jset.push_back(R.JSET);
        cs.push_back(R.CS);
        effel.push_back(R.EFFEL);
        tinput.push_back(R.TINPUT);
        effel0.push_back(R.EFFEL0);
        tinput0.push_back(R.TINPUT0);
    }
};

// The two-set deck of the worked example: PVOL = 10, DT = 0.5, observations at
// 0.5, 1.0 and TOBS3 pore volumes; set 1 at WFLX 2 with its pulse from 0 to 1
// PV, set 2 at WFLX 4 from 2.5 to 3.0 PV.  DZ = 10 and D = 100 keep DT and DZ.
void worked_example(State& S, double TOBS3) {
    simple_column(S, 0.9, 1.0);
    S.TH = 0.5;
    S.COL = 20.0;
    S.PVOL = S.TH * S.COL;
    S.DT = 0.5;
    S.DZ = 10.0;
    S.DSET = 2;
    S.NOB = 3;
    S.NOBS[1] = 3;
    S.TOBS[1] = 0.5;
    S.TOBS[2] = 1.0;
    S.TOBS[3] = TOBS3;
    S.WFLX[1] = 2.0;
    S.WFLX[2] = 4.0;
    S.CS[1] = 1.0;
    S.CS[2] = 3.0;
    S.PVSTART[2] = 2.5;
    S.PVEND[2] = 3.0;
    S.VSTOPF[2] = 2.5;
    for (int j = 1; j <= 2; ++j) {
        S.D[j] = 100.0;
        S.XLEFF[j] = S.COL;
        S.AREA[j] = 1.0;
    }
}

}  // namespace

TEST(StepIndices, WorkedExampleOfTwoDataSets) {
    State& S = fresh();
    worked_example(S, 3.0);
    static ColumnRun R;
    STEP_CONTROL(S, S.DT, S.DZ);
    EXPECT_EQ(double(S.DT), 0.5);
    EXPECT_EQ(double(S.DZ), 10.0);
    STEP_INDICES(S, S.DT, R);
    EXPECT_EQ(R.ITIME[1], 5);
    EXPECT_EQ(R.ITIME[2], 10);
    EXPECT_EQ(R.ITIME[3], 30);
    EXPECT_EQ(R.IPS[1], 0);
    EXPECT_EQ(R.IPE[1], 10);
    EXPECT_EQ(R.IPS[2], 25);
    EXPECT_EQ(R.IPE[2], 27);

    // The run makes steps 0 to 30; set 2 becomes current at the end of step 25
    // and the last observation is served with its CS.
    Trace t;
    COLUMN_RUN(S, kebro_fit::CONFIG, S.X, S.PDE, sp(1.0E-5), t);
    ASSERT_EQ(t.jset.size(), 31u);
    EXPECT_EQ(t.jset[25], 1);
    EXPECT_EQ(t.jset[26], 2);
    EXPECT_EQ(t.cs[30], 3.0);
    EXPECT_EQ(S.NZ + 1, 3);
    // the counts of set 2 start from those at its switch
    EXPECT_EQ(t.effel0[26], t.effel[25]);
    EXPECT_EQ(t.tinput0[26], t.tinput[25]);
    EXPECT_EQ(t.effel0[25], 0.0);
    // set 1's pulse: steps 0..9 counted, the whole pulse before set 2 starts
    EXPECT_EQ(t.tinput[10], double(f32(((10.0 * 1.0) * 2.0) * 0.5)));
    // set 2's pulse enters at steps 26 and 27: counted once, then kept
    EXPECT_EQ(t.tinput[26], t.tinput[25] + double(f32(((1.0 * 3.0) * 4.0) * 0.5)));
    EXPECT_EQ(t.tinput[30], double(f32(t.tinput[25] + ((2.0 * 3.0) * 4.0) * 0.5)));
}

TEST(StepIndices, LaterDataSetNeverBecomesCurrentAfterTheLastObservation) {
    State& S = fresh();
    worked_example(S, 2.0);
    static ColumnRun R;
    STEP_INDICES(S, S.DT, R);
    EXPECT_EQ(R.ITIME[3], 20);
    EXPECT_EQ(R.IPS[2], 25);   // INT(20 + (2.5 − 2.0)·10/(2·0.5)), after step 20
    Trace t;
    COLUMN_RUN(S, kebro_fit::CONFIG, S.X, S.PDE, sp(1.0E-5), t);
    ASSERT_EQ(t.jset.size(), 21u);
    for (int j : t.jset) EXPECT_EQ(j, 1);
}

TEST(StepIndices, StepControlHalvingIsKeptAndUsedForTheObservationSteps) {
    State& S = fresh();
    simple_column(S, 0.9, 3.0);
    S.NOB = 1;
    S.NOBS[1] = 1;
    S.TOBS[1] = 1.0;
    // V = 1/(0.9·0.4) = 2.78: (0.1/0.5)·V > 0.5 halves DT; D/(2·0.5·V) < 0.5
    // halves DZ, which breaks the Courant rule again.
    ObsArr CSIM{}, RECV{}, EREV{};
    PDECN(S, kebro_fit::CONFIG, S.X, CSIM, RECV, EREV);
    EXPECT_EQ(double(S.DT), sp(0.025));   // 0.1 halved twice, in single precision
    EXPECT_EQ(double(S.DZ), 0.25);
    // INT(PVOL·1/(1·DT)): the single-precision DT lies just above 0.025, so
    // the quotient lies just below 160
    EXPECT_EQ(S.PDE.ITIME[1], 159);
    EXPECT_EQ(S.NZ + 1, 41);
}

TEST(Pdecn, TwoObservationsInOneStepServeOnlyTheFirst) {
    State& S = fresh();
    simple_column(S, 0.9, 3.0);
    S.NOB = 3;
    S.NOBS[1] = 3;
    S.TOBS[1] = 1.0;
    S.TOBS[2] = 1.0;
    S.TOBS[3] = 2.0;
    ObsArr CSIM{}, RECV{}, EREV{};
    CSIM[2] = RECV[2] = EREV[2] = -7.0;
    PDECN(S, kebro_fit::CONFIG, S.X, CSIM, RECV, EREV);
    EXPECT_GT(double(CSIM[1]), 0.0);
    EXPECT_GT(double(CSIM[3]), double(CSIM[1]));
    EXPECT_EQ(double(CSIM[2]), -7.0);
    EXPECT_EQ(double(RECV[2]), -7.0);
    EXPECT_EQ(double(EREV[2]), -7.0);
}

// Without retention and with 1 % immobile water, a long pulse that has been
// flushed out again returns all its solute.  The input count covers the pulse
// steps IPS..IPE−1 while the inlet receives IPS..IPE, so the effluent count is
// one pulse step (1/N of the pulse, N = IPE − IPS) above the input count:
// EREV ≈ 100·(N+1)/N.  The tolerance of 0.01 covers the rounding of about 2600
// single-precision additions to EFFEL and what is still left in the immobile
// water and in the tail of the flushed column (both far below 1.0E-4 of the
// pulse at 14 and 16 pore volumes).
TEST(Pdecn, EffluentRecoverySettlesNearAHundredPercent) {
    for (const Config* cfg : {&kebro_fit::CONFIG, &velk_mim_fit::CONFIG}) {
        State& S = fresh();
        simple_column(S, 0.99, 10.0);
        S.NOB = 3;
        S.NOBS[1] = 3;
        S.TOBS[1] = 5.0;
        S.TOBS[2] = 14.0;
        S.TOBS[3] = 16.0;
        ObsArr CSIM{}, RECV{}, EREV{};
        PDECN(S, *cfg, S.X, CSIM, RECV, EREV);
        const int N = S.PDE.IPE[1] - S.PDE.IPS[1];
        // 10 pore volumes of 4 cm at 1 cm/h with the single-precision DT = 0.025
        ASSERT_EQ(N, 1599);
        const double expected = 100.0 * (N + 1) / N;
        EXPECT_NEAR(double(CSIM[1]), 1.0, 1e-3);   // plateau of the pulse
        EXPECT_NEAR(double(CSIM[3]), 0.0, 1e-4);   // flushed
        EXPECT_NEAR(double(EREV[2]), expected, 0.01);
        EXPECT_NEAR(double(EREV[3]), expected, 0.01);
        // during the pulse the effluent lags the input by the column's content
        EXPECT_LT(double(EREV[1]), 85.0);
        // the recovery of the data set counts the column's content too (node 1
        // counted for a whole depth increment)
        EXPECT_NEAR(double(RECV[1]), 100.0, 0.25);
        EXPECT_NEAR(double(RECV[3]), expected, 0.01);
    }
}

TEST(Pdecn, FlowInterruptionAtItsStepOnly) {
    // observations at 1, 2, 3 PV; the interruption starts at 1.5 PV
    auto run = [](double VSTOPF, double STOPDURA, ObsArr& CSIM, ObsArr& EREV) {
        State& S = fresh();
        simple_column(S, 0.8, 1.0);
        S.NOB = 3;
        S.NOBS[1] = 3;
        for (int k = 1; k <= 3; ++k) S.TOBS[k] = k;
        S.VSTOPF[1] = VSTOPF;
        S.STOPDURA[1] = STOPDURA;
        ObsArr RECV{};
        PDECN(S, kebro_fit::CONFIG, S.X, CSIM, RECV, EREV);
    };
    ObsArr c0{}, e0{}, c1{}, e1{}, c2{}, e2{};
    run(0.0, 0.0, c0, e0);
    run(1.5, 0.0, c1, e1);   // no duration: no interruption whatever VSTOPF says
    run(1.5, 20.0, c2, e2);  // 20 hours of standing water
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(double(c1[k]), double(c0[k]));
        EXPECT_EQ(double(e1[k]), double(e0[k]));
    }
    EXPECT_EQ(double(c2[1]), double(c0[1]));   // before the interruption
    // during it the column's solute spreads and enters the immobile water; the
    // tail that follows is lower, the effluent count is not advanced
    EXPECT_NE(double(c2[2]), double(c0[2]));
    EXPECT_LT(double(e2[2]), double(e0[2]));
}

namespace {
// KINETICS stand-ins that count their calls per node and drive the immobile
// concentration: alternating between 0 and 100 keeps every pass changing the
// mobile solution; NaN makes the change undefined.
int g_calls[MAXNODE + 1];
void flip_kinetics(State&, int I, const Params&, const Nodes&, const Nodes&, const Nodes&,
                   Nodes& CIMN, f32) {
    ++g_calls[I];
    CIMN[I] = (g_calls[I] % 2) ? 100.0 : 0.0;
}
void nan_kinetics(State&, int I, const Params&, const Nodes&, const Nodes&, const Nodes&,
                  Nodes& CIMN, f32) {
    ++g_calls[I];
    CIMN[I] = std::nan("");
}

// One step (the only observation at 0 PV) with the given KINETICS.
void one_step(const Config& base, KineticsFn k) {
    State& S = fresh();
    simple_column(S, 0.8, 3.0);
    S.NOB = 1;
    S.NOBS[1] = 1;
    S.TOBS[1] = 0.0;
    Config cfg = base;
    cfg.KINETICS = k;
    for (int& c : g_calls) c = 0;
    ObsArr CSIM{}, RECV{}, EREV{};
    PDECN(S, cfg, S.X, CSIM, RECV, EREV);
    ASSERT_EQ(S.PDE.ITIME[1], 0);
}
}  // namespace

TEST(Pdecn, PassLimitAndTheEndOfStepRetentionOfEachBuild) {
    // KEBRO-FIT: at most 11 passes, then KINETICS once more at every node
    one_step(kebro_fit::CONFIG, flip_kinetics);
    EXPECT_EQ(g_calls[1], 1);
    EXPECT_EQ(g_calls[2], 12);
    EXPECT_EQ(g_calls[40], 12);   // 41 nodes: DZ halved to 0.25
    EXPECT_EQ(g_calls[41], 1);
    EXPECT_EQ(g_calls[42], 0);   // no call one past the outlet
    // VELK-MIM-FIT: at most 16 passes, nodes 1 and NZ+1 never react in a flow step
    one_step(velk_mim_fit::CONFIG, flip_kinetics);
    EXPECT_EQ(g_calls[1], 0);
    EXPECT_EQ(g_calls[2], 16);
    EXPECT_EQ(g_calls[41], 0);
    // an undefined change ends the passes after the first
    one_step(velk_mim_fit::CONFIG, nan_kinetics);
    EXPECT_EQ(g_calls[2], 1);
}

TEST(Pdecn, FullyMobileWaterLeavesEveryValueUndefined) {
    State& S = fresh();
    simple_column(S, 1.0, 3.0);
    S.NOB = 1;
    S.NOBS[1] = 1;
    S.TOBS[1] = 2.0;
    ObsArr CSIM{}, RECV{}, EREV{};
    PDECN(S, velk_mim_fit::CONFIG, S.X, CSIM, RECV, EREV);
    EXPECT_TRUE(std::isnan(double(CSIM[1])));
}

// ---------------------------------------------------------------- RAO

TEST(Rao, TableSegmentsAtTheirEnds) {
    State& S = fresh();
    simple_column(S, 0.1, 3.0);
    f32 ALFA;
    RAO(S, 1.0, 2.0, ALFA);
    // FMOB = 0.1 lies in segment 1
    EXPECT_EQ(double(S.ZF), double(float(sp(4.4934) - (sp(0.1) * 0.153900146484375) * 10)));
    // a breakpoint belongs to the segment below it: 0.7 gives the table value
    S.FMOB = 0.7;
    RAO(S, 1.0, 2.0, ALFA);
    EXPECT_EQ(double(S.ZF), double(float(sp(3.5909) - ((sp(0.7) - sp(0.6)) * (sp(3.5909) - sp(3.4650))) * 10)));
    EXPECT_NEAR(double(S.ZF), 3.4650, 1e-6);
    // FMOB = 1 lies in segment 10; no immobile water, no exchange
    S.FMOB = 1.0;
    RAO(S, 1.0, 2.0, ALFA);
    EXPECT_EQ(double(S.ZF), double(float(sp(3.2410) - ((1.0 - sp(0.9)) * 0.09940004348754883) * 10)));
    EXPECT_NEAR(double(S.ZF), 3.1416, 1e-5);
    EXPECT_EQ(double(ALFA), 0.0);
    // beyond 1 ZF keeps its value
    S.FMOB = 1.01;
    RAO(S, 1.0, 2.0, ALFA);
    EXPECT_NEAR(double(S.ZF), 3.1416, 1e-5);
}

TEST(Rao, ShapeFactorBranchesAndKeptValue) {
    State& S = fresh();
    simple_column(S, 0.5, 3.0);
    f32 ALFA;
    // TD = RXL²·DW·(COL/V)/AGGR² = 0.04·5/0.25 = 0.8 > 0.1
    RAO(S, 1.0, 2.0, ALFA);
    const double ZF = S.ZF;
    const double EA = float(sp(0.14472) * std::log((167 / 0.5) / (ZF * ZF)));
    const double WA = float((ZF * ZF * 0.5) * (((EA * sp(0.1)) / (1 - EA)) / sp(0.8) + 1));
    EXPECT_EQ(double(S.WA), WA);
    EXPECT_EQ(double(ALFA), double(float(((1 - 0.5) * (1.0 * sp(0.04)) * sp(0.4) * WA) /
                                         (0.5 * 0.5))));
    // TD = 0.05: the power branch, G rounded first
    S.AGGR = 2.0;   // TD = 0.04·5/4 = 0.05
    RAO(S, 1.0, 2.0, ALFA);
    const double G = float((ZF * ZF * 0.5) / (1 - EA));
    const double WA2 = float(std::pow(sp(0.1) / sp(0.05), EA) * G);
    EXPECT_EQ(double(S.WA), WA2);
    // TD ≤ 1.0E-4 keeps the shape factor of the earlier call
    S.AGGR = 1000.0;
    RAO(S, 1.0, 2.0, ALFA);
    EXPECT_EQ(double(S.WA), WA2);
}

TEST(Rao, ShapeFactorIsZeroWhenTheFirstCallHasNoDiffusionTime) {
    State& S = fresh();
    simple_column(S, 0.5, 3.0);
    S.AGGR = 1000.0;
    f32 ALFA = 5;
    RAO(S, 1.0, 2.0, ALFA);
    EXPECT_EQ(double(ALFA), 0.0);
}

TEST(RaoDeathTest, NegativeMobileFractionEndsTheRunAtTheLogarithm) {
    State& S = fresh();
    simple_column(S, -0.5, 3.0);
    f32 ALFA;
    recio::start("kebro-fit");
    EXPECT_EXIT(RAO(S, 1.0, 2.0, ALFA), testing::ExitedWithCode(3),
                "^kebro-fit: severe: math error in log\n$");
}

// ---------------------------------------------------------------- math errors

TEST(MathFunctions, ValuesThatLetTheRunGoOn) {
    EXPECT_TRUE(std::signbit(SQRT(-0.0)));
    EXPECT_EQ(SQRT(-0.0), 0.0);
    EXPECT_TRUE(std::isnan(SQRT(std::nan(""))));
    EXPECT_EQ(LOG(0.0), -HUGE_VAL);
    EXPECT_TRUE(std::isnan(LOG(std::nan(""))));
    EXPECT_EQ(EXP(-1000.0), 0.0);
    EXPECT_EQ(SQRT(2.25), 1.5);
}

TEST(MathFunctionsDeathTest, OutOfDomainOrOverflowEndsTheRun) {
    recio::start("velk-mim-fit");
    EXPECT_EXIT(SQRT(-1e-30), testing::ExitedWithCode(3),
                "^velk-mim-fit: severe: math error in sqrt\n$");
    EXPECT_EXIT(LOG(-1.0), testing::ExitedWithCode(3), "^velk-mim-fit: severe: math error in log\n$");
    EXPECT_EXIT(EXP(710.0), testing::ExitedWithCode(3), "^velk-mim-fit: severe: math error in exp\n$");
}

// ---------------------------------------------------------------- MASSBAL

TEST(Massbal, OneNodeCountsNothing) {
    State& S = fresh();
    simple_column(S, 0.8, 3.0);
    S.NZ = 0;
    static Nodes C, CIM;
    C.fill(2.0);
    CIM.fill(1.0);
    S.SE.fill(3.0);
    f32 SMASS = 9, CMASS = 9;
    MASSBAL(S, C, C, CIM, CIM, SMASS, CMASS, 1.0);
    EXPECT_EQ(double(SMASS), 0.0);
    EXPECT_EQ(double(CMASS), 0.0);
}

TEST(Massbal, UniformColumnCountsNodesOneToNz) {
    State& S = fresh();
    simple_column(S, 0.8, 3.0);
    S.NZ = 4;
    static Nodes C, CIM;
    C.fill(2.0);
    CIM.fill(1.0);
    S.SE.fill(0.5);
    S.S3N.fill(0.25);
    f32 SMASS, CMASS;
    MASSBAL(S, C, C, CIM, CIM, SMASS, CMASS, 2.0);
    // TH·(FMOB·C + (1 − FMOB)·CIM)·AREA·NZ·DZ and ROU·(SE + S3)·AREA·NZ·DZ
    EXPECT_NEAR(double(CMASS), 0.4 * (0.8 * 2 + 0.2 * 1) * 2 * 4 * 0.5, 1e-5);
    EXPECT_NEAR(double(SMASS), 1.5 * 0.75 * 2 * 4 * 0.5, 1e-5);
}

// ---------------------------------------------------------------- KINETICS

namespace {
struct Node {
    Nodes CMO{}, CMN{}, CIMO{}, CIMN{};
};

// A KEBRO-FIT node with sites, equilibrium and kinetic uptake.
void site_limited(State& S) {
    simple_column(S, 0.8, 3.0);
    S.X[4] = 50.0;   // CAP
    S.X[5] = 0.01;   // KD
    S.X[7] = 0.001;  // KS
    S.X[8] = 0.02;   // K1
    S.X[9] = 0.1;    // K2
    S.X[11] = 0.01;  // K3
    S.X[12] = 0.05;  // K4
    S.X[14] = 0.01;  // K5
    S.X[15] = 0.02;  // K6
}
}  // namespace

TEST(Kinetics, OnePassWhileEveryTotalStaysNonNegative) {
    for (const Config* cfg : {&kebro_fit::CONFIG, &velk_mim_fit::CONFIG}) {
        State& S = fresh();
        site_limited(S);
        S.X[6] = 0.8;   // NEQ
        static Node n;
        n = Node{};
        n.CMO[2] = n.CMN[2] = 2.0;
        n.CIMO[2] = n.CIMN[2] = 1.0;
        cfg->KINETICS(S, 2, S.X, n.CMO, n.CMN, n.CIMO, n.CIMN, 0.3);
        // a pass that does not end the call stores its total; none did
        EXPECT_EQ(double(S.SUMS), 0.0);
        EXPECT_GT(double(S.S1N[2]), 0.0);
        EXPECT_GT(double(S.SE[2]), 0.0);
        EXPECT_GT(double(S.SIRN[2]), 0.0);

        // A stored total above the node's fails the first pass, which stores
        // its own total; the next pass, hardly below it, ends the call.
        S.SUMS = 1000.0;
        cfg->KINETICS(S, 2, S.X, n.CMO, n.CMN, n.CIMO, n.CIMN, 0.3);
        EXPECT_NEAR(double(S.SUMS), double(S.S1N[2] + S.S2N[2] + S.S3N[2] + S.SE[2] + S.SIRN[2]),
                    1e-4);
    }
}

TEST(Kinetics, SiteLimitedEmptyNodeFillsByExchangeOnly) {
    State& S = fresh();
    site_limited(S);
    static Node n;
    n = Node{};
    n.CMO[3] = n.CMN[3] = 2.0;
    const f32 ALFA = 0.3;
    kebro_fit::KINETICS(S, 3, S.X, n.CMO, n.CMN, n.CIMO, n.CIMN, ALFA);
    // CAV = 0: no sorption, RF = 1, CIMN = C·(1 − e^(−DT/TAU))
    const f32 TAU = (1 - S.FMOB) * S.TH * 1.0 / ALFA;
    const f32 Y = ((2.0 + 2.0) * ALFA / 2) / ((1 - S.FMOB) * S.TH * 1.0);
    const f32 F = 0 - TAU * Y;
    EXPECT_EQ(double(n.CIMN[3]), double(f32(TAU * Y + std::exp(-(S.DT / TAU)) * F)));
    EXPECT_NEAR(double(n.CIMN[3]), 2.0 * (1 - std::exp(-0.1 / (0.2 * 0.4 / 0.3))), 1e-6);
    EXPECT_EQ(double(S.SE[3]), 0.0);
    EXPECT_EQ(double(S.S1N[3]), 0.0);
    EXPECT_EQ(double(S.SIRN[3]), 0.0);
}

TEST(Kinetics, FullSitesStopUptakeButNotTheTransferBetweenS2AndS3) {
    State& S = fresh();
    site_limited(S);
    static Node n;
    n = Node{};
    n.CMO[2] = n.CMN[2] = n.CIMO[2] = n.CIMN[2] = 1.0;
    S.S2O[2] = S.S2N[2] = 60.0;   // more than CAP occupied
    kebro_fit::KINETICS(S, 2, S.X, n.CMO, n.CMN, n.CIMO, n.CIMN, 0.3);
    EXPECT_EQ(double(S.SE[2]), 0.0);
    EXPECT_EQ(double(S.S1N[2]), 0.0);
    EXPECT_EQ(double(S.SIRN[2]), 0.0);
    EXPECT_GT(double(S.S3N[2]), 0.0);
    EXPECT_LT(double(S.S2N[2]), 60.0);
}

TEST(Kinetics, NegativeImmobileConcentrationIsClippedNegativeSorbedAmountIsNot) {
    for (const Config* cfg : {&kebro_fit::CONFIG, &velk_mim_fit::CONFIG}) {
        State& S = fresh();
        site_limited(S);
        S.X[8] = 50.0;   // K1: strong uptake from the immobile water
        S.X[9] = 0.0;
        static Node n;
        n = Node{};
        n.CIMO[2] = n.CIMN[2] = 1.0;
        // S2 decays below zero
        S.S2O[2] = -1.0;
        S.S2N[2] = -1.0;
        S.X[12] = 1.0;
        cfg->KINETICS(S, 2, S.X, n.CMO, n.CMN, n.CIMO, n.CIMN, 0.3);
        EXPECT_EQ(double(n.CIMN[2]), 0.0);
        EXPECT_GT(double(S.S1N[2]), 0.0);
        EXPECT_LT(double(S.S2N[2]), -0.8);
    }
}

TEST(Kinetics, PowerLawWithoutExchange) {
    State& S = fresh();
    site_limited(S);
    S.X[6] = 0.8;
    static Node n;
    n = Node{};
    n.CIMO[2] = n.CIMN[2] = 1.0;
    n.CMO[2] = n.CMN[2] = 5.0;
    velk_mim_fit::KINETICS(S, 2, S.X, n.CMO, n.CMN, n.CIMO, n.CIMN, 0.0);
    // AP = 0: CIMN = CIMO − DSK·ROU/((1 − FMOB)·TH·RF); RF = 1 + KD·NEQ·CAV^(NEQ−1)
    const f32 WSRKD = (1 - S.FMOB) * S.X[5] * S.TH / S.ROU;
    const f32 RF = 1 + std::pow(1.0, -0.2) * (S.ROU / ((1 - S.FMOB) * S.TH)) * WSRKD * S.X[6];
    const f32 DSK = (S.SIRN[2] + S.S1N[2] + S.S2N[2] + S.S3N[2]) - 0.0;
    EXPECT_EQ(double(n.CIMN[2]),
              double(f32((1.0 - DSK * S.ROU / ((1 - S.FMOB) * S.TH * RF)) / 1.0)));
    EXPECT_EQ(double(S.SE[2]), double(WSRKD));   // WSR·KD·CAV^NEQ at CAV = 1
}

TEST(Kinetics, BelowTheConcentrationThresholdSeIsSetToZeroOrKept) {
    State& S = fresh();
    site_limited(S);
    static Node n;
    n = Node{};
    S.SE[2] = 0.5;
    kebro_fit::KINETICS(S, 2, S.X, n.CMO, n.CMN, n.CIMO, n.CIMN, 0.3);
    EXPECT_EQ(double(S.SE[2]), 0.0);
    S.SE[2] = 0.5;
    velk_mim_fit::KINETICS(S, 2, S.X, n.CMO, n.CMN, n.CIMO, n.CIMN, 0.3);
    EXPECT_EQ(double(S.SE[2]), 0.5);
}

// KINETICS keeps the forms of its powers from call to call; a call with other
// exponents (a new iterate, a perturbed exponent) must take its own.  A node
// after calls with the first exponents equals, bit for bit, the same node of
// a state that only ever saw the second, whether the forms change (library
// powers, ones, zeros, shared) or stay (+0 after −0).
TEST(Kinetics, PowersFollowTheExponentsOfEachCall) {
    using Exps = std::array<double, 3>;   // NEQ, NS1, NS2
    const std::pair<Exps, Exps> changes[] = {
        {{0.8, 0.7, 0.6}, {1, 1, 1}}, {{1, 1, 1}, {0.7, 0.7, 0.7}}, {{0.7, 0.7, 0.7}, {0.7, 0.7, 0.5}},
        {{1, -0.0, 1}, {1, 0, 1}},     {{2, 0.6, 0.6}, {0.6, 1, 0}},
    };
    static State warm, cold;
    static Node a, b;
    for (const Config* cfg : {&kebro_fit::CONFIG, &velk_mim_fit::CONFIG}) {
        for (const auto& [first, second] : changes) {
            SCOPED_TRACE(testing::Message() << cfg->program << ": " << first[0] << " " << first[1] << " "
                                            << first[2] << " then " << second[0] << " " << second[1] << " "
                                            << second[2]);
            auto set_up = [](State& S, Node& n, const Exps& e) {
                S = fresh();
                site_limited(S);
                S.X[11] = 0.03;   // K3: S2 takes up solute too
                S.X[6] = e[0];
                S.X[10] = e[1];
                S.X[13] = e[2];
                n = Node{};
                for (int i = 2; i <= 3; ++i) {   // CAV away from 1, where every power is 1
                    n.CMO[i] = n.CMN[i] = 2.0;
                    n.CIMO[i] = n.CIMN[i] = 0.6;
                }
            };
            set_up(warm, a, first);
            cfg->KINETICS(warm, 3, warm.X, a.CMO, a.CMN, a.CIMO, a.CIMN, 0.3);
            warm.SUMS = 0;
            warm.X[6] = second[0];
            warm.X[10] = second[1];
            warm.X[13] = second[2];
            cfg->KINETICS(warm, 2, warm.X, a.CMO, a.CMN, a.CIMO, a.CIMN, 0.3);
            set_up(cold, b, second);
            cfg->KINETICS(cold, 2, cold.X, b.CMO, b.CMN, b.CIMO, b.CIMN, 0.3);
            EXPECT_GT(double(cold.S2N[2]), 0.0);
            for (auto [x, y] : {std::pair{warm.S1N[2], cold.S1N[2]}, {warm.S2N[2], cold.S2N[2]},
                                {warm.S3N[2], cold.S3N[2]}, {warm.SIRN[2], cold.SIRN[2]},
                                {warm.SE[2], cold.SE[2]}, {a.CIMN[2], b.CIMN[2]}, {warm.SUMS, cold.SUMS}})
                EXPECT_EQ(double(x), double(y));
        }
    }
}

// ---------------------------------------------------------------- INCUBATN

namespace {
int g_calls_at_node_1 = 0;
void count_kinetics(State&, int I, const Params&, const Nodes&, const Nodes&, const Nodes&,
                    Nodes&, f32) {
    if (I == 1) ++g_calls_at_node_1;
}
}  // namespace

TEST(Incubatn, NumberOfStepsIsAtLeastOneAndTruncated) {
    // node 1 reacts once per stop-flow step, at the step's end
    struct Case {
        double duration_in_steps;
        int steps;
    };
    for (Case c : {Case{2.5, 2}, Case{0.4, 1}, Case{0.0, 1}, Case{-3.0, 1}, Case{3.0, 3}}) {
        State& S = fresh();
        simple_column(S, 0.8, 3.0);
        S.NZ = 3;
        Config cfg = kebro_fit::CONFIG;
        cfg.KINETICS = count_kinetics;
        static Node n;
        n = Node{};
        g_calls_at_node_1 = 0;
        INCUBATN(S, cfg, n.CMO, n.CMN, n.CIMO, n.CIMN, S.X, c.duration_in_steps * S.DT, 0.3);
        EXPECT_EQ(g_calls_at_node_1, c.steps) << c.duration_in_steps;
    }
}

TEST(Incubatn, StagnantColumnKeepsItsSoluteAndLevelsAgree) {
    State& S = fresh();
    simple_column(S, 0.8, 3.0);
    S.NZ = 20;
    static Node n;
    n = Node{};
    for (int i = 8; i <= 12; ++i) n.CMO[i] = 1.0;
    f32 S0, C0, S1, C1;
    MASSBAL(S, n.CMO, n.CMO, n.CIMO, n.CIMO, S0, C0, 1.0);
    INCUBATN(S, velk_mim_fit::CONFIG, n.CMO, n.CMN, n.CIMO, n.CIMN, S.X, 10 * S.DT, 0.3);
    MASSBAL(S, n.CMO, n.CMN, n.CIMO, n.CIMN, S1, C1, 1.0);
    EXPECT_NEAR(double(C1), double(C0), 1e-4);
    EXPECT_GT(double(n.CIMN[10]), 0.0);   // exchange went on
    EXPECT_GT(double(n.CMN[7]), 0.0);     // and diffusion
    for (int i = 1; i <= 21; ++i) {
        EXPECT_EQ(double(n.CMO[i]), double(n.CMN[i]));
        EXPECT_EQ(double(n.CIMO[i]), double(n.CIMN[i]));
    }
}
