// MIRTAS: the batch time step, its step size and observation records driven
// directly, and whole runs of the program on short decks.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "mirtas.hpp"
#include "run_program.hpp"

using mirtas::st;
using testrun::crlf;

namespace {

constexpr double DT_LARGE = 0.019999999552965164;
constexpr double DT_SMALL = 0.0019999999552965165;

// ------------------------------------------------------------ deck building

std::string label(const std::string& text, const std::string& value, std::size_t width) {
    std::string s = text;
    s.resize(50, ' ');
    return s + std::string(width > value.size() ? width - value.size() : 0, ' ') + value;
}

// One case: TH, ROU, CS, S, CAP, K1, K2, KS, TPRINT, TTOTAL as deck texts.
struct Case {
    std::string title;
    std::vector<std::string> v;
};

std::string deck(int ncase, int nobs, const std::vector<int>& tobs, const std::vector<Case>& cases) {
    std::ostringstream d;
    d << "BATCH TEST DECK\n";
    d << label("NUMBER OF CASES", std::to_string(ncase), 3) << "\n";
    d << label("NUMBER OF OBSERVATION TIMES", std::to_string(nobs), 3) << "\n";
    d << "OBSERVATION TIMES\n";
    std::string times = "TIMES, HR ";
    for (int t : tobs) {
        std::string f = std::to_string(t);
        times += std::string(4 - f.size(), ' ') + f + "   ";
    }
    d << times << "\n";
    for (const Case& c : cases) {
        d << c.title << "\n";
        for (const std::string& v : c.v) d << label("VALUE", v, 10) << "\n";
    }
    return d.str();
}

testrun::Result run(const std::string& name, const std::string& text) {
    return testrun::run(name, "mirtas", {{"LANGMUIR-BATCH-INPUT.DAT", text}});
}

// Lines of a CR LF text, without their line ends.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t p = 0;
    while (p < text.size()) {
        std::size_t e = text.find("\r\n", p);
        if (e == std::string::npos) e = text.size();
        out.push_back(text.substr(p, e - p));
        p = e + 2;
    }
    return out;
}

// The result rows of a report: the lines laid out as " F8.2 F12.4 F12.4 3F11.4".
std::vector<std::string> rows(const std::string& report) {
    std::vector<std::string> out;
    for (const std::string& l : lines(report))
        if (l.size() == 67 && l[0] == ' ' && l.find('.') == 6) out.push_back(l);
    return out;
}

// ------------------------------------------------------------ state setup

// A case set up as the program does after reading it.
void set_case(double TH, double ROU, double CS, double S, double CAP, double K1, double K2,
              double KS, double TPRINT, double TTOTAL) {
    st.TH = TH;
    st.ROU = ROU;
    st.CS = CS;
    st.S = S;
    st.R.CAP = CAP;
    st.R.K1 = K1;
    st.R.K2 = K2;
    st.R.KS = KS;
    st.TPRINT = TPRINT;
    st.TTOTAL = TTOTAL;
    st.T = 0;
    st.IOBS = 1;
    mirtas::init_case();
}

class Batch : public ::testing::Test {
protected:
    void SetUp() override {
        st = mirtas::State{};
        st.ICASE = 1;
    }
};

}  // namespace

// ------------------------------------------------------------ step size

TEST_F(Batch, StepSizeAndStepsPerPrint) {
    struct {
        double TPRINT;
        double DT;
        int NPRINT;
    } const cases[] = {
        {0.2, DT_LARGE, 10},
        {0.1, DT_SMALL, 50},
        {1.0, DT_LARGE, 50},
        {10 * DT_LARGE, DT_LARGE, 10},   // exactly ten large steps keeps the large step
        {0.19, DT_SMALL, 95},
        {0.001, DT_SMALL, 1},            // half a small step still rounds up to one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.TPRINT);
        set_case(0.4, 1.25, 10, 0, 50, 0.05, 0.1, 0.01, c.TPRINT, 2.0);
        EXPECT_EQ(st.DT, c.DT);
        EXPECT_EQ(st.NPRINT, c.NPRINT);
    }
    EXPECT_EQ(DT_SMALL, DT_LARGE / 10);
    EXPECT_EQ(10 * DT_LARGE / 10, DT_LARGE);
}

TEST_F(Batch, PrintCountIsTotalStepsOverStepsPerPrint) {
    set_case(0.4, 1.25, 10, 0, 50, 0.05, 0.1, 0.01, 0.2, 1.0);   // 50 steps, 10 a print
    EXPECT_EQ(st.NTOTAL, 50);
    EXPECT_EQ(st.NLOOP, 5);
    set_case(0.4, 1.25, 10, 0, 50, 0.05, 0.1, 0.01, 0.5, 0.1);   // shorter than one print
    EXPECT_EQ(st.NLOOP, 0);
    set_case(0.4, 1.25, 10, 0, 50, 0.05, 0.1, 0.01, 0.5, -3.0);  // negative total runs nothing
    EXPECT_LE(st.NLOOP, 0);
}

TEST_F(Batch, SummedTimeOfOnePrintStaysBelowThePrintedTime) {
    set_case(0.4, 1.25, 10, 0, 50, 0.05, 0.1, 0.01, 1.0, 1.0);
    for (int n = 1; n <= st.NPRINT; ++n) mirtas::step();
    EXPECT_LT(st.T, 1.0);
    EXPECT_GT(st.T, 1.0 - 1e-6);
}

// ------------------------------------------------------------ observations

// Step number at which each observation time is recorded.
std::vector<int> recorded_at(const std::vector<int>& tobs, int steps) {
    st = mirtas::State{};
    st.ICASE = 1;
    st.NOBS = static_cast<int>(tobs.size());
    for (int j = 1; j <= st.NOBS; ++j) st.TOBS[j] = tobs[j - 1];
    set_case(0.4, 1.25, 10, 0, 50, 0.05, 0.1, 0.01, 1.0, 10.0);
    std::vector<int> at;
    for (int n = 1; n <= steps; ++n) {
        int before = st.IOBS;
        mirtas::step();
        if (st.IOBS != before) {
            EXPECT_EQ(st.CREC[before], st.C);
            EXPECT_EQ(st.SREC[before], st.ST);
            EXPECT_EQ(st.ST, st.S1 + st.S2 + st.SIR);
            at.push_back(n);
        }
    }
    return at;
}

TEST_F(Batch, ObservationTimesAreRecordedOnePerStep) {
    struct {
        std::vector<int> tobs;
        std::vector<int> at;
    } const cases[] = {
        {{0}, {1}},                 // time 0: at the end of the first step
        {{1}, {50}},                // 50 large steps sum to just below 1 h
        {{1, 1}, {50, 51}},         // the same step twice: two consecutive steps
        {{2, 1}, {100, 101}},       // a time below the previous: the step after it
        {{0, 1, 2}, {1, 50, 100}},
        {{3}, {}},                  // beyond the last step: never reached
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.tobs));
        EXPECT_EQ(recorded_at(c.tobs, 120), c.at);
    }
}

// ------------------------------------------------------------ the batch step

// The irreversible sink grows by one increment a step, formed from C alone.
TEST_F(Batch, SinkTakesOneIncrementPerStep) {
    set_case(0.4, 1.25, 10, 2, 50, 0.05, 0.1, 0.3, 0.2, 1.0);
    mirtas::step();
    EXPECT_EQ(st.SIR, ((DT_LARGE * 0.3) * (0.4 / 1.25)) * 10.0);

    // Without site exchange, C decays as CS·(1 − DT·KS)^n.  A second increment
    // in a step would make it (1 − 2·DT·KS)^n.
    set_case(0.3, 1.5, 8, 0, 20, 0, 0, 0.5, 1.0, 1.0);
    for (int n = 1; n <= 50; ++n) mirtas::step();
    EXPECT_NEAR(st.C, 8 * std::pow(1 - DT_LARGE * 0.5, 50.0), 1e-9);
}

// Filled sites far above C: the sink never shrinks.
TEST_F(Batch, SinkNeverShrinksWhenFilledSitesExceedTheConcentration) {
    set_case(0.4, 1.25, 1, 40, 50, 0.5, 0.01, 0.2, 0.2, 5.0);
    double last = st.SIR;
    for (int n = 1; n <= 250; ++n) {
        mirtas::step();
        ASSERT_GE(st.C, 0.0) << "step " << n;
        ASSERT_GT(st.SIR, last) << "step " << n;
        last = st.SIR;
    }
}

// The initially sorbed amount is part of the batch, not taken from the solution.
TEST_F(Batch, InitiallySorbedAmountBelongsToTheBatch) {
    set_case(0.4, 1.25, 10, 5, 50, 0, 0, 0, 0.2, 1.0);
    EXPECT_EQ(st.TOTINI, 0.4 * 10 + 1.25 * 5);
    for (int n = 1; n <= 50; ++n) mirtas::step();
    EXPECT_EQ(st.C, 10.0);
    EXPECT_EQ(st.S1, 5.0);
    EXPECT_EQ(st.ST, 5.0);
}

// With sorption, desorption and the sink all at work the balance holds.
TEST_F(Batch, BalanceStaysAtOneHundredPercent) {
    // Sites filled beyond their equilibrium share give solute back.
    set_case(0.35, 1.4, 8, 28, 30, 0.4, 0.3, 0.05, 0.5, 5.0);
    for (int n = 1; n <= st.NTOTAL; ++n) mirtas::step();
    double MB = (st.TH * st.C + (st.S1 + st.S2 + st.SIR) * st.ROU) * 100 / st.TOTINI;
    EXPECT_NEAR(MB, 100.0, 1e-10);
    EXPECT_LT(st.S1, 28.0);
    EXPECT_GT(st.C, 8.0);
    EXPECT_GT(st.SIR, 0.0);
}

// ------------------------------------------------------------ whole runs

// Three cases, three observation times; checked line by line by hand.
TEST(MirtasRun, ThreeCaseDeckGivesReportConsoleAndBothPlotFiles) {
    auto fx = [](const std::string& n) { return testrun::slurp(std::string(FIXTURE_DIR) + "/" + n); };
    auto r = run("three_cases", fx("three-cases.deck"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.file("LANGMUIR-BATCH-OUTPUT.DAT"), fx("three-cases.report"));
    EXPECT_EQ(r.out, fx("three-cases.console"));
    EXPECT_EQ(r.file("LANGMUIR-PLOT.DAT"), fx("three-cases.plot"));
    EXPECT_EQ(r.file("LANGMUIR-PLOT2.DAT"), fx("three-cases.plot2"));
    // The deck is read, never written.
    EXPECT_EQ(r.file("LANGMUIR-BATCH-INPUT.DAT"), fx("three-cases.deck"));
}

const Case SHORT{"SHORT CASE", {"0.4", "1.25", "10.", "2.", "50.", "0.05", "0.1", "0.01", "0.5", "1."}};

TEST(MirtasRun, InitiallySorbedSoilWithoutExchangeKeepsItsSolution) {
    Case still{"NO EXCHANGE", {"0.4", "1.25", "10.", "5.", "50.", "0.", "0.", "0.", "0.5", "1."}};
    auto r = run("sorbed_still", deck(1, 0, {}, {still}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(rows(r.file("LANGMUIR-BATCH-OUTPUT.DAT")),
              (std::vector<std::string>{
                  "     0.50     10.0000       5.0000    45.0000     0.0000   100.0000",
                  "     1.00     10.0000       5.0000    45.0000     0.0000   100.0000"}));
}

TEST(MirtasRun, OneCaseWritesOnlyTheNullHeaderToTheObservationPlot) {
    auto r = run("one_case", deck(1, 2, {0, 1}, {SHORT}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.file("LANGMUIR-PLOT2.DAT"), crlf("        0   0\n"));
    EXPECT_EQ(r.file("LANGMUIR-PLOT.DAT"),
              crlf("        1   1   1   1\n"
                   "   1.00     0.500     3.327     4.135\n"
                   "   1.00     1.000     1.460     4.733\n"));
}

TEST(MirtasRun, NoCaseRunsWithoutCases) {
    auto r = run("no_case", deck(0, 1, {1}, {}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.file("LANGMUIR-PLOT2.DAT"), crlf("        0   0\n"));
    EXPECT_EQ(r.file("LANGMUIR-PLOT.DAT"), crlf("        0   0   0   0\n"));
    const std::string tail = crlf(
        "\n"
        " ------Requested Simulations Completed--------------\n"
        "\n"
        " ------   KOLDAR Program Terminated Successfully -----\n"
        "\n"
        " ------   THANK YOU FOR USING KOLDAR ---------\n");
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    EXPECT_EQ(r.out.find("Initial Conditions"), std::string::npos);
}

TEST(MirtasRun, NoObservationTimes) {
    auto r = run("no_obs", deck(2, 0, {}, {SHORT, SHORT}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.file("LANGMUIR-PLOT2.DAT"),
              crlf("        0\n"
                   "  10.00\n"
                   "  10.00\n"));
    auto rep = lines(r.file("LANGMUIR-BATCH-OUTPUT.DAT"));
    // The deck head echo: counts, second title, then an empty line of times.
    ASSERT_GT(rep.size(), 24u);
    EXPECT_EQ(rep[20], "        2   0");
    EXPECT_EQ(rep[21].substr(0, 17), "OBSERVATION TIMES");
    EXPECT_EQ(rep[22], "");
    EXPECT_EQ(rep[23].substr(0, 10), "SHORT CASE");
}

TEST(MirtasRun, TenObservationTimesTakeTwoLinesPerCase) {
    auto r = run("ten_obs", deck(2, 10, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {SHORT, SHORT}));
    ASSERT_EQ(r.status, 0) << r.err;
    auto p = lines(r.file("LANGMUIR-PLOT2.DAT"));
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(p[0], "     " + [] {
        std::string s;
        for (int i = 0; i < 21; ++i) s += "  10";
        return s;
    }());
    // 13 values on the first line (CS and six pairs), 8 on the second, whose
    // first value, CREC(7), goes under F7.2.
    EXPECT_EQ(p[1].size(), 7u + 12 * 10);
    EXPECT_EQ(p[2].size(), 7u + 7 * 10);
    EXPECT_EQ(p[1].substr(0, 7), "  10.00");
    EXPECT_EQ(p[2].substr(0, 7), "   7.19");
    EXPECT_EQ(p[2].substr(p[2].size() - 20), "     1.460     4.733");
    EXPECT_EQ(p[3], p[1]);
    EXPECT_EQ(p[4], p[2]);
    auto rep = lines(r.file("LANGMUIR-BATCH-OUTPUT.DAT"));
    EXPECT_EQ(rep[22], "             0      0      0      0      0      0      0      0      0      1");
}

TEST(MirtasRun, ObservationNotReachedKeepsTheEarlierCasesRecord) {
    Case shorter = SHORT;
    shorter.v[9] = "0.5";   // stops before the time of 1 h
    shorter.v[2] = "4.";
    auto r = run("not_reached", deck(2, 1, {1}, {SHORT, shorter}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.file("LANGMUIR-PLOT2.DAT"),
              crlf("        1   1   1\n"
                   "  10.00     1.460     4.733\n"
                   "   4.00     1.460     4.733\n"));
    // In the first case, never reached: zero.
    auto r2 = run("not_reached_first", deck(2, 1, {1}, {shorter, SHORT}));
    ASSERT_EQ(r2.status, 0) << r2.err;
    EXPECT_EQ(lines(r2.file("LANGMUIR-PLOT2.DAT"))[1], "   4.00     0.000     0.000");
}

TEST(MirtasRun, EmptySolutionRunsOnWithAnUndefinedBalance) {
    Case empty{"NOTHING IN SOLUTION", {"0.4", "1.25", "0.", "0.", "50.", "0.05", "0.1", "0.01", "0.5", "0.5"}};
    auto r = run("empty_solution", deck(1, 0, {}, {empty}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(rows(r.file("LANGMUIR-BATCH-OUTPUT.DAT")),
              (std::vector<std::string>{
                  "     0.50      0.0000       0.0000    50.0000     0.0000        NaN"}));
}

// ------------------------------------------------------------ failures

TEST(MirtasRun, DeckBeyondCapacity) {
    Case tiny = SHORT;
    tiny.v[8] = "0.0009";   // below half a small step: no step per print
    Case negative = SHORT;
    negative.v[8] = "-1.";
    Case endless = SHORT;
    endless.v[9] = "1.E12";  // more steps than a 32-bit count holds
    struct {
        const char* name;
        std::string deck;
        std::string what;
    } const cases[] = {
        {"cap_nobs", deck(2, 11, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {SHORT, SHORT}), "NOBS = 11"},
        {"cap_nprint", deck(2, 1, {1}, {SHORT, tiny}), "NPRINT below 1"},
        {"cap_negative", deck(1, 1, {1}, {negative}), "NPRINT below 1"},
        {"cap_ntotal", deck(1, 1, {1}, {endless}), "NTOTAL beyond 32 bits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = run(c.name, c.deck);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind("mirtas: deck beyond capacity: " + c.what, 0), 0u) << r.err;
        ASSERT_FALSE(r.err.empty());
        EXPECT_EQ(r.err.back(), '\n');
        // What was written before stays.
        EXPECT_NE(r.file("LANGMUIR-BATCH-OUTPUT.DAT").find("Langmuir Kinetics - Batch"),
                  std::string::npos);
    }
    // The first case ran whole before the second was refused.
    auto r = run("cap_second_case", deck(2, 1, {1}, {SHORT, tiny}));
    EXPECT_EQ(rows(r.file("LANGMUIR-BATCH-OUTPUT.DAT")).size(), 2u);
    EXPECT_NE(r.file("LANGMUIR-BATCH-OUTPUT.DAT").find("(TPRINT)  =   0.00090"), std::string::npos);
}

TEST(MirtasRun, EndOfDeckInsideACaseKeepsTheReport) {
    std::string d = deck(2, 1, {1}, {SHORT, SHORT});
    d.resize(d.rfind("VALUE"));   // drop the last line (TTOTAL of case 2)
    d.resize(d.rfind('\n') + 1);
    auto r = run("end_of_deck", d);
    EXPECT_EQ(r.status, 24);
    EXPECT_NE(r.err.find("mirtas: severe (24): end-of-file during read, unit 5, file "),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("LANGMUIR-BATCH-INPUT.DAT"), std::string::npos);
    EXPECT_EQ(rows(r.file("LANGMUIR-BATCH-OUTPUT.DAT")).size(), 2u);
}
