// Single steps of VELK-MIXED on the program-wide state: the concentration
// thresholds of the power laws, a uniform column staying uniform, and no
// allocation in the steps of a full-size column.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <utility>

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

// The reaction terms of a row and the kinetic update of its node, bit for bit
// against the formulas with the library's powers, with every sorbed phase
// non-zero.  The exponent sets run from nonlinear ones through those whose
// powers take no library call (ones, zeros) or share one (the same exponent
// in both fractions, NS1 = NS2, NEQ − 1 equal to an NS), so a power landing
// in the wrong fraction or phase shows.
TEST(VelkMixedStep, RowAndKineticFormulasOverExponentSets) {
    struct Exponents {
        double NEQ, NS1, NS2;
    };
    const std::pair<Exponents, Exponents> sets[] = {
        {{0.9, 0.7, 0.6}, {0.7, 0.7, 0.6}},  {{1, 1, 1}, {1, 1, 1}},         {{0, 0, -0.0}, {-0.0, 0, 0}},
        {{0.8, 0.7, 0.7}, {0.8, 0.7, 0.7}},  {{2, 0.5, 1}, {1.5, 0.5, 2}},   {{1, 0, 0.6}, {0, 1, 0.6}},
        {{1.5, 0.5, 0.3}, {0.8, 0.3, 0.5}},
    };
    const double C = 0.37, CN = 0.41, diag0 = 0.25, rhs0 = 0.5;
    for (const auto& [e1, e2] : sets) {
        SCOPED_TRACE(testing::Message() << e1.NEQ << " " << e1.NS1 << " " << e1.NS2 << " / " << e2.NEQ << " "
                                        << e2.NS1 << " " << e2.NS2);
        setup(2, 0);
        auto& R = st.R;
        R[1].NEQ = e1.NEQ, R[1].NS1 = e1.NS1, R[1].NS2 = e1.NS2;
        R[2].NEQ = e2.NEQ, R[2].NS1 = e2.NS1, R[2].NS2 = e2.NS2;
        st.C[2] = C;
        st.CN[2] = CN;
        for (int f = 1; f <= 2; ++f) {
            st.S1[f][2] = 0.013 * f;
            st.S1N[f][2] = 0.017 * f;
            st.S2[f][2] = 0.007 * f;
            st.S2N[f][2] = 0.009 * f;
            st.S3[f][2] = 0.003 * f;
        }
        st.DIAG[1] = diag0;
        st.RHS[1] = rhs0;
        velk::reaction_terms();

        const double TH = st.TH, ROU = st.ROU, FRAC = st.FRAC, DT = st.DT;
        const double w[3] = {0, 1 - FRAC, FRAC};
        const double RK1 = ((((1 - FRAC) * R[1].NEQ) * ROU) * R[1].KD) / TH;
        const double RK2 = (((FRAC * R[2].NEQ) * ROU) * R[2].KD) / TH;
        const double KSW = ((1 - FRAC) * (R[1].KS / 2)) + ((R[2].KS / 2) * FRAC);
        const double CAV = (C + CN) * 0.5;
        const double RET = std::pow(CAV, R[2].NEQ - 1) * RK2 + std::pow(CAV, R[1].NEQ - 1) * RK1;
        EXPECT_EQ(st.DIAG[1], RET + ((KSW * DT) + diag0));
        double rhs = rhs0;
        for (int f = 1; f <= 2; ++f) {
            const double wDT = f == 1 ? w[1] * DT : DT * w[2];
            rhs = rhs - wDT * ((std::pow(CAV, R[f].NS1) * R[f].K1) -
                               (((ROU / TH) * R[f].K2) * (st.S1[f][2] + st.S1N[f][2])) / 2);
            rhs = rhs - wDT * ((std::pow(CAV, R[f].NS2) * R[f].K3) -
                               (((ROU / TH) * R[f].K4) * (st.S2[f][2] + st.S2N[f][2])) / 2);
        }
        EXPECT_EQ(st.RHS[1], ((RET * C) + rhs) - (KSW * DT) * ((C + CN) / 2));

        velk::kinetic_update();
        for (int f = 1; f <= 2; ++f) {
            const records::RETPARS& p = R[f];
            const double S1 = 0.013 * f, S1N = 0.017 * f, S2 = 0.007 * f, S2N = 0.009 * f, S3 = 0.003 * f;
            const double P1 = std::pow((C + CN) / 2, p.NS1), P2 = std::pow((C + CN) / 2, p.NS2);
            EXPECT_EQ(st.S1N[f][2], (((((TH / ROU) * p.K1) * P1) - (((S1 + S1N) * p.K2) / 2)) * DT) + S1) << f;
            EXPECT_EQ(st.S2N[f][2], ((DT * p.K6) * S3) + (((((TH / ROU) * (DT * p.K3)) * P2) + S2) -
                                                          ((((p.K4 + p.K5) * DT) * (S2 + S2N)) / 2)))
                << f;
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
