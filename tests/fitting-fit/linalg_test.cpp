// The fit's linear algebra: LU solve without pivoting, the Gauss-Jordan
// inverse with full pivoting (interchanges, early stop, tie order), and the
// t-value polynomial of the confidence limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fit.hpp"
#include "linalg.hpp"

using fitting::Mat;
using fitting::Vec;

namespace {

Mat make(const std::vector<std::vector<double>>& rows) {
    Mat a{};
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows[i].size(); ++j) a[i + 1][j + 1] = rows[i][j];
    return a;
}

void expect_matrix(const Mat& a, const std::vector<std::vector<double>>& want) {
    for (std::size_t i = 0; i < want.size(); ++i)
        for (std::size_t j = 0; j < want[i].size(); ++j)
            EXPECT_EQ(double(a[i + 1][j + 1]), want[i][j]) << "(" << i + 1 << "," << j + 1 << ")";
}

std::string f6(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    return buf;
}

}  // namespace

TEST(Lufac, FactorsAndSolvesInPlace) {
    Mat a = make({{2, 1}, {4, 5}});
    Vec b{};
    b[1] = 3;
    b[2] = 9;
    fitting::LUFAC(a, 2, b);
    expect_matrix(a, {{2, 1}, {2, 3}});   // U on and above the diagonal, L below
    EXPECT_EQ(double(b[1]), 1.0);
    EXPECT_EQ(double(b[2]), 1.0);
}

TEST(Lufac, SolvesSymmetricSystem) {
    Mat a = make({{4, 2, 1}, {2, 5, 2}, {1, 2, 6}});
    Vec b{};
    b[1] = 11;
    b[2] = 18;
    b[3] = 23;
    fitting::LUFAC(a, 3, b);
    EXPECT_NEAR(double(b[1]), 1.0, 1e-6);
    EXPECT_NEAR(double(b[2]), 2.0, 1e-6);
    EXPECT_NEAR(double(b[3]), 3.0, 1e-6);
}

TEST(Lufac, ZeroPivotIsNotDetected) {
    // A zero in the first pivot position makes the solution undefined.
    Mat a = make({{0, 1}, {1, 0}});
    Vec b{};
    b[1] = 1;
    b[2] = 1;
    fitting::LUFAC(a, 2, b);
    EXPECT_FALSE(std::isfinite(double(b[1])));
    EXPECT_FALSE(std::isfinite(double(b[2])));
}

TEST(Matinv, OneByOneIsTheReciprocal) {
    Mat a = make({{4}});
    fitting::MATINV(a, 1);
    EXPECT_EQ(double(a[1][1]), 0.25);
}

TEST(Matinv, RowInterchangesAreUndoneByColumns) {
    // Every pivot lies off the diagonal: two row interchanges, undone last.
    Mat a = make({{0, 2, 0}, {0, 0, 4}, {8, 0, 0}});
    fitting::MATINV(a, 3);
    expect_matrix(a, {{0, 0, 0.125}, {0.5, 0, 0}, {0, 0.25, 0}});
}

TEST(Matinv, DenseMatrixTimesInverseIsIdentity) {
    const std::vector<std::vector<double>> rows = {
        {3, -1, 2, 0.5}, {1, 4, -2, 1}, {-2, 1, 5, 1.5}, {0.25, 2, 1, 3}};
    Mat a = make(rows);
    fitting::MATINV(a, 4);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += rows[i][k] * double(a[k + 1][j + 1]);
            EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 2e-6) << i << "," << j;
        }
}

TEST(Matinv, SingularStopsEarlyAndStillUnscrambles) {
    // Rank 1: the pivot is 4 at (1,2), taken to the diagonal by a row
    // interchange; then every candidate is 0 and the column swap undoes it.
    Mat a = make({{1, 4}, {0.5, 2}});
    fitting::MATINV(a, 2);
    expect_matrix(a, {{-0.5, 0}, {0.25, 0.25}});
}

TEST(Matinv, EqualCandidatesTakeLowestRowThenColumn) {
    // Rank 1 with the largest magnitude 2 at (1,2), (1,3), (2,2) and (2,3):
    // (1,2) is the pivot, and since no second pivot exists the result shows it.
    Mat a = make({{1, 2, 2}, {1, 2, 2}, {0.5, 1, 1}});
    fitting::MATINV(a, 3);
    expect_matrix(a, {{-1, 0, 0}, {0.5, 0.5, 1}, {-0.5, 0, 0}});
}

TEST(Matinv, EqualCandidatesOnDiagonalAndOff) {
    // All four magnitudes equal: (1,1) is the pivot.
    Mat a = make({{1, -1}, {1, -1}});
    fitting::MATINV(a, 2);
    expect_matrix(a, {{1, -1}, {-1, 0}});
}

TEST(Tvalue, TableOfDegreesOfFreedom) {
    struct Case {
        int df;
        const char* t;
    };
    const Case cases[] = {{1, "12.705936"}, {2, "4.302898"},  {3, "3.182356"},  {4, "2.776289"},
                          {10, "2.228137"}, {30, "2.042397"}, {100, "1.984053"}};
    for (const auto& c : cases) {
        f32 rdf = 1 / double(c.df);
        EXPECT_EQ(f6(double(fitting::TVALUE(rdf))), c.t) << c.df << " degrees of freedom";
    }
}

TEST(StepLimit, HalvesWhileAboveHalfTheParameter) {
    struct Case {
        double x, step, limited;
    };
    const Case cases[] = {
        {2, -5, -0.625},   // halved three times
        {1, 0.5, 0.5},     // exactly half: not halved
        {-4, 3, 1.5},      // the limit acts on the magnitude
        {3, 0.25, 0.25},
    };
    for (const auto& c : cases) {
        f32 s = fitting::limit_step(c.step, c.x);
        EXPECT_EQ(double(s), c.limited) << c.x << " " << c.step;
        f32 x = c.x;
        x = x + s;
        EXPECT_EQ(double(x), c.x + c.limited);
    }
}

namespace {
fitting::State& scratch() {
    static fitting::State s;
    return s;
}
}  // namespace

TEST(Perturbation, OnePercentOrOneGridStepOfTheLength) {
    fitting::State& S = scratch();
    S.DZ = 0.5;
    S.COL = 10;
    S.X[2] = 10;   // effective length: factor DZ/COL + 1 = 1.05
    S.X[8] = 2;
    EXPECT_EQ(double(fitting::perturbed(S, 2)), 10.5);
    EXPECT_EQ(double(fitting::perturbed(S, 8)), double(float(2 * double(1.01f))));
    // The effective length's differences are scaled by (COL/DZ)/X(2) = 20/10.
    EXPECT_EQ(double(fitting::scaled_rhs(S, 2, 0.25)), 0.5);
    EXPECT_EQ(double(fitting::scaled_rhs(S, 8, 0.25)), 12.5);
    // Normal matrix: 10000, (COL/DZ)·100 or (COL/DZ)² over X(m)·X(n).
    EXPECT_EQ(double(fitting::scaled_normal(S, 8, 8, 0.5)), 1250.0);
    EXPECT_EQ(double(fitting::scaled_normal(S, 2, 8, 0.5)), 50.0);
    EXPECT_EQ(double(fitting::scaled_normal(S, 8, 2, 0.5)), 50.0);
    EXPECT_EQ(double(fitting::scaled_normal(S, 2, 2, 0.5)), 2.0);
}

TEST(Convergence, ChangeOfTheSumOfSquaresOrIterationLimit) {
    struct Case {
        int nit, maxit;
        double ssqold, ssq;
        bool ends;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {1, 5, 1.0, 1.0001, false},    // raised by 1E-4: goes on
        {1, 5, 1.0, 0.9, false},       // lowered by 0.1: goes on
        {1, 5, 1.0, 1.00004, true},    // raised by less than 5E-5
        {1, 5, 1.00004, 1.0, true},    // lowered by less than 5E-5
        {1, 5, 1.0, nan, true},        // undefined change
        {6, 5, 1.0, 0.5, true},        // NIT > MAXIT
        {5, 5, 1.0, 0.5, false},       // NIT = MAXIT: one more
        {1, 0, 1.0, 0.5, true},        // MAXIT = 0: one iteration only
    };
    fitting::State& S = scratch();
    for (const auto& c : cases) {
        S.NIT = c.nit;
        S.MAXIT = c.maxit;
        S.SSQOLD = c.ssqold;
        S.SSQ = c.ssq;
        EXPECT_EQ(fitting::FIT_ENDS(S), c.ends) << c.nit << " " << c.maxit << " " << c.ssqold << " " << c.ssq;
    }
}
