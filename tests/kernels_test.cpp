// Column kernels: tridiagonal solve, trapezoid integral and step control.
#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "kernels.hpp"
#include "stepctl.hpp"

// Arrays are indexed from 1, and slot 0 is unused padding; with order 1 the solution is rhs/diag =
// 2/4 = 0.5, and the 99 and 77 entries are left as they were.
TEST(Tridm, OrderOneIsOneDivision) {
    std::array<double, 3> diag{0, 4, 0}, supd{0, 99, 0}, subd{0, 77, 0}, rhs{0, 2, 0};
    column::TRIDM(diag, supd, subd, rhs, 1);
    EXPECT_EQ(rhs[1], 0.5);
    EXPECT_EQ(subd[1], 77);
    EXPECT_EQ(supd[1], 99);
}

TEST(Tridm, SolvesDiagonallyDominantSystem) {
    // x = (1, 2, 3, 4, 5); rows -1, 4, -1
    const int N = 5;
    std::array<double, 7> diag{}, supd{}, subd{}, rhs{}, x{0, 1, 2, 3, 4, 5, 0};
    for (int i = 1; i <= N; ++i) {
        diag[i] = 4;
        supd[i] = -1;
        subd[i] = -1;
    }
    // The right side is built as A·x, so the exact solution is known; row 1 has no subdiagonal
    // term, giving 4·1 − 2 = 2.
    for (int i = 1; i <= N; ++i)
        rhs[i] = (i > 1 ? subd[i] * x[i - 1] : 0) + diag[i] * x[i] + (i < N ? supd[i] * x[i + 1] : 0);
    // This copy shows that the solve leaves the superdiagonal unchanged.
    auto supd0 = supd;
    column::TRIDM(diag, supd, subd, rhs, N);
    for (int i = 1; i <= N; ++i) EXPECT_NEAR(rhs[i], x[i], 1e-14);
    EXPECT_EQ(supd, supd0);
    EXPECT_EQ(subd[1], -1);          // not used, not touched
    EXPECT_EQ(subd[2], -1.0 / 4);    // the multiplier of row 2
    EXPECT_EQ(diag[2], 4 - 0.25);    // its pivot
}

TEST(Integ, TrapezoidOfConstantAndLinear) {
    std::array<double, 12> f{}, g{};
    for (int i = 1; i <= 11; ++i) f[i] = 3;
    // Constant 3 over 10 intervals of width 0.5 integrates to 15, and g[1] always starts the
    // running sum at 0.
    column::INTEG(0.5, f, g, 11);
    EXPECT_EQ(g[1], 0);
    EXPECT_DOUBLE_EQ(g[11], 3 * 0.5 * 10);
    for (int i = 1; i <= 11; ++i) f[i] = i - 1;   // exact for a linear profile
    column::INTEG(0.5, f, g, 11);
    // f runs from 0 to 10 over width 5, so the area is 0.5·100/2 = 25.
    EXPECT_DOUBLE_EQ(g[11], 0.5 * 100 / 2);
    // The preset 7 shows that a one-point call still writes g[1] = 0.
    g[1] = 7;
    column::INTEG(0.5, f, g, 1);
    EXPECT_EQ(g[1], 0);
}

struct StepCase {
    double V, D, DT, DZ, DT_end, DZ_end;
};

TEST(StepCtl, HalvingSequencesOfTheDoubleForm) {
    // Each expected pair ends with V·DT/DZ at most 0.5 and D/(2·DZ·V) at least 0.5; for case 1
    // these are 0.125/0.25 = 0.5 and 0.25/(2·0.25) = 0.5.
    const StepCase cases[] = {
        {1, 0.25, 1, 1, 0.125, 0.25},    // DT, DZ, DT, DZ, DT
        {2, 1, 0.5, 1, 0.125, 0.5},      // DT, DZ, DT
        {1, 1, 0.5, 1, 0.5, 1},          // both ratios exactly 0.5: nothing halves
        {1, 0.3, 0.1, 0.3, 0.05, 0.15},  // (DTDZ2·D)/(V·DTDZ) just below 0.5: DZ, then DT
    };
    for (const auto& c : cases) {
        double DT = c.DT, DZ = c.DZ, DTDZ2 = 0, DTDZ = 0;
        stepctl::STEPCTL(c.V, c.D, DT, DZ, DTDZ2, DTDZ);
        EXPECT_EQ(DT, c.DT_end) << c.V << " " << c.D;
        EXPECT_EQ(DZ, c.DZ_end) << c.V << " " << c.D;
        // The two quotients are outputs, compared exactly against this expression order on the
        // final DT and DZ.
        EXPECT_EQ(DTDZ2, DT / ((DZ * 2) * DZ));
        EXPECT_EQ(DTDZ, DT / DZ);
    }
}

TEST(StepCtl, PartQuotientDiffersFromThePlainRatio) {
    // D/(2·DZ·V) with V = 1, D = 0.3, DZ = 0.3 is 0.5 in double, but the
    // quotient the loop tests is below 0.5, so DZ halves.
    EXPECT_FALSE(0.3 / (2 * 0.3 * 1.0) < 0.5);
    double DTDZ2 = 0.1 / ((0.3 * 2) * 0.3), DTDZ = 0.1 / 0.3;
    EXPECT_TRUE((DTDZ2 * 0.3) / (1.0 * DTDZ) < 0.5);
}

// The f32 overload has no quotient outputs but reaches the same values as double cases 1 and 2.
TEST(StepCtl, SinglePrecisionFormHalvesInTheSameOrder) {
    f32 DT = 1, DZ = 1;
    stepctl::STEPCTL(f32(1), f32(0.25), DT, DZ);
    EXPECT_EQ(double(DT), 0.125);
    EXPECT_EQ(double(DZ), 0.25);
    f32 DT2 = 0.5, DZ2 = 1;
    stepctl::STEPCTL(f32(2), f32(1), DT2, DZ2);
    EXPECT_EQ(double(DT2), 0.125);
    EXPECT_EQ(double(DZ2), 0.5);
}

// usable rejects a zero, negative, infinite or NaN argument, as the cases below show.
TEST(StepCtl, UnusableVelocityOrDispersion) {
    EXPECT_TRUE(stepctl::usable(1, 1));
    EXPECT_FALSE(stepctl::usable(0, 1));
    EXPECT_FALSE(stepctl::usable(1, 0));
    EXPECT_FALSE(stepctl::usable(-1, 1));
    EXPECT_FALSE(stepctl::usable(1, std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(stepctl::usable(std::numeric_limits<double>::quiet_NaN(), 1));
}

namespace {
void infinite_step_double() {
    // EXPECT_EXIT runs this in a child process; the name given to recio::start prefixes the error
    // message.
    recio::start("tester");
    double DT = std::numeric_limits<double>::infinity(), DZ = 1, DTDZ2, DTDZ;
    stepctl::STEPCTL(1.0, 1.0, DT, DZ, DTDZ2, DTDZ);
}
void infinite_step_single() {
    recio::start("tester");
    f32 DT = std::numeric_limits<double>::infinity(), DZ = 1;
    stepctl::STEPCTL(f32(1), f32(1), DT, DZ);
}
}  // namespace

// Halving an infinite DT never makes it finite, so the step control must exit with code 2 instead
// of looping.
TEST(StepCtl, InfiniteTimeStepIsBeyondCapacityNotAnEndlessLoop) {
    EXPECT_EXIT(infinite_step_double(), ::testing::ExitedWithCode(2),
                "tester: deck beyond capacity: initial time step \\(DT\\) not finite");
    EXPECT_EXIT(infinite_step_single(), ::testing::ExitedWithCode(2),
                "tester: deck beyond capacity: initial time step \\(DT\\) not finite");
}
