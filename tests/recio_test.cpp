// Record input and output: editing, the format walk, units and the diagnostics.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "recio.hpp"
#include "run_program.hpp"

namespace fs = std::filesystem;
using testrun::crlf;
using testrun::slurp;
using testrun::spit;

namespace {

// A file of the running test's own: ctest runs the tests side by side.
fs::path scratch(const std::string& name) {
    fs::path d = fs::path(WORK_DIR) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(d);
    return d / name;
}

// Runs one write statement on unit 9 connected to a scratch file and returns
// the file's contents.
template <recio::FixedString S, class... V>
std::string written(const V&... v) {
    fs::path p = scratch("w.txt");
    fs::remove(p);
    recio::connect(9, p.string());
    recio::write<S>(9, v...);
    recio::close(9);
    return slurp(p);
}

struct FCase {
    double v;
    int w, d;
    const char* text;
};

}  // namespace

TEST(FEditing, RoundsExactBinaryValueHalfEvenAndPlacesSignAndZero) {
    const FCase cases[] = {
        {0.125, 6, 2, "  0.12"},     // exactly halfway: to even
        {0.375, 6, 2, "  0.38"},
        {-0.004, 6, 2, "  0.00"},    // rounds to zero: no sign
        {-0.0, 6, 2, "  0.00"},      // negative zero: no sign
        {-1.0, 4, 1, "-1.0"},
        {100.0, 5, 2, "*****"},
        {1234.5, 6, 2, "******"},
        {0.5, 4, 2, "0.50"},
        {0.5, 3, 2, ".50"},          // no room for the 0
        {-0.5, 4, 2, "-.50"},        // the sign is kept, the 0 dropped
        {-0.5, 5, 2, "-0.50"},
        {-0.5, 3, 2, "***"},
        {2.675, 6, 2, "  2.67"},     // held slightly below 2.675
        {1.0 / 128, 11, 6, "   0.007812"},
        {3.0 / 128, 11, 6, "   0.023438"},
        {0.0, 10, 5, "   0.00000"},
        {-12.5, 8, 3, " -12.500"},
        {99.996, 6, 2, "100.00"},    // carries into a new digit
        {1e300, 8, 2, "********"},
        {5.0, 5, 0, "   5."},
    };
    for (const auto& c : cases) {
        std::string got;
        // one statement per width/decimals pair through a runtime-built row of formats
        if (c.w == 6 && c.d == 2) got = written<"(F6.2)">(c.v);
        else if (c.w == 4 && c.d == 1) got = written<"(F4.1)">(c.v);
        else if (c.w == 5 && c.d == 2) got = written<"(F5.2)">(c.v);
        else if (c.w == 4 && c.d == 2) got = written<"(F4.2)">(c.v);
        else if (c.w == 3 && c.d == 2) got = written<"(F3.2)">(c.v);
        else if (c.w == 11 && c.d == 6) got = written<"(F11.6)">(c.v);
        else if (c.w == 10 && c.d == 5) got = written<"(F10.5)">(c.v);
        else if (c.w == 8 && c.d == 3) got = written<"(F8.3)">(c.v);
        else if (c.w == 8 && c.d == 2) got = written<"(F8.2)">(c.v);
        else if (c.w == 5 && c.d == 0) got = written<"(F5.0)">(c.v);
        else FAIL() << "no format for case";
        std::string want = std::string(c.text) + "\r\n";
        EXPECT_EQ(got, want) << "value " << c.v << " F" << c.w << "." << c.d;
    }
}

TEST(FEditing, SinglePrecisionValueIsPrintedFromItsExactValue) {
    // 0.1f is 0.100000001490116...; 2.675f is 2.6749999523...
    EXPECT_EQ(written<"(F12.10)">(0.1f), "0.1000000015\r\n");
    EXPECT_EQ(written<"(F6.2)">(2.675f), "  2.67\r\n");
    EXPECT_EQ(written<"(F6.2)">(f32(0.125)), "  0.12\r\n");
}

TEST(FEditing, InfinityAndNaNRightJustifiedOrAsterisks) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(written<"(F10.5)">(inf), "  Infinity\r\n");
    EXPECT_EQ(written<"(F10.5)">(-inf), " -Infinity\r\n");
    EXPECT_EQ(written<"(F10.5)">(nan), "       NaN\r\n");
    EXPECT_EQ(written<"(F6.2)">(inf), "******\r\n");
    EXPECT_EQ(written<"(F3.1)">(nan), "NaN\r\n");
}

TEST(IEditing, RightJustifiedSignedOrAsterisks) {
    EXPECT_EQ(written<"(I3)">(-5), " -5\r\n");
    EXPECT_EQ(written<"(I3)">(-123), "***\r\n");
    EXPECT_EQ(written<"(I3)">(0), "  0\r\n");
    EXPECT_EQ(written<"(I3)">(999), "999\r\n");
    EXPECT_EQ(written<"(I3)">(1000), "***\r\n");
}

TEST(AEditing, ShortValueRightJustifiedLongValueCut) {
    EXPECT_EQ(written<"(A6)">(std::string_view("AB")), "    AB\r\n");
    EXPECT_EQ(written<"(A3)">(std::string_view("ABCDEF")), "ABC\r\n");
    recio::Chars<80> title("DECK TITLE");
    std::string got = written<"(A64)">(title);
    EXPECT_EQ(got, "DECK TITLE" + std::string(54, ' ') + "\r\n");
}

TEST(FormatWalk, IncrementsExample) {
    std::string got = written<"(TR4,'THE INCREMENTS USED WERE:'//TR5,'1. SIMULATION DEPTH INTERVAL, CM   (DX) = ',F11.5/TR5,'2. INCREMENTAL TIME STEP, DAYS,    (DT) = ',F11.6///)">(
        0.03125, 1.0 / 128);
    std::string want = crlf(
        "    THE INCREMENTS USED WERE:\n"
        "\n"
        "     1. SIMULATION DEPTH INTERVAL, CM   (DX) =     0.03125\n"
        "     2. INCREMENTAL TIME STEP, DAYS,    (DT) =    0.007812\n"
        "\n\n\n");
    EXPECT_EQ(got, want);
}

TEST(FormatWalk, SlashesAtStartMiddleAndEnd) {
    EXPECT_EQ(written<"(////'X')">(), crlf("\n\n\n\nX\n"));
    EXPECT_EQ(written<"('A'///'B')">(), crlf("A\n\n\nB\n"));
    EXPECT_EQ(written<"('A'/)">(), crlf("A\n\n"));
    EXPECT_EQ(written<"(//TR7,'  SIMULATION COMPELTED FOR THIS CASE'//)">(),
              crlf("\n\n         SIMULATION COMPELTED FOR THIS CASE\n\n\n"));
}

TEST(FormatWalk, ReversionRestartsLastGroupWithFullCount) {
    std::string got;
    {
        fs::path p = scratch("rev.txt");
        fs::remove(p);
        recio::connect(9, p.string());
        {
            recio::Writer w(9, recio::fmt<"(I4,TR2,10(F10.5,TR2))">);
            w << 7;
            for (int i = 1; i <= 13; ++i) w << double(i);
        }
        recio::close(9);
        got = slurp(p);
    }
    std::string line1 = "   7  ";
    for (int i = 1; i <= 10; ++i) {
        char b[16];
        std::snprintf(b, sizeof b, "%10.5f  ", double(i));
        line1 += b;
    }
    line1.resize(line1.size() - 2);   // the trailing TR2 does not lengthen the record
    std::string line2;
    for (int i = 11; i <= 13; ++i) {
        char b[16];
        std::snprintf(b, sizeof b, "%10.5f  ", double(i));
        line2 += b;
    }
    line2.resize(line2.size() - 2);
    EXPECT_EQ(got, line1 + "\r\n" + line2 + "\r\n");
}

TEST(FormatWalk, ReversionWithoutGroupStartsAtTheBeginning) {
    double v[22];
    for (int i = 1; i <= 21; ++i) v[i] = i;
    std::string got = written<"(F7.2,12F10.3)">(recio::items(v, 1, 21));
    std::string l1 = "   1.00";
    for (int i = 2; i <= 13; ++i) {
        char b[16];
        std::snprintf(b, sizeof b, "%10.3f", double(i));
        l1 += b;
    }
    std::string l2 = "  14.00";
    for (int i = 15; i <= 21; ++i) {
        char b[16];
        std::snprintf(b, sizeof b, "%10.3f", double(i));
        l2 += b;
    }
    EXPECT_EQ(got, l1 + "\r\n" + l2 + "\r\n");
}

TEST(FormatWalk, GroupReversionCountAppliesAfresh) {
    recio::Chars<4> c[8];
    const char* names[] = {"", "D", "KD", "K1", "K2", "K3", "K4", "K5"};
    for (int i = 1; i <= 7; ++i) c[i] = recio::Chars<4>(names[i]);
    std::string got = written<"(3(TR4,A4))">(recio::items(c, 1, 7));
    EXPECT_EQ(got, crlf("    D       KD      K1  \n    K2      K3      K4  \n    K5  \n"));
}

TEST(FormatWalk, TabLeftOverwritesAndTrailingPositionAddsNothing) {
    EXPECT_EQ(written<"('ABCDEFGH',T3,'xy')">(), "ABxyEFGH\r\n");
    EXPECT_EQ(written<"('AB',TR5)">(), "AB\r\n");
    EXPECT_EQ(written<"('AB   ')">(), "AB   \r\n");
    EXPECT_EQ(written<"(TR12,'')">(), std::string(12, ' ') + "\r\n");
    EXPECT_EQ(written<"(TR3,'TIME',TR5,'CONCENTR.',T27,' FILLED ',T38,'VACAANT')">(),
              "   TIME     CONCENTR.      FILLED    VACAANT\r\n");
}

TEST(FormatWalk, NoValuesStopsAtFirstDataItemAndLabelsAfterLastValueAreWritten) {
    EXPECT_EQ(written<"('A=',F5.1,'B=',F5.1)">(), "A=\r\n");
    EXPECT_EQ(written<"('A=',F5.1,'B=',F5.1)">(1.0), "A=  1.0B=\r\n");
    EXPECT_EQ(written<"(TR5,21I4)">(), "\r\n");
}

TEST(FormatWalk, DollarJoinsNextRecord) {
    fs::path p = scratch("dollar.txt");
    fs::remove(p);
    recio::connect(9, p.string());
    recio::write<"('ABC',$)">(9);
    recio::write<"('DEF')">(9);
    recio::close(9);
    EXPECT_EQ(slurp(p), "ABCDEF\r\n");
}

TEST(Units, FirstRecordTruncatesAndUnwrittenFileKeepsContents) {
    fs::path p = scratch("old.txt");
    spit(p, "old contents that are long\nsecond line\n");
    recio::connect(9, p.string());
    recio::close(9);
    EXPECT_EQ(slurp(p), "old contents that are long\nsecond line\n");
    recio::connect(9, p.string());
    recio::write<"('new')">(9);
    recio::close(9);
    EXPECT_EQ(slurp(p), "new\r\n");
}

TEST(Units, ListWrite) {
    fs::path p = scratch("lw.txt");
    fs::remove(p);
    recio::connect(9, p.string());
    recio::list_write(9, std::string(70, 'x'));
    recio::list_write(9);
    recio::close(9);
    EXPECT_EQ(slurp(p), " " + std::string(70, 'x') + "\r\n\r\n");
}

// ---------------------------------------------------------------- reading

namespace {
void deck(const std::string& text) {
    fs::path p = scratch("deck.txt");
    spit(p, text);
    recio::connect(8, p.string());
}
}  // namespace

TEST(FormattedRead, ImpliedDecimalsBlanksAndShortLines) {
    deck(std::string(50, ' ') + "       125\n" + std::string(50, ' ') + "         2\n" +
         std::string(50, ' ') + "        2.\n" + std::string(50, ' ') + "  1 5.5   \n" +
         std::string(40, ' ') + "\n" + std::string(50, ' ') + "   125E2\n" +
         std::string(50, ' ') + "  -3.5D-1\n" + std::string(50, ' ') + "   12+3\n");
    double v[9] = {};
    recio::read<"(TR50,E10.6)">(8, recio::items(v, 1, 8));
    recio::close(8);
    EXPECT_DOUBLE_EQ(v[1], 125e-6);
    EXPECT_DOUBLE_EQ(v[2], 2e-6);
    EXPECT_EQ(v[3], 2.0);
    EXPECT_EQ(v[4], 15.5);
    EXPECT_EQ(v[5], 0.0);
    EXPECT_EQ(v[6], 125e-4);
    EXPECT_EQ(v[7], -0.35);
    EXPECT_EQ(v[8], 12e-3);
}

TEST(FormattedRead, ExponentFormsSignsAndSlashes) {
    deck("   1.5Q2\n"
         "   -.5-1\n"
         "   5 D 1\n"
         "    +   \n"
         "HEAD\n"
         "  -42\n");
    double v[5] = {};
    recio::read<"(F8.2)">(8, recio::items(v, 1, 4));
    EXPECT_EQ(v[1], 150.0);
    EXPECT_EQ(v[2], -0.05);
    EXPECT_EQ(v[3], 0.5);    // 5 with two implied decimals, times ten
    EXPECT_EQ(v[4], 0.0);    // a lone sign reads as zero
    recio::Chars<4> head;
    int n = 0;
    recio::read<"(A4/TR2,I3)">(8, head, n);
    recio::close(8);
    EXPECT_EQ(head.view(), "HEAD");
    EXPECT_EQ(n, -42);
}

TEST(FormattedRead, ConversionIsCorrectlyRoundedToTheItemPrecision) {
    deck("  0.1   0.1\n");
    double d = 0;
    float f = 0;
    recio::read<"(F6.1)">(8, d);
    recio::close(8);
    deck("  0.1   0.1\n");
    recio::read<"(F6.1)">(8, f);
    recio::close(8);
    EXPECT_EQ(d, 0.1);
    EXPECT_EQ(f, 0.1f);
}

TEST(FormattedRead, RowsGroupsIntegersAndTitles) {
    deck("DECK TITLE" + std::string(54, ' ') + "IGNORED BEYOND 64\n"
         "            12      7     -3\n"
         "                         15 5\n");
    recio::Chars<80> t;
    recio::read<"(A64)">(8, t);
    EXPECT_EQ(t.view(), "DECK TITLE" + std::string(70, ' '));
    int tobs[4] = {};
    recio::read<"(TR10,10(I4,TR3))">(8, recio::items(tobs, 1, 3));
    EXPECT_EQ(tobs[1], 12);
    EXPECT_EQ(tobs[2], 7);
    EXPECT_EQ(tobs[3], -3);
    float g[3] = {};
    recio::read<"(TR24,50(TR1,G8.2))">(8, recio::items(g, 1, 1));
    EXPECT_EQ(g[1], 1.55f);   // "15 5" reads 155 with two implied decimals
    recio::close(8);
}

TEST(FormattedRead, StatementWithoutItemsPassesOverOneLine) {
    deck("first\nsecond\n");
    recio::read<"(TR10,10(I4,TR3))">(8);
    recio::Chars<6> t;
    recio::read<"(A6)">(8, t);
    recio::close(8);
    EXPECT_EQ(t.view(), "second");
}

TEST(FormattedRead, CharacterFieldShorterThanItemIsPadded) {
    deck("ABCDEFGH\n");
    recio::Chars<6> t;
    recio::read<"(A4)">(8, t);
    recio::close(8);
    EXPECT_EQ(t.view(), "ABCD  ");
    deck("ABCDEFGH\n");
    recio::Chars<4> u;
    recio::read<"(A8)">(8, u);
    recio::close(8);
    EXPECT_EQ(u.view(), "EFGH");
}

TEST(ListRead, TitlesNullsRepeatsAndSlash) {
    deck("ATRAZINE BREAKTHROUGH\n"
         "'QUOTED TITLE, with ''quote'''\n"
         "\n   \n"
         "1, ,3 2*4.5\n"
         "2*  7 /\n"
         "  9 , 10\n"
         "'split \n"
         "over lines'  8\n");
    recio::Chars<70> a, b;
    recio::list_read(8, a);
    recio::list_read(8, b);
    EXPECT_EQ(a.view().substr(0, 9), "ATRAZINE ");
    EXPECT_EQ(a.view(), "ATRAZINE" + std::string(62, ' '));
    EXPECT_EQ(b.view().substr(0, 29), "QUOTED TITLE, with 'quote'   ");
    float f[6] = {0, -1, -2, -3, -4, -5};
    recio::list_read(8, recio::items(f, 1, 5));
    EXPECT_EQ(f[1], 1.0f);
    EXPECT_EQ(f[2], -2.0f);   // null value: unchanged
    EXPECT_EQ(f[3], 3.0f);
    EXPECT_EQ(f[4], 4.5f);
    EXPECT_EQ(f[5], 4.5f);
    int k[5] = {0, 11, 12, 13, 14};
    recio::list_read(8, recio::items(k, 1, 4));
    EXPECT_EQ(k[1], 11);   // two nulls
    EXPECT_EQ(k[2], 12);
    EXPECT_EQ(k[3], 7);
    EXPECT_EQ(k[4], 14);   // slash: unchanged
    float x = 0, y = 0;
    recio::list_read(8, x, y);
    EXPECT_EQ(x, 9.0f);
    EXPECT_EQ(y, 10.0f);
    recio::Chars<50> label;
    float value = 0;
    recio::list_read(8, label, value);
    EXPECT_EQ(label.view().substr(0, 17), "split over lines ");
    EXPECT_EQ(value, 8.0f);
    recio::close(8);
}

TEST(ListRead, SeparatorsAroundCommasLineEndsAndSlashes) {
    // Four real items, each -1 before the read; a null keeps it.
    struct {
        const char* text;
        float want[4];
    } const cases[] = {
        {"3*,5\n", {-1, -1, -1, 5}},              // r* then its comma separator
        {"  \t 2*  , 8 9\n", {-1, -1, 8, 9}},     // blanks and tabs around the comma
        {"1,\n,3 4\n", {1, -1, 3, 4}},            // a comma at the line end, a comma opening the next
        {"1\n\n  ,2 3 4\n", {1, 2, 3, 4}},        // line ends then a comma: one separator
        {",,7 / 9\n", {-1, -1, 7, -1}},           // leading nulls; the slash ends the statement
        {"1.5e0 2d1 3q-1 4-1\n", {1.5f, 20, 0.3f, 0.4f}},  // exponent letters, sign-only exponent
        {"2*0.5 1/\n", {0.5f, 0.5f, 1, -1}},      // a slash straight after a value
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        deck(std::string(c.text) + "99 99 99 99\n");
        float v[5] = {0, -1, -1, -1, -1};
        recio::list_read(8, recio::items(v, 1, 4));
        recio::close(8);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i + 1], c.want[i]) << "item " << i + 1;
    }
}

TEST(ListRead, QuotedAndUndelimitedCharacterValues) {
    deck("\"say \"\"hi\"\"\" 'it''s' 2*'a b'\n"
         "WORD1/WORD2\n");
    recio::Chars<8> c[5];
    recio::list_read(8, recio::items(c, 1, 4));
    EXPECT_EQ(c[1].view(), "say \"hi\"");
    EXPECT_EQ(c[2].view(), "it's    ");
    EXPECT_EQ(c[3].view(), "a b     ");
    EXPECT_EQ(c[4].view(), "a b     ");
    recio::Chars<6> w1, w2("KEEP");
    recio::list_read(8, w1, w2);
    recio::close(8);
    EXPECT_EQ(w1.view(), "WORD1 ");
    EXPECT_EQ(w2.view(), "KEEP  ");   // the slash ended the statement
}

TEST(ListRead, TwoWordLabelPutsSecondWordIntoNextItem) {
    deck("PORE VOLUME 3.5\n");
    recio::Chars<50> label;
    recio::Chars<50> more;
    float v = 0;
    recio::list_read(8, label, more, v);
    recio::close(8);
    EXPECT_EQ(label.view().substr(0, 5), "PORE ");
    EXPECT_EQ(more.view().substr(0, 7), "VOLUME ");
    EXPECT_EQ(v, 3.5f);
}

// ---------------------------------------------------------------- diagnostics

namespace {
void read_letter_in_numeric_field() {
    recio::set_program("tester");
    recio::connect(6, scratch("report64.txt").string());
    recio::write<"('written before')">(6);
    deck(std::string(48, ' ') + "LABEL 12\n");   // the label runs into the value columns
    double v;
    recio::read<"(TR50,E10.6)">(8, v);
}
void read_fixed(const char* line, bool integer) {
    recio::set_program("tester");
    deck(line);
    double v;
    int k;
    if (integer)
        recio::read<"(I6)">(8, k);
    else
        recio::read<"(F6.2)">(8, v);
}
void read_empty_deck() {
    recio::set_program("tester");
    deck("");
    recio::Chars<80> t;
    recio::read<"(A80)">(8, t);
}
void list_read_past_end() {
    recio::set_program("tester");
    deck("1 2\n\n");
    float a, b, c;
    recio::list_read(8, a, b, c);
}
void list_read_bad_number(const char* line) {
    recio::set_program("tester");
    deck(line);
    float a, b;
    recio::list_read(8, a, b);
}
void over_capacity() {
    recio::set_program("tester");
    recio::beyond_capacity("NOBS above 10");
}
}  // namespace

TEST(Diagnostics, LetterInNumericFieldEndsWith64AndKeepsReport) {
    EXPECT_EXIT(read_letter_in_numeric_field(), ::testing::ExitedWithCode(64),
                "tester: severe \\(64\\): input conversion error, unit 8, file /.*deck.txt");
    EXPECT_EQ(slurp(scratch("report64.txt")), "written before\r\n");
}

TEST(Diagnostics, MalformedFixedFieldsEndWith64) {
    const struct {
        const char* line;
        bool integer;
    } cases[] = {{"1.2.3\n", false}, {"  E5\n", false}, {"  12+\n", false}, {"  1.0\n", true},
                 {"  1-2\n", true},
                 // an exponent letter without its integer
                 {"  1.5E\n", false}, {" 2.D+\n", false}, {"  3 Q \n", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EXIT(read_fixed(c.line, c.integer), ::testing::ExitedWithCode(64),
                    "tester: severe \\(64\\): input conversion error");
    }
}

TEST(Diagnostics, EndOfDeckEndsWith24) {
    EXPECT_EXIT(read_empty_deck(), ::testing::ExitedWithCode(24),
                "tester: severe \\(24\\): end-of-file during read, unit 8, file /");
    EXPECT_EXIT(list_read_past_end(), ::testing::ExitedWithCode(24), "severe \\(24\\)");
}

TEST(Diagnostics, BadListValueEndsWith59) {
    EXPECT_EXIT(list_read_bad_number("1.5 abc\n"), ::testing::ExitedWithCode(59),
                "tester: severe \\(59\\): list-directed I/O syntax error, unit 8");
    EXPECT_EXIT(list_read_bad_number("1.5 2.5E\n"), ::testing::ExitedWithCode(59),
                "tester: severe \\(59\\)");
}

TEST(Diagnostics, BeyondCapacityExitsWith2) {
    EXPECT_EXIT(over_capacity(), ::testing::ExitedWithCode(2),
                "tester: deck beyond capacity: NOBS above 10");
}
