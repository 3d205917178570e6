// Reading the fitting decks and echoing them: records, implied decimals, the
// code table, the values the program sets, and the echo statement by statement.
#include <gtest/gtest.h>

#include <string>

#include "echo.hpp"
#include "kebro_fit.hpp"
#include "support.hpp"
#include "velk_mim_fit.hpp"

using namespace fittest;

namespace {

std::string fixture(const std::string& name) {
    return testrun::slurp(std::string(FIXTURE_DIR) + "/" + name);
}

std::string str(const recio::Chars<70>& t) { return std::string(t.view()); }
std::string str(const Code& c) { return std::string(c.view()); }

// Replace the first occurrence of a whole line.
std::string with_line(std::string deck, const std::string& from, const std::string& to) {
    auto p = deck.find(from);
    EXPECT_NE(p, std::string::npos) << from;
    return deck.replace(p, from.size(), to);
}

}  // namespace

TEST(Deck, KebroFitRecordsAndTheValuesTheProgramSets) {
    State& S = fresh();
    read_deck(S, kebro_fit::CONFIG, "deck_kebro", fixture("kebro-deck.dat"));
    EXPECT_EQ(str(S.TITLE), "ATRAZINE, SHARKEY CLAY, COLUMN 1" + std::string(38, ' '));
    EXPECT_EQ(S.DSET, 3);
    EXPECT_EQ(S.NOB, 4);
    EXPECT_EQ(double(S.TH), sp(0.40));
    EXPECT_EQ(double(S.TPRINT), 2.0);
    EXPECT_EQ(S.MAXIT, 20);
    EXPECT_EQ(double(S.PVOL), double(float(sp(0.4) * 10.0)));
    // set by the program
    EXPECT_EQ(double(S.X[2]), 10.0);
    EXPECT_EQ(double(S.X[3]), 32.150001525878906);
    EXPECT_EQ(double(S.X[6]), 1.0);
    EXPECT_EQ(double(S.X[10]), 1.0);
    EXPECT_EQ(double(S.X[13]), 1.0);
    // model records, columns 31 to 50: a value without a point takes six
    // decimals; one written left of column 31 is not seen
    EXPECT_EQ(double(S.X[1]), 1.0);
    EXPECT_EQ(double(S.X[4]), 50.0);
    EXPECT_EQ(double(S.X[7]), sp(0.000001));
    EXPECT_EQ(double(S.X[8]), sp(0.02));
    EXPECT_EQ(double(S.X[11]), 0.0);
    EXPECT_EQ(double(S.X[12]), sp(12345.678));
    // codes in deck order
    EXPECT_EQ(S.NP, 3);
    EXPECT_EQ(str(S.PCODE[1]), "K1  ");
    EXPECT_EQ(S.IFIT[1], 8);
    EXPECT_EQ(S.IFIT[2], 9);
    EXPECT_EQ(S.IFIT[3], 11);
    // per-data-set rows: two implied decimals
    EXPECT_EQ(double(S.CS[2]), sp(0.05));
    EXPECT_EQ(double(S.CS[3]), 10000.0);
    EXPECT_EQ(double(S.STOPDURA[3]), 1.25);
    for (int j = 1; j <= 3; ++j) {
        EXPECT_EQ(double(S.D[j]), 1.0);
        EXPECT_EQ(double(S.XLEFF[j]), 10.0);
        EXPECT_EQ(double(S.AREA[j]), 1.0);
    }
    EXPECT_EQ(S.NOBS[1], 4);
    EXPECT_EQ(S.NOBS[2], 0);
    EXPECT_EQ(S.NOBS[3], 0);
    // observations: list-directed, over several lines, commas allowed
    EXPECT_EQ(double(S.TOBS[3]), 2.0);
    EXPECT_EQ(double(S.COBS[3]), 0.5);
    EXPECT_EQ(double(S.TOBS[4]), 3.0);
    EXPECT_EQ(double(S.COBS[4]), sp(0.8));
}

TEST(Deck, TitleForms) {
    const std::string deck = fixture("kebro-deck.dat");
    const std::string quoted = "'ATRAZINE, SHARKEY CLAY, COLUMN 1'";
    struct Case {
        const char* name;
        std::string first_lines;
        std::string title;
    };
    const Case cases[] = {
        {"title_unquoted", "ATRAZINE SHARKEY CLAY", "ATRAZINE"},
        {"title_blank_line", "\n   \n'SOIL 2' IGNORED", "SOIL 2"},
        {"title_long", "'" + std::string(75, 'T') + "'", std::string(70, 'T')},
    };
    for (const Case& c : cases) {
        State& S = fresh();
        read_deck(S, kebro_fit::CONFIG, c.name, with_line(deck, quoted, c.first_lines));
        EXPECT_EQ(str(S.TITLE), c.title + std::string(70 - c.title.size(), ' ')) << c.name;
        // every later record is read one line further down, as before
        EXPECT_EQ(S.DSET, 3) << c.name;
        EXPECT_EQ(double(S.COBS[4]), sp(0.8)) << c.name;
    }
}

TEST(Deck, VelkMimFitModelRecordsAndTheIgnoredDispersionRow) {
    State& S = fresh();
    read_deck(S, velk_mim_fit::CONFIG, "deck_velk", fixture("velk-deck.dat"));
    EXPECT_EQ(double(S.X[4]), 0.0);
    EXPECT_EQ(double(S.X[1]), 1.0);
    EXPECT_EQ(double(S.X[5]), sp(0.5));
    EXPECT_EQ(double(S.X[6]), sp(0.8));
    EXPECT_EQ(double(S.X[10]), 0.0);        // written left of column 51
    EXPECT_EQ(double(S.X[13]), sp(0.000003));   // no decimal point: six decimals
    EXPECT_EQ(double(S.X[15]), sp(0.02));
    EXPECT_EQ(S.NP, 2);
    EXPECT_EQ(S.IFIT[1], 5);
    EXPECT_EQ(S.IFIT[2], 8);
    // the dispersion row is read and replaced by X(1)
    EXPECT_EQ(double(S.D[1]), 1.0);
    EXPECT_EQ(double(S.D[2]), 1.0);
    EXPECT_EQ(double(S.PVSTART[2]), 3.0);
    EXPECT_EQ(double(S.CS[2]), sp(0.05));
}

// ---------------------------------------------------------------- echo

TEST(Echo, KebroFitHead) {
    State& S = fresh();
    read_deck(S, kebro_fit::CONFIG, "echo_kebro", fixture("kebro-deck.dat"));
    std::string out = report_of("echo_kebro_out", [&] { kebro_fit::CONFIG.ECHO(S); });
    EXPECT_EQ(out, testrun::crlf(fixture("kebro-echo.txt")));
}

TEST(Echo, VelkMimFitHead) {
    State& S = fresh();
    read_deck(S, velk_mim_fit::CONFIG, "echo_velk", fixture("velk-deck.dat"));
    std::string out = report_of("echo_velk_out", [&] { velk_mim_fit::CONFIG.ECHO(S); });
    EXPECT_EQ(out, testrun::crlf(fixture("velk-echo.txt")));
}

TEST(Echo, CodesAndSymbolsLines) {
    const int slots[] = {8, 9, 11, 4, 5, 7, 12, 14, 15, 6, 10};
    struct Case {
        int np;
        const char* expected;
    };
    const Case cases[] = {
        // fewer than ten codes: the dangling "X(" of the next repetition
        {3,
         "\n  NUMBER OF PARAMETERS FITTED (NP)         3\n"
         "\n    PARAMETER FITTED       K1      K2      K3  \n"
         "    SYMBOLS IN THE MODEL   X( 8)   X( 9)   X(11)   X(\n"
         "\n\n  DATA SET                         1\n"},
        // exactly seven codes: an empty line after the codes line
        {7,
         "\n  NUMBER OF PARAMETERS FITTED (NP)         7\n"
         "\n    PARAMETER FITTED       K1      K2      K3      CAP     KF      KIRR    K4  \n"
         "\n    SYMBOLS IN THE MODEL   X( 8)   X( 9)   X(11)   X( 4)   X( 5)   X( 7)   X(12)   X(\n"
         "\n\n  DATA SET                         1\n"},
        // eight codes: seven, an empty line, the eighth on the next line
        {8,
         "\n  NUMBER OF PARAMETERS FITTED (NP)         8\n"
         "\n    PARAMETER FITTED       K1      K2      K3      CAP     KF      KIRR    K4  \n"
         "\n    K5  \n"
         "    SYMBOLS IN THE MODEL   X( 8)   X( 9)   X(11)   X( 4)   X( 5)   X( 7)   X(12)   X(14)   X(\n"
         "\n\n  DATA SET                         1\n"},
        // eleven codes: the symbols wrap after ten, "X(" from column 1
        {11,
         "\n  NUMBER OF PARAMETERS FITTED (NP)        11\n"
         "\n    PARAMETER FITTED       K1      K2      K3      CAP     KF      KIRR    K4  \n"
         "\n    K5      K6      NF      NS1 \n"
         "    SYMBOLS IN THE MODEL   X( 8)   X( 9)   X(11)   X( 4)   X( 5)   X( 7)   X(12)   X(14)   X(15)   X( 6)\n"
         "X(10)   X(\n"
         "\n\n  DATA SET                         1\n"},
    };
    const char* names[16] = {"", "D   ", "ELNS", "ECSA", "CAP ", "KF  ", "NF  ", "KIRR",
                             "K1  ", "K2  ", "NS1 ", "K3  ", "K4  ", "NS2 ", "K5  ", "K6  "};
    for (const Case& c : cases) {
        State& S = fresh();
        S.DSET = 1;
        S.NP = c.np;
        for (int k = 1; k <= c.np; ++k) {
            S.IFIT[k] = slots[k - 1];
            S.PCODE[k] = Code(names[slots[k - 1]]);
        }
        std::string out = report_of("echo_codes", [&] { ECHO_CODES(S); });
        EXPECT_EQ(out, testrun::crlf(c.expected)) << c.np;
    }
}
