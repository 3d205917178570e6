// The exchange time step, the retardation and the layer mapping, on tiny grids
// whose results are worked out by hand.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "layer_map.hpp"
#include "zantel.hpp"

namespace {

using zantel::State;

// A column of NX layers over NZ intervals with WFLX = 0.2, CT = 1, a pulse of
// CS = 1 (CA = 0) lasting 10 days, one pass per step, and in every layer
// RTH = 0.5, ROU = 1, RD = 1 and an inert exchanger (CEC = 0, K12 = 1).
std::unique_ptr<State> column(int NX, int NZ, double DX, double DT) {
    auto s = std::make_unique<State>();
    s->NX = NX;
    s->NZ = NZ;
    s->NB[NX] = NZ + 1;
    s->DX = DX;
    s->DT = DT;
    s->DTDZ2 = DT / ((DX * 2) * DX);
    s->DTDZ = DT / DX;
    s->WFLX = 0.2;
    s->CT = 1;
    s->CS = 1;
    s->CA = 0;
    s->TPULSE = 10;
    s->IT = 1;
    for (int l = 1; l <= NX; ++l) {
        s->RTH[l] = 0.5;
        s->ROU[l] = 1;
        s->RD[l] = 1;
        s->CEC[l] = 0;
        s->K12[l] = 1;
    }
    return s;
}

// One layer, NZ = 3 (nodes 1..4, rows 1..2), DX = 1, DT = 0.5:
// DTDZ2 = 0.25, DTDZ = 0.5, V = WFLX/RTH = 0.4.
std::unique_ptr<State> tiny_column() { return column(1, 3, 1, 0.5); }

TEST(ExchangeStep, OnePassOfAnInertColumnSolvedByHand) {
    auto s = tiny_column();
    zantel::exchange_step(*s, 0.5);
    // Inlet: (0.2·2·1 + 1·0.5·0)/(0.2·2 + 0.5) = 4/9.  Rows (RET = 1):
    //   1.3·x1 − 0.05·x2 = 0.25·4/9 + 0.25·4/9,   −0.25·x1 + 1.25·x2 = 0.
    const double x2 = (2.0 / 9) / 6.45, x1 = 5 * x2;
    EXPECT_DOUBLE_EQ(s->C1[1], 4.0 / 9);
    EXPECT_DOUBLE_EQ(s->C1[2], x1);
    EXPECT_DOUBLE_EQ(s->C1[3], x2);
    EXPECT_DOUBLE_EQ(s->C1[4], x2);   // zero-gradient outlet
    EXPECT_DOUBLE_EQ(s->SUMC, x2);    // C1(NZ)
    EXPECT_DOUBLE_EQ(s->TINPUT, 0.1); // CS·WFLX·DT·CT
    EXPECT_EQ(s->CS, 1);
}

struct NoPassCase {
    double TNOW, TPULSE, CS_after, TINPUT;
};

TEST(ExchangeStep, WithoutPassesOnlyTheCountersAndThePulseSwitchMove) {
    const NoPassCase cases[] = {
        {0.5, 10, 1, 0.1},    // inside the pulse
        {0.5, 0.5, 1, 0.1},   // end time equal to TPULSE: still the pulse
        {0.5, 0.25, 0, 0},    // past the pulse: CA for this step already
    };
    for (const auto& c : cases) {
        auto s = tiny_column();
        s->IT = 0;
        s->TPULSE = c.TPULSE;
        for (int i = 1; i <= 4; ++i) s->C1[i] = 0.1 * i;
        s->SUMC = 2;
        s->TINPUT = 3;
        zantel::exchange_step(*s, c.TNOW);
        for (int i = 1; i <= 4; ++i) EXPECT_EQ(s->C1[i], 0.1 * i) << "node " << i;
        EXPECT_EQ(s->CS, c.CS_after);
        EXPECT_DOUBLE_EQ(s->SUMC, 2 + 0.1 * 3);
        EXPECT_DOUBLE_EQ(s->TINPUT, 3 + c.TINPUT);
    }
}

TEST(ExchangeStep, PulseSwitchIsForGood) {
    auto s = tiny_column();
    s->TPULSE = 0.25;
    s->CA = 0.5;
    zantel::exchange_step(*s, 0.5);
    EXPECT_EQ(s->CS, 0.5);
    s->CA = 0.75;   // a later step does not switch again from CS
    s->TPULSE = 1e9;
    zantel::exchange_step(*s, 1.0);
    EXPECT_EQ(s->CS, 0.5);
}

struct RetCase {
    double K12, CN, C1, RET;
};

// ROU = 1.5, RTH = 0.5, CEC = 0.01, CT = 0.02: ROU·CEC/(RTH·CT) = 1.5.
TEST(Retardation, SlopeOfTheIsothermAtTheTimeCentredConcentration) {
    const RetCase cases[] = {
        // K12 = 1: the linear isotherm, 1 + 1.5 at any concentration.
        {1, 0, 0, 2.5},
        {1, 0.3, 0.3, 2.5},
        {1, 1, 1, 2.5},
        // K12 = 2 at CAV = 0.5: slope/CEC = 2/1.5², RET = 1 + 1.5·(8/9)·2 = 7/3.
        {2, 0.4, 0.6, 7.0 / 3},
        // K12 = 0.5 at CAV = 0: slope/CEC = 0.5, RET = 1 + 1.5·0.5.
        {0.5, 0.2, -0.2, 1.75},
    };
    for (const auto& c : cases) {
        auto s = tiny_column();
        s->ROU[1] = 1.5;
        s->CEC[1] = 0.01;
        s->CT = 0.02;
        s->K12[1] = c.K12;
        s->CN[2] = c.CN;
        s->C1[2] = c.C1;
        EXPECT_DOUBLE_EQ(zantel::exchange_retardation(*s, 2, 1), c.RET) << c.K12 << " " << c.CN;
    }
}

TEST(ExchangeStep, SinglePassTakesRetardationAtTheStepStartAndInletFromNodeThree) {
    auto run = [](int IT) {
        auto s = tiny_column();
        s->ROU[1] = 1.5;
        s->CEC[1] = 0.01;
        s->CT = 0.02;
        s->K12[1] = 2;
        s->IT = IT;
        s->C1[2] = 0.5;
        s->C1[3] = 0.6;
        s->C1[4] = 0.6;
        zantel::exchange_step(*s, 0.5);
        return s;
    };
    auto one = run(1);
    // Row 1's pivot is its own diagonal: 2·DTDZ2·RD + RET(0.5) − DTDZ·V.
    EXPECT_DOUBLE_EQ(one->DIAG[1], 0.5 + 7.0 / 3 - 0.2);
    // Inlet balance with node 3 of the step start: (0.4·1 + 0.5·0.6)/0.9.
    EXPECT_DOUBLE_EQ(one->C1[1], 0.7 / 0.9);
    auto two = run(2);   // the second pass sees the iterate
    EXPECT_NE(two->DIAG[1], one->DIAG[1]);
    EXPECT_NE(two->C1[1], one->C1[1]);
}

TEST(ExchangeStep, InterfaceRowKeepsTheMeanFluxContinuous) {
    auto s = column(2, 4, 1, 0.5);
    s->NB[1] = 2;   // node 3 is the interface, row 2
    const double RTH[] = {0, 0.5, 0.25}, RD[] = {0, 1, 0.8};
    for (int l = 1; l <= 2; ++l) {
        s->RTH[l] = RTH[l];
        s->RD[l] = RD[l];
        s->ROU[l] = 1.3;
        s->CEC[l] = 0.01;
        s->K12[l] = 2;
    }
    const double old[] = {0, 0.2, 0.4, 0.5, 0.7, 0.7};
    for (int i = 1; i <= 5; ++i) s->C1[i] = old[i];
    zantel::exchange_step(*s, 0.5);
    const double a = 0.5 * 1, b = 0.25 * 0.8;
    EXPECT_EQ(s->SUPD[2], -b);
    const double upper = a * ((s->C1[3] - s->C1[2]) + (old[3] - old[2]));
    const double lower = b * ((s->C1[4] - s->C1[3]) + (old[4] - old[3]));
    EXPECT_NEAR(upper, lower, 1e-15);
    EXPECT_NE(s->C1[3], old[3]);
}

TEST(ExchangeStep, UniformProfileAtTheInputConcentrationStays) {
    auto s = column(2, 6, 0.25, 0.01);
    s->NB[1] = 3;
    s->WFLX = 0.3;
    s->CT = 0.05;
    s->CS = s->CA = 0.3;
    s->TPULSE = 0.02;
    s->IT = 3;
    for (int l = 1; l <= 2; ++l) {
        s->RTH[l] = 0.3 + 0.1 * l;
        s->RD[l] = 0.5 * l;
        s->ROU[l] = 1.4;
        s->CEC[l] = 0.02 / l;
        s->K12[l] = 3;
    }
    for (int i = 1; i <= 7; ++i) s->C1[i] = 0.3;
    for (int k = 1; k <= 5; ++k) zantel::exchange_step(*s, k * s->DT);
    for (int i = 1; i <= 7; ++i) EXPECT_NEAR(s->C1[i], 0.3, 1e-14) << "node " << i;
}

struct EndsCase {
    std::vector<double> CL;
    double DX;
    std::vector<int> NB;
};

TEST(LayerMap, LayerEndsRoundTheRunningThickness) {
    const EndsCase cases[] = {
        {{10, 20}, 1, {10, 30}},
        {{0.75, 0.5, 1.25}, 0.5, {2, 3, 5}},   // 1.5 + 0.5 and 2.5 + 0.5 round up
        {{0.2, 0.2}, 0.5, {0, 1}},             // 0.4 + 0.5 truncates to 0
    };
    for (const auto& c : cases) {
        std::array<double, 11> CL{};
        std::array<int, 11> NB{};
        for (std::size_t l = 0; l < c.CL.size(); ++l) CL[l + 1] = c.CL[l];
        column::layer_ends(CL, static_cast<int>(c.CL.size()), c.DX, NB);
        for (std::size_t l = 0; l < c.NB.size(); ++l) EXPECT_EQ(NB[l + 1], c.NB[l]);
    }
}

TEST(LayerMap, InterfaceNodeBelongsToTheUpperLayer) {
    std::array<int, 11> NB{0, 10, 31};   // CL 10 and 20 at DX 1, NB(NX) closed to NZ + 1
    zantel::LayerWalk w;
    for (int i = 1; i <= 31; ++i) EXPECT_EQ(w.at(NB, 2, i), i <= 11 ? 1 : 2) << "node " << i;
}

TEST(LayerMap, StridedWalkSkipsALayerThinnerThanTheStride) {
    std::array<int, 11> NB{0, 32, 33, 66};   // layer 2 is the single node 34
    zantel::LayerWalk w;
    EXPECT_EQ(w.at(NB, 3, 1), 1);
    EXPECT_EQ(w.at(NB, 3, 33), 1);
    EXPECT_EQ(w.at(NB, 3, 65), 3);
    zantel::LayerWalk each;
    for (int i = 1; i <= 66; ++i) EXPECT_EQ(each.at(NB, 3, i), i <= 33 ? 1 : i == 34 ? 2 : 3);
}

}  // namespace
