// The fitting programs as a user runs them: the head of the report up to the
// step lines, the deck diagnostics that leave old files untouched, the
// capacity limits, and the math-error diagnostic.
#include <gtest/gtest.h>

#include <string>

#include "run_program.hpp"

namespace {

std::string slurp_fixture(const std::string& path) { return testrun::slurp(path); }

std::string example(const std::string& program, const std::string& deck) {
    return slurp_fixture(std::string(EXAMPLES_DIR) + "/" + program + "/" + deck);
}

// The deck with one line's text replaced (the first occurrence).
std::string edit(std::string deck, const std::string& from, const std::string& to) {
    auto p = deck.find(from);
    EXPECT_NE(p, std::string::npos) << from;
    if (p == std::string::npos) return deck;
    return deck.replace(p, from.size(), to);
}

struct Program {
    const char* name;
    const char* deck;
    const char* report;
    const char* plot;
};
const Program KEBRO{"kebro-fit", "KEBRO-FIT-INPUT.DAT", "KEBRO-FIT-OUTPUT.DAT", "KEBRO-FIT-PLOT.DAT"};
const Program VELK{"velk-mim-fit", "VELK-MIM-FIT-INPUT.DAT", "VELK-MIM-FIT-OUTPUT.DAT",
                   "VELK-MIM-FIT-PLOT.DAT"};

// Runs a deck with old report and plot files in place.
testrun::Result run_with_old_files(const std::string& case_name, const Program& p,
                                   const std::string& deck) {
    return testrun::run(case_name, p.name,
                        {{p.deck, deck}, {p.report, "OLD REPORT\r\n"}, {p.plot, "OLD PLOT\r\n"}});
}

}  // namespace

TEST(Program, ReportHeadEndsWithTheStepsTheFirstRunSettled) {
    struct Case {
        const Program& p;
        const char* title_line;
        const char* steps;
    };
    const Case cases[] = {
        {KEBRO, "\r\n          MOBILE-IMMOBILE AND SECOND ORDER - BTC FITTING\r\n\r\n\r\n"
                " ATRAZINE BREAKTHROUGH CURVE, SILT LOAM COLUMN (SYNTHETIC)             \r\n",
         // V = 0.8/(0.85·0.4) = 2.35: DZ halves once (D/(2·DZ·V) = 0.34), then DT once
         "\r\n\r\n  ITERATION STEP IN LENGTH (CM)          0.2500\r\n"
         "  ITERATION STEP IN TIME (HR)              0.0500\r\n"},
        {VELK, " ATRAZINE BREAKTHROUGH CURVE, SILT LOAM COLUMN (SYNTHETIC)             \r\n"
               "\r\n**********  VELK WITH MOBILE-IMMOBILE BTC FITTING  ********************\r\n",
         // V = 0.8/(0.7·0.4) = 2.86: DT halves, DZ halves, DT halves again
         "\r\n\r\n  ITERATION STEP IN LENGTH (CM)            0.2500\r\n"
         "  ITERATION STEP IN TIME (HR)              0.0250\r\n"},
    };
    for (const Case& c : cases) {
        auto r = testrun::run(std::string("head_") + c.p.name, c.p.name,
                              {{c.p.deck, example(c.p.name, c.p.deck)}});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const std::string report = r.file(c.p.report);
        EXPECT_EQ(report.rfind(c.title_line, 0), 0u) << c.p.name;
        auto table = report.find("  STOP");   // the last rows of the data-set table
        ASSERT_NE(table, std::string::npos);
        auto after = report.find("\r\n", report.find("  DURATION OF STOP FLOW", table));
        EXPECT_EQ(report.substr(after + 2, std::string(c.steps).size()), c.steps) << c.p.name;
    }
}

TEST(Program, DeckErrorsLeaveTheOldFilesUntouched) {
    const std::string k = example("kebro-fit", KEBRO.deck);
    const std::string v = example("velk-mim-fit", VELK.deck);
    struct Case {
        const char* name;
        const Program& p;
        std::string deck;
        int status;
        std::string err_start;
    };
    const Case cases[] = {
        // an integer record written with a decimal point
        {"int_with_point", KEBRO,
         edit(k, "NUMBER-OF-DATA-SETS                                1",
              "NUMBER-OF-DATA-SETS                                1.0"),
         59, "kebro-fit: severe (59): list-directed I/O syntax error, unit 5, file "},
        // a label with an unquoted blank: its second word is taken as the number
        {"label_with_blank", VELK,
         edit(v, "BULK-DENSITY(G-PER-CM3)", "BULK DENSITY(G-PER-CM3)"), 59,
         "velk-mim-fit: severe (59): "},
        // a letter in a fixed-column field
        {"letter_in_row", KEBRO,
         edit(k, "FLOW RATE (CM/HR)            0.80", "FLOW RATE (CM/HR)            0.8O"), 64,
         "kebro-fit: severe (64): input conversion error, unit 5, file "},
        {"letter_in_model", VELK,
         edit(v, "FORWARD RATE (K1)                                             0.120000",
              "FORWARD RATE (K1)                                             0.12000X"),
         64, "velk-mim-fit: severe (64): "},
        // the deck ends before its last observation
        {"deck_too_short", KEBRO,
         edit(k, "NUMBER-OF-OBSERVATIONS                             28",
              "NUMBER-OF-OBSERVATIONS                             29"),
         24, "kebro-fit: severe (24): end-of-file during read, unit 5, file "},
        {"empty_deck", VELK, "", 24, "velk-mim-fit: severe (24): "},
    };
    for (const Case& c : cases) {
        auto r = run_with_old_files(c.name, c.p, c.deck);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.err.rfind(c.err_start, 0), 0u) << c.name << ": " << r.err;
        EXPECT_EQ(r.file(c.p.report), "OLD REPORT\r\n") << c.name;
        EXPECT_EQ(r.file(c.p.plot), "OLD PLOT\r\n") << c.name;
        EXPECT_EQ(r.out, "") << c.name;
    }
}

TEST(Program, DecksBeyondCapacity) {
    const std::string k = example("kebro-fit", KEBRO.deck);
    const std::string v = example("velk-mim-fit", VELK.deck);
    const std::string kdsets = "NUMBER-OF-DATA-SETS                                1";
    const std::string kobs = "NUMBER-OF-OBSERVATIONS                             28";
    const std::string knp = "NUMBER-OF-FITTED-PARAMETERS                        3";
    const std::string kdz = "DEPTH-INCREMENT(CM)                                0.500";
    struct Case {
        const char* name;
        const Program& p;
        std::string deck;
        std::string what;
    };
    const Case cases[] = {
        {"dset_51", KEBRO, edit(k, kdsets, "NUMBER-OF-DATA-SETS 51"), "number of data sets (DSET)"},
        {"dset_0", VELK, edit(v, kdsets, "NUMBER-OF-DATA-SETS 0"), "number of data sets (DSET)"},
        {"nob_301", KEBRO, edit(k, kobs, "NUMBER-OF-OBSERVATIONS 301"),
         "number of observations (NOB)"},
        {"nob_0", VELK, edit(v, kobs, "NUMBER-OF-OBSERVATIONS 0"), "number of observations (NOB)"},
        {"np_21", KEBRO, edit(k, knp, "NUMBER-OF-FITTED-PARAMETERS 21"),
         "number of fitted parameters (NP)"},
        {"np_0", VELK, edit(v, knp, "NUMBER-OF-FITTED-PARAMETERS 0"),
         "number of fitted parameters (NP)"},
        // codes must be capitals and start in the first column of their field
        {"code_lower_case", KEBRO, edit(k, "    KF      K1      K2  ", "    KF      k1      K2  "),
         "parameter code 'k1  '"},
        {"code_shifted", VELK, edit(v, "    KF      K1      K2  ", "    KF       K1     K2  "),
         "parameter code ' K1 '"},
        {"dt_zero", KEBRO, edit(k, "TIME-STEP(HR)                                      0.100",
                                "TIME-STEP(HR) 0"),
         "time step DT not positive"},
        {"dz_negative", VELK, edit(v, kdz, "DEPTH-INCREMENT(CM) -0.5"),
         "depth increment DZ not positive"},
        // beyond the single-precision range: infinite steps would halve for ever
        {"dz_infinite", KEBRO, edit(k, kdz, "DEPTH-INCREMENT(CM) 1E39"),
         "depth increment DZ not finite"},
        {"dt_infinite", VELK, edit(v, "TIME-STEP(HR)                                      0.100",
                                   "TIME-STEP(HR) 1E39"),
         "initial time step (DT) not finite"},
        {"no_flow", KEBRO, edit(k, "FLOW RATE (CM/HR)            0.80", "FLOW RATE (CM/HR)"),
         "data set 1: velocity or dispersion coefficient not positive"},
        {"no_dispersion", VELK,
         edit(v, "DISPERSION COEFFICIENT (D)                                    0.800000",
              "DISPERSION COEFFICIENT (D)                                   -0.800000"),
         "data set 1: velocity or dispersion coefficient not positive"},
        // 10 cm at DZ = 0.03125 after the step control: 321 nodes
        {"nodes_321", VELK, edit(v, kdz, "DEPTH-INCREMENT(CM) 0.03125"),
         "more than 305 grid nodes (or none) for data set 1"},
        // the profile tables of KEBRO-FIT's final re-simulation hold 105 nodes
        {"nodes_161_kebro", KEBRO, edit(k, kdz, "DEPTH-INCREMENT(CM) 0.0625"),
         "more than 105 grid nodes (or none) for data set 1"},
    };
    for (const Case& c : cases) {
        auto r = run_with_old_files(c.name, c.p, c.deck);
        EXPECT_EQ(r.status, 2) << c.name << ": " << r.err;
        EXPECT_EQ(r.err, std::string(c.p.name) + ": deck beyond capacity: " + c.what + "\n")
            << c.name;
        EXPECT_EQ(r.file(c.p.report), "OLD REPORT\r\n") << c.name;
        EXPECT_EQ(r.file(c.p.plot), "OLD PLOT\r\n") << c.name;
    }
}

TEST(Program, KebroFitTakesMoreThan105NodesWithoutTheFinalTable) {
    std::string k = example("kebro-fit", KEBRO.deck);
    // 112 nodes at DZ = 0.09; ten observations keep the fit short
    k = edit(k, "DEPTH-INCREMENT(CM)                                0.500", "DEPTH-INCREMENT(CM) 0.09");
    k = edit(k, "NUMBER-OF-OBSERVATIONS                             28", "NUMBER-OF-OBSERVATIONS 10");
    k = edit(k, "PRINT-INTERVAL(HR)                                 2.500", "PRINT-INTERVAL(HR) 0");
    k = edit(k, "MAXIMUM-ITERATIONS                                 20", "MAXIMUM-ITERATIONS 0");
    auto r = testrun::run("kebro_161_nodes", "kebro-fit", {{KEBRO.deck, k}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.file(KEBRO.report).find("  ITERATION STEP IN LENGTH (CM)          0.0900\r\n"),
              std::string::npos);
}

// A strongly negative distribution coefficient makes the retardation of the
// immobile region negative, and the tiny aggregates a huge exchange rate: the
// exponential of the immobile update overflows in the first forward run.
TEST(Program, MathErrorEndsTheRunAfterTheEcho) {
    std::string k = example("kebro-fit", KEBRO.deck);
    k = edit(k, "EQUILIBRIUM KD (KF)                       0.040000",
             "EQUILIBRIUM KD (KF)                     -10.000000");
    k = edit(k, "AGGREGATE-SIZE(CM)                                 0.500",
             "AGGREGATE-SIZE(CM) 0.0001");
    k = edit(k, "INITIAL-CONCENTRATION(UG-PER-ML)                   0.000",
             "INITIAL-CONCENTRATION(UG-PER-ML) 1.0");
    auto r = run_with_old_files("math_error_exp", KEBRO, k);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "kebro-fit: severe: math error in exp\n");
    const std::string report = r.file(KEBRO.report);
    EXPECT_NE(report.find("  DURATION OF STOP FLOW (HRS)       0.000\r\n"), std::string::npos);
    EXPECT_EQ(report.find("ITERATION STEP"), std::string::npos);
}
