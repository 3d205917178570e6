// FENDAL and GOLVIN as a user runs them: reports, plot files and console
// against hand-checked fixtures, the schedule, the interruptions, the
// stirred-tank limit and the decks beyond capacity.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "deck.hpp"
#include "run_program.hpp"

using flowdeck::Case;
using flowdeck::deck;
using flowdeck::rows;

namespace {

const char* DECK[] = {"FENDA-TAV-INPUT.DAT", "STIR-TAV-INPUT.DAT"};
const char* REPORT[] = {"FENDA-ZAV-OUTPUT.DAT", "STIR-TAV-OUTPUT.DAT"};
const char* PLOT[] = {"FENDA-TAV-PLOT.DAT", "STIR-TAV-PLOT.DAT"};
const char* PROG[] = {"fendal", "golvin"};

// A cell of 10 cm3 holding 2 g of soil in either program's terms.
Case cell(int prog) {
    Case c;
    c.vessel = prog == 0 ? std::vector<double>{2, 0.5, 20} : std::vector<double>{10, 2};
    return c;
}

testrun::Result run(int prog, const std::string& name, const std::string& text) {
    return testrun::run(std::string(PROG[prog]) + "_" + name, PROG[prog], {{DECK[prog], text}});
}

std::string fixture(const std::string& dir, const std::string& file) {
    return testrun::slurp(std::string(FIXTURE_DIR) + "/" + dir + "/" + file);
}

}  // namespace

// Two thin-disk cases (the second with two interruptions, a title past 64
// columns and no print interval) and one stirred-flow case with an
// interruption, every value of which is checked by hand: the KD split halves
// C0, nothing else moves, and VFLOW stalls for the 50 steps that start in the
// window from 0.1 to 0.2 minutes.  Then a stirred-flow case in which every
// phase moves: a Freundlich split, fast kinetics, the sink, a pulse that ends
// after one minute of flow and three interruptions, with 13 steps a print
// (0.25 minutes is a little over 12.5 steps); its rows and plot rows were
// worked out separately from the step formulas.
TEST(Programs, ReportPlotAndConsoleMatchTheHandCheckedFixtures) {
    const struct {
        int prog;
        const char* dir;
    } cases[] = {{0, "fendal-layout"}, {1, "golvin-layout"}, {1, "golvin-reacting"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        auto r = run(c.prog, std::string("fixture_") + c.dir, fixture(c.dir, DECK[c.prog]));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.file(REPORT[c.prog]), testrun::crlf(fixture(c.dir, "report.txt")));
        EXPECT_EQ(r.file(PLOT[c.prog]), testrun::crlf(fixture(c.dir, "plot.txt")));
        EXPECT_EQ(r.out, testrun::crlf(fixture(c.dir, "console.txt")));
    }
}

TEST(Programs, PrintIntervalChoosesTheStep) {
    const struct {
        double TPRINT;
        const char* echoed;
        int rows;
    } cases[] = {
        {0.2, "0.02000", 5},    // ten steps of 0.02 per print
        {0.1, "0.00200", 10},   // fifty steps of 0.002 per print
        // A tenth of the print interval equal to the large step keeps it;
        // one just below takes the small step (100 of them per print).
        {0.19999999552965164, "0.02000", 5},
        {0.1999999955296516, "0.00200", 5},
    };
    for (int prog = 0; prog < 2; ++prog)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(PROG[prog]) + " TPRINT " + std::to_string(c.TPRINT));
            Case k = cell(prog);
            k.TTOTAL = 1;
            k.TPRINT = c.TPRINT;
            auto r = run(prog, "step" + std::to_string(&c - cases), deck("STEP", {k}));
            ASSERT_EQ(r.status, 0) << r.err;
            const std::string rep = r.file(REPORT[prog]);
            EXPECT_NE(rep.find("INCERMENTAL TIME STEP,MINUTES      (DT)   =   " + std::string(c.echoed)),
                      std::string::npos);
            const auto rs = rows(rep);
            ASSERT_EQ(static_cast<int>(rs.size()), c.rows);
            for (int i = 0; i < c.rows; ++i) EXPECT_NEAR(rs[i].T, (i + 1) * c.TPRINT, 1e-6);
        }
}

TEST(Programs, InterruptionsLengthenTheRun) {
    Case k = cell(0);
    k.TTOTAL = 60;
    k.TPRINT = 5;
    k.QFLOW = 1;
    k.stops = {{10, 5}, {30, 10}};
    auto r = run(0, "lengthened", deck("LENGTHENED", {k}));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string rep = r.file(REPORT[0]);
    EXPECT_NE(rep.find("TOTAL SIMULATION TIME,MINUTES  (TTOTAL)   =  60.00000"), std::string::npos);
    const auto rs = rows(rep);
    ASSERT_EQ(rs.size(), 15u);   // 75 minutes of elapsed time
    EXPECT_EQ(rs.back().T, 75);
    // The flow stood still for 15 of them: minutes 10-15 and 35-45.
    EXPECT_NEAR(rs.back().V, 60, 0.03);
    EXPECT_NEAR(rs[2].V, 10, 0.03);   // T = 15
    EXPECT_NEAR(rs[6].V, 30, 0.03);   // T = 35
    EXPECT_NEAR(rs[8].V, 30, 0.03);   // T = 45
}

TEST(Programs, WithoutInterruptionsFlowVolumeIsTimeTimesFlowRate) {
    for (int prog = 0; prog < 2; ++prog) {
        SCOPED_TRACE(PROG[prog]);
        Case k = cell(prog);
        k.QFLOW = 1.5;
        k.TTOTAL = 4;
        k.TPRINT = 0.4;
        auto r = run(prog, "vflow", deck("VFLOW", {k}));
        ASSERT_EQ(r.status, 0) << r.err;
        const auto rs = rows(r.file(REPORT[prog]));
        ASSERT_EQ(rs.size(), 10u);
        for (const auto& row : rs) EXPECT_NEAR(row.V, row.T * 1.5, 0.0005 + 0.005 * 1.5);
        EXPECT_EQ(rs.back().V, 6);
    }
}

TEST(Programs, DeckWithoutCasesWritesHeaderAndClosingOnly) {
    for (int prog = 0; prog < 2; ++prog) {
        SCOPED_TRACE(PROG[prog]);
        auto r = run(prog, "nocase", deck("NO CASES AT ALL", {}, 0));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.file(PLOT[prog]), testrun::crlf("        0   0   0   0   0\n"));
        std::string title = "NO CASES AT ALL";
        title.resize(64, ' ');
        EXPECT_EQ(r.file(REPORT[prog]), testrun::crlf(title + "\n"));
        const std::string tail =
            "\n ------Requested Simulations Completed--------------\n\n"
            " ------   TAV TERMINATED SUCCESSFULY -------\n\n"
            " ------   THANK YOU FOR USING TAV  ---------\n";
        const std::string head = "  \n   -------- INPUT   PARAMETERS  SECTION  --------\n  \n";
        const std::string out = r.out;
        ASSERT_GE(out.size(), tail.size());
        EXPECT_EQ(out.substr(out.size() - testrun::crlf(head + tail).size()), testrun::crlf(head + tail));
    }
}

TEST(Programs, RunShorterThanOnePrintWritesNoRows) {
    Case k = cell(1);
    k.TTOTAL = 0.05;
    k.TPRINT = 1;
    k.stops = {{0.01, 0.02}};
    auto r = run(1, "noloop", deck("NO LOOP", {k}));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string rep = r.file(REPORT[1]);
    EXPECT_NE(rep.find("SIMULATION RESULTS"), std::string::npos);
    EXPECT_TRUE(rows(rep).empty());
    EXPECT_NE(rep.find("SIMULATION COMPELTED FOR CASE     1"), std::string::npos);
    EXPECT_EQ(r.file(PLOT[1]), testrun::crlf("        1   1   1   1   1\n"));
}

// No reactions: the cell is a stirred tank.  During the pulse C follows
// CS·(1 − e^(−QFLOW·t/VOLUME)) within one explicit step's change; the balance
// credits the effluent with the mixed concentration, so it starts a little
// above 100 and returns to 100 once the cell has flushed.
TEST(Programs, WithoutReactionsTheCellIsAStirredTank) {
    Case k = cell(1);
    k.vessel = {10, 1};   // VOLUME 10 cm3, MASS 1 g
    k.QFLOW = 1;
    k.CS = 10;
    k.CA = 0;
    k.TPULSE = 30;
    k.TTOTAL = 200;
    k.TPRINT = 1;
    auto r = run(1, "stirred", deck("STIRRED TANK", {k}));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rs = rows(r.file(REPORT[1]));
    ASSERT_EQ(rs.size(), 200u);
    const double step_error = 10 * (1.0 * 0.02 / 10);   // CS·QFLOW·DT/VOLUME
    for (const auto& row : rs) {
        if (row.T > 29) break;
        EXPECT_NEAR(row.C, 10 * (1 - std::exp(-1.0 * row.T / 10)), step_error) << "T " << row.T;
    }
    EXPECT_GT(rs.front().MB, 100.1);
    for (const auto& row : rs) EXPECT_GE(row.MB, 100) << "T " << row.T;
    EXPECT_EQ(rs.back().C, 0);
    EXPECT_EQ(rs.back().MB, 100);
    EXPECT_NEAR(rs[100].MB, 100, 0.001);   // T = 101: seven residence times after the pulse
}

TEST(Programs, DecksBeyondCapacityStopWithADiagnostic) {
    Case six = cell(0);
    six.stops = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}};
    Case tiny = cell(0);
    tiny.TPRINT = 0.0005;   // below half of the 0.002 step
    const struct {
        const char* name;
        Case c;
        const char* what;
    } cases[] = {
        {"six_stops", six, "more than 5 flow interruptions (NS)"},
        {"tiny_print", tiny, "print interval below half a time step (NPRINT below 1)"},
    };
    for (int prog = 0; prog < 2; ++prog)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(PROG[prog]) + " " + c.name);
            Case k = c.c;
            if (prog == 1) k.vessel = {10, 2};
            auto r = run(prog, c.name, deck("BEYOND", {k}));
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, std::string(PROG[prog]) + ": deck beyond capacity: " + c.what + "\n");
        }
}

TEST(Programs, FiveInterruptionsAllStopTheFlow) {
    Case k = cell(1);
    k.QFLOW = 1;
    k.TTOTAL = 20;
    k.TPRINT = 1;
    // Elapsed-time windows [2,3], [5,7], [8,8.5], [10.5,11.5], [13.5,15].
    k.stops = {{2, 1}, {4, 2}, {5, 0.5}, {7, 1}, {9, 1.5}};
    auto r = run(1, "five", deck("FIVE", {k}));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string rep = r.file(REPORT[1]);
    EXPECT_NE(rep.find("FLOW INTERRUPTION NUMBER =  5"), std::string::npos);
    const auto rs = rows(rep);
    ASSERT_EQ(rs.size(), 26u);   // 20 minutes of flow and 6 of interruptions
    const double flow_at[] = {1, 2, 2, 3, 4, 4, 4, 5, 5.5, 6.5, 7, 7.5, 8.5, 9, 9, 10, 11};
    for (int i = 0; i < 17; ++i) EXPECT_NEAR(rs[i].V, flow_at[i], 0.03) << "T " << rs[i].T;
    EXPECT_NEAR(rs.back().V, 20, 0.03);
}

TEST(Programs, MissingDeckIsCreatedAndEndsAtItsFirstRead) {
    for (int prog = 0; prog < 2; ++prog) {
        auto dir = testrun::fresh_dir(std::string(PROG[prog]) + "_nodeck");
        auto r = testrun::run_in(dir, PROG[prog]);
        EXPECT_EQ(r.status, 24);
        EXPECT_TRUE(r.has(DECK[prog]));
        EXPECT_NE(r.err.find("end-of-file during read, unit 5"), std::string::npos) << r.err;
    }
}

// A zero volume makes every concentration undefined: the re-partition gives
// up after its cycle limit each step and the run still ends normally.
TEST(Programs, ZeroVolumeRunsToTheEnd) {
    Case k = cell(1);
    k.vessel = {0, 2};
    k.CI = 5;
    k.KD = 1;
    k.NEQ = 0.7;
    k.TTOTAL = 0.4;
    k.TPRINT = 0.2;
    auto r = run(1, "zero_volume", deck("ZERO VOLUME", {k}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(rows(r.file(REPORT[1])).size(), 2u);
    EXPECT_NE(r.out.find("THANK YOU FOR USING TAV"), std::string::npos);
}
