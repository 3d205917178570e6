// Record input and output: editing, the format walk, units and the diagnostics.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "recio.hpp"
#include "run_program.hpp"

namespace fs = std::filesystem;
using testrun::crlf;
using testrun::slurp;
using testrun::spit;

namespace {

// A file of the running test's own: ctest runs the tests side by side.
fs::path scratch(const std::string& name) {
    // Each test gets its own directory under WORK_DIR, named after the test and created if it is
    // missing. The file inside is neither created nor emptied here, so callers that need a fresh
    // file remove it themselves.
    fs::path d = fs::path(WORK_DIR) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(d);
    return d / name;
}

// Runs one write statement on unit 9 connected to a scratch file and returns
// the file's contents.
template <recio::FixedString S, class... V>
std::string written(const V&... v) {
    // The old file is removed first. Connecting alone leaves a file's contents in place (see the
    // Units tests), so a statement that writes nothing would otherwise return what an earlier call
    // left in the same test directory.
    fs::path p = scratch("w.txt");
    fs::remove(p);
    recio::connect(9, p.string());
    recio::write<S>(9, v...);
    // Closing the unit before reading the file back makes its buffered records reach the file.
    recio::close(9);
    return slurp(p);
}

// One F editing case: value v, field width w, decimals d, and the exact field text expected,
// without the record end.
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
    // Formats are template arguments fixed at build time, so each (w, d) pair in the table needs
    // its own instantiation here. A pair with no branch fails the test rather than being skipped.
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
        // Every record written ends with CR LF.
        std::string want = std::string(c.text) + "\r\n";
        EXPECT_EQ(got, want) << "value " << c.v << " F" << c.w << "." << c.d;
    }
}

// The float is edited from its own exact binary value, not from the decimal it was written as.
// 2.675f lies below 2.675, so F6.2 gives 2.67, not 2.68.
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

namespace {

// A format of one data item, (Fw.d) or (Iw), made at run time so that a test
// can go over many widths; the programs' formats are all fixed at build time.
// Given many values, one statement writes each on its own record (reversion
// to the start of the format).
struct OneItem {
    // Two items: the first is set by the constructor and the second stays value-initialized by
    // items{}.
    std::array<recio::Item, 2> items;
    recio::Format format;
    // format holds a pointer into this object's own items array. Copying would leave the copy's
    // format pointing at the original's array, which is why copy and assignment are deleted.
    OneItem(recio::Kind k, int w, int d) : items{}, format{items.data(), 2, "", 0} {
        items[0].k = k;
        items[0].w = w;
        items[0].d = d;
    }
    OneItem(const OneItem&) = delete;
    OneItem& operator=(const OneItem&) = delete;
};

// The records that one statement of the format writes for the values.
template <class T>
std::vector<std::string> records(const recio::Format& f, const std::vector<T>& values) {
    // All values go through one Writer on unit 9, connected to a freshly removed scratch file.
    // With a single data item, each value after the first reverts to the start of the format and
    // begins a new record.
    fs::path p = scratch("records.txt");
    fs::remove(p);
    recio::connect(9, p.string());
    {
        // The inner scope makes the Writer's destructor end the statement before the unit is
        // closed.
        recio::Writer w(9, f);
        for (const T& v : values) w << v;
    }
    recio::close(9);
    std::string all = slurp(p);
    std::vector<std::string> out;
    std::size_t at = 0;
    // The file is split at each CR LF. at ends just past the last line end, so any text without a
    // final CR LF is caught by the check below.
    for (std::size_t e; (e = all.find("\r\n", at)) != std::string::npos; at = e + 2) out.push_back(all.substr(at, e - at));
    EXPECT_EQ(at, all.size()) << "text after the last line end";
    return out;
}

// Text longer than w becomes w asterisks; otherwise it is padded on the left with blanks. For
// example, "NaN" in width 10 gets seven blanks, and in width 2 it becomes "**".
std::string right_or_stars(const std::string& text, int w) {
    const auto W = static_cast<std::size_t>(w);
    return text.size() > W ? std::string(W, '*') : std::string(W - text.size(), ' ') + text;
}

// Fw.d as the editing rules give it, built on the C library's %.*f, which
// prints the exact binary value rounded to d decimals, halfway cases to even.
std::string f_reference(double v, int w, int d) {
    // Infinity and NaN take the same right-justify-or-asterisks path as the F editing tests
    // expect.
    if (std::isnan(v)) return right_or_stars("NaN", w);
    if (std::isinf(v)) return right_or_stars(v < 0 ? "-Infinity" : "Infinity", w);
    // The first snprintf, with a null buffer, only measures the length, so the second can print
    // into a buffer of exactly that size. The magnitude is printed, and the sign is decided
    // separately below.
    const int n = std::snprintf(nullptr, 0, "%.*f", d, std::fabs(v));
    std::vector<char> buf(static_cast<std::size_t>(n) + 1);
    std::snprintf(buf.data(), buf.size(), "%.*f", d, std::fabs(v));
    std::string t(buf.data(), static_cast<std::size_t>(n));
    if (d == 0) t += '.';   // the decimal point is always written
    // A text of 400 characters or more is not formed at all: asterisks.
    if (t.size() >= 400) return std::string(static_cast<std::size_t>(w), '*');
    // A minus sign is written only if some digit in the rounded text is non-zero. So -0.004 in
    // F6.2 rounds to "0.00" and gets no sign, and -0.0 never gets one either.
    const bool neg = std::signbit(v) && t.find_first_of("123456789") != std::string::npos;
    const bool below_one = t[0] == '0';
    // The leading 0 of a value below one is optional. It is dropped before the width check and put
    // back only if a column is left over after the sign.
    if (below_one) t.erase(0, 1);
    const std::size_t sign = neg ? 1 : 0;
    // Example: -0.5 in F4.2. t becomes ".50" with one sign column, which is 4 and fits, but there
    // is no spare column, so the result is "-.50". In F5.2 there is a spare column, giving
    // "-0.50". In F3.2 the width is exceeded, giving "***".
    if (t.size() + sign > static_cast<std::size_t>(w)) return std::string(static_cast<std::size_t>(w), '*');
    if (below_one && t.size() + sign < static_cast<std::size_t>(w)) t = '0' + t;
    if (neg) t = '-' + t;
    return right_or_stars(t, w);
}

// Doubles of every kind F editing meets, the same on every run: any bit
// pattern (every magnitude, subnormals, infinities, NaNs), the programs'
// magnitudes, binary fractions k/2^j (exact halfway cases), the doubles
// nearest to and next to decimal halfway points, integers and halves near
// 2^52..2^64, single precision values; half of them negative.
std::vector<double> sample_values(int count, std::uint64_t seed) {
    // The fixed seed makes every run draw the same values. Each draw picks one of eight kinds
    // using g() % 8.
    std::mt19937_64 g(seed);
    // The top 53 bits of a 64-bit draw, scaled by 2^-53, give a double evenly spread over [0, 1).
    auto unit = [&g] { return std::ldexp(static_cast<double>(g() >> 11), -53); };   // [0, 1)
    std::vector<double> v;
    for (int i = 0; i < count; ++i) {
        double x = 0;
        switch (g() % 8) {
            case 0: x = std::bit_cast<double>(g()); break;
            // Magnitudes from 10^-12 up to, but not including, 10^12, spread evenly in the
            // exponent.
            case 1: x = std::pow(10.0, 24 * unit() - 12); break;
            // k/2^j with k up to 4000000 and j below 40. Every such value is exact in binary, so
            // many of them fall exactly halfway between d-decimal neighbours.
            case 2: x = std::ldexp(static_cast<double>(g() % 4000001), -static_cast<int>(g() % 40)); break;
            case 3: {
                char b[48];
                // A decimal ending in 5 with exponent -1..-20. For example, draws 12 and 3 give
                // "125e-3", which is 0.125. Each nextafter then moves it one step toward zero, or
                // up, with probability one in three each.
                std::snprintf(b, sizeof b, "%llu5e-%d", static_cast<unsigned long long>(g() % 100000000),
                              static_cast<int>(g() % 20) + 1);
                x = std::strtod(b, nullptr);
                if (g() % 3 == 0) x = std::nextafter(x, 0.0);
                if (g() % 3 == 0) x = std::nextafter(x, 1e300);
                break;
            }
            // Integers and halves from 0 to 99999.5.
            case 4: x = static_cast<double>(g() % 200000) / 2; break;
            // A 53-bit integer times 2^0..2^13 reaches from small values up past 2^64, where
            // scaling by 10^d overflows 64 bits.
            case 5: x = std::ldexp(static_cast<double>(g() >> 11), static_cast<int>(g() % 14)); break;
            // With the top 11 bits clear, the sign and exponent fields are zero. The value is
            // therefore a positive subnormal or zero; the sign comes only from the flip below.
            case 6: x = std::bit_cast<double>(g() >> 11); break;   // subnormal
            // A random single-precision bit pattern widened to double, which includes float
            // infinities and NaNs.
            default: x = static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(g()))); break;
        }
        // The sign is flipped for about half the draws, NaNs included.
        v.push_back(g() % 2 ? -x : x);
    }
    const double inf = std::numeric_limits<double>::infinity();
    // Eighteen fixed edge values are always appended after the count random ones, so the vector
    // holds count + 18 values.
    for (double x : {0.0, -0.0, inf, -inf, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::max(),
                     -std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(), 0.5, -0.5, 2.5,
                     0.125, -0.125, 1844674407370955.0, 1844674407370956.0, 0x1p52 - 0.5, 0x1p53, 0x1p64})
        v.push_back(x);
    return v;
}

// Compares a statement's records with the reference; the first few
// differences are reported with the value in hexadecimal.
void expect_f_matches_reference(int w, int d, const std::vector<double>& values) {
    // All the values go through one statement of a single Fw.d item, so the reversion path is also
    // exercised on every value.
    OneItem f(recio::Kind::F, w, d);
    const std::vector<std::string> got = records(f.format, values);
    // The size is asserted first so that indexing got[i] below stays in range.
    ASSERT_EQ(got.size(), values.size()) << "F" << w << "." << d;
    int reported = 0;
    // The loop stops after five mismatches to keep the output short. The hexfloat form shows the
    // exact bits of the failing value.
    for (std::size_t i = 0; i < values.size() && reported < 5; ++i) {
        const std::string want = f_reference(values[i], w, d);
        if (got[i] != want) {
            ++reported;
            ADD_FAILURE() << "F" << w << "." << d << " of " << std::hexfloat << values[i] << std::defaultfloat << " ("
                          << values[i] << "): got \"" << got[i] << "\", want \"" << want << "\"";
        }
    }
}

}  // namespace

TEST(FEditing, HalfwayZeroSignWidthAndMagnitudeCases) {
    const FCase cases[] = {
        // d = 0: the decimal point stays; halfway cases to even
        {2.5, 3, 0, " 2."},
        {3.5, 3, 0, " 4."},
        {0.5, 3, 0, " 0."},
        {-0.5, 3, 0, " 0."},         // rounds to zero: no sign
        {-1.5, 3, 0, "-2."},
        {-2.5, 2, 0, "**"},
        {1.5, 1, 0, "*"},
        {0.4, 1, 0, "."},            // below 1, no room for the 0
        {0.4, 2, 0, "0."},
        {0.0, 1, 0, "."},
        {-0.0, 4, 1, " 0.0"},
        {-0.0, 1, 0, "."},
        // halfway and next to halfway
        {-0.125, 5, 2, "-0.12"},
        {-0.125, 4, 2, "-.12"},
        {std::nextafter(0.125, 1.0), 6, 2, "  0.13"},
        {std::nextafter(0.125, 0.0), 6, 2, "  0.12"},
        {1.0 / 1024, 12, 9, " 0.000976562"},
        {3.0 / 1024, 12, 9, " 0.002929688"},
        {0x1p52 - 0.5, 18, 1, "4503599627370495.5"},
        {0x1p52 - 0.5, 17, 0, "4503599627370496."},
        {0x1p52 - 1.5, 17, 0, "4503599627370494."},
        // small negative values: a sign only when a digit is not 0
        {-0.00049, 6, 3, " 0.000"},
        {-0.0005, 6, 3, "-0.001"},   // held slightly above 0.0005
        {0.0005, 5, 3, "0.001"},
        {-0.0005, 5, 3, "-.001"},
        {1e-5, 7, 5, "0.00001"},
        {5e-6, 7, 5, "0.00001"},
        {-5e-6, 7, 5, "-.00001"},
        {-4e-6, 8, 5, " 0.00000"},
        {std::numeric_limits<double>::denorm_min(), 8, 3, "   0.000"},
        {-std::numeric_limits<double>::denorm_min(), 8, 3, "   0.000"},
        {std::numeric_limits<double>::min(), 5, 1, "  0.0"},
        // carries and widths
        {0.99995, 6, 4, "1.0000"},
        {9.99995, 6, 4, "******"},   // 10.0000 needs seven columns
        {-9.99995, 7, 4, "*******"},
        {0.95, 3, 1, "0.9"},         // held slightly below 0.95
        {0.95, 2, 1, ".9"},
        {123456.789, 9, 2, "123456.79"},
        {-123456.789, 9, 2, "*********"},
        {-123456.789, 10, 2, "-123456.79"},
        // many decimals: the exact binary expansion
        {0.1, 24, 20, "  0.10000000000000000555"},
        {1.0, 21, 19, "1.0000000000000000000"},
        {1.0, 20, 19, "********************"},
        {1.0 / 3, 30, 25, "   0.3333333333333333148296163"},
        {-2.0 / 3, 30, 27, "-0.666666666666666629659232512"},
        // large magnitudes, about and beyond 2^64 once scaled by 10^d
        {1844674407370955.0, 22, 4, " 1844674407370955.0000"},
        {1844674407370956.0, 22, 4, " 1844674407370956.0000"},
        {184467440737.09551615, 25, 8, "    184467440737.09552002"},
        {1e20, 25, 4, "*************************"},
        {1e20, 26, 4, "100000000000000000000.0000"},
        {0x1p64, 22, 0, " 18446744073709551616."},
        {0x1p53, 17, 0, "9007199254740992."},
    };
    for (const auto& c : cases) {
        // Each case builds its own run-time format and writes the single value in one record.
        OneItem f(recio::Kind::F, c.w, c.d);
        const std::vector<std::string> got = records(f.format, std::vector<double>{c.v});
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], c.text) << "value " << std::hexfloat << c.v << " F" << c.w << "." << c.d;
    }
}

TEST(FEditing, AgreesWithTheLibraryReferenceOverWidthsDecimalsAndMagnitudes) {
    // Every width 1..40 with every d up to 25 and a few beyond; wide fields
    // for the largest magnitudes and up to the 400-character limit.
    const std::vector<double> values = sample_values(240, 13);
    // 40 widths times 26 decimal counts, each over the same 258 values.
    for (int w = 1; w <= 40; ++w)
        for (int d : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 25, 30, 39})
            expect_f_matches_reference(w, d, values);
    const std::vector<double> few = sample_values(60, 14);
    // Widths 330 and 420 reach the 400-character rule in the reference. With d of 397 and up, the
    // text of any finite value is at least 399 characters once the decimal point and a digit
    // before it are added. Beyond 400, F420.450 gives all asterisks even though the width is
    // large.
    for (int w : {330, 420})
        for (int d : {0, 2, 19, 20, 100, 396, 397, 398, 450}) expect_f_matches_reference(w, d, few);
}

TEST(FEditing, AgreesWithTheLibraryReferenceOnTheProgramsFields) {
    // The F items the programs' formats use, over many more values.
    const std::vector<double> values = sample_values(20000, 29);
    // Width and decimals pairs, listed as {w, d}.
    const int fields[][2] = {{10, 5}, {10, 4}, {11, 5}, {20, 5}, {8, 4},  {8, 3},  {12, 4}, {20, 6}, {12, 6},
                             {7, 2},  {8, 2},  {11, 6}, {10, 3}, {9, 4},  {8, 6},  {7, 3},  {6, 2},  {13, 6},
                             {6, 4},  {6, 3},  {11, 4}, {7, 4},  {6, 1},  {12, 3}, {10, 2}};
    for (const auto& f : fields) expect_f_matches_reference(f[0], f[1], values);
}

// The sign counts toward the width: -123 needs four columns, so I3 gives asterisks, while 999 just
// fits.
TEST(IEditing, RightJustifiedSignedOrAsterisks) {
    EXPECT_EQ(written<"(I3)">(-5), " -5\r\n");
    EXPECT_EQ(written<"(I3)">(-123), "***\r\n");
    EXPECT_EQ(written<"(I3)">(0), "  0\r\n");
    EXPECT_EQ(written<"(I3)">(999), "999\r\n");
    EXPECT_EQ(written<"(I3)">(1000), "***\r\n");
}

TEST(IEditing, AgreesWithTheLibraryReferenceOverWidths) {
    std::mt19937_64 g(7);
    std::vector<int> values = {0, 1, -1, 9, 10, -10, 99, -99, 100, std::numeric_limits<int>::max(),
                               std::numeric_limits<int>::min(), std::numeric_limits<int>::min() + 1};
    for (int i = 0; i < 2000; ++i) {
        // every number of digits: a random 32-bit value shifted right by 0..31
        const auto bits = static_cast<std::uint32_t>(g());
        // A right shift of a signed int keeps the sign, so the values cover every digit count for
        // both signs.
        values.push_back(static_cast<int>(bits) >> (g() % 32));
    }
    // Widths up to 13 pass the 11 characters of INT_MIN, so both the asterisk and padded results
    // are reached for every length.
    for (int w = 1; w <= 13; ++w) {
        OneItem f(recio::Kind::I, w, 0);
        const std::vector<std::string> got = records(f.format, values);
        ASSERT_EQ(got.size(), values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Sixteen bytes hold the longest %d text, "-2147483648", with its terminator.
            char b[16];
            std::snprintf(b, sizeof b, "%d", values[i]);
            ASSERT_EQ(got[i], right_or_stars(b, w)) << "I" << w << " of " << values[i];
        }
    }
}

TEST(AEditing, ShortValueRightJustifiedLongValueCut) {
    // On output, a value shorter than the field is padded on the left, and a longer one keeps its
    // leftmost w characters.
    EXPECT_EQ(written<"(A6)">(std::string_view("AB")), "    AB\r\n");
    EXPECT_EQ(written<"(A3)">(std::string_view("ABCDEF")), "ABC\r\n");
    EXPECT_EQ(written<"(A3)">(std::string_view("ABC")), "ABC\r\n");
    EXPECT_EQ(written<"(A2)">(std::string_view("")), "  \r\n");
    // The 80-character value holds the title followed by blanks, and A64 keeps only its first 64
    // characters.
    recio::Chars<80> title("DECK TITLE");
    std::string got = written<"(A64)">(title);
    EXPECT_EQ(got, "DECK TITLE" + std::string(54, ' ') + "\r\n");
}

TEST(FormatWalk, IncrementsExample) {
    // Each slash ends the current record. The three slashes at the end leave three empty records
    // after the DT line, because the statement's own record end closes the last one.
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
    // Leading slashes give one empty record each, and k slashes between two items leave k - 1
    // empty records between them.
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
            // Fourteen values for an I4 plus ten-F10.5 group: the first record takes the I4 and
            // ten reals. Reversion then restarts at the last parenthesized group with its full
            // count of 10, not at I4. That is why the second record holds reals 11..13 and has no
            // six leading columns.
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
    // After the last value, the group's trailing TR2 moves the position but writes no characters,
    // so the record ends at the last digit.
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
    // v[0] is left unset; only elements 1 through 21 are passed to the statement.
    for (int i = 1; i <= 21; ++i) v[i] = i;
    // With no inner group, reversion goes back to the whole format. The 14th value therefore takes
    // F7.2 again, and the second record holds 14 plus seven F10.3 fields.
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
    // Each short name is padded with blanks to four characters, so every A4 field writes exactly
    // four columns.
    for (int i = 1; i <= 7; ++i) c[i] = recio::Chars<4>(names[i]);
    // The group count of 3 starts afresh at each reversion, giving three names per record. The
    // last record holds only K5, and its following TR4 writes nothing.
    std::string got = written<"(3(TR4,A4))">(recio::items(c, 1, 7));
    EXPECT_EQ(got, crlf("    D       KD      K1  \n    K2      K3      K4  \n    K5  \n"));
}

TEST(FormatWalk, TabLeftOverwritesAndTrailingPositionAddsNothing) {
    // T3 moves to column 3 of the record already built, and 'xy' overwrites CD.
    EXPECT_EQ(written<"('ABCDEFGH',T3,'xy')">(), "ABxyEFGH\r\n");
    EXPECT_EQ(written<"('AB',TR5)">(), "AB\r\n");
    EXPECT_EQ(written<"('AB   ')">(), "AB   \r\n");
    // Blanks skipped by TR12 appear in the record because a literal, even an empty one, is written
    // after them. Blanks inside a literal are always kept.
    EXPECT_EQ(written<"(TR12,'')">(), std::string(12, ' ') + "\r\n");
    EXPECT_EQ(written<"(TR3,'TIME',TR5,'CONCENTR.',T27,' FILLED ',T38,'VACAANT')">(),
              "   TIME     CONCENTR.      FILLED    VACAANT\r\n");
}

TEST(FormatWalk, LaterRecordsOfAUnitHoldNothingOfEarlierOnes) {
    // A unit keeps its record buffer from statement to statement: columns
    // skipped by positioning are blanks however long an earlier record was,
    // and a record is no longer than what was written to it.
    fs::path p = scratch("reuse.txt");
    fs::remove(p);
    recio::connect(9, p.string());
    // The 16 letters of the first record must not show through in any later, shorter record.
    recio::write<"('ABCDEFGHIJKLMNOP')">(9);
    recio::write<"('A',TR5,'B')">(9);
    // T10 puts F5.1 in columns 10..14, and columns 5..9 between X and the field are blanks.
    recio::write<"(T4,'X',T10,F5.1)">(9, 2.5);
    recio::write<"(TR2)">(9);
    {
        recio::Writer w(9, recio::fmt<"(I2,TR3,I2)">);
        // Reversion puts 345 into a second record, where it overflows I2 and becomes two
        // asterisks.
        w << 1 << 2 << 345 << 4;
    }
    recio::close(9);
    EXPECT_EQ(slurp(p), crlf("ABCDEFGHIJKLMNOP\nA     B\n   X       2.5\n\n 1    2\n**    4\n"));
}

TEST(FormatWalk, NoValuesStopsAtFirstDataItemAndLabelsAfterLastValueAreWritten) {
    // With no values, the walk stops at the first data item, and only the label before it is
    // written. With one value, the walk goes on through 'B=' and stops at the second F5.1.
    EXPECT_EQ(written<"('A=',F5.1,'B=',F5.1)">(), "A=\r\n");
    EXPECT_EQ(written<"('A=',F5.1,'B=',F5.1)">(1.0), "A=  1.0B=\r\n");
    // Positioning alone writes nothing, so the statement yields an empty record.
    EXPECT_EQ(written<"(TR5,21I4)">(), "\r\n");
}

TEST(FormatWalk, DollarJoinsNextRecord) {
    fs::path p = scratch("dollar.txt");
    fs::remove(p);
    recio::connect(9, p.string());
    // The $ leaves the record open, so the next statement on the unit continues the same line.
    recio::write<"('ABC',$)">(9);
    recio::write<"('DEF')">(9);
    recio::close(9);
    EXPECT_EQ(slurp(p), "ABCDEF\r\n");
}

TEST(Units, FirstRecordTruncatesAndUnwrittenFileKeepsContents) {
    fs::path p = scratch("old.txt");
    // The old file uses LF line ends, and the new record is written with CR LF.
    spit(p, "old contents that are long\nsecond line\n");
    recio::connect(9, p.string());
    // Connecting and closing without a write leaves the file exactly as it was.
    recio::close(9);
    EXPECT_EQ(slurp(p), "old contents that are long\nsecond line\n");
    recio::connect(9, p.string());
    // The first record written replaces the whole old contents.
    recio::write<"('new')">(9);
    recio::close(9);
    EXPECT_EQ(slurp(p), "new\r\n");
}

TEST(Units, ListWrite) {
    fs::path p = scratch("lw.txt");
    fs::remove(p);
    recio::connect(9, p.string());
    // A list write starts its record with one blank, and a list write with no items writes an
    // empty record.
    recio::list_write(9, std::string(70, 'x'));
    recio::list_write(9);
    recio::close(9);
    EXPECT_EQ(slurp(p), " " + std::string(70, 'x') + "\r\n\r\n");
}

// ---------------------------------------------------------------- reading

namespace {
void deck(const std::string& text) {
    // spit replaces the deck file's contents, and unit 8 is connected to it. The tests close unit
    // 8 before calling deck again.
    fs::path p = scratch("deck.txt");
    spit(p, text);
    recio::connect(8, p.string());
}
}  // namespace

TEST(FormattedRead, ImpliedDecimalsBlanksAndShortLines) {
    // Every value sits after 50 blank columns, and reversion reads one value per line. The fifth
    // line is only 40 columns long, so its field lies wholly past the end of the line.
    deck(std::string(50, ' ') + "       125\n" + std::string(50, ' ') + "         2\n" +
         std::string(50, ' ') + "        2.\n" + std::string(50, ' ') + "  1 5.5   \n" +
         std::string(40, ' ') + "\n" + std::string(50, ' ') + "   125E2\n" +
         std::string(50, ' ') + "  -3.5D-1\n" + std::string(50, ' ') + "   12+3\n");
    double v[9] = {};
    // Each of the eight E10.6 values is read from its own line through reversion.
    recio::read<"(TR50,E10.6)">(8, recio::items(v, 1, 8));
    recio::close(8);
    // With no decimal point, the last six digits are decimals: 125 reads as 125e-6.
    EXPECT_DOUBLE_EQ(v[1], 125e-6);
    EXPECT_DOUBLE_EQ(v[2], 2e-6);
    // An explicit decimal point overrides the implied decimals.
    EXPECT_EQ(v[3], 2.0);
    // Blanks inside the field are dropped, not read as zeros, so "1 5.5" is 15.5 rather than
    // 105.5.
    EXPECT_EQ(v[4], 15.5);
    // A field beyond the end of a short line reads as blank, which gives zero.
    EXPECT_EQ(v[5], 0.0);
    // The exponent applies after the implied decimals: 125 scaled to 125e-6, times 10^2, is
    // 125e-4.
    EXPECT_EQ(v[6], 125e-4);
    EXPECT_EQ(v[7], -0.35);
    // A sign with no letter starts the exponent: 12 scaled to 12e-6, times 10^3, is 12e-3.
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
    // Q is accepted as an exponent letter, like E and D.
    EXPECT_EQ(v[1], 150.0);
    EXPECT_EQ(v[2], -0.05);
    EXPECT_EQ(v[3], 0.5);    // 5 with two implied decimals, times ten
    EXPECT_EQ(v[4], 0.0);    // a lone sign reads as zero
    recio::Chars<4> head;
    int n = 0;
    // The slash moves to the next line, where TR2 skips two columns and I3 reads "-42".
    recio::read<"(A4/TR2,I3)">(8, head, n);
    recio::close(8);
    EXPECT_EQ(head.view(), "HEAD");
    EXPECT_EQ(n, -42);
}

TEST(FormattedRead, ConversionIsCorrectlyRoundedToTheItemPrecision) {
    // The same text is read once into a double and once into a float. Each result must equal the
    // nearest value of its own type.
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
    // A64 fills 64 characters of the 80 and pads the rest with blanks. The text beyond column 64
    // of the line is not read.
    EXPECT_EQ(t.view(), "DECK TITLE" + std::string(70, ' '));
    int tobs[4] = {};
    // The read stops after three integers even though the group allows ten. Each I4 is at columns
    // 11, 18 and 25, with TR3 stepping past the gaps.
    recio::read<"(TR10,10(I4,TR3))">(8, recio::items(tobs, 1, 3));
    EXPECT_EQ(tobs[1], 12);
    EXPECT_EQ(tobs[2], 7);
    EXPECT_EQ(tobs[3], -3);
    float g[3] = {};
    // TR24 and TR1 put the G8.2 field at column 26, covering "15 5" and the end of the line.
    recio::read<"(TR24,50(TR1,G8.2))">(8, recio::items(g, 1, 1));
    EXPECT_EQ(g[1], 1.55f);   // "15 5" reads 155 with two implied decimals
    recio::close(8);
}

TEST(FormattedRead, StatementWithoutItemsPassesOverOneLine) {
    deck("first\nsecond\n");
    // A read with no items still consumes one line, so the next read sees "second".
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
    // On input, a field shorter than the item fills the item from the left and pads with blanks.
    EXPECT_EQ(t.view(), "ABCD  ");
    deck("ABCDEFGH\n");
    recio::Chars<4> u;
    recio::read<"(A8)">(8, u);
    recio::close(8);
    // A field longer than the item keeps its rightmost characters, which is the opposite of A
    // output, where the leftmost characters are kept.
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
    // An undelimited character value ends at the first blank. The rest of the line is then passed
    // over, because the next read starts on the quoted line.
    recio::list_read(8, a);
    recio::list_read(8, b);
    EXPECT_EQ(a.view().substr(0, 9), "ATRAZINE ");
    EXPECT_EQ(a.view(), "ATRAZINE" + std::string(62, ' '));
    EXPECT_EQ(b.view().substr(0, 29), "QUOTED TITLE, with 'quote'   ");
    float f[6] = {0, -1, -2, -3, -4, -5};
    // Blank lines are passed over while items remain. "1, ,3" holds a null value between the
    // commas, and 2*4.5 fills two items.
    recio::list_read(8, recio::items(f, 1, 5));
    EXPECT_EQ(f[1], 1.0f);
    EXPECT_EQ(f[2], -2.0f);   // null value: unchanged
    EXPECT_EQ(f[3], 3.0f);
    EXPECT_EQ(f[4], 4.5f);
    EXPECT_EQ(f[5], 4.5f);
    int k[5] = {0, 11, 12, 13, 14};
    // "2*" with no value gives two nulls, and the slash ends the statement with k[4] still to be
    // read.
    recio::list_read(8, recio::items(k, 1, 4));
    EXPECT_EQ(k[1], 11);   // two nulls
    EXPECT_EQ(k[2], 12);
    EXPECT_EQ(k[3], 7);
    EXPECT_EQ(k[4], 14);   // slash: unchanged
    float x = 0, y = 0;
    // Blanks around a comma make up a single separator.
    recio::list_read(8, x, y);
    EXPECT_EQ(x, 9.0f);
    EXPECT_EQ(y, 10.0f);
    recio::Chars<50> label;
    float value = 0;
    // A line end inside quotes adds nothing, so "split " and "over lines" join directly. The value
    // then follows on the same line.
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
        // A line of 99s follows each case, so a read that ran on to the next line would show up as
        // a 99 in the results.
        deck(std::string(c.text) + "99 99 99 99\n");
        // v[0] is unused; items 1..4 all start at -1 so that nulls can be seen.
        float v[5] = {0, -1, -1, -1, -1};
        recio::list_read(8, recio::items(v, 1, 4));
        recio::close(8);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i + 1], c.want[i]) << "item " << i + 1;
    }
}

// A doubled delimiter inside either kind of quote stands for one delimiter character, and a repeat
// count also applies to a quoted value.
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
    // An undelimited value ends at a slash, and the slash ends the statement. w2 therefore keeps
    // the value it was constructed with, already padded to six characters.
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
    // The blank after PORE ends the first value, so VOLUME fills the next character item and 3.5
    // the real.
    EXPECT_EQ(label.view().substr(0, 5), "PORE ");
    EXPECT_EQ(more.view().substr(0, 7), "VOLUME ");
    EXPECT_EQ(v, 3.5f);
}

// ---------------------------------------------------------------- diagnostics

namespace {
void read_letter_in_numeric_field() {
    // These helpers run in the child process of EXPECT_EXIT and end it through the library's
    // diagnostic exit. The "tester" passed to start is the name at the head of every message.
    recio::start("tester");
    recio::connect(6, scratch("report64.txt").string());
    // This record on unit 6 is still pending when the read fails. The test then checks that it
    // reached the file anyway.
    recio::write<"('written before')">(6);
    // The label begins at column 49, so the E10.6 field at column 51 begins with its letters.
    deck(std::string(48, ' ') + "LABEL 12\n");   // the label runs into the value columns
    double v;
    recio::read<"(TR50,E10.6)">(8, v);
}
void read_fixed(const char* line, bool integer) {
    recio::start("tester");
    deck(line);
    double v;
    int k;
    if (integer)
        recio::read<"(I6)">(8, k);
    else
        recio::read<"(F6.2)">(8, v);
}
void read_empty_deck() {
    recio::start("tester");
    deck("");
    recio::Chars<80> t;
    recio::read<"(A80)">(8, t);
}
void list_read_past_end() {
    recio::start("tester");
    deck("1 2\n\n");
    float a, b, c;
    // The first line holds two values and the second is empty, so the file ends while c is still
    // owed.
    recio::list_read(8, a, b, c);
}
void list_read_bad_number(const char* line) {
    recio::start("tester");
    deck(line);
    float a, b;
    recio::list_read(8, a, b);
}
// A unit on a full device takes more records than its buffer holds: the run
// ends at the refused write, with the other unit's records written out.
void overfill_full_device() {
    // /dev/full accepts opening but refuses every write with "No space left on device". The 100000
    // records are far more than a buffer holds, so a refused write actually happens.
    recio::start("tester");
    recio::connect(8, "/dev/full");
    recio::connect(9, scratch("kept.txt").string());
    recio::write<"('before')">(9);
    for (int i = 0; i < 100000; ++i) recio::write<"('a record of the refused unit')">(8);
    recio::write<"('after')">(9);
    // finish and exit(0) run only if no write was refused. The test expects code 74, so reaching
    // them fails it.
    recio::finish();
    std::exit(0);
}
void end_of_deck_with_full_report() {
    recio::start("tester");
    // Here the report unit is the full device, so pending records on unit 6 cannot be written out
    // when the deck diagnostic ends the run.
    recio::connect(6, "/dev/full");
    recio::write<"('written before')">(6);
    read_empty_deck();
}
void over_capacity() {
    recio::start("tester");
    recio::beyond_capacity("NOBS above 10");
}
}  // namespace

TEST(Diagnostics, LetterInNumericFieldEndsWith64AndKeepsReport) {
    // EXPECT_EXIT matches stderr against a regular expression, hence the escaped parentheses. The
    // file is named by a path starting with /.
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
    // A list read that needs more values than the file holds also ends with 24.
    EXPECT_EXIT(list_read_past_end(), ::testing::ExitedWithCode(24), "severe \\(24\\)");
}

TEST(Diagnostics, BadListValueEndsWith59) {
    EXPECT_EXIT(list_read_bad_number("1.5 abc\n"), ::testing::ExitedWithCode(59),
                "tester: severe \\(59\\): list-directed I/O syntax error, unit 8");
    // An exponent letter with no digits after it is a syntax error in list input, as the letters
    // "abc" are.
    EXPECT_EXIT(list_read_bad_number("1.5 2.5E\n"), ::testing::ExitedWithCode(59),
                "tester: severe \\(59\\)");
}

TEST(Diagnostics, RefusedRecordEndsTheRunAtOnceWith74) {
    // The old kept.txt is removed so that a file from an earlier run cannot satisfy the check
    // below.
    fs::remove(scratch("kept.txt"));
    EXPECT_EXIT(overfill_full_device(), ::testing::ExitedWithCode(74),
                "^tester: cannot write unit 8, file /dev/full: No space left on device\n$");
    // Only "before" reaches the file: the run ends at the refused write, so 'after' is never
    // written.
    EXPECT_EQ(slurp(scratch("kept.txt")), "before\r\n");
}

TEST(Diagnostics, DeckDiagnosticWhoseReportCannotBeWrittenEndsWith74) {
    // The deck diagnostic is printed first. The refused report write then adds its own line and
    // turns the exit code from 24 into 74.
    EXPECT_EXIT(end_of_deck_with_full_report(), ::testing::ExitedWithCode(74),
                "^tester: severe \\(24\\): end-of-file during read, unit 8, file /[^\n]*\n"
                "tester: cannot write unit 6, file /dev/full: No space left on device\n$");
}

TEST(Diagnostics, BeyondCapacityExitsWith2) {
    EXPECT_EXIT(over_capacity(), ::testing::ExitedWithCode(2),
                "tester: deck beyond capacity: NOBS above 10");
}
