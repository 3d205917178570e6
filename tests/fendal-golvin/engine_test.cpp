// The flow-reactor engine on its own: window placement, the Freundlich
// re-partition, and the time step's kinetics, pulse switch, interruptions
// and flow balances.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine.hpp"

using reactor::CELLSTEP;
using reactor::EQUIL;
using reactor::FLOW;
using reactor::SETWIN;

namespace {

FLOW S, TWIN;   // static, as in the programs

struct Stop {
    double start, duration;
};

// A cell of 10 cm3 with 2 g of soil holding C = 1, flushed at 1 cm3/min with
// CS = 5, no reactions; the stops given.
FLOW& cell(const std::vector<Stop>& stops = {}) {
    S = FLOW{};
    S.VOLUME = 10;
    S.MASS = 2;
    S.QFLOW = 1;
    S.CI = 1;
    S.CS = 5;
    S.CA = 5;
    S.TPULSE = 1e6;
    S.RP.NEQ = 1;
    S.RP.NS1 = 1;
    S.RP.NS2 = 1;
    S.NS = static_cast<int>(stops.size());
    for (int i = 1; i <= S.NS; ++i) {
        S.TSTOPF[i] = stops[i - 1].start;
        S.STOPDURA[i] = stops[i - 1].duration;
    }
    return S;
}

// The initial state as the programs set it.
void start(FLOW& s) {
    SETWIN(s);
    s.DT = reactor::DTBIG;
    reactor::INITCELL(s);
}

}  // namespace

// ------------------------------------------------------------------ SETWIN

struct WinCase {
    const char* name;
    std::vector<Stop> stops;
    std::vector<double> beg, end;   // expected windows 1..NS
    double TBEG2, TEND2;
};

TEST(Setwin, PlacesEachWindowAfterTheInterruptionsBeforeIt) {
    const WinCase cases[] = {
        {"one", {{10, 5}}, {10}, {15}, 10, 15},
        {"two", {{10, 5}, {30, 10}}, {10, 35}, {15, 45}, 35, 45},
        {"five",
         {{10, 5}, {30, 10}, {50, 2}, {60, 3}, {80, 1}},
         {10, 35, 65, 77, 100},
         {15, 45, 67, 80, 101},
         35,
         45},
    };
    for (const WinCase& c : cases) {
        SCOPED_TRACE(c.name);
        FLOW& s = cell(c.stops);
        SETWIN(s);
        for (int i = 1; i <= s.NS; ++i) {
            EXPECT_DOUBLE_EQ(s.TBEGW[i], c.beg[i - 1]) << "window " << i;
            EXPECT_DOUBLE_EQ(s.TENDW[i], c.end[i - 1]) << "window " << i;
        }
        EXPECT_EQ(s.IWIN, 1);
        EXPECT_EQ(s.TBEG, c.beg[0]);
        EXPECT_EQ(s.TEND, c.end[0]);
        EXPECT_EQ(s.TBEG2, c.TBEG2);
        EXPECT_EQ(s.TEND2, c.TEND2);
    }
}

TEST(Setwin, WithoutInterruptionsTheWindowIsTheInstantZero) {
    // An earlier case's interruption is still in the arrays; NS = 0 ignores it.
    FLOW& s = cell({{10, 5}});
    s.NS = 0;
    SETWIN(s);
    EXPECT_EQ(s.TBEG, 0);
    EXPECT_EQ(s.TEND, 0);
    EXPECT_EQ(s.TBEG2, 0);
    EXPECT_EQ(s.TEND2, 0);
}

// ------------------------------------------------------------------- EQUIL

TEST(Equil, InitialFormIsSkippedWithoutEquilibriumSorption) {
    FLOW& s = cell();
    s.C = 3;
    s.CN = 7;
    s.RP.KD = 0;
    EXPECT_EQ(EQUIL(s, false), 0);
    EXPECT_EQ(s.C, 3);
    EXPECT_EQ(s.SE, 0);
    EXPECT_EQ(s.CN, 7);
}

TEST(Equil, StepFormWithoutEquilibriumSorptionConvergesAtOnce) {
    FLOW& s = cell();
    s.C = 3;
    s.CN = 7;
    s.RP.KD = 0;
    s.RP.NEQ = 0.7;
    EXPECT_EQ(EQUIL(s, true), 1);
    EXPECT_EQ(s.C, 3);
    EXPECT_EQ(s.SE, 0);
    EXPECT_EQ(s.CN, 3);
}

TEST(Equil, EmptyCellIsLeftAsItIs) {
    FLOW& s = cell();
    s.RP.KD = 2;
    s.C = 0;
    s.SE = 0;
    s.CN = 7;
    EXPECT_EQ(EQUIL(s, true), 0);
    EXPECT_EQ(s.C, 0);
    EXPECT_EQ(s.SE, 0);
    EXPECT_EQ(s.CN, 7);
}

TEST(Equil, LinearSplitKeepsTheJointAmount) {
    // 10 cm3 and 2 g with KD = 5: MASS/VOLUME·KD = 1, so C halves.
    FLOW& s = cell();
    s.RP.KD = 5;
    s.C = 8;
    s.CN = 8;
    EXPECT_EQ(EQUIL(s, false), 1);
    EXPECT_DOUBLE_EQ(s.C, 4);
    EXPECT_DOUBLE_EQ(s.SE, 20);
    EXPECT_EQ(s.CN, 8);   // the initial form leaves the iterate alone
}

TEST(Equil, FreundlichSplitSatisfiesTheIsothermAndTheBalance) {
    FLOW& s = cell();
    s.RP.KD = 3;
    s.RP.NEQ = 0.6;
    s.C = 2;
    s.SE = 4;
    const double before = s.VOLUME * s.C + s.MASS * s.SE;
    EXPECT_GE(EQUIL(s, true), 1);
    EXPECT_NEAR(s.SE, 3 * std::pow(s.C, 0.6), 1e-12);
    EXPECT_NEAR(s.VOLUME * s.C + s.MASS * s.SE, before, 1e-4);
    EXPECT_EQ(s.CN, s.C);
}

TEST(Equil, GivesUpAfterTheCycleLimitWithTheLastSweepValue) {
    // C = 1/(10·C² + 1) has its root where the substitution's slope is below
    // −1: the sweeps settle on a two-cycle and never converge.
    FLOW& s = cell();
    s.VOLUME = 1;
    s.MASS = 1;
    s.RP.KD = 10;
    s.RP.NEQ = 3;
    s.C = 1;
    s.SE = 0;
    EXPECT_EQ(EQUIL(s, true), reactor::EQMAXCYC);
    ASSERT_TRUE(std::isfinite(s.C));
    EXPECT_DOUBLE_EQ(s.SE, 10 * std::pow(s.C, 3.0));
    EXPECT_EQ(s.CN, s.C);
}

TEST(Equil, UndefinedAmountEntersTheSweepsAndGivesUp) {
    FLOW& s = cell();
    s.VOLUME = 0;   // MASS/VOLUME infinite, times SE = 0: undefined
    s.RP.KD = 1;
    s.C = 1;
    EXPECT_EQ(EQUIL(s, false), reactor::EQMAXCYC);
    EXPECT_TRUE(std::isnan(s.C));
}

// ---------------------------------------------------------------- CELLSTEP

TEST(Cellstep, FirstOrderSorptionInAClosedCellFollowsTheExactSolution) {
    // No flow: V·C + M·S1 is kept and C relaxes to K2·C0/(K1 + K2) at the
    // rate K1 + K2 (per minute).  The time-centred step is second order: its
    // error stays far below the 1e-2 of a one-sided step.
    FLOW& s = cell();
    s.QFLOW = 0;
    s.CI = 10;
    s.RP.K1 = 0.5;
    s.RP.K2 = 0.25;
    start(s);
    for (int n = 0; n < 100; ++n) CELLSTEP(s);
    const double t = s.T, cinf = 0.25 * 10 / 0.75;
    EXPECT_NEAR(s.C, cinf + (10 - cinf) * std::exp(-0.75 * t), 1e-4);
    EXPECT_NEAR(s.VOLUME * s.C + s.MASS * s.S1, 100, 1e-9);
}

TEST(Cellstep, ClosedCellKeepsItsSoluteAcrossAllReversiblePhases) {
    FLOW& s = cell();
    s.QFLOW = 0;
    s.CI = 10;
    s.S1 = 1;
    s.S2 = 2;
    s.S3 = 3;
    s.RP = {.KD = 0.8, .NEQ = 0.7, .K1 = 0.3, .K2 = 0.1, .NS1 = 0.6, .K3 = 0.2, .K4 = 0.05,
            .NS2 = 0.9, .K5 = 0.04, .K6 = 0.02, .KS = 0, .CAP = 0, .FSITE = 0};
    start(s);
    EQUIL(s, false);
    const double total = s.VOLUME * s.C + s.MASS * (s.SE + s.S1 + s.S2 + s.S3);
    for (int n = 0; n < 1000; ++n) CELLSTEP(s);
    EXPECT_GT(s.S1, 1.5);   // the kinetic phases have taken up solute
    EXPECT_NEAR(s.VOLUME * s.C + s.MASS * s.ST, total, 1e-4);
}

struct PulseCase {
    const char* name;
    std::vector<Stop> stops;
    int switch_step;   // the step after which CS is CA
};

TEST(Cellstep, PulseEndsOnceTheFlowTimePassesTpulse) {
    const PulseCase cases[] = {
        // Time 0 lies in the window from 0 to 0: the first step credits no
        // flow time, so the switch waits for the second.
        {"no interruption", {}, 2},
        {"one interruption later on", {{5, 1}}, 1},
    };
    for (const PulseCase& c : cases) {
        SCOPED_TRACE(c.name);
        FLOW& s = cell(c.stops);
        s.CS = 5;
        s.CA = 1;
        s.TPULSE = 0;
        start(s);
        CELLSTEP(s);
        EXPECT_EQ(s.CS, c.switch_step == 1 ? 1 : 5);
        CELLSTEP(s);
        EXPECT_EQ(s.CS, 1);
    }
}

// Steps the cell and a twin without flow side by side: a step that does not
// mix leaves both at the same C.
struct Trace {
    double tstart, tend;
    bool credited, mixed;
};

static Trace step_with_twin(FLOW& s) {
    TWIN = s;
    TWIN.QFLOW = 0;
    const double tstart = s.T, tflow = s.TFLOW, tinput = s.TINPUT, effel = s.EFFEL, s1 = s.S1;
    CELLSTEP(s);
    CELLSTEP(TWIN);
    Trace tr{tstart, s.T, s.TFLOW != tflow, s.C != TWIN.C};
    EXPECT_NE(s.S1, s1) << "reactions stopped at " << tstart;
    EXPECT_EQ(s.TINPUT != tinput, tr.mixed) << "at " << tstart;
    EXPECT_EQ(s.EFFEL != effel, tr.mixed) << "at " << tstart;
    return tr;
}

static bool within(double t, double a, double b) { return a <= t && t <= b; }

TEST(Cellstep, WindowFromTenToFifteenStopsFlowButNotReactions) {
    FLOW& s = cell({{10, 5}});
    s.RP.K1 = 0.1;
    s.RP.K2 = 0.05;
    start(s);
    int held = 0, unmixed = 0;
    while (s.T < 20) {
        const Trace tr = step_with_twin(s);
        EXPECT_EQ(tr.credited, !within(tr.tstart, 10, 15)) << "step from " << tr.tstart;
        EXPECT_EQ(tr.mixed, !within(tr.tend, 10, 15)) << "step to " << tr.tend;
        held += !tr.credited;
        unmixed += !tr.mixed;
    }
    EXPECT_EQ(held, 250);
    EXPECT_EQ(unmixed, 250);
    EXPECT_NEAR(s.T - s.TFLOW, 5, 1e-6);
    EXPECT_NEAR(s.TINPUT, 5 * s.TFLOW, 1e-6);
}

TEST(Cellstep, SecondWindowStartsAtElapsedMinute35) {
    FLOW& s = cell({{10, 5}, {30, 10}});
    s.RP.K1 = 0.1;
    start(s);
    while (s.T + s.DT < 35) step_with_twin(s);
    ASSERT_EQ(s.TBEG, 10);
    // The step whose end first reaches minute 35 still tests the first window.
    Trace tr = step_with_twin(s);
    ASSERT_GE(tr.tend, 35);
    EXPECT_TRUE(tr.mixed);
    EXPECT_EQ(s.TBEG, 35);
    EXPECT_EQ(s.TEND, 45);
    // From the next step on the flow is stopped.
    tr = step_with_twin(s);
    EXPECT_FALSE(tr.credited);
    EXPECT_FALSE(tr.mixed);
    while (s.T < 50) step_with_twin(s);
    EXPECT_NEAR(s.T - s.TFLOW, 15, 0.03);
}

TEST(Cellstep, FiveInterruptionsEachStopTheFlowInTurn) {
    // Windows in elapsed time: [2,3], [5,7], [8,8.5], [10.5,11.5], [13.5,15].
    const std::vector<Stop> stops = {{2, 1}, {4, 2}, {5, 0.5}, {7, 1}, {9, 1.5}};
    const double beg[] = {2, 5, 8, 10.5, 13.5}, end[] = {3, 7, 8.5, 11.5, 15};
    FLOW& s = cell(stops);
    s.RP.K1 = 0.1;
    start(s);
    std::vector<double> seen = {s.TBEG};
    while (s.T < 17) {
        // The active window is the last one whose start an earlier step reached.
        int a = 0;
        for (int i = 0; i < 5; ++i)
            if (s.T >= beg[i]) a = i;
        const Trace tr = step_with_twin(s);
        EXPECT_EQ(tr.mixed, !within(tr.tend, beg[a], end[a])) << "step to " << tr.tend;
        if (s.TBEG != seen.back()) seen.push_back(s.TBEG);
    }
    EXPECT_EQ(seen, std::vector<double>(std::begin(beg), std::end(beg)));
    EXPECT_NEAR(s.T - s.TFLOW, 6, 0.1);
    EXPECT_EQ(s.IWIN, 5);
}

// Ten steps with fast reactions on every phase (an empty sink and S1, S3 to
// start with, so the first increments show in full), a Freundlich equilibrium phase, the flow
// running and the pulse ending at the eighth step, against the state worked
// out separately from the written formulas in the same double arithmetic: a
// change of order or grouping in the passes, the sink, the re-partition, the
// mixing or the balances moves the last bits.
TEST(Cellstep, TenStepsFollowTheWrittenFormulasToTheLastBit) {
    FLOW& s = cell();
    s.VOLUME = 9.57;
    s.MASS = 1.51;
    s.QFLOW = 58.9;
    s.CI = 3.1;
    s.CS = 5.3;
    s.CA = 0.47;
    s.TPULSE = 0.13;
    s.S2 = 2.3;
    s.RP = {.KD = 0.83, .NEQ = 0.71, .K1 = 7.31, .K2 = 2.38, .NS1 = 0.61, .K3 = 5.23, .K4 = 3.91,
            .NS2 = 0.93, .K5 = 4.3, .K6 = 2.9, .KS = 1.03, .CAP = 0, .FSITE = 0};
    start(s);
    EQUIL(s, false);
    EXPECT_EQ(s.C, 0x1.69bfb0acd2686p+1);
    EXPECT_EQ(s.SE, 0x1.bc4aa0289aae0p+0);
    EXPECT_EQ(s.CN, 3.1);   // the first passes start from C0
    for (int n = 1; n <= 10; ++n) {
        CELLSTEP(s);
        EXPECT_EQ(s.CS, n < 8 ? 5.3 : 0.47) << "step " << n;
    }
    EXPECT_EQ(s.T, 0x1.9999990000000p-3);
    EXPECT_EQ(s.TFLOW, 0x1.70a3d68000000p-3);   // the first step credits none
    EXPECT_EQ(s.C, 0x1.4e7ce54b66392p+0);
    EXPECT_EQ(s.CN, 0x1.6c8d0e48ddae6p+0);
    EXPECT_EQ(s.SE, 0x1.1118b196a6d17p+0);
    EXPECT_EQ(s.S1, 0x1.7d773b35bba8ep+3);
    EXPECT_EQ(s.S2, 0x1.eab860ecac72fp+2);
    EXPECT_EQ(s.S3, 0x1.025b4a2d10665p+2);
    EXPECT_EQ(s.SIR, 0x1.56dfccdd854e0p+1);
    EXPECT_EQ(s.ST, 0x1.b5ee0d1668219p+4);
    EXPECT_EQ(s.TINPUT, 0x1.6aeb113eb9ba6p+5);
    EXPECT_EQ(s.EFFEL, 0x1.ae33343efaaadp+4);
}
