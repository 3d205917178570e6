// VELK-MIXED as a whole: files, deck, echo, print schedule, interruptions,
// reports and the salt balance, run on small decks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "deck.hpp"
#include "run_program.hpp"

namespace {

using testrun::crlf;
using vmdeck::Case;
using vmdeck::deck;

testrun::Result run(const std::string& name, const std::string& text, const std::string& env = "") {
    return testrun::run("velk_mixed_" + name, "velk-mixed", {{"VELK-MIXED-INPUT.DAT", text}}, env);
}

std::string fixture(const std::string& name) { return testrun::slurp(std::string(FIXTURE_DIR) + "/" + name); }

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> v;
    std::size_t p = 0;
    while (p < text.size()) {
        auto e = text.find("\r\n", p);
        if (e == std::string::npos) e = text.size();
        v.push_back(text.substr(p, e - p));
        p = e + 2;
    }
    return v;
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size())) ++n;
    return n;
}

// The numbers printed right after every occurrence of a label.
std::vector<double> after(const std::string& text, const std::string& label) {
    std::vector<double> v;
    for (auto p = text.find(label); p != std::string::npos; p = text.find(label, p + 1))
        v.push_back(std::strtod(text.c_str() + p + label.size(), nullptr));
    return v;
}

const std::string MB = "MASS BALANCE (CALC.OUTPUT/INPUT)    (%)  =";
const std::string TINPUT = "TOTAL INPUT SOLUTE FROM PULSE      (MG)  =";
const std::string ELAPSED = "TOTAL S I M U L A T I O N   T I M E  (HRS) =";
const std::string FLOWTIME = "T O T A L   TIME  OF  F L O W  (HRS) =";
const std::string PORE = "PORE VOLUMES (V/V0) =";
const std::string RELC = "REL. CONCENTRATION (C/C0) =";
const std::string STOPPED = "STOP FLOW ENCOUNTERED";
const std::string BEGINS = "Subroutine  S T O P    F L O W  BEGINS";
const std::string UNIT3_HEADING =
    "          CASE          TOTAL TIME        V/V0       C/C0\r\n";

// Solution concentration column of the profile rows of fraction `f` at print
// `print` (both 1-based): one value per node, from depth 0.
std::vector<double> profile(const std::string& report, int print, int f) {
    std::string head = f == 1 ? "  FRACTION  1 " : "  FRACTION  2 ";
    std::size_t p = std::string::npos;
    for (int k = 0; k < print; ++k) p = report.find(head, p + 1);
    p = report.find("--MG/L--", p);
    p = report.find("\r\n\r\n", p) + 4;   // the heading ends with an empty line
    std::vector<double> c;
    for (;;) {
        auto e = report.find("\r\n", p);
        std::string row = report.substr(p, e - p);
        if (row.size() < 70 || row.find('.') == std::string::npos) break;
        c.push_back(std::strtod(row.c_str() + 12, nullptr));
        p = e + 2;
    }
    return c;
}

// ---------------------------------------------------------------- files

TEST(VelkMixedFiles, NoCaseWritesHeadersAndClosingLinesOnly) {
    auto r = run("ncase0", "run without cases\n" + vmdeck::integer("NCASE", 0));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, crlf(fixture("ncase0-console.txt")));
    EXPECT_EQ(r.file("VELK-MIXED-OUTPUT.DAT"), "run without cases" + std::string(64 - 17, ' ') + "\r\n");
    EXPECT_EQ(r.file("VELK-MIXED-PLOT.DAT"), "        0   0   0   0\r\n");
    EXPECT_EQ(r.file("UNIT3.DAT"), UNIT3_HEADING);
}

TEST(VelkMixedFiles, HeadingLineGoesToTheFileNamedByUnit3) {
    auto r = run("unit3_env", "t\n" + vmdeck::integer("NCASE", 0), "UNIT3=heading.txt ");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.file("heading.txt"), UNIT3_HEADING);
    EXPECT_FALSE(r.has("UNIT3.DAT"));
}

TEST(VelkMixedFiles, DeckEndingEarlyEndsTheRunWithTheEndOfFileDiagnostic) {
    std::string text = deck({Case{}});
    text = text.substr(0, text.find("VPULSE"));
    auto r = run("short_deck", text);
    EXPECT_EQ(r.status, 24);
    EXPECT_NE(r.err.find("severe (24)"), std::string::npos) << r.err;
    // Everything written before the failure is kept.
    EXPECT_EQ(lines(r.file("VELK-MIXED-OUTPUT.DAT")).at(1).substr(0, 4), "case");
}

TEST(VelkMixedFiles, MissingDeckIsCreatedEmptyAndEndsTheRun) {
    auto r = testrun::run_in(testrun::fresh_dir("velk_mixed_no_deck"), "velk-mixed");
    EXPECT_EQ(r.status, 24);
    EXPECT_TRUE(r.has("VELK-MIXED-INPUT.DAT"));
    EXPECT_EQ(r.file("VELK-MIXED-INPUT.DAT"), "");
    // The console banner came before any file was connected.
    EXPECT_EQ(r.out.substr(0, 16), "\r\n\r\n       *****");
}

// ---------------------------------------------------------------- capacities

TEST(VelkMixedFiles, DeckBeyondCapacityIsRefused) {
    struct Row {
        const char* name;
        Case c;
        const char* what;
    };
    Case ns, nodes, print, grid, flux;
    ns.NS = 11;
    for (int i = 1; i <= 11; ++i) ns.stops.push_back({0.1 * i, 1});
    nodes.COL = 6000.5;    // NZ = 12001
    print.VPRINT = 0.006;  // below half of DPV = 0.0125
    grid.COL = 0.75;       // NZ = 1
    flux.WFLX = 0;
    const Row rows[] = {
        {"ns", ns, "more than 10 flow interruptions (NS)"},
        {"nodes", nodes, "more than 12001 nodes (NZ + 1)"},
        {"nprint", print, "print interval below half a time step (NPRINT < 1)"},
        {"nz", grid, "fewer than 2 depth intervals (NZ)"},
        {"flux", flux, "water flux over moisture content (WFLX/TH) and D must be positive"},
    };
    for (const auto& row : rows) {
        auto r = run(std::string("capacity_") + row.name, deck({row.c}));
        EXPECT_EQ(r.status, 2) << row.name;
        EXPECT_EQ(r.err, std::string("velk-mixed: deck beyond capacity: ") + row.what + "\n") << row.name;
        EXPECT_EQ(count(r.file("VELK-MIXED-OUTPUT.DAT"), "case"), 1) << row.name;
    }
    // The largest grid is accepted: NZ + 1 = 12001 (no time step run).
    nodes.COL = 6000;
    nodes.VTOTAL = 0;
    auto r = run("capacity_largest", deck({nodes}));
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(VelkMixedFiles, TimeStepBeyondTheRangeOfARealIsRefused) {
    // 1.0E999 reads as an infinite DT, which halving never brings down: the
    // step control would loop for ever.  The run is limited so that a hang
    // shows as a failure (status 124) rather than stalling the suite.
    std::string text = deck({Case{}});
    const auto at = text.find("DT  ");
    ASSERT_NE(at, std::string::npos);
    text.replace(at + 50, 10, "   1.0E999");
    auto r = run("capacity_dt_infinite", text, "timeout 20 ");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "velk-mixed: deck beyond capacity: initial time step (DT) not finite\n");
}

TEST(VelkMixedFiles, LargeGridWarningFromNz500) {
    // DZ = 1/32 cm stays; COL/DZ gives NZ exactly.
    for (auto [col, warned] : {std::pair{15.625, true}, std::pair{15.59375, false}}) {
        Case c;
        c.COL = col;
        c.DZ = 0.03125;
        c.DT = 0.0078125;
        c.VTOTAL = 0;
        c.VPRINT = 0.001;
        auto r = run(warned ? "nz500" : "nz499", deck({c}));
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(count(r.out, "\r\n  W A R N I N G \r\n"
                               " Dimension of variables exceed 500.  Did you increase array sizes\r\n"
                               "  If not, the program will terminate abrubtly (see text).\r\n"),
                  warned ? 1 : 0)
            << col;
    }
}

// ---------------------------------------------------------------- schedule

TEST(VelkMixedSchedule, TwoCasesShareOneHeaderAndClearTheInterruptions) {
    Case one, two;
    one.title = "first case";
    one.stops = {{0.125, 2.0}};
    two.title = "second case";   // same grid: a stale NSTOP(1) would fire again
    auto r = run("two_cases", deck({one, two}));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string rep = r.file("VELK-MIXED-OUTPUT.DAT");
    EXPECT_EQ(count(rep, "run title"), 1);
    EXPECT_EQ(count(rep, "Two-Compartment VELK"), 2);
    EXPECT_EQ(count(rep, "COULMN PARAMETERS"), 2);
    EXPECT_LT(rep.find("first case"), rep.find("second case"));
    EXPECT_EQ(count(rep, BEGINS), 1);
    EXPECT_LT(rep.find(BEGINS), rep.find("second case"));
    EXPECT_EQ(count(r.out, STOPPED), 1);
    // Plot: one header with the case count, rows told apart by the case number.
    auto plot = lines(r.file("VELK-MIXED-PLOT.DAT"));
    ASSERT_EQ(plot.size(), 1u + 4 + 2);
    EXPECT_EQ(plot[0], "        2   2   2   2");
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(plot[i].substr(0, 15), "         1.0000") << i;
    for (int i = 5; i <= 6; ++i) EXPECT_EQ(plot[i].substr(0, 15), "         2.0000") << i;
}

TEST(VelkMixedSchedule, InterruptionsAreTakenStrictlyInDeckOrder) {
    // DPV = 0.0125 PV; the run has 40 flow steps (0.5 PV).
    struct Row {
        const char* name;
        std::vector<std::pair<double, double>> stops;
        int taken;
    };
    const Row rows[] = {
        {"nstop0", {{0.006, 1.0}, {0.2, 1.0}}, 0},               // NSTOP(1) = 0 never comes
        {"nstop_back", {{0.25, 1.0}, {0.125, 1.0}}, 1},           // NSTOP(2) < NSTOP(1)
        {"nstop_same", {{0.25, 1.0}, {0.25, 1.0}}, 1},            // NSTOP(2) = NSTOP(1)
        {"nstop_late", {{0.6, 1.0}}, 0},                          // beyond the last step
        {"three", {{0.1, 0.5}, {0.2, 0.5}, {0.3, 0.5}}, 3},
        {"no_steps", {{0.1, 0.01}}, 1},                           // NSF = 0: still reported
    };
    for (const auto& row : rows) {
        Case c;
        c.stops = row.stops;
        auto r = run(std::string("order_") + row.name, deck({c}));
        ASSERT_EQ(r.status, 0) << row.name;
        EXPECT_EQ(count(r.out, STOPPED), row.taken) << row.name;
        EXPECT_EQ(count(r.file("VELK-MIXED-OUTPUT.DAT"), BEGINS), row.taken) << row.name;
        EXPECT_EQ(lines(r.file("VELK-MIXED-PLOT.DAT")).size(), 1u + 2 + 2 * row.taken) << row.name;
    }
}

TEST(VelkMixedSchedule, PartialLastPrintIntervalIsNotRun) {
    // NPRINT = 0.125/0.0125 = 10 and NTOTAL = 0.3125/0.0125 = 25: two prints.
    Case c;
    c.VPRINT = 0.125;
    c.VTOTAL = 0.3125;
    auto r = run("partial", deck({c}));
    ASSERT_EQ(r.status, 0);
    const std::string rep = r.file("VELK-MIXED-OUTPUT.DAT");
    EXPECT_EQ(count(rep, "S A L T   B A L A N C E"), 2);
    EXPECT_EQ(after(rep, FLOWTIME), (std::vector<double>{0.62, 1.25}));   // 10 and 20 steps of 1/16 h; 0.625 halfway, to even
    EXPECT_EQ(after(rep, PORE), (std::vector<double>{0.12, 0.25}));   // 0.125 printed under F10.2
}

TEST(VelkMixedSchedule, DeckIterationCountOfZeroAndBelow) {
    // CI = 1, CS = 10.  IT = 0: one pass per step, the pulse enters.  IT = -1:
    // no pass at all, the solution keeps CI everywhere, even at the inlet.
    Case c;
    c.CI = 1;
    c.f1.KS = 0.1;
    c.IT = 0;
    auto zero = run("it_zero", deck({c}));
    c.IT = -1;
    auto below = run("it_below", deck({c}));
    c.IT = 1;
    auto one = run("it_one", deck({c}));
    ASSERT_EQ(zero.status, 0);
    ASSERT_EQ(below.status, 0);
    const std::string rz = zero.file("VELK-MIXED-OUTPUT.DAT"), rb = below.file("VELK-MIXED-OUTPUT.DAT");
    EXPECT_NE(rz.find("(IT)  =         0\r\n"), std::string::npos);
    EXPECT_NE(rb.find("(IT)  =        -1\r\n"), std::string::npos);
    EXPECT_GT(profile(rz, 1, 1).at(0), 5.0);
    for (double v : profile(rb, 2, 1)) EXPECT_EQ(v, 1.0);
    // The sink still grows: SIR = (TH/ROU)·KS·CI·t = (1/3)·0.1·1·1.25 at print 1.
    EXPECT_NE(rb.find("       0.00    1.0000   0.0000    0.000    0.000    0.000    0.042   0.042\r\n"),
              std::string::npos);
    // Two passes give another profile than one.
    EXPECT_NE(profile(one.file("VELK-MIXED-OUTPUT.DAT"), 1, 1), profile(rz, 1, 1));
}

// ---------------------------------------------------------------- interruption

TEST(VelkMixedInterruption, ReportAroundOneInterruption) {
    Case c;
    c.stops = {{0.125, 3.5}};   // after flow step 10, 3.5 hours
    auto r = run("around_stop", deck({c}));
    ASSERT_EQ(r.status, 0);
    auto rep = lines(r.file("VELK-MIXED-OUTPUT.DAT"));
    // Find the block before the interruption.
    std::size_t b = 0;
    while (b < rep.size() && rep[b].find(BEGINS) == std::string::npos) ++b;
    ASSERT_LT(b, rep.size());
    ASSERT_GE(b, 16u);
    const std::vector<std::string> expected = {
        "",
        "",
        "",
        "",
        "",
        "  TOTAL S I M U L A T I O N   T I M E  (HRS) =    0.62",
        "",
        "  T O T A L   TIME  OF  F L O W  (HRS) =    0.62",
        "",
        "  PORE VOLUMES (V/V0) =      0.12  REL. CONCENTRATION (C/C0) =  0.0000",
        "",
        "",
        "", "", "", "", "", "", "", "", "",
        "  " + BEGINS,
        "",
        "",
        "",
        "",
        "",
        "OUTPUT IMMEDIATELY FOLLOWING STOPFLOW",
        "",
        "", "", "", "", "", "", "", "", "", "",
        "  S T O P      F L O W      C O M P L E T E D ",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "  TOTAL S I M U L A T I O N   T I M E  (HRS) =    4.12",
        "",
        "  T O T A L   TIME  OF  F L O W  (HRS) =    0.62",
        "",
        "  PORE VOLUMES (V/V0) =      0.12  REL. CONCENTRATION (C/C0) =  0.0000",
        "",
        "",
    };
    std::vector<std::string> got(rep.begin() + static_cast<long>(b) - 21,
                                 rep.begin() + static_cast<long>(b) - 21 + static_cast<long>(expected.size()));
    EXPECT_EQ(got, expected);
    // Elapsed time larger by exactly the duration; flow time and pore volumes
    // unchanged; the next print's elapsed time includes the duration.
    auto rawrep = r.file("VELK-MIXED-OUTPUT.DAT");
    EXPECT_EQ(after(rawrep, ELAPSED), (std::vector<double>{0.62, 4.12, 4.75, 6.0}));
    EXPECT_EQ(after(rawrep, FLOWTIME), (std::vector<double>{0.62, 0.62, 1.25, 2.5}));
    // Console: the encounter, then the completion text after nine empty lines.
    EXPECT_NE(r.out.find(" ----------  Please  Wait ------------\r\n"
                         " STOP FLOW ENCOUNTERED\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
                         "  S T O P      F L O W      C O M P L E T E D \r\n\r\n\r\n"
                         " -----------Execution Continues------\r\n"),
              std::string::npos);
    // Plot: two rows with the same flow time and pore volumes around it.
    auto plot = lines(r.file("VELK-MIXED-PLOT.DAT"));
    ASSERT_EQ(plot.size(), 1u + 2 + 2);
    EXPECT_EQ(plot[1], "         1.0000            0.6250      0.1250      0.0000");
    EXPECT_EQ(plot[2], plot[1]);
}

TEST(VelkMixedInterruption, AfterThePulseTheInletIsHeldAtZero) {
    // Without the interruption the inlet node keeps the dispersive share of the
    // flux condition, D·TH·C(3)/(2·DZ·WFLX + D·TH) > 0; an interruption after
    // the end of the pulse sets it to CS = 0 and keeps it there.
    Case c;
    c.VPULSE = 0.1;
    c.VTOTAL = 0.25;
    auto flowing = run("inlet_flowing", deck({c}));
    c.stops = {{0.25, 5.0}};   // after the last flow step, before the print
    auto stopped = run("inlet_stopped", deck({c}));
    ASSERT_EQ(flowing.status, 0);
    ASSERT_EQ(stopped.status, 0);
    auto before = profile(flowing.file("VELK-MIXED-OUTPUT.DAT"), 1, 1);
    auto after_stop = profile(stopped.file("VELK-MIXED-OUTPUT.DAT"), 1, 1);
    ASSERT_EQ(before.size(), 21u);
    ASSERT_EQ(after_stop.size(), 21u);
    EXPECT_GT(before[0], 0.0);
    EXPECT_EQ(after_stop[0], 0.0);
    EXPECT_GT(after_stop[1], 0.0);
}

// Kinetic phase S1 column of the profile rows of fraction `f` at print 1.
std::vector<std::string> s1_column(const std::string& report, int f) {
    std::vector<std::string> col;
    auto p = report.find(f == 1 ? "  FRACTION  1 " : "  FRACTION  2 ");
    p = report.find("\r\n\r\n", report.find("--MG/L--", p)) + 4;
    for (auto e = report.find("\r\n", p); e - p == 74; p = e + 2, e = report.find("\r\n", p))
        col.push_back(report.substr(p + 31, 8));
    return col;
}

TEST(VelkMixedFractions, WithoutShareFractionTwoLeavesTheSolutionAlone) {
    // FRAC = 0: fraction 2's parameters do not reach the rows, but its sorbed
    // amounts still follow the solution.
    Case c;
    c.f1 = {1, 0.9, 0.2, 0.05, 0.8, 0, 0, 1, 0, 0, 0};
    c.f2 = {4, 0.7, 0.5, 0.1, 0.6, 0, 0, 1, 0, 0, 0};
    auto a = run("frac0_a", deck({c}));
    c.f2.K1 = 2;
    c.f2.KD = 9;
    auto b = run("frac0_b", deck({c}));
    ASSERT_EQ(a.status, 0);
    ASSERT_EQ(b.status, 0);
    const std::string ra = a.file("VELK-MIXED-OUTPUT.DAT"), rb = b.file("VELK-MIXED-OUTPUT.DAT");
    EXPECT_EQ(profile(ra, 2, 1), profile(rb, 2, 1));
    EXPECT_EQ(s1_column(ra, 1), s1_column(rb, 1));
    EXPECT_NE(s1_column(ra, 2), s1_column(rb, 2));
    EXPECT_EQ(s1_column(ra, 2).size(), 21u);
    EXPECT_NE(s1_column(ra, 2).front(), "   0.000");
}

// ---------------------------------------------------------------- salt balance

TEST(VelkMixedSaltBalance, InputGrowsDuringThePulseAndIsThePulseAfterwards) {
    // TMASSIN = VPULSE·COL·TH·CS = 0.3·10·0.5·10 = 15 mg; prints every 0.125 PV.
    Case c;
    c.VPULSE = 0.3;
    c.VPRINT = 0.125;
    auto r = run("tinput", deck({c}));
    ASSERT_EQ(r.status, 0);
    // TFLOW·CS·WFLX = 6.25 and 12.5 during the pulse; 15 once it has ended.
    EXPECT_EQ(after(r.file("VELK-MIXED-OUTPUT.DAT"), TINPUT), (std::vector<double>{6.25, 12.5, 15, 15}));
}

// The scheme conserves solute only up to its discretisation.  The inlet node
// takes its value from the flux condition and the outlet node copies the last
// interior node, so the half increments they head are counted by the trapezoid
// integrals without having passed through the rows; the inflow that the rows
// see is carried by C(2) and a one-sided inlet gradient, which differs from
// WFLX·CS by O(DZ·dC/dz); and the pulse is switched on and off for whole
// steps.  Together these stay within the solute that one depth increment holds
// at the pulse concentration, in solution and equilibrium-sorbed, plus the
// input of one step:
//   |MB − 100| ≤ 100·(DZ·(TH·CS + ROU·Σ w·KD·CS^NEQ) + WFLX·DT·CS) / TINPUT.
// The decks are fine enough (DZ = 0.05 cm in a 10 cm column) that this is a
// few percent at the first print and a fraction of a percent at the end.
void expect_balance_near_100(const std::string& name, const Case& c, double run_dz, double run_dt) {
    auto r = run(name, deck({c}));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string rep = r.file("VELK-MIXED-OUTPUT.DAT");
    ASSERT_NE(rep.find("(DZ)   =   " + std::to_string(run_dz).substr(0, 7)), std::string::npos) << name;
    ASSERT_NE(rep.find("(DT)   =   " + std::to_string(run_dt).substr(0, 7)), std::string::npos) << name;
    const double sorbed = (1 - c.FRAC) * c.f1.KD * std::pow(c.CS, c.f1.NEQ) + c.FRAC * c.f2.KD * std::pow(c.CS, c.f2.NEQ);
    const double held = run_dz * (c.TH * c.CS + c.ROU * sorbed) + c.WFLX * run_dt * c.CS;
    auto mb = after(rep, MB);
    auto input = after(rep, TINPUT);
    ASSERT_EQ(mb.size(), input.size());
    ASSERT_GE(mb.size(), 8u);
    for (std::size_t k = 0; k < mb.size(); ++k) {
        const double tol = 100 * held / input[k];
        EXPECT_LT(tol, 10.0) << name << ": deck too coarse for a meaningful check";
        EXPECT_NEAR(mb[k], 100.0, tol) << name << " print " << k + 1;
    }
}

TEST(VelkMixedSaltBalance, ConservativeSoluteStaysNear100) {
    Case c;   // no sorption, no kinetics, no sink
    c.D = 0.2;
    c.DZ = 0.1;   // STEPCTL halves it to 0.05
    c.DT = 0.025;
    c.VTOTAL = 3;
    expect_balance_near_100("mb_conservative", c, 0.05, 0.00625);
}

TEST(VelkMixedSaltBalance, ReactiveSoluteStaysNear100) {
    Case c;
    c.D = 0.2;
    c.DZ = 0.1;
    c.DT = 0.025;
    c.VTOTAL = 8;
    c.VPRINT = 0.5;
    c.f1 = {1, 0.8, 0.2, 0.05, 0.7, 0.05, 0.01, 0.5, 0.01, 0.002, 0.005};
    c.FRAC = 0.3;
    c.f2 = {5, 0.7, 0.5, 0.1, 0.6, 0.1, 0.02, 0.6, 0.01, 0.005, 0.01};
    c.stops = {{1.5, 10}, {4, 20}};
    expect_balance_near_100("mb_reactive", c, 0.05, 0.00625);
}

// ---------------------------------------------------------------- whole report

TEST(VelkMixedReport, ShortReactiveCaseWithOneInterruption) {
    const std::string text = fixture("short-deck.dat");
    auto r = run("fixture", text);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.file("VELK-MIXED-OUTPUT.DAT"), crlf(fixture("short-output.txt")));
    EXPECT_EQ(r.file("VELK-MIXED-PLOT.DAT"), crlf(fixture("short-plot.txt")));
    EXPECT_EQ(r.out, crlf(fixture("short-console.txt")));
}

// Two cases on different grids, the expected files computed independently of
// the program, statement by statement from the deck: case 1 starts below the
// concentration threshold with one pass per step, its first interruption is
// shorter than half a step (no interruption step, still reported) and its
// second comes after the end of the pulse; case 2 runs on a shorter grid with
// three passes per step, its whole sorbent in fraction 2, no interruption (the
// schedule of case 1 does not carry over) and a partial last print interval.
TEST(VelkMixedReport, TwoCasesOnDifferentGrids) {
    auto r = run("fixture_two_cases", fixture("two-case-deck.dat"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.file("VELK-MIXED-OUTPUT.DAT"), crlf(fixture("two-case-output.txt")));
    EXPECT_EQ(r.file("VELK-MIXED-PLOT.DAT"), crlf(fixture("two-case-plot.txt")));
    EXPECT_EQ(r.out, crlf(fixture("two-case-console.txt")));
    EXPECT_EQ(r.file("UNIT3.DAT"), UNIT3_HEADING);
}

}  // namespace
