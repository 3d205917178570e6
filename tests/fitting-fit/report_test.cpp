// The statistics report and the observation table, written from a state set
// by hand: formats, the order of the statements and the single-precision
// values they show.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "fit.hpp"
#include "recio.hpp"
#include "run_program.hpp"
#include "support.hpp"

namespace {

// Runs body with units 6 and 3 connected to files of their own; returns the
// report and the plot file.
template <class F>
std::pair<std::string, std::string> capture(const std::string& name, F body) {
    auto dir = testrun::fresh_dir(name);
    recio::start("fit-report-test");
    recio::connect(6, (dir / "report.dat").string());
    recio::connect(3, (dir / "plot.dat").string());
    body();
    recio::close(6);
    recio::close(3);
    return {testrun::slurp(dir / "report.dat"), testrun::slurp(dir / "plot.dat")};
}

}  // namespace

TEST(StatisticsReport, OneParameterThreeObservations) {
    // K1 = 2 fitted; COBS 0.5, 1, 1.5 against CSIM 0.5, 1, 1; the scaled
    // normal matrix is 4, so its inverse is 0.25 and the correlation 1.
    fitting::State& S = fittest::fresh();
    S.NP = 1;
    S.PCODE[1] = recio::Chars<4>("K1");
    S.IFIT[1] = 8;
    S.X[8] = 2;
    S.NOB = 3;
    const double cobs[] = {0.5, 1.0, 1.5}, csim[] = {0.5, 1.0, 1.0};
    for (int k = 1; k <= 3; ++k) {
        S.TOBS[k] = 0.5 * k;
        S.COBS[k] = cobs[k - 1];
        S.CSIM[k] = csim[k - 1];
        S.RECV[k] = 10.0 * k;
        S.EREV[k] = 5.0 * k;
    }
    S.SSQ = 0.25;
    S.AC[1][1] = 4;
    auto [report, plot] = capture("stats_np1", [&] {
        fitting::STATISTICS(S);
        fitting::OBSERVATION_TABLE(S);
    });
    const std::string stars28(28, '*'), stars65(65, '*'), stars18(18, '*'), stars72(72, '*');
    const std::string want =
        "\n\n\n\n"
        " " + stars28 + "\n"
        " PARAMETER CORRELATION MATRIX\n"
        " " + stars28 + "\n"
        "\n"
        "                K1  \n"   // the code is K1 and two blanks, right-justified
        "\n"
        "    K1      1.000000\n"
        "1\n\n\n"
        " " + stars65 + "\n"
        "            FINAL PARAMETER ESTIMATES AND ASSOCIATED ERRORS\n"
        " " + stars65 + "\n"
        "\n"
        "                                                     95% CONFIDENCE LIMITS\n"
        " PARAMETER      VALUE       STD ERR         T          LOWER        UPPER        +/- ERROR\n"
        "\n"
        "\n"
        "     K1        2.000000     0.176777    11.313708     1.239348     2.760652     0.760652\n"
        "1\n\n"
        " " + stars18 + "\n"
        " SUMMARY STATISTICS\n"
        " " + stars18 + "\n"
        "\n"
        " SOURCE      DF  SUM OF SQUARES   MEAN SQUARE   F-STATISTIC\n"
        "\n"
        " REGRESSION   1        3.250000       3.250000     26.000000\n"
        " RESIDUAL     2        0.250000       0.125000\n"
        " U.C.TOTAL    3        3.500000\n"
        " R-SQUARE 1 = 0.928571  R-SQUARE 2 = 0.750000\n"
        "\n"
        " ROOT MEAN SQUARE =     0.353553\n"
        " " + stars72 + "\n"
        "\n"
        "   V/V0    OBS.     PRED.     DIFF.     LCLM    UCLM   RECV.%    EREV %\n"
        "     0.5000      0.5000      0.5000      0.0000     -0.8888      1.8888     10.0000      5.0000\n"
        "     1.0000      1.0000      1.0000      0.0000      0.1217      1.8783     20.0000     10.0000\n"
        "     1.5000      1.5000      1.0000      0.5000     -0.3888      2.3888     30.0000     15.0000\n";
    EXPECT_EQ(report, testrun::crlf(want));
    // The plot file: the same observations and predictions, nothing else.
    EXPECT_EQ(plot, testrun::crlf("     0.5000      0.5000      0.5000\n"
                                  "     1.0000      1.0000      1.0000\n"
                                  "     1.5000      1.5000      1.0000\n"));
    // The band is narrowest at the observation equal to the mean (1.0):
    // half-width TVAL·sqrt(MSE/NOB).
    EXPECT_NEAR(double(S.UCLM[2]) - double(S.CSIM[2]), double(S.TVAL) * std::sqrt(0.125 / 3), 1e-6);
}

TEST(StatisticsReport, DegreesOfFreedomBeyondI2AreAsterisks) {
    // NOB = 120, NP = 5: the residual row shows 115 and the total row 120
    // under I2, both as two asterisks.
    fitting::State& S = fittest::fresh();
    S.NP = 5;
    const char* codes[] = {"KF", "K1", "K2", "K3", "K4"};
    const int slots[] = {5, 8, 9, 11, 12};
    for (int j = 1; j <= 5; ++j) {
        S.PCODE[j] = recio::Chars<4>(codes[j - 1]);
        S.IFIT[j] = slots[j - 1];
        S.X[slots[j - 1]] = j;
        S.AC[j][j] = 1;
    }
    S.NOB = 120;
    for (int k = 1; k <= 120; ++k) {
        S.COBS[k] = 0.5;
        S.CSIM[k] = 0.5 + ((k % 2) ? 0.01 : -0.01);
        S.SSQ = S.SSQ + 1e-4;
    }
    S.COBS[1] = 0.6;   // observations not all equal
    auto [report, plot] = capture("stats_nob120", [&] { fitting::STATISTICS(S); });
    EXPECT_NE(report.find("\r\n REGRESSION   5   "), std::string::npos) << report;
    EXPECT_NE(report.find("\r\n RESIDUAL    **   "), std::string::npos) << report;
    EXPECT_NE(report.find("\r\n U.C.TOTAL   **   "), std::string::npos) << report;
    // Five codes, five correlation rows, the unit diagonal last in each.
    EXPECT_NE(report.find("    K4      0.000000     0.000000     0.000000     0.000000     1.000000"),
              std::string::npos)
        << report;
    EXPECT_TRUE(plot.empty());
}

TEST(StatisticsReport, NineCodesWrapAfterEight) {
    fitting::State& S = fittest::fresh();
    S.NP = 9;
    const char* codes[] = {"KF", "KIRR", "K1", "K2", "NS1", "K3", "K4", "K5", "K6"};
    const int slots[] = {5, 7, 8, 9, 10, 11, 12, 14, 15};
    for (int j = 1; j <= 9; ++j) {
        S.PCODE[j] = recio::Chars<4>(codes[j - 1]);
        S.IFIT[j] = slots[j - 1];
        S.X[slots[j - 1]] = 1;
        S.AC[j][j] = 4;
    }
    S.NOB = 20;
    for (int k = 1; k <= 20; ++k) {
        S.COBS[k] = 0.05 * k;
        S.CSIM[k] = 0.05 * k;
    }
    S.SSQ = 0.01;
    auto [report, plot] = capture("stats_np9", [&] { fitting::STATISTICS(S); });
    EXPECT_NE(report.find("\r\n                KF          KIRR        K1          K2          NS1 "
                          "        K3          K4          K5  \r\n      K6  \r\n"),
              std::string::npos)
        << report;
    // The ninth row: eight values, then the diagonal on a line of its own.
    EXPECT_NE(report.find("\r\n    K6      0.000000     0.000000     0.000000     0.000000     "
                          "0.000000     0.000000     0.000000     0.000000\r\n1.000000\r\n"),
              std::string::npos)
        << report;
}

namespace {

// Node values of a six-node profile: the end nodes hold values of their own,
// which KEBRO-FIT replaces by those of their neighbours.
void set_profile(fitting::State& S) {
    S.NZ = 5;
    S.DZ = 0.05;   // single precision: 0.0500000007450580596923828125
    const double se[] = {9, 1, 0.5, 2, 1.25, 7};
    const double s1[] = {9, 0.0005, 0.25, 0.5, 0.0005, 7};
    const double s2[] = {9, 0, 0.125, 0.25, 0, 7};
    const double s3[] = {9, 0, 0.0625, 0.125, 0, 7};
    const double sir[] = {9, 0, 0.03125, 0.0625, 0, 7};
    for (int i = 1; i <= 6; ++i) {
        S.SE[i] = se[i - 1];
        S.S1N[i] = s1[i - 1];
        S.S2N[i] = s2[i - 1];
        S.S3N[i] = s3[i - 1];
        S.SIRN[i] = sir[i - 1];
    }
}

std::string profile_head(const char* title, const char* last1, const char* last2, int hyphens) {
    const std::string stars72(72, '*');
    return "\n\n " + stars72 + "\n\n                      " + title + "\n\n " + stars72 +
           "\n\n   COLUMN  EQUIL  KINETIC  KINETIC  KINETIC  IRREV   " + last1 +
           "\n   LENGTH  PHASE  PHASE 1  PHASE 2  PHASE 3   SINK   " + last2 +
           "\n            SE      S1       S2       S3      SIR       \n"
           "    CM   ----------------------MG/KG" + std::string(hyphens, '-') + "\n\n";
}

}  // namespace

// The depth (i − 1)·DZ and the last column are rounded to single precision
// before they are edited: 5·DZ is 0.25 (not 0.2500000037, which would give
// 0.3), and 1 + 0.0005 is 1.0004999637603760 (not 1.0005000000237, which
// would give 1.001).
TEST(SoilProfile, VelkMimFitTotalsEveryNodeAsItStands) {
    fitting::State& S = fittest::fresh();
    set_profile(S);
    fitting::Config cfg{};
    cfg.build = fitting::Build::VELK_MIM_FIT;
    auto [report, plot] = capture("profile_velk", [&] { fitting::SOIL_PROFILE(S, cfg); });
    const std::string want =
        profile_head("ATRAZINE REMAIN IN SOIL COLUMN", "TOTAL", "SORBED", 22) +
        "    0.0   9.0000  9.0000   9.000    9.000    9.000   45.000\n"
        "    0.1   1.0000  0.0005   0.000    0.000    0.000    1.000\n"
        "    0.1   0.5000  0.2500   0.125    0.062    0.031    0.969\n"
        "    0.2   2.0000  0.5000   0.250    0.125    0.062    2.938\n"
        "    0.2   1.2500  0.0005   0.000    0.000    0.000    1.250\n"
        "    0.2   7.0000  7.0000   7.000    7.000    7.000   35.000\n";
    EXPECT_EQ(report, testrun::crlf(want));
    EXPECT_EQ(double(S.SE[1]), 9.0);   // the end nodes keep their values
    EXPECT_TRUE(plot.empty());
}

TEST(SoilProfile, KebroFitShowsEndNodesAsNeighboursAndTheOccupiedFraction) {
    fitting::State& S = fittest::fresh();
    set_profile(S);
    S.X[4] = 4;   // CAP
    fitting::Config cfg{};
    cfg.build = fitting::Build::KEBRO_FIT;
    auto [report, plot] = capture("profile_kebro", [&] { fitting::SOIL_PROFILE(S, cfg); });
    const std::string want =
        profile_head("ATRAZINE REMAIN IN SOIL PHASES", "OCCUPIED", "  SITES", 18) +
        "    0.0   1.0000  0.0005   0.000    0.000    0.000    0.250\n"
        "    0.1   1.0000  0.0005   0.000    0.000    0.000    0.250\n"
        "    0.1   0.5000  0.2500   0.125    0.062    0.031    0.242\n"
        "    0.2   2.0000  0.5000   0.250    0.125    0.062    0.734\n"
        "    0.2   1.2500  0.0005   0.000    0.000    0.000    0.313\n"
        "    0.2   1.2500  0.0005   0.000    0.000    0.000    0.313\n";
    EXPECT_EQ(report, testrun::crlf(want));
    // The node arrays keep the replaced end values.
    EXPECT_EQ(double(S.SIRN[1]), 0.0);
    EXPECT_EQ(double(S.SE[6]), 1.25);
    EXPECT_EQ(double(S.S1N[6]), double(0.0005f));
}

TEST(StatisticsReport, CorrelationAndDifferenceRoundedBeforeEditing) {
    // The correlation quotient is -0.46022149... in double and -0.46022147
    // in single precision; COBS − CSIM is 76.02744... in double and 76.02745
    // in single precision.  The report shows the single-precision values.
    fitting::State& S = fittest::fresh();
    S.NP = 2;
    S.PCODE[1] = recio::Chars<4>("K1");
    S.PCODE[2] = recio::Chars<4>("K2");
    S.IFIT[1] = 8;
    S.IFIT[2] = 9;
    S.X[8] = 1;
    S.X[9] = 1;
    S.AC[1][1] = 3.46457815;
    S.AC[1][2] = S.AC[2][1] = 1.37429118;
    S.AC[2][2] = 2.5737915;
    S.NOB = 4;
    const double cobs[] = {76.216301, 1, 2, 3}, csim[] = {0.188851804, 1, 2, 3};
    for (int k = 1; k <= 4; ++k) {
        S.TOBS[k] = k;
        S.COBS[k] = cobs[k - 1];
        S.CSIM[k] = csim[k - 1];
    }
    S.SSQ = 5776;
    auto [report, plot] = capture("stats_rounding", [&] {
        fitting::STATISTICS(S);
        fitting::OBSERVATION_TABLE(S);
    });
    EXPECT_NE(report.find("\r\n    K2      -.460221     1.000000\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\r\n     1.0000     76.2163      0.1889     76.0275  "), std::string::npos)
        << report;
}
