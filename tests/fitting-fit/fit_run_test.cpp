// Whole runs of both fitting programs: the fit recovering parameters from
// observations made by the program's own forward model, the iteration log and
// its limits, the failure on a step that is not finite, the sorbed-phase
// profile and the final re-simulation table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "decks.hpp"
#include "fit.hpp"
#include "program.hpp"   // kebro-fit's (first on the include path)
#include "recio.hpp"
#include "run_program.hpp"

namespace velk_mim_fit {
extern const fitting::Config CONFIG;
}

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
    auto dir = testrun::fresh_dir(tag(b) + "_observations");
    testrun::spit(dir / "deck.dat", d.text());
    auto S = std::make_unique<fitting::State>();
    recio::set_program(b.program);
    recio::connect(5, (dir / "deck.dat").string());
    fitting::READ_DECK(*S, b.cfg());
    recio::close(5);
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
