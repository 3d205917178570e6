// What surrounds a run: descriptors the parent left closed, and files the
// file system will not read or write.  Every program runs its example deck;
// a normal run of the same deck is the reference for what must be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "run_program.hpp"

namespace fs = std::filesystem;
using testrun::Launch;
using testrun::Result;
using testrun::slurp;
using testrun::spit;

namespace {

struct Prog {
    const char* name;
    const char* deck;     // unit 5
    const char* report;   // unit 6
    int plot_unit;        // the first plot file
    const char* plot;
    bool console_first;   // writes to the console before it connects its files
};

const Prog PROGRAMS[] = {
    {"velk-mixed", "VELK-MIXED-INPUT.DAT", "VELK-MIXED-OUTPUT.DAT", 7, "VELK-MIXED-PLOT.DAT", true},
    {"velkl", "VELKL-INPUT.DAT", "VELKL-OUTPUT.DAT", 3, "VELKL-PLOT.DAT", false},
    {"zantel", "ZANTEL-INPUT.DAT", "ZANTEL-OUTPUT.DAT", 3, "ZANTEL-PLOT.DAT", false},
    {"fendal", "FENDA-TAV-INPUT.DAT", "FENDA-ZAV-OUTPUT.DAT", 3, "FENDA-TAV-PLOT.DAT", true},
    {"golvin", "STIR-TAV-INPUT.DAT", "STIR-TAV-OUTPUT.DAT", 3, "STIR-TAV-PLOT.DAT", true},
    {"mirtas", "LANGMUIR-BATCH-INPUT.DAT", "LANGMUIR-BATCH-OUTPUT.DAT", 3, "LANGMUIR-PLOT.DAT", true},
    {"kebro-fit", "KEBRO-FIT-INPUT.DAT", "KEBRO-FIT-OUTPUT.DAT", 3, "KEBRO-FIT-PLOT.DAT", false},
    {"velk-mim-fit", "VELK-MIM-FIT-INPUT.DAT", "VELK-MIM-FIT-OUTPUT.DAT", 3, "VELK-MIM-FIT-PLOT.DAT", false},
};

using Files = std::map<std::string, std::string>;

// Every file a run left in its directory, but the captured console and errors.
Files files_in(const fs::path& dir) {
    Files f;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name == ".stdout" || name == ".stderr") continue;
        f[name] = e.is_directory() ? "<directory>" : slurp(e.path());
    }
    return f;
}

std::string example_deck(const Prog& p) { return slurp(fs::path(EXAMPLE_DIR) / p.name / p.deck); }

// A fresh directory holding the example deck.
fs::path with_deck(const std::string& what, const Prog& p) {
    fs::path dir = testrun::fresh_dir(what + "-" + p.name);
    spit(dir / p.deck, example_deck(p));
    return dir;
}

// UNIT3 set empty, so that VELK-MIXED's unconnected unit 3 goes to UNIT3.DAT
// whatever the environment.
Launch plain() {
    Launch how;
    how.env = {{"UNIT3", ""}};
    return how;
}

struct Normal {
    std::string console;
    Files files;
};

// The normal run of a program's example deck, made once.
const Normal& normal(const Prog& p) {
    static std::map<std::string, Normal> runs;
    auto it = runs.find(p.name);
    if (it != runs.end()) return it->second;
    // ctest runs the tests side by side, each making its own reference.
    fs::path dir = with_deck(std::string("normal-") + ::testing::UnitTest::GetInstance()->current_test_info()->name(), p);
    Result r = testrun::launch(dir, p.name, plain());
    EXPECT_EQ(r.status, 0) << p.name << ": " << r.err;
    EXPECT_EQ(r.err, "") << p.name;
    return runs[p.name] = Normal{r.out, files_in(dir)};
}

std::string in_full(const fs::path& dir, const std::string& file) {
    return (fs::canonical(dir) / file).string();
}

bool is_prefix(const std::string& head, const std::string& whole) { return whole.compare(0, head.size(), head) == 0; }

std::string first_record(const std::string& text) { return text.substr(0, text.find("\r\n") + 2); }

// Reports below the facility's 64 KiB buffer are written out only when the
// run ends, so a refusal of one of them comes after everything else was made.
constexpr std::size_t BUFFERED = 1 << 16;

}  // namespace

// With 1 and 2 closed and 0 open, the deck would be given descriptor 1 and
// the console written into it; with all three closed, the report would.
TEST(StandardDescriptors, ClosedOnesLeaveTheDeckAndOutputsAsInANormalRun) {
    for (const Prog& p : PROGRAMS) {
        for (const std::vector<int>& closed : {std::vector<int>{1, 2}, std::vector<int>{0, 1, 2}}) {
            SCOPED_TRACE(std::string(p.name) + " with " + std::to_string(closed.size()) + " closed");
            const Normal& n = normal(p);
            fs::path dir = with_deck("closed", p);
            Launch how = plain();
            how.closed = closed;
            Result r = testrun::launch(dir, p.name, how);
            EXPECT_EQ(r.status, 0);
            // The deck among them: byte for byte the example.
            EXPECT_EQ(files_in(dir), n.files);
            EXPECT_EQ(slurp(dir / p.deck), example_deck(p));
        }
    }
}

// With 2 closed, the deck would be given descriptor 2, and the diagnostic of
// a deck that ends early written at its end.
TEST(StandardDescriptors, ClosedErrorStreamTakesNoDiagnosticIntoTheDeck) {
    for (const Prog& p : PROGRAMS) {
        SCOPED_TRACE(p.name);
        const std::string deck = example_deck(p);
        std::size_t cut = 0;
        for (int line = 0; line < 3; ++line) cut = deck.find('\n', cut) + 1;
        fs::path dir = testrun::fresh_dir(std::string("short-deck-") + p.name);
        spit(dir / p.deck, deck.substr(0, cut));
        Launch how = plain();
        how.closed = {2};
        Result r = testrun::launch(dir, p.name, how);
        EXPECT_EQ(r.status, 24);
        EXPECT_EQ(slurp(dir / p.deck), deck.substr(0, cut));
    }
}

TEST(RefusedFiles, ReportOnAFullDeviceEndsWith74AndWritesOutTheOthers) {
    for (const Prog& p : PROGRAMS) {
        SCOPED_TRACE(p.name);
        const Normal& n = normal(p);
        fs::path dir = with_deck("full-report", p);
        fs::create_symlink("/dev/full", dir / p.report);
        Result r = testrun::launch(dir, p.name, plain());
        EXPECT_EQ(r.status, 74);
        EXPECT_EQ(r.err, std::string(p.name) + ": cannot write unit 6, file " + in_full(dir, p.report) +
                             ": No space left on device\n");
        EXPECT_EQ(slurp(dir / p.deck), example_deck(p));
        const std::string plot = slurp(dir / p.plot);
        EXPECT_FALSE(plot.empty());
        EXPECT_TRUE(is_prefix(plot, n.files.at(p.plot)));
        EXPECT_TRUE(is_prefix(r.out, n.console));
        if (n.files.at(p.report).size() < BUFFERED) {
            EXPECT_EQ(plot, n.files.at(p.plot));
            EXPECT_EQ(r.out, n.console);
        }
    }
}

TEST(RefusedFiles, PlotFileThatIsADirectoryEndsWith74AtItsFirstRecord) {
    for (const Prog& p : PROGRAMS) {
        SCOPED_TRACE(p.name);
        const Normal& n = normal(p);
        fs::path dir = with_deck("plot-dir", p);
        fs::create_directory(dir / p.plot);
        Result r = testrun::launch(dir, p.name, plain());
        EXPECT_EQ(r.status, 74);
        EXPECT_EQ(r.err, std::string(p.name) + ": cannot write unit " + std::to_string(p.plot_unit) +
                             ", file " + in_full(dir, p.plot) + ": Is a directory\n");
        EXPECT_TRUE(fs::is_directory(dir / p.plot));
        EXPECT_TRUE(fs::is_empty(dir / p.plot));
        EXPECT_EQ(slurp(dir / p.deck), example_deck(p));
        EXPECT_TRUE(is_prefix(slurp(dir / p.report), n.files.at(p.report)));
        EXPECT_TRUE(is_prefix(r.out, n.console));
    }
}

// VELK-MIXED writes its title to the report, its plot header, then its
// heading line to the unconnected unit 3: the run stops there, with the two
// records before it written out.
TEST(RefusedFiles, Unit3NamingADirectoryStopsVelkMixedAtItsHeadingLine) {
    const Prog& p = PROGRAMS[0];
    const Normal& n = normal(p);
    fs::path dir = with_deck("unit3-dir", p);
    fs::create_directory(dir / "elsewhere");
    Launch how;
    how.env = {{"UNIT3", (dir / "elsewhere").string()}};
    Result r = testrun::launch(dir, p.name, how);
    EXPECT_EQ(r.status, 74);
    EXPECT_EQ(r.err, "velk-mixed: cannot write unit 3, file " + (dir / "elsewhere").string() +
                         ": Is a directory\n");
    EXPECT_EQ(slurp(dir / p.report), first_record(n.files.at(p.report)));
    EXPECT_EQ(slurp(dir / p.plot), first_record(n.files.at(p.plot)));
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
    EXPECT_FALSE(fs::exists(dir / "UNIT3.DAT"));
}

// The console on a full device, or piped into a reader that has gone
// (`velkl | head -1` once head is done): the files connected by then are
// written out.
TEST(RefusedFiles, RefusedConsoleEndsWith74) {
    Launch full = plain();
    full.stdout_to = "/dev/full";
    Launch gone = plain();
    gone.stdout_reader_gone = true;
    const std::pair<Launch, std::string> cases[] = {{full, "No space left on device"}, {gone, "Broken pipe"}};
    for (const auto& [how, reason] : cases) {
        for (const Prog& p : PROGRAMS) {
            SCOPED_TRACE(std::string(p.name) + ": " + reason);
            const Normal& n = normal(p);
            fs::path dir = with_deck("console", p);
            Result r = testrun::launch(dir, p.name, how);
            EXPECT_EQ(r.status, 74);
            EXPECT_EQ(r.err, std::string(p.name) + ": cannot write the console (standard output): " + reason + "\n");
            EXPECT_EQ(slurp(dir / p.deck), example_deck(p));
            if (p.console_first) {
                EXPECT_FALSE(fs::exists(dir / p.report));
            } else {
                const std::string report = slurp(dir / p.report);
                EXPECT_FALSE(report.empty());
                EXPECT_TRUE(is_prefix(report, n.files.at(p.report)));
            }
        }
    }
}

TEST(RefusedFiles, ReadOnlyOldReportIsLeftUntouched) {
    for (const Prog& p : PROGRAMS) {
        SCOPED_TRACE(p.name);
        fs::path dir = with_deck("read-only-report", p);
        fs::permissions(dir, fs::perms::all);   // the unprivileged run creates the plot files
        const std::string old = "last year's report\r\n";
        spit(dir / p.report, old);
        fs::permissions(dir / p.report, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        Launch how = plain();
        how.unprivileged = true;
        Result r = testrun::launch(dir, p.name, how);
        if (r.status == testrun::NO_UNPRIVILEGED_USER) GTEST_SKIP() << "no unprivileged user to run as";
        EXPECT_EQ(r.status, 74);
        EXPECT_EQ(r.err, std::string(p.name) + ": cannot write unit 6, file " + in_full(dir, p.report) +
                             ": Permission denied\n");
        EXPECT_EQ(slurp(dir / p.report), old);
        EXPECT_EQ(slurp(dir / p.deck), example_deck(p));
    }
}

// The first file a program writes cannot be created: the message gives the
// reason of that open, and no status outside the documented ones.
TEST(RefusedFiles, ReadOnlyWorkingDirectoryGivesTheReasonOfTheOpenForWriting) {
    for (const Prog& p : PROGRAMS) {
        SCOPED_TRACE(p.name);
        fs::path dir = with_deck("read-only-dir", p);
        const fs::perms read_only = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
        // The runner opens .stdout and .stderr before it drops to the unprivileged
        // user; a run without root finds them made already.
        spit(dir / ".stdout", "");
        spit(dir / ".stderr", "");
        fs::permissions(dir / ".stdout", fs::perms::all);
        fs::permissions(dir / ".stderr", fs::perms::all);
        fs::permissions(dir, read_only);
        Launch how = plain();
        how.unprivileged = true;
        Result r = testrun::launch(dir, p.name, how);
        fs::permissions(dir, fs::perms::owner_all | read_only);
        if (r.status == testrun::NO_UNPRIVILEGED_USER) GTEST_SKIP() << "no unprivileged user to run as";
        EXPECT_EQ(r.status, 74);
        // The first file the program writes: its report or its plot file.
        auto refused = [&](int unit, const char* file) {
            return std::string(p.name) + ": cannot write unit " + std::to_string(unit) + ", file " +
                   in_full(dir, file) + ": Permission denied\n";
        };
        EXPECT_TRUE(r.err == refused(6, p.report) || r.err == refused(p.plot_unit, p.plot)) << r.err;
        EXPECT_EQ(files_in(dir), (Files{{p.deck, example_deck(p)}}));
    }
}

TEST(RefusedFiles, DeckThatIsADirectoryCannotBeRead) {
    for (const Prog& p : PROGRAMS) {
        SCOPED_TRACE(p.name);
        fs::path dir = testrun::fresh_dir(std::string("deck-dir-") + p.name);
        fs::create_directory(dir / p.deck);
        Result r = testrun::launch(dir, p.name, plain());
        EXPECT_EQ(r.status, 74);
        EXPECT_EQ(r.err, std::string(p.name) + ": cannot read unit 5, file " + in_full(dir, p.deck) +
                             ": Is a directory\n");
        EXPECT_TRUE(fs::is_empty(dir / p.deck));
    }
}

// The deck is opened for reading only, yet a missing one is still created
// empty and its first read ends the run as the end of a deck does.
TEST(RefusedFiles, MissingDeckIsStillCreatedEmptyAndEndsAtItsFirstRead) {
    for (const Prog& p : PROGRAMS) {
        SCOPED_TRACE(p.name);
        fs::path dir = testrun::fresh_dir(std::string("no-deck-") + p.name);
        Result r = testrun::launch(dir, p.name, plain());
        EXPECT_EQ(r.status, 24);
        EXPECT_EQ(r.err, std::string(p.name) + ": severe (24): end-of-file during read, unit 5, file " +
                             in_full(dir, p.deck) + "\n");
        ASSERT_TRUE(fs::is_regular_file(dir / p.deck));
        EXPECT_EQ(fs::file_size(dir / p.deck), 0u);
    }
}
