// VELKL as a program: files, echo, step control, print, salt balance, and the
// decks it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "deck.hpp"
#include "run_program.hpp"

using velkl_test::conservative;
using velkl_test::Deck;
using velkl_test::Layer;

namespace {

const std::string PLOTHEAD = "          CASE     TIME            V/V0           C/C0\r\n";

testrun::Result run(const std::string& name, const std::string& deck) {
    return testrun::run(name, "velkl", {{"VELKL-INPUT.DAT", deck}});
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t p = 0;
    while (p < text.size()) {
        std::size_t q = text.find("\r\n", p);
        if (q == std::string::npos) q = text.size();
        out.push_back(text.substr(p, q - p));
        p = q + 2;
    }
    return out;
}

// Values after "=" on every line of the text that starts with the label.
std::vector<double> values_after(const std::string& text, const std::string& label) {
    std::vector<double> v;
    for (const auto& l : lines(text))
        if (l.find(label) != std::string::npos) v.push_back(std::atof(l.substr(l.rfind('=') + 1).c_str()));
    return v;
}

// The two-layer profile of the layer-mapping example: DZ = 1, layers of 10
// and 20 cm, the first with V = WFLX/TH = 2 and D = 4 so that step control
// halves nothing (V·DT/DZ = 0.2, D/(2·DZ·V) = 1).
Deck mapping_deck() {
    Deck d;
    d.title = "MAPPING EXAMPLE";
    d.CS = 2.5;
    d.TTOTAL = 0.5;   // 5 steps, fewer than the 10 of a print interval
    d.IT = 0;
    d.layers = {Layer{10, 0.5, 1.25, 4, 2, 0.75, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.001, 0.07, 0.08},
                Layer{20, 0.4, 1.5, 2, 4, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0}};
    return d;
}

// A 5-day pulse of CS = 1 through a single 50 cm layer, ten prints over 40
// days: the deck of the salt-balance tests.
Deck balance_deck(double DZ, double DT, const Layer& layer) {
    Deck d;
    d.WFLX = 1;
    d.CI = 0;
    d.CS = 1;
    d.TPULSE = 5;
    d.TTOTAL = 40;
    d.TPRINT = 4;
    d.DT = DT;
    d.DZ = DZ;
    d.IT = 1;
    d.layers = {layer};
    return d;
}

}  // namespace

// A two-layer deck with every retention process, three passes per step, step
// control that halves DT and DZ, an interface row, and a pulse that ends
// inside the first print interval.  The expected report, console and plot
// file were computed outside this program, by a separate implementation of
// the layer mapping, the time step and the print written from the formulas
// and formats alone; they pin every printed digit, so a formula evaluated in
// another grouping, a threshold, or a value printed at the wrong time shows.
TEST(VelklProgram, ReactiveTwoLayerReportByteForByte) {
    auto r = run("reactive_two_layer", testrun::slurp(FIXTURE_DIR "/reactive-deck.txt"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.file("VELKL-OUTPUT.DAT"), testrun::crlf(testrun::slurp(FIXTURE_DIR "/reactive-report.txt")));
    EXPECT_EQ(r.out, testrun::crlf(testrun::slurp(FIXTURE_DIR "/reactive-console.txt")));
    EXPECT_EQ(r.file("VELKL-PLOT.DAT"), testrun::crlf(testrun::slurp(FIXTURE_DIR "/reactive-plot.txt")));
}

// NLOOP = 0: the report holds the title, the echo and the increments only,
// the console nothing, the plot file its two heading lines.
TEST(VelklProgram, NoPrintIntervalWritesEchoOnly) {
    auto r = run("no_print", mapping_deck().text());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.file("VELKL-OUTPUT.DAT"), testrun::crlf(testrun::slurp(FIXTURE_DIR "/no-print-report.txt")));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.file("VELKL-PLOT.DAT"), PLOTHEAD + PLOTHEAD);
}

// The layer-mapping example through a full print: with CI = CS = 1 and no
// kinetics the solution stays at 1, so SE = KD·1^NEQ shows the spread KD
// profile: 2 in layer 1, 4 in layer 2, and the mean 3 at interface node 11.
TEST(VelklProgram, LayerMappingExampleProfile) {
    Deck d = mapping_deck();
    d.CI = 1;
    d.CS = 1;
    d.TPULSE = 5;
    d.TTOTAL = 1;
    for (auto& l : d.layers)
        for (int p = 6; p < 15; ++p) l[p] = (p == 8 || p == 11) ? 1 : 0;   // no kinetics, no sink
    auto r = run("mapping_profile", d.text());
    ASSERT_EQ(r.status, 0) << r.err;
    auto rep = lines(r.file("VELKL-OUTPUT.DAT"));
    std::size_t first = 0;
    while (first < rep.size() && rep[first].find("--MG/L--") == std::string::npos) ++first;
    ASSERT_LT(first + 32, rep.size());
    first += 2;   // past the empty line that ends the heading
    for (int J = 1; J <= 31; ++J) {
        const std::string& row = rep[first + J - 1];
        ASSERT_EQ(row.size(), 84u) << row;
        EXPECT_DOUBLE_EQ(std::atof(row.substr(0, 7).c_str()), J - 1.0) << row;
        EXPECT_EQ(row.substr(7, 11), "     1.0000") << row;
        const char* se = J <= 10 ? "     2.0000" : J == 11 ? "     3.0000" : "     4.0000";
        EXPECT_EQ(row.substr(18, 11), se) << row;
    }
    EXPECT_EQ(rep[first + 31], "");   // the balance follows after its empty lines
    EXPECT_EQ(rep[first + 31 - 1].substr(0, 7), "  30.00");
}

// Console and plot file after one print: the effluent line of item 27 ends
// at its first unused value, rows go to the console before the report, the
// balance after it, and the plot row carries the case number 1.
TEST(VelklProgram, PrintLinesOnConsoleAndPlot) {
    Deck d;
    d.WFLX = 2;
    d.CI = 0;
    d.CS = 1;
    d.TPULSE = 5;
    d.TTOTAL = 1;
    d.TPRINT = 1;
    d.DT = 0.1;
    d.DZ = 1;
    d.layers = {conservative(4, 0.5, 8)};   // V = 4: V·DT/DZ = 0.4, D/(2·DZ·V) = 1
    auto r = run("print_lines", d.text());
    ASSERT_EQ(r.status, 0) << r.err;
    auto con = lines(r.out);
    ASSERT_GE(con.size(), 6u);
    // VV0 = WFLX·T/PVOL = 2·1/(4·0.5) = 1
    EXPECT_EQ(con[0].substr(0, 15), "         1.0000");
    EXPECT_EQ(con[0].size(), 25u);
    EXPECT_EQ(con[1].substr(0, 7), "   0.00");
    EXPECT_EQ(con[5].substr(0, 7), "   4.00");
    auto rep = r.file("VELKL-OUTPUT.DAT");
    EXPECT_NE(rep.find("  PORE VOLUMES (V/V0) =    1.0000        REL. CONCENTRATION (C/C0) ="), std::string::npos);
    EXPECT_NE(rep.find("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n  S I M U L A T I O N    T I M E  (DAY)  =    1.00\r\n\r\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("\r\n\r\n\r\n  S A L T   B A L A N C E :\r\n\r\n       TOTAL INPUT SOLUTE FROM PULSE      (MG)  =    2.0000"),
              std::string::npos);
    auto plot = lines(r.file("VELKL-PLOT.DAT"));
    ASSERT_EQ(plot.size(), 3u);
    EXPECT_EQ(plot[2].substr(0, 43), "         1.0000    1.0000          1.000000");
    EXPECT_EQ(plot[2].size(), 57u);
}

// Step control on layer 1: item 24 shows the chosen increments, the echo the
// deck's.
TEST(VelklProgram, StepControlChoosesIncrements) {
    struct Case {
        const char* name;
        double WFLX, TH, D, DT, DZ;
        const char* dz;
        const char* dt;
    };
    const Case cases[] = {
        {"no_halving", 1, 0.5, 4, 0.1, 1, "   1.00000", "   0.10000"},
        // V = 1, D = 0.25: DT, DZ, DT, DZ, DT halved in turn
        {"five_halvings", 1, 1, 0.25, 1, 1, "   0.25000", "   0.12500"},
    };
    for (const Case& c : cases) {
        Deck d;
        d.WFLX = c.WFLX;
        d.DT = c.DT;
        d.DZ = c.DZ;
        d.TTOTAL = 0;
        d.layers = {conservative(10, c.TH, c.D), conservative(5, 0.1, 0.001)};   // layer 2 ignored
        auto r = run(std::string("stepctl_") + c.name, d.text());
        ASSERT_EQ(r.status, 0) << r.err;
        auto rep = r.file("VELKL-OUTPUT.DAT");
        EXPECT_NE(rep.find(std::string("(DZ)   =") + c.dz + "\r\n"), std::string::npos) << c.name;
        EXPECT_NE(rep.find(std::string("(DT)   =") + c.dt + "\r\n"), std::string::npos) << c.name;
        EXPECT_NE(rep.find("(DT) =" + std::string(c.DT == 1 ? "    1.00000" : "    0.10000")), std::string::npos);
    }
}

// Input that ends early ends the run with the end-of-file diagnostic; the
// plot file keeps its heading lines and the report what was written.
TEST(VelklProgram, MissingEmptyOrShortDeck) {
    struct Case {
        const char* name;
        bool present;
        const char* deck;
        int plot_headings;
        const char* report;
    };
    const Case cases[] = {
        {"missing", false, "", 1, ""},
        {"empty", true, "", 1, ""},
        {"title_only", true, "JUST A TITLE\n", 2,
         "JUST A TITLE                                                                    \r\n"},
    };
    for (const Case& c : cases) {
        auto dir = testrun::fresh_dir(std::string("short_") + c.name);
        if (c.present) testrun::spit(dir / "VELKL-INPUT.DAT", c.deck);
        auto r = testrun::run_in(dir, "velkl");
        EXPECT_EQ(r.status, 24) << c.name;
        EXPECT_EQ(r.err.rfind("velkl: severe (24): end-of-file during read, unit 5", 0), 0u) << r.err;
        std::string plot;
        for (int i = 0; i < c.plot_headings; ++i) plot += PLOTHEAD;
        EXPECT_EQ(r.file("VELKL-PLOT.DAT"), plot) << c.name;
        EXPECT_EQ(r.file("VELKL-OUTPUT.DAT"), c.report) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
    }
}

// Decks beyond the fixed capacities are refused with exit status 2.
TEST(VelklProgram, DeckBeyondCapacity) {
    struct Case {
        const char* name;
        Deck deck;
        const char* what;
    };
    auto with = [](auto change) {
        Deck d;
        d.layers = {conservative(5, 0.5, 4), conservative(5)};   // DZ = 1 stays
        change(d);
        return d;
    };
    const Case cases[] = {
        {"no_layers", with([](Deck& d) { d.NX = 0; }), "number of soil layers (NX) not 1 to 10"},
        {"eleven_layers", with([](Deck& d) { d.NX = 11; }), "number of soil layers (NX) not 1 to 10"},
        {"too_many_nodes", with([](Deck& d) { d.layers = {conservative(24000.5, 0.4, 100)}; }),
         "more than 24001 nodes"},
        {"one_interval", with([](Deck& d) { d.NX = 1; d.layers = {conservative(1.4, 0.5, 4)}; }), "fewer than 3 nodes (NZ < 2)"},
        {"thin_first_layer", with([](Deck& d) { d.layers[0][0] = 0.4; }),
         "first layer thinner than half a depth increment (NB(1) < 1)"},
        {"negative_thickness", with([](Deck& d) { d.layers.insert(d.layers.begin() + 1, conservative(-2)); }),
         "layer ends decrease (negative layer thickness)"},
        {"short_print", with([](Deck& d) { d.TPRINT = 0.04; }),
         "print interval below half a time step (NPRINT < 1)"},
        {"zero_dispersion", with([](Deck& d) { d.layers[0][3] = 0; }),
         "flux, moisture content or dispersion of layer 1 not positive"},
        {"zero_flux", with([](Deck& d) { d.WFLX = 0; }),
         "flux, moisture content or dispersion of layer 1 not positive"},
        {"huge_layer", with([](Deck& d) { d.layers[0][0] = 9e9; }), "layer end (NB) beyond 32 bits"},
    };
    for (const Case& c : cases) {
        auto r = run(std::string("capacity_") + c.name, c.deck.text());
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.err, std::string("velkl: deck beyond capacity: ") + c.what + "\n") << c.name;
    }
}

// The largest decks within the capacities run: ten layers, and 24001 nodes.
TEST(VelklProgram, DeckAtCapacityRuns) {
    Deck ten;
    ten.TTOTAL = 0;
    ten.layers.assign(10, conservative(2, 0.5, 4));
    auto r = run("capacity_ten_layers", ten.text());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.file("VELKL-OUTPUT.DAT").find("LAYER  10       =    2.00000"), std::string::npos);

    Deck full;
    full.TTOTAL = 0;
    full.layers = {conservative(24000, 0.5, 4)};
    r = run("capacity_full_grid", full.text());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

// Equal layer ends (a middle layer thinner than half an increment) and a
// last layer that fills no node are run, not refused: on DZ = 1 the layers
// of 5, 0.2, 5 and 0.2 cm end at nodes 5, 5, 10 and 10, so NZ = 10.
TEST(VelklProgram, ThinLayersRun) {
    Deck d;
    d.TTOTAL = 1;
    d.layers = {conservative(5, 0.5, 4), conservative(0.2), conservative(5), conservative(0.2)};
    auto r = run("thin_layers", d.text());
    ASSERT_EQ(r.status, 0) << r.err;
    auto rep = r.file("VELKL-OUTPUT.DAT");
    EXPECT_NE(rep.find("(DZ)   =   1.00000"), std::string::npos);
    EXPECT_NE(rep.find("\r\n  10.00 "), std::string::npos);
    EXPECT_EQ(rep.find("\r\n  11.00 "), std::string::npos);
    EXPECT_EQ(values_after(rep, "MASS BALANCE").size(), 1u);
}

// A conservative single layer (no sorption, no kinetics, no sink) must hold
// its salt balance: solute in the profile plus effluent over input near 100 %.
// The scheme is conservative only in the limit: the inlet concentration comes
// from a flux condition over two increments, the forward-differenced
// convection and the zero-gradient outlet lose a little at each end, and the
// effluent is a rectangle sum of C(NZ) over the steps.  These errors are of
// first order in DZ (at Courant number 0.2): about 4 % at DZ = 1 while the
// pulse enters, 2 % at DZ = 0.25, under 1.5 % for both once it has entered.
// So the fine grid must stay within 2.5 % and beat the coarse one at every
// print; a fault in a row, the inlet or a balance term breaks either bound.
TEST(VelklProgram, ConservativeSaltBalanceNearHundred) {
    auto balances = [](const std::string& name, double DZ, double DT) {
        auto r = run(name, balance_deck(DZ, DT, conservative(50, 0.5, 4)).text());
        EXPECT_EQ(r.status, 0) << r.err;
        auto eff = values_after(r.file("VELKL-OUTPUT.DAT"), "TOTAL SOLUTE IN THE EFFLUENT");
        EXPECT_GT(eff.back(), 4.0);   // most of the 5 mg pulse has left the 50 cm profile
        return values_after(r.file("VELKL-OUTPUT.DAT"), "MASS BALANCE (CALC.OUTPUT/INPUT)");
    };
    auto coarse = balances("salt_balance_coarse", 1, 0.1);
    auto fine = balances("salt_balance_fine", 0.25, 0.025);
    ASSERT_EQ(coarse.size(), 10u);
    ASSERT_EQ(fine.size(), 10u);
    for (std::size_t i = 0; i < fine.size(); ++i) {
        EXPECT_NEAR(coarse[i], 100, 5) << "print " << i + 1;
        EXPECT_NEAR(fine[i], 100, 2.5) << "print " << i + 1;
        EXPECT_LT(std::fabs(fine[i] - 100), std::fabs(coarse[i] - 100)) << "print " << i + 1;
        if (i >= 2) {
            EXPECT_NEAR(fine[i], 100, 1.5) << "print " << i + 1;
        }
    }
}

// The same balance with each retention process on its own: what leaves the
// solution must appear in the sorbed totals.  On the fine grid every process
// keeps the balance within 2.5 % (the same first-order errors as above, a
// little larger where retardation steepens the front); a wrong sign, weight
// or missing term in a row or a phase update shows as a drift far beyond it.
TEST(VelklProgram, ReactiveSaltBalanceNearHundred) {
    struct Case {
        const char* name;
        double KD, NEQ, K1, K2, W, K3, K4, U, KS, K5, K6;
    };
    const Case cases[] = {
        {"linear_equilibrium", 0.5, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0},
        {"freundlich", 0.5, 0.7, 0, 0, 1, 0, 0, 1, 0, 0, 0},
        {"kinetic_s1", 0, 1, 0.2, 0.1, 0.6, 0, 0, 1, 0, 0, 0},
        {"kinetic_s2_s3", 0, 1, 0, 0, 1, 0.1, 0.05, 0.8, 0, 0.05, 0.02},
        {"sink", 0, 1, 0, 0, 1, 0, 0, 1, 0.01, 0, 0},
    };
    for (const Case& c : cases) {
        Deck d = balance_deck(0.25, 0.025,
                              Layer{50, 0.5, 1.5, 4, c.KD, c.NEQ, c.K1, c.K2, c.W, c.K3, c.K4, c.U, c.KS, c.K5, c.K6});
        auto r = run(std::string("reactive_balance_") + c.name, d.text());
        ASSERT_EQ(r.status, 0) << r.err;
        auto rep = r.file("VELKL-OUTPUT.DAT");
        auto mb = values_after(rep, "MASS BALANCE (CALC.OUTPUT/INPUT)");
        ASSERT_EQ(mb.size(), 10u) << c.name;
        for (std::size_t i = 0; i < mb.size(); ++i) EXPECT_NEAR(mb[i], 100, 2.5) << c.name << " print " << i + 1;
        // the process under test holds a visible share of the input
        double held = 0;
        for (const char* label : {"(EQUILIB) PHASE SE", "(KINETIC) PHASE S1", "(KINETIC) PHASE S2",
                                  "(KINETIC) PHASE S3", "IRREVERSIBE PHASE"})
            held += values_after(rep, label)[3];
        EXPECT_GT(held, 0.2) << c.name;
    }
}
