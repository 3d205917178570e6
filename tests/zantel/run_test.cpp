// Whole runs of the zantel program on small decks: report, console and plot
// file byte for byte, the pulse switch, the print layout and the capacities.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "deck.hpp"
#include "run_program.hpp"

namespace {

using testrun::crlf;
using zdeck::Deck;
using zdeck::Layer;

constexpr const char* INPUT = "ZANTEL-INPUT.DAT";
constexpr const char* REPORT = "ZANTEL-OUTPUT.DAT";
constexpr const char* PLOT = "ZANTEL-PLOT.DAT";

testrun::Result run(const std::string& name, const Deck& d) {
    return testrun::run(name, "zantel", {{INPUT, d.text()}});
}

bool has(const std::string& text, const std::string& lines) {
    return text.find(crlf(lines)) != std::string::npos;
}

// The mass-balance percentages of every print, in order.
std::vector<double> balances(const std::string& report) {
    std::vector<double> mb;
    const std::string label = "MASS BALANCE (CALC. OUPUT/INPUT)       (%) = ";
    for (auto p = report.find(label); p != std::string::npos; p = report.find(label, p + 1))
        mb.push_back(std::atof(report.substr(p + label.size(), 10).c_str()));
    return mb;
}

// Two layers, the second without exchange capacity, the input at the initial
// concentration, final DX = 1/32 cm: every printed value is worked out by hand
// in the fixture (profile every centimetre, 3.5 cm deep so the last node is not
// a printed one; balance 100 %).
TEST(ZantelRun, SteadyTwoLayerProfileMatchesFixture) {
    auto r = testrun::run("steady", "zantel",
                          {{INPUT, testrun::slurp(FIXTURE_DIR "/steady.dat")}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.file(REPORT), crlf(testrun::slurp(FIXTURE_DIR "/steady.report")));
    EXPECT_EQ(r.out, crlf(testrun::slurp(FIXTURE_DIR "/steady.console")));
    EXPECT_EQ(r.file(PLOT), crlf(testrun::slurp(FIXTURE_DIR "/steady.plot")));
}

TEST(ZantelRun, TitleLineIsTheFirstSixtyFourColumns) {
    const std::string longer(64, 'T');
    const struct {
        std::string name, title, line;
    } cases[] = {
        {"title_short", "SHORT", "SHORT" + std::string(59, ' ')},
        {"title_long", longer + "LOST BEYOND 64", longer},
        {"title_blank", "", std::string(64, ' ')},
    };
    for (const auto& c : cases) {
        Deck d;
        d.title = c.title;
        auto r = run(c.name, d);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.file(REPORT).substr(0, 66), c.line + "\r\n") << c.name;
    }
}

// STEPCTL on V = 1, D = 0.25, DT = 1, DX = 1 ends at DT = 0.125, DX = 0.25;
// the run uses one thirty-second of each.
TEST(ZantelRun, EchoShowsTheDeckStepsAndTheIncrementsTheRefinedOnes) {
    Deck d;
    d.DT = 1;
    d.DX = 1;
    d.layers = {{0.5, 0.5, 1.2, 0.25, 0.02, 3}};
    auto r = run("increments", d);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string rep = r.file(REPORT);
    const std::string echoed =
        "     9. INITIAL TIME STEP, DAYS,           (DT) =     1.00000\n"
        "    10. INITIAL INCREMENT DEPTH STEP,  CM  (DX) =     1.00000\n";
    EXPECT_TRUE(has(rep, echoed));
    EXPECT_TRUE(has(r.out, echoed));
    EXPECT_TRUE(has(rep,
                    "    THE INCREMENTS USED WERE:\n\n"
                    "     1. SIMULATION DEPTH INTERVAL, CM   (DX) =     0.00781\n"
                    "     2. INCREMENTAL TIME STEP, DAYS,    (DT) =    0.003906\n\n\n\n"));
    // The console copy of the echo stops at the thickness heading.
    EXPECT_TRUE(has(r.out, "    13. SOIL LAYER THICKNESS, CM     (L):\n  TIME (DAY) =  0.250"));
    EXPECT_EQ(r.out.find("THE INCREMENTS"), std::string::npos);
}

// 16 steps of DT = 1/64 day; ion 1 delivered per step CS·WFLX·DT·CT.
TEST(ZantelRun, InputSwitchesToTheAfterPulseConcentrationOnceTheStepEndPassesTPULSE) {
    const struct {
        const char* name;
        double TPULSE;
        const char* input;
    } cases[] = {
        {"pulse_whole_run", 0.25, "0.00500"},   // TPULSE = TTOTAL: CS throughout
        {"pulse_longer", 5, "0.00500"},
        {"pulse_below_dt", 0.01, "0.00250"},    // CA from the first step on
        {"pulse_half", 0.125, "0.00375"},       // 8 steps at CS, 8 at CA
    };
    for (const auto& c : cases) {
        Deck d;
        d.CI = 0;
        d.CS = 1;
        d.CA = 0.5;
        d.TTOTAL = 0.25;
        d.TPRINT = 0.25;
        d.TPULSE = c.TPULSE;
        auto r = run(c.name, d);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(has(r.file(REPORT), std::string("       TOTAL INPUT OF ION 1                 (MEQ) =     ") +
                                            c.input + "\n"))
            << c.name;
    }
}

// A print at 100 days: the effluent line's F6.3 overflows, the plot row does
// not.  NZ = 32 at DX = 1/32: the last node is a printed one.
TEST(ZantelRun, HundredDaysOverflowTheEffluentTimeButNotThePlot) {
    Deck d;
    d.WFLX = 0.01;
    d.CI = d.CS = d.CA = 0.5;
    d.DT = 25;
    d.DX = 1;
    d.TPRINT = 100;
    d.TTOTAL = 100;
    d.layers = {{1, 0.5, 1.2, 0.1, 0.01, 1}};
    auto r = run("hundred_days", d);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string line =
        "  TIME (DAY) = ******  V/V0 =  2.000  EFFELUENT C1(REL) = 0.5000  EFFELUENT C2(REL) = 0.5000\n\n";
    EXPECT_TRUE(has(r.file(REPORT), line));
    EXPECT_TRUE(has(r.out, line));
    EXPECT_EQ(r.file(PLOT), crlf("        TIME             VV0             C1             C2\n"
                                 "      100.00000         2.000000         0.500000         0.500000\n"));
    // K12 = 1: the exchanger holds CEC·ROU·C1 per volume.
    EXPECT_TRUE(has(r.out,
                    "   0.00       0.5000       0.2500       0.0060        0.2500\n"
                    "   1.00       0.5000       0.2500       0.0060        0.2500\n\n\n"));
}

// A middle layer one interval thick lies between two printed nodes: the node
// at 2 cm belongs to layer 3 (RTH 0.25), not to layer 2 (RTH 0.3).
TEST(ZantelRun, StridedProfileFindsTheLayerOfEachPrintedNode) {
    Deck d;
    d.CI = d.CS = d.CA = 0.4;
    d.TTOTAL = d.TPRINT = 0.25;
    d.layers = {{1, 0.5, 1.2, 1, 0, 2}, {0.03125, 0.3, 1.2, 1, 0, 2}, {1, 0.25, 1.2, 1, 0, 2}};
    auto r = run("thin_layer", d);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(r.file(REPORT),
                    "   0.00       0.4000       0.2000       0.0000        0.3000\n"
                    "   1.00       0.4000       0.2000       0.0000        0.3000\n"
                    "   2.00       0.4000       0.1000       0.0000        0.1500\n\n\n"));
}

// A pulse of ion 1 through an exchanging profile: the balance of effluent,
// solution and exchanger against input and initial content stays near 100 %
// (a single Picard pass on a curved isotherm leaves a few per cent early on).
TEST(ZantelRun, PulseThroughOneOrTwoLayersKeepsTheSaltBalance) {
    const struct {
        const char* name;
        std::vector<Layer> layers;
        int IT;
        double tol;
    } cases[] = {
        {"balance_one_layer", {{3, 0.5, 1.2, 1, 0.005, 2.5}}, 2, 1},
        {"balance_two_layers", {{1.5, 0.5, 1.2, 1, 0.005, 2.5}, {1.5, 0.4, 1.5, 0.8, 0.003, 1}}, 3, 0.5},
        {"balance_one_pass", {{1.5, 0.5, 1.2, 1, 0.005, 0.4}, {1.5, 0.4, 1.5, 0.8, 0, 1}}, 1, 5},
    };
    for (const auto& c : cases) {
        Deck d;
        d.CI = 0.1;
        d.CS = 1;
        d.CA = 0;
        d.TPULSE = 1;
        d.TPRINT = 1;
        d.TTOTAL = 4;
        d.IT = c.IT;
        d.layers = c.layers;
        auto r = run(c.name, d);
        ASSERT_EQ(r.status, 0) << r.err;
        auto mb = balances(r.file(REPORT));
        ASSERT_EQ(mb.size(), 4u) << c.name;
        for (double m : mb) EXPECT_NEAR(m, 100, c.tol) << c.name;
    }
}

TEST(ZantelRun, DeckBeyondCapacityIsRefused) {
    const struct {
        const char* name;
        void (*change)(Deck&);
        const char* what;
    } cases[] = {
        {"cap_no_layer", [](Deck& d) { d.NX = 0; }, "number of soil layers (NX) outside 1 to 10"},
        {"cap_eleven_layers",
         [](Deck& d) { d.layers.assign(11, Layer{1, 0.5, 1.2, 1, 0.02, 3}); },
         "number of soil layers (NX) outside 1 to 10"},
        {"cap_no_flux", [](Deck& d) { d.WFLX = 0; },
         "water flux, moisture content or dispersion of layer 1 not positive"},
        {"cap_no_dispersion", [](Deck& d) { d.layers[0].RD = 0; },
         "water flux, moisture content or dispersion of layer 1 not positive"},
        {"cap_coarse_dx",
         [](Deck& d) {
             d.DX = 128;
             d.layers[0] = {512, 0.5, 1.2, 200, 0.02, 3};
         },
         "final depth increment (DX) above 2 cm"},
        {"cap_5002_nodes", [](Deck& d) { d.layers[0].CL = 156.28125; }, "more than 5001 depth nodes"},
        {"cap_one_interval", [](Deck& d) { d.layers[0].CL = 0.03125; },
         "fewer than 2 depth intervals (NZ)"},
        {"cap_thin_first", [](Deck& d) { d.layers.insert(d.layers.begin(), Layer{0.01, 0.5, 1, 1, 0, 1}); },
         "soil layer 1 with no depth interval"},
        {"cap_empty_second", [](Deck& d) { d.layers.push_back(Layer{0, 0.5, 1, 1, 0, 1}); },
         "soil layer 2 with no depth interval"},
        {"cap_short_print", [](Deck& d) { d.TPRINT = 0.0075; },
         "print interval below half a time step (NPRINT below 1)"},
        {"cap_endless", [](Deck& d) { d.TTOTAL = 1e12; }, "total steps (NTOTAL) beyond 32 bits"},
    };
    for (const auto& c : cases) {
        Deck d;
        c.change(d);
        auto r = run(c.name, d);
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.err, std::string("zantel: deck beyond capacity: ") + c.what + "\n") << c.name;
        EXPECT_EQ(r.file(REPORT).substr(0, 16), "ZANTEL TEST DECK") << c.name;
        EXPECT_EQ(r.file(PLOT).find("TIME (DAY)"), std::string::npos) << c.name;
    }
}

// A time step read as infinite never halves to a finite one in the step
// control: refused as beyond capacity instead of halving without end (the run
// is bounded here so that a hang fails the test).
TEST(ZantelRun, InfiniteTimeStepIsRefused) {
    Deck d;
    d.DT = INFINITY;
    auto r = testrun::run("cap_infinite_dt", "zantel", {{INPUT, d.text()}}, "timeout 20 ");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "zantel: deck beyond capacity: initial time step (DT) not finite\n");
    EXPECT_EQ(r.file(REPORT).substr(0, 16), "ZANTEL TEST DECK");
}

TEST(ZantelRun, GridsAtTheCapacityLimitsRun) {
    const struct {
        const char* name;
        double CL;
        const char* last_row;
    } cases[] = {
        {"limit_5001_nodes", 156.25, " 156.00 "},   // NZ = 5000
        {"limit_two_intervals", 0.0625, "   0.00 "},  // NZ = 2: a single row
    };
    for (const auto& c : cases) {
        Deck d;
        d.TTOTAL = d.TPRINT = 0.03125;
        d.layers[0].CL = c.CL;
        auto r = run(c.name, d);
        ASSERT_EQ(r.status, 0) << c.name << r.err;
        EXPECT_NE(r.out.find(c.last_row), std::string::npos) << c.name;
        ASSERT_EQ(balances(r.file(REPORT)).size(), 1u);
        EXPECT_NEAR(balances(r.file(REPORT))[0], 100, 1e-3) << c.name;
    }
}

TEST(ZantelRun, DeckEndingEarlyKeepsTheTitle) {
    Deck d;
    std::string text = d.text();
    text.resize(text.find("LAYER HEADING"));
    auto r = testrun::run("deck_short", "zantel", {{INPUT, text}});
    EXPECT_EQ(r.status, 24);
    EXPECT_EQ(r.file(REPORT), crlf("ZANTEL TEST DECK" + std::string(48, ' ') + "\n"));
}

}  // namespace
