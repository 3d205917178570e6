// Single steps of VELK-MIXED on the program-wide state: the concentration
// thresholds of the power laws, a uniform column staying uniform, and no
// allocation in the steps of a full-size column.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

#include "sample_column.hpp"
#include "velk.hpp"

// Every allocation of this test program is counted.  The replacement pair
// allocates with malloc and frees with free, which the compiler cannot match
// up by itself once the calls are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> g_allocations{0};
}
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using velk::st;

void setup(int nz, double c) { velk::sample_column(nz, c); }

// Reaction terms of the single row (node 2) of a two-interval column, from
// DIAG = RHS = 0: with nothing sorbed, DIAG = KSW·DT + RET and RHS carries the
// forward kinetic terms, so both show whether the power laws were taken.
struct RowTerms {
    double diag, rhs;
};
RowTerms row_terms(double c_old, double c_new) {
    setup(2, 0);
    st.C[2] = c_old;
    st.CN[2] = c_new;
    st.DIAG[1] = 0;
    st.RHS[1] = 0;
    velk::reaction_terms();
    return {st.DIAG[1], st.RHS[1]};
}

TEST(VelkMixedStep, RowThresholdsOnOldAndNewConcentration) {
    const double t = 1.0E-4;
    const double above = std::nextafter(t, 1.0), below = std::nextafter(t, 0.0);
    setup(2, 0);
    const double KSW = ((1 - st.FRAC) * (st.R[1].KS / 2)) + ((st.R[2].KS / 2) * st.FRAC);
    const double sink = KSW * st.DT;
    struct Row {
        double c, cn;
        bool powers;
    };
    const Row rows[] = {
        {t, above, true},       // C = threshold: not below, so taken
        {below, 1.0, false},    // C below the threshold
        {1.0, t, false},        // CN = threshold: skipped (the test includes equality)
        {1.0, above, true},
        {0, 0, false},          // solute-free node: only the sink on the diagonal
    };
    for (const auto& row : rows) {
        RowTerms r = row_terms(row.c, row.cn);
        // What the forward kinetic terms took from the right-hand side.
        const double RET = r.diag - sink;
        const double forward = r.rhs - ((RET * row.c) - sink * ((row.c + row.cn) / 2));
        if (row.powers) {
            EXPECT_GT(RET, 0.0) << row.c << " " << row.cn;
            EXPECT_LT(forward, 0.0) << row.c << " " << row.cn;
        } else {
            EXPECT_EQ(RET, 0.0) << row.c << " " << row.cn;
            EXPECT_EQ(forward, 0.0) << row.c << " " << row.cn;
        }
    }
    // A NaN does not skip: it spreads into the row.
    RowTerms n = row_terms(std::numeric_limits<double>::quiet_NaN(), 1.0);
    EXPECT_TRUE(std::isnan(n.diag));
}

TEST(VelkMixedStep, KineticUpdateNeedsOldConcentrationAboveThreshold) {
    const double t = 1.0E-4;
    for (auto [c, forward] : {std::pair{t, false}, std::pair{std::nextafter(t, 1.0), true}}) {
        setup(2, 0);
        for (int j = 1; j <= 3; ++j) {
            st.C[j] = c;
            st.CN[j] = 1.0;   // a large new level does not matter
        }
        velk::kinetic_update();
        for (int f = 1; f <= 2; ++f) {
            if (forward) {
                EXPECT_GT(st.S1N[f][2], 0.0);
                EXPECT_GT(st.S2N[f][2], 0.0);
            } else {
                EXPECT_EQ(st.S1N[f][2], 0.0);
                EXPECT_EQ(st.S2N[f][2], 0.0);
            }
        }
    }
}

TEST(VelkMixedStep, UniformSolutionWithoutRetentionStaysUniform) {
    // CI = CS, no sorption, no sink: inflow equals outflow, the rows sum to 1.
    setup(40, 3.0);
    for (int f = 1; f <= 2; ++f) st.R[f] = {};
    for (int k = 0; k < 20; ++k) velk::SVELK();
    for (int j = 1; j <= 41; ++j) EXPECT_NEAR(st.C[j], 3.0, 1e-12) << j;
    for (int k = 0; k < 20; ++k) velk::stopflow_step();
    for (int j = 1; j <= 41; ++j) EXPECT_NEAR(st.C[j], 3.0, 1e-12) << j;
}

TEST(VelkMixedStep, FullSizeStepsAllocateNothing) {
    setup(velk::MAXNODE - 1, 0);
    st.CS = 10;
    const long before = g_allocations.load();
    for (int k = 0; k < 3; ++k) velk::SVELK();
    for (int k = 0; k < 3; ++k) velk::stopflow_step();
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_GT(st.C[2], 0.0);   // the steps did run
}

}  // namespace
