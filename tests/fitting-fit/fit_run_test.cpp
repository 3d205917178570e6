// Whole runs of both fitting programs: the fit recovering parameters from
// observations made by the program's own forward model, the iteration log and
// its limits, the failure on a step that is not finite, the sorbed-phase
// profile and the final re-simulation table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "decks.hpp"
#include "fit.hpp"
#include "kebro_fit.hpp"
#include "recio.hpp"
#include "run_program.hpp"
#include "support.hpp"
#include "velk_mim_fit.hpp"

namespace {

using fitdeck::Deck;
using fitdeck::lines;

struct Build {
    bool kebro;
    const char* program;
    const char* deck;
    const char* report;
    const char* plot;
    const fitting::Config& cfg() const { return kebro ? kebro_fit::CONFIG : velk_mim_fit::CONFIG; }
};
const Build KEBRO{true, "kebro-fit", "KEBRO-FIT-INPUT.DAT", "KEBRO-FIT-OUTPUT.DAT",
                  "KEBRO-FIT-PLOT.DAT"};
const Build VELK{false, "velk-mim-fit", "VELK-MIM-FIT-INPUT.DAT", "VELK-MIM-FIT-OUTPUT.DAT",
                 "VELK-MIM-FIT-PLOT.DAT"};

std::string tag(const Build& b) { return b.kebro ? "kebro" : "velk"; }
void PrintTo(const Build& b, std::ostream* os) { *os << b.program; }

testrun::Result run(const Build& b, const std::string& name, const Deck& d) {
    return testrun::run(tag(b) + "_" + name, b.program, {{b.deck, d.text()}});
}

// Observations made by the program's own forward model: one column run with
// the deck's parameters, in process.
void simulate_observations(const Build& b, Deck& d) {
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::string name = tag(b) + "_observations_" + test;
    for (char& c : name)
        if (c == '/') c = '_';
    auto S = std::make_unique<fitting::State>();
    recio::start(b.program);
    fittest::read_deck(*S, b.cfg(), name, d.text());
    fitting::PDECN(*S, b.cfg(), S->X, S->CSIM, S->RECV, S->EREV);
    for (int k = 1; k <= S->NOB; ++k) d.obs[k - 1].second = S->CSIM[k];
}

// The fitted value of a code from the estimates table.
double estimate(const std::string& report, const std::string& code) {
    bool in_table = false;
    for (const auto& l : lines(report)) {
        if (l.find("FINAL PARAMETER ESTIMATES") != std::string::npos) in_table = true;
        char c[8];
        double v;
        if (in_table && std::sscanf(l.c_str(), " %7s %lf", c, &v) == 2 && code == c) return v;
    }
    ADD_FAILURE() << "no estimate of " << code;
    return NAN;
}

std::pair<double, double> r_squares(const std::string& report) {
    for (const auto& l : lines(report)) {
        double r1, r2;
        if (std::sscanf(l.c_str(), " R-SQUARE 1 = %lf R-SQUARE 2 = %lf", &r1, &r2) == 2)
            return {r1, r2};
    }
    ADD_FAILURE() << "no R-square line";
    return {NAN, NAN};
}

// NIT of every log row on the console.
std::vector<int> log_iterations(const std::string& console) {
    std::vector<int> nit;
    for (const auto& l : lines(console)) {
        int n;
        char rest[8];
        if (l.size() > 4 && std::sscanf(l.substr(0, 4).c_str(), "%d", &n) == 1 &&
            std::sscanf(l.c_str() + 4, "%7s", rest) == 1)
            nit.push_back(n);
    }
    return nit;
}

class BothBuilds : public ::testing::TestWithParam<Build> {};

}  // namespace

TEST_P(BothBuilds, RecoversKnownParametersFromItsOwnCurve) {
    const Build& b = GetParam();
    Deck d = fitdeck::base_deck(b.kebro);
    simulate_observations(b, d);
    const double K1 = d.X[8], K2 = d.X[9];
    d.X[8] = K1 * 1.2;   // start 20 % off
    d.X[9] = K2 * 0.8;
    auto r = run(b, "recover", d);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string report = r.file(b.report);
    EXPECT_NEAR(estimate(report, "K1") / K1, 1.0, 0.02) << report;
    EXPECT_NEAR(estimate(report, "K2") / K2, 1.0, 0.02) << report;
    auto [r1, r2] = r_squares(report);
    EXPECT_GT(r1, 0.999);
    EXPECT_GT(r2, 0.999);
    // The fit stopped on the change of the sum of squares, before MAXIT + 1.
    auto nit = log_iterations(r.out);
    ASSERT_FALSE(nit.empty());
    EXPECT_LT(nit.back(), d.MAXIT + 1);
}

TEST_P(BothBuilds, MaxitZeroMakesExactlyOneIteration) {
    const Build& b = GetParam();
    Deck d = fitdeck::base_deck(b.kebro);
    for (auto& o : d.obs) o.second = 0.3;
    d.MAXIT = 0;
    auto r = run(b, "maxit0", d);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(log_iterations(r.out), (std::vector<int>{0, 1}));
    // The console holds the log only: two empty lines, the header (the codes
    // right-justified in eight columns, nothing after them) and the two rows.
    auto l = lines(r.out);
    ASSERT_EQ(l.size(), 5u) << r.out;
    EXPECT_EQ(l[0], "");
    EXPECT_EQ(l[1], "");
    EXPECT_EQ(l[2], "  NIT   SUM OF SQU.       K1         K2  ");
    EXPECT_EQ(l[3].substr(0, 4), "   0");
    EXPECT_EQ(l[3].substr(16), b.kebro ? "     0.05000     0.10000" : "     0.50000     0.10000");
    EXPECT_EQ(l[4].substr(0, 4), "   1");
    // The log stands in the report, identically.
    EXPECT_NE(r.file(b.report).find(r.out), std::string::npos);
}

TEST_P(BothBuilds, MaxitFourWithoutConvergenceLogsFiveIterations) {
    const Build& b = GetParam();
    Deck d = fitdeck::base_deck(b.kebro);
    simulate_observations(b, d);
    d.X[8] = d.X[8] / 10;   // far off: the step limit allows at most 1.5 times per iteration
    d.MAXIT = 4;
    auto r = run(b, "maxit4", d);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(log_iterations(r.out), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_P(BothBuilds, ElevenCodesWrapTheLogHeader) {
    const Build& b = GetParam();
    Deck d = fitdeck::base_deck(b.kebro);
    for (auto& o : d.obs) o.second = 0.3;
    d.MAXIT = 0;
    if (b.kebro) {
        d.codes = {"CAP", "KF", "KIRR", "K1", "K2", "NS1", "K3", "K4", "NS2", "K5", "K6"};
    } else {
        d.codes = {"KF", "NF", "KIRR", "K1", "K2", "NS1", "K3", "K4", "NS2", "K5", "K6"};
    }
    d.X[7] = 0.01;
    d.X[11] = 0.02;
    d.X[12] = 0.05;
    d.X[14] = 0.01;
    d.X[15] = 0.02;
    auto r = run(b, "eleven", d);
    auto l = lines(r.out);
    ASSERT_GE(l.size(), 6u) << r.out << r.err;
    EXPECT_EQ(l[0], "");
    EXPECT_EQ(l[1], "");
    // Ten codes on the header line, each in three blanks and eight columns
    // (the code is four characters, blank-filled), an empty line, the eleventh.
    std::string first = "  NIT   SUM OF SQU.";
    for (int j = 0; j < 10; ++j) first += "       " + (d.codes[j] + "    ").substr(0, 4);
    EXPECT_EQ(l[2], first);
    EXPECT_EQ(l[3], "");
    EXPECT_EQ(l[4], "       K6  ");
    // Row 0: KEBRO-FIT ends the line after SSQ and nine parameters and puts
    // K5 and K6 on the next; VELK-MIM-FIT keeps the row on one line.
    if (b.kebro) {
        EXPECT_EQ(l[5].size(), 4u + 2 + 10 * 10 + 9 * 2) << l[5];
        EXPECT_EQ(l[6], "   0.01000     0.02000");
        EXPECT_EQ(l[7].substr(0, 4), "   1");
        EXPECT_EQ(l[8].size(), 22u);
    } else {
        EXPECT_EQ(l[5].size(), 4u + 2 + 12 * 10 + 11 * 2) << l[5];
        EXPECT_EQ(l[5].substr(l[5].size() - 22), "   0.01000     0.02000");
        EXPECT_EQ(l[6].substr(0, 4), "   1");
    }
}

INSTANTIATE_TEST_SUITE_P(Fit, BothBuilds, ::testing::Values(KEBRO, VELK),
                         [](const auto& info) { return tag(info.param); });

// ------------------------------------------------------------ a long flow interruption

// A flow interruption longer than 2^31 time steps: 1.1E+08 h at DT = 0.05 h
// (V·DT/DZ = 0.25, so the step control keeps DT).  Its steps are counted only
// when it starts: one that would start after the last observation never takes
// place, and the run ends exactly as with a countable duration (1.0E+08 h).
// One that starts is beyond capacity, also when it is infinite, and the
// report keeps the echo written before it.
TEST_P(BothBuilds, InterruptionBeyond32BitStepsStopsTheRunOnlyWhenItStarts) {
    const Build& b = GetParam();
    auto go = [&](const std::string& name, double VSTOPF, const std::string& STOPDURA) {
        Deck d = fitdeck::base_deck(b.kebro);
        d.sets[0].WFLX = 0.5;
        d.DT = 0.05;
        d.MAXIT = 0;
        d.obs.resize(24);   // up to 3 PV
        d.sets[0].VSTOPF = VSTOPF;
        d.sets[0].STOPDURA = 7777;
        std::string text = d.text();
        text.replace(text.find(" 7777.0000"), 10, " " + STOPDURA);
        return testrun::run(tag(b) + "_" + name, b.program, {{b.deck, text}});
    };
    const auto countable = go("interruption_1e8_unreached", 5, "1.0E+08");
    ASSERT_EQ(countable.status, 0) << countable.err;
    EXPECT_NE(countable.file(b.report).find("  ITERATION STEP IN TIME (HR)              0.0500\r\n"),
              std::string::npos);

    const auto unreached = go("interruption_1.1e8_unreached", 5, "1.1E+08");
    EXPECT_EQ(unreached.status, 0) << unreached.err;
    EXPECT_EQ(unreached.err, "");
    EXPECT_EQ(unreached.out, countable.out);
    EXPECT_EQ(unreached.file(b.report), countable.file(b.report));
    EXPECT_EQ(unreached.file(b.plot), countable.file(b.plot));

    struct Case {
        const char* name;
        const char* STOPDURA;
        const char* echoed;
    };
    for (const Case& c : {Case{"interruption_1.1e8_reached", "1.1E+08", "********"},
                          Case{"interruption_infinite_reached", "1E999", "Infinity"}}) {
        auto r = go(c.name, 0.05, c.STOPDURA);
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.err, std::string(b.program) +
                             ": deck beyond capacity: steps of a flow interruption (STOPDURA/DT) "
                             "beyond 32 bits\n")
            << c.name;
        // the first forward run stops in the interruption: the report ends
        // with the echo of the data set
        const auto report = lines(r.file(b.report));
        ASSERT_FALSE(report.empty()) << c.name;
        EXPECT_EQ(report.back().rfind("  DURATION OF STOP FLOW", 0), 0u) << c.name;
        EXPECT_EQ(report.back().substr(report.back().size() - 10), std::string("  ") + c.echoed)
            << c.name;
        EXPECT_EQ(r.out, "") << c.name;
    }
}

// ------------------------------------------------------------ a step that is not finite

TEST_P(BothBuilds, SingularNormalMatrixEndsTheRunWithStatus4) {
    // ELNS moves no simulated value: its sensitivity row is zero, the normal
    // matrix singular and the step undefined.
    const Build& b = GetParam();
    Deck d = fitdeck::base_deck(b.kebro);
    simulate_observations(b, d);
    d.codes = {"ELNS"};
    auto r = run(b, "singular", d);
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, std::string(b.program) + ": fit failed: step for ELNS is not finite\n");
    // The log written so far stands in the report and on the console.
    EXPECT_EQ(log_iterations(r.out), (std::vector<int>{0}));
    const std::string report = r.file(b.report);
    ASSERT_GE(report.size(), r.out.size());
    EXPECT_EQ(report.substr(report.size() - r.out.size()), r.out);
    EXPECT_EQ(r.file(b.plot), "");
}

TEST_P(BothBuilds, ZeroParameterEndsTheRunWithStatus4) {
    // K2 = 0: its perturbation is 0 too, and its scaling divides by 0.
    const Build& b = GetParam();
    Deck d = fitdeck::base_deck(b.kebro);
    simulate_observations(b, d);
    d.X[9] = 0;
    d.codes = {"K1", "K2"};
    auto r = run(b, "zero_parameter", d);
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, std::string(b.program) + ": fit failed: step for K1 is not finite\n");
    EXPECT_EQ(log_iterations(r.out), (std::vector<int>{0}));
}

TEST(GaussNewtonStep, InfiniteStepEndsTheRunInsteadOfHalvingForEver) {
    // A zero pivot with a non-zero right-hand side: the step is infinite.
    EXPECT_EXIT(
        {
            auto S = std::make_unique<fitting::State>();
            recio::start("kebro-fit");
            S->NP = 2;
            S->PCODE[1] = recio::Chars<4>("KF");
            S->PCODE[2] = recio::Chars<4>("K1");
            S->IFIT[1] = 5;
            S->IFIT[2] = 8;
            S->X[5] = 1;
            S->X[8] = 1;
            S->AN[1][1] = 1;
            S->AN[1][2] = S->AN[2][1] = 1;
            S->AN[2][2] = 1;
            S->DB[1] = 1;
            S->DB[2] = 2;
            fitting::GN_STEP(*S);
            std::exit(0);
        },
        ::testing::ExitedWithCode(4), "^kebro-fit: fit failed: step for KF is not finite\n$");
}

TEST(GaussNewtonStep, FiniteStepsAreLimitedAndApplied) {
    auto S = std::make_unique<fitting::State>();
    S->NP = 2;
    S->IFIT[1] = 5;
    S->IFIT[2] = 8;
    S->X[5] = 2;
    S->X[8] = -4;
    S->AN[1][1] = 1;
    S->AN[2][2] = 1;
    S->DB[1] = -5;   // halved three times to -0.625
    S->DB[2] = 3;    // halved once to 1.5
    fitting::GN_STEP(*S);
    EXPECT_EQ(double(S->X[5]), 1.375);
    EXPECT_EQ(double(S->X[8]), -2.5);
}

TEST(GaussNewtonStep, ACodeGivenTwiceUpdatesItsSlotTwice) {
    auto S = std::make_unique<fitting::State>();
    S->NP = 2;
    S->IFIT[1] = 8;
    S->IFIT[2] = 8;
    S->X[8] = 1;
    S->AN[1][1] = 1;
    S->AN[2][2] = 1;
    S->DB[1] = 0.5;    // not halved: 1.5
    S->DB[2] = -1.0;   // limited against 1.5: halved once to -0.5, giving 1.0
    fitting::GN_STEP(*S);
    EXPECT_EQ(double(S->X[8]), 1.0);
}

// ------------------------------------------------------------ profile and final table

namespace {

std::vector<std::string> section(const std::string& report, const std::string& from, int skip,
                                 int count) {
    auto l = lines(report);
    const int n = static_cast<int>(l.size());
    for (int i = 0; i < n; ++i)
        if (l[i].find(from) != std::string::npos) {
            std::vector<std::string> out;
            for (int j = std::max(0, i + skip); j < n && static_cast<int>(out.size()) < count; ++j)
                out.push_back(l[j]);
            return out;
        }
    ADD_FAILURE() << "no " << from;
    return {};
}

}  // namespace

TEST_P(BothBuilds, ProfileEndNodesAndNoFinalTableWithoutPrintInterval) {
    const Build& b = GetParam();
    Deck d = fitdeck::base_deck(b.kebro);
    simulate_observations(b, d);
    d.TPRINT = 0;
    auto r = run(b, "profile", d);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string report = r.file(b.report);
    // 21 nodes of DZ = 0.5 over 10 cm: the rows follow the units line and an
    // empty line, and end the report.
    auto rows = section(report, "MG/KG", 2, 100);
    ASSERT_EQ(rows.size(), 21u) << report;
    EXPECT_EQ(rows[0].substr(0, 7), "    0.0");
    EXPECT_EQ(rows[20].substr(0, 7), "   10.0");
    EXPECT_EQ(report.find("PREDICTED"), std::string::npos);
    if (b.kebro) {
        // The end nodes show their neighbours' amounts at their own depths.
        EXPECT_EQ(rows[0].substr(7), rows[1].substr(7));
        EXPECT_EQ(rows[20].substr(7), rows[19].substr(7));
        EXPECT_NE(rows[1].substr(7), rows[2].substr(7));
    } else {
        // The inlet node never reacts in VELK-MIM-FIT's flow steps.
        EXPECT_EQ(rows[0], "    0.0   0.0000  0.0000   0.000    0.000    0.000    0.000");
        EXPECT_NE(rows[1].substr(7), rows[0].substr(7));
    }
    // The plot file: one row per observation, nothing else.
    EXPECT_EQ(lines(r.file(b.plot)).size(), d.obs.size());
}

TEST_P(BothBuilds, FinalRowsAtIntOfPrintTimeOverDt) {
    const Build& b = GetParam();
    Deck d = fitdeck::base_deck(b.kebro);
    // An observation at 1.025 PV falls in step INT(102.5) = 102, as does the
    // first print time 2.05 h: V/V0 = 2.05·2/4.
    d.obs.insert(d.obs.begin() + 8, {1.025, 0.0});
    simulate_observations(b, d);
    d.TPRINT = 2.05;
    d.MAXIT = 0;
    auto r = run(b, "final_rows", d);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string report = r.file(b.report);
    auto head = section(report, "    V/V0     PREDICTED    RECOVERY", -6, 11);
    ASSERT_EQ(head.size(), 11u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(head[i], "") << i;
    EXPECT_EQ(head[5], " " + std::string(72, '*'));
    // Print times 2.05, 4.1, 6.15, 8.2 h (steps 102, 205, 307, 410); the run
    // ends at step 500.
    auto rows = section(report, "    V/V0     PREDICTED    RECOVERY", 1, 5);
    ASSERT_EQ(rows.size(), b.kebro ? 5u : 4u) << report;   // KEBRO-FIT's tables follow
    if (b.kebro) {
        EXPECT_EQ(rows[4], "");
    }
    EXPECT_EQ(rows[0].substr(0, 10), "   1.02500");
    EXPECT_EQ(rows[1].substr(0, 10), "   2.05000");
    EXPECT_EQ(rows[2].substr(0, 10), "   3.07500");
    EXPECT_EQ(rows[3].substr(0, 10), "   4.10000");
    // VELK-MIM-FIT re-simulates with the fit's own tolerance: its first row
    // is the prediction at the observation of step 102.
    if (!b.kebro) {
        double pred = 0, obs_pred = 0, t = 0, c = 0;
        ASSERT_EQ(std::sscanf(rows[0].c_str(), "%*f %lf", &pred), 1);
        for (const auto& l : lines(r.file(b.plot)))
            if (std::sscanf(l.c_str(), "%lf %lf %lf", &t, &c, &obs_pred) == 3 && t == 1.025) break;
        ASSERT_EQ(t, 1.025);
        EXPECT_NEAR(pred, obs_pred, 0.00006);
        EXPECT_GT(pred, 0.05);
    }
}

TEST(KebroFinal, ProfileTablePerDataSet) {
    // Two data sets; the second starts long after the last observation, never
    // becomes current, and prints a table of zeros.
    Deck d = fitdeck::base_deck(true);
    fitdeck::DataSet late;
    late.PVSTART = 100;
    late.PVEND = 101;
    d.sets.push_back(late);
    simulate_observations(KEBRO, d);
    d.TPRINT = 1;
    d.MAXIT = 0;
    auto r = run(KEBRO, "peprof", d);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string report = r.file(KEBRO.report);
    const std::string stars = " " + std::string(72, '*');
    auto t2 = section(report, "DATA SET #    2", -4, 14 + 21);
    ASSERT_EQ(t2.size(), 14u + 21u) << report;
    const std::vector<std::string> head = {
        "",
        "",
        stars,
        "",
        "                           DATA SET #    2",
        "                      MAXIMUM ATRAZINE ADSORBED",
        "",
        stars,
        "",
        "   COLUMN  EQUIL  KINETIC  KINETIC  KINETIC  IRREV   OCCUPIED",
        "   LENGTH  PHASE  PHASE 1  PHASE 2  PHASE 3   SINK     SITES",
        "            SE      S1       S2       S3      SIR       ",
        "    CM   ----------------------MG/KG------------------",
        ""};
    for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(t2[i], head[i]) << i;
    EXPECT_EQ(t2[14], "    0.0   0.0000  0.0000   0.000    0.000    0.000    0.000");
    EXPECT_EQ(t2[34], "   10.0   0.0000  0.0000   0.000    0.000    0.000    0.000");
    // Data set 1 at the end of its pulse: sorbed amounts in every row, and
    // its table precedes the second.
    auto t1 = section(report, "DATA SET #    1", 10, 21);
    ASSERT_EQ(t1.size(), 21u);
    EXPECT_NE(t1[0], "    0.0   0.0000  0.0000   0.000    0.000    0.000    0.000");
    EXPECT_EQ(t1[20].substr(0, 7), "   10.0");
    EXPECT_LT(report.find("DATA SET #    1"), report.find("DATA SET #    2"));
    // The report ends with the second table.
    EXPECT_EQ(lines(report).back(), t2[34]);
}

TEST(VelkFinal, PrintIntervalBelowDtEndsTheTableAfterTwoRows) {
    // TPRINT = DT/2: print times 0.01, 0.02, 0.03 h fall in steps 0, 1, 1;
    // step 1 has passed when the third comes due, so no row follows.
    Deck d = fitdeck::base_deck(false);
    simulate_observations(VELK, d);
    d.TPRINT = 0.01;
    d.MAXIT = 0;
    auto r = run(VELK, "tprint_below_dt", d);
    ASSERT_EQ(r.status, 0) << r.err;
    auto rows = section(r.file(VELK.report), "    V/V0     PREDICTED    RECOVERY", 1, 10);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].substr(0, 10), "   0.00500");   // 0.01·2/4
    EXPECT_EQ(rows[1].substr(0, 10), "   0.01000");
}

TEST_P(BothBuilds, FinalRowValueRoundedBeforeEditing) {
    // V/V0 = (TNEXT·WFLX)/PVOL = 1.33998001·3/4 is 1.0049850... in double and
    // 1.0049849 in single precision: the row shows 1.00498.
    const Build& b = GetParam();
    Deck d = fitdeck::base_deck(b.kebro);
    d.sets[0].WFLX = 3;
    simulate_observations(b, d);
    d.TPRINT = 1.33998001;
    d.MAXIT = 0;
    auto r = run(b, "final_rounding", d);
    ASSERT_EQ(r.status, 0) << r.err;
    auto rows = section(r.file(b.report), "    V/V0     PREDICTED    RECOVERY", 1, 2);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].substr(0, 10), "   1.00498");
    EXPECT_EQ(rows[1].substr(0, 10), "   2.00997");   // 2.67996001·3/4
}
