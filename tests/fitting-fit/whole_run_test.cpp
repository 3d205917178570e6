// Whole runs of both fitting programs compared byte for byte with expected
// report, plot file, console and exit status.  The expected files were made by
// a separate single-precision evaluation of the deck, the fit, the statistics,
// the observation table, the profile and the final re-simulation (not by these
// programs), and their layout was checked against the formats by hand.
//
// Each fixture directory holds deck.dat, report.txt, plot.txt, console.txt
// (line feeds; the programs end every record with CR LF) and status.txt (the
// exit status on its first line, then what standard error holds).
//   example                          the example deck of the program
//   maxit0                           MAXIT = 0: exactly one iteration, rows 0 and 1
//   maxit2-no-convergence            three iterations, none under the tolerance
//   two-sets-print-interval          two data sets, initial solute, flow
//                                    interruptions, final table and (KEBRO-FIT)
//                                    one sorbed-phase table per data set
//   eleven-codes                     log header, KEBRO-FIT rows, symbols line,
//                                    code line and correlation rows all wrap;
//                                    a lower limit too wide for its field
//   nob120-print-interval-below-dt   DF column under I2 with 115 and 120, DT
//                                    and DZ halved by the step control, two
//                                    observations in one step, a data set that
//                                    never becomes current, a final table that
//                                    stops after two print times share a step
//                                    and an infinite first recovery
//   eleven-codes-failing             KEBRO-FIT: a negative diagonal of the
//                                    inverse ends the run before the correlation
//                                    table; VELK-MIM-FIT: a zero pivot gives a
//                                    step that is not finite
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "run_program.hpp"

namespace {

struct Case {
    const char* program;
    const char* prefix;   // of the file names, "KEBRO-FIT" or "VELK-MIM-FIT"
    const char* fixture;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.fixture; }

std::string fixture(const Case& c, const std::string& name) {
    const auto path = std::filesystem::path(FIXTURE_DIR) / c.fixture / name;
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
    return testrun::slurp(path);
}

// The first line where two texts part, for a readable failure.
std::string first_difference(const std::string& got, const std::string& want) {
    std::size_t line = 1, start = 0;
    for (std::size_t i = 0; i < got.size() && i < want.size(); ++i) {
        if (got[i] != want[i]) {
            auto end_of = [&](const std::string& s) {
                auto e = s.find('\n', start);
                return s.substr(start, e == std::string::npos ? std::string::npos : e - start);
            };
            return "line " + std::to_string(line) + "\n  got:  [" + end_of(got) +
                   "]\n  want: [" + end_of(want) + "]";
        }
        if (got[i] == '\n') {
            ++line;
            start = i + 1;
        }
    }
    return "one text is a prefix of the other (" + std::to_string(got.size()) + " and " +
           std::to_string(want.size()) + " bytes)";
}

class WholeRun : public ::testing::TestWithParam<Case> {};

TEST_P(WholeRun, MatchesExpectedFilesByteForByte) {
    const Case& c = GetParam();
    const std::string prefix = c.prefix;
    auto r = testrun::run(std::string("whole_") + c.fixture, c.program,
                          {{prefix + "-INPUT.DAT", fixture(c, "deck.dat")}});

    const std::string status = fixture(c, "status.txt");
    const auto eol = status.find('\n');
    EXPECT_EQ(r.status, std::stoi(status.substr(0, eol)));
    EXPECT_EQ(r.err, status.substr(eol + 1));

    const struct {
        std::string got, want, what;
    } files[] = {
        {r.file(prefix + "-OUTPUT.DAT"), testrun::crlf(fixture(c, "report.txt")), "report"},
        {r.file(prefix + "-PLOT.DAT"), testrun::crlf(fixture(c, "plot.txt")), "plot file"},
        {r.out, testrun::crlf(fixture(c, "console.txt")), "console"},
    };
    for (const auto& f : files)
        EXPECT_TRUE(f.got == f.want) << f.what << " differs at " << first_difference(f.got, f.want);
}

const Case CASES[] = {
    {"kebro-fit", "KEBRO-FIT", "kebro-example"},
    {"kebro-fit", "KEBRO-FIT", "kebro-maxit0"},
    {"kebro-fit", "KEBRO-FIT", "kebro-maxit2-no-convergence"},
    {"kebro-fit", "KEBRO-FIT", "kebro-two-sets-print-interval"},
    {"kebro-fit", "KEBRO-FIT", "kebro-eleven-codes"},
    {"kebro-fit", "KEBRO-FIT", "kebro-nob120-print-interval-below-dt"},
    {"kebro-fit", "KEBRO-FIT", "kebro-eleven-codes-failing"},
    {"velk-mim-fit", "VELK-MIM-FIT", "velk-example"},
    {"velk-mim-fit", "VELK-MIM-FIT", "velk-maxit0"},
    {"velk-mim-fit", "VELK-MIM-FIT", "velk-maxit2-no-convergence"},
    {"velk-mim-fit", "VELK-MIM-FIT", "velk-two-sets-print-interval"},
    {"velk-mim-fit", "VELK-MIM-FIT", "velk-eleven-codes"},
    {"velk-mim-fit", "VELK-MIM-FIT", "velk-nob120-print-interval-below-dt"},
    {"velk-mim-fit", "VELK-MIM-FIT", "velk-eleven-codes-failing"},
};

INSTANTIATE_TEST_SUITE_P(Fit, WholeRun, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             std::string n = i.param.fixture;
                             for (char& ch : n)
                                 if (ch == '-') ch = '_';
                             return n;
                         });

}  // namespace
