// Record-oriented text input and output: unit table, formatted and
// list-directed statements, and the run-ending diagnostic.
#include "recio.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <type_traits>

namespace recio {

namespace {

struct Unit {
    bool open = false;
    int fd = -1;              // read-only from connection, write-only from the first record
    bool console = false;
    bool writing = false;     // the first record has opened the file for writing and emptied it
    int open_error = 0;       // why the file could not be opened for reading at connection
    std::string name;
    std::string path;
    std::string out;          // buffered records not yet written out
    std::string rec;          // the output record under construction
    bool dollar = false;      // pending-dollar flag
    // input state
    bool loaded = false;
    std::string data;         // whole file contents, read at first use
    std::size_t rpos = 0;     // start of the next unread line in data
    std::string line;         // current line, without its line end
    std::size_t col = 1;      // current column in line (1-based)
};

Unit g_units[MAXUNIT + 2];   // 0..99, and the console at index MAXUNIT + 1
const char* g_program = "program";
constexpr std::size_t kFlushAt = 1 << 16;
// The status of a run ended by the file system: a record that cannot reach
// its file, a deck that cannot be read.
constexpr int kIoErrorStatus = 74;

Unit& unit_slot(int unit) {
    if (unit == CONSOLE) return g_units[MAXUNIT + 1];
    if (unit < 0 || unit > MAXUNIT) {
        std::fprintf(stderr, "%s: unit %d out of range\n", g_program, unit);
        std::_Exit(70);
    }
    return g_units[unit];
}

int unit_number(const Unit* u) {
    if (u == &g_units[MAXUNIT + 1]) return CONSOLE;
    return static_cast<int>(u - g_units);
}

// Descriptors 0, 1 and 2 that the parent left closed are opened on /dev/null
// before any file of the run is opened.  Otherwise a file would be given one
// of them, and the console or a diagnostic would be written into it: into the
// deck, say, which is connected first.
void guard_standard_descriptors() {
    static bool done = false;
    if (done) return;
    done = true;
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is taken, and every one below fd is open.
        if (::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) < 0) {
            std::fprintf(stderr, "%s: cannot open /dev/null in place of closed descriptor %d: %s\n",
                         g_program, fd, std::strerror(errno));
            std::_Exit(kIoErrorStatus);
        }
    }
}

// 0, or the reason the whole text could not be written.
int write_all(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t k = ::write(fd, p, n);
        if (k < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // a descriptor inherited in non-blocking mode: wait until it takes more
                pollfd w{fd, POLLOUT, 0};
                ::poll(&w, 1, -1);
                continue;
            }
            return errno;
        }
        if (k == 0) return EIO;
        p += k;
        n -= static_cast<std::size_t>(k);
    }
    return 0;
}

// Write out what is buffered; 0, or the reason it could not reach the file.
int flush_unit(Unit& u) {
    if (!u.open || u.out.empty()) return 0;
    int err = write_all(u.fd, u.out.data(), u.out.size());
    u.out.clear();
    return err;
}

void say_refused(const Unit& u, bool reading, int err) {
    if (u.console)
        std::fprintf(stderr, "%s: cannot write the console (standard output): %s\n", g_program,
                     std::strerror(err));
    else
        std::fprintf(stderr, "%s: cannot %s unit %d, file %s: %s\n", g_program,
                     reading ? "read" : "write", unit_number(&u), u.path.c_str(), std::strerror(err));
    std::fflush(stderr);
}

// Write out and release a unit; false, with the unit named on standard
// error, when its records could not all reach the file.  A file's own close
// can report a write that failed late.
bool release_unit(Unit& u) {
    if (!u.open) return true;
    int err = flush_unit(u);
    if (!u.console && u.fd >= 0 && ::close(u.fd) != 0 && err == 0 && u.writing && errno != EINTR)
        err = errno;
    if (err != 0) say_refused(u, false, err);
    u = Unit{};
    return err == 0;
}

// Write out and release every unit; false when a record could not reach its
// file.
bool wind_up() {
    bool ok = true;
    for (Unit& u : g_units) ok = release_unit(u) && ok;
    return ok;
}

// The file system refused a unit's records (or, reading, its deck): the run
// ends at once.  The unit is named on standard error and released without
// its refused records; every other unit is written out and closed.
[[noreturn]] void refused(Unit& u, bool reading, int err) {
    say_refused(u, reading, err);
    if (!u.console && u.fd >= 0) ::close(u.fd);
    u = Unit{};
    wind_up();
    std::exit(kIoErrorStatus);
}

// Connect with status UNKNOWN: the file is created empty when missing and
// opened for reading only.  It is opened for writing, and emptied, by its
// first record, so a deck is never opened for writing and a file that
// receives no record keeps its contents.  A file that cannot be opened now is
// reported when it is first read or written, with the reason of that use.
void open_file(Unit& u, std::string_view file) {
    guard_standard_descriptors();
    u = Unit{};
    u.name = std::string(file);
    std::error_code ec;
    u.path = std::filesystem::absolute(std::filesystem::path(u.name), ec).string();
    if (ec) u.path = u.name;
    // Non-blocking only for the open itself, so that a named pipe without a
    // writer does not hold the run.
    constexpr int kRead = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    u.fd = ::open(u.name.c_str(), kRead);
    if (u.fd < 0 && errno == ENOENT) {
        u.fd = ::open(u.name.c_str(), kRead | O_CREAT, 0644);
        if (u.fd < 0) errno = ENOENT;   // to a reader, the file is missing
    }
    if (u.fd < 0)
        u.open_error = errno;
    else
        ::fcntl(u.fd, F_SETFL, ::fcntl(u.fd, F_GETFL) & ~O_NONBLOCK);
    u.open = true;
}

// The first record of a file: open it for writing and cut its old contents.
// A pipe or a device has nothing to cut and is opened as it is.
void open_for_writing(Unit& u) {
    int fd = ::open(u.name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) refused(u, false, errno);
    if (u.fd >= 0) ::close(u.fd);
    u.fd = fd;
    u.writing = true;
}

// A unit used without being connected goes to the file named by the
// environment variable UNIT<n>, or to UNIT<n>.DAT in the working directory.
Unit& use_unit(int unit) {
    Unit& u = unit_slot(unit);
    if (unit == CONSOLE) {
        if (!u.open) {
            u.open = true;
            u.console = true;
            u.writing = true;
            u.fd = 1;
            u.name = u.path = "(console)";
        }
        return u;
    }
    if (!u.open) {
        std::string var = "UNIT" + std::to_string(unit);
        const char* env = std::getenv(var.c_str());
        std::string file = (env != nullptr && *env != '\0') ? std::string(env) : var + ".DAT";
        open_file(u, file);
    }
    return u;
}

// Files are written out in large blocks; the console line by line, so that
// progress lines show while a long run goes on.
void append_record(Unit& u, const char* p, std::size_t n) {
    if (!u.writing) open_for_writing(u);
    u.out.append(p, n);
    bool line_end = !u.dollar;
    if (u.dollar) {
        u.dollar = false;
    } else {
        u.out.append("\r\n", 2);
    }
    if (u.out.size() >= kFlushAt || (u.console && line_end))
        if (int err = flush_unit(u); err != 0) refused(u, false, err);
}

// ---- editing
//
// Each editor fills exactly the w columns of its field, in place in the
// record, with no text built on the heap.  Integers and the common F fields
// write their digits straight into the field from its right end.

void stars(char* f, int w) { std::memset(f, '*', static_cast<std::size_t>(w)); }

// Right-justify text of n characters in a field of w columns, or fill the
// field with asterisks when the text is wider.
void fit_right(char* f, int w, const char* s, int n) {
    if (n > w) return stars(f, w);
    std::memset(f, ' ', static_cast<std::size_t>(w - n));
    std::memcpy(f + (w - n), s, static_cast<std::size_t>(n));
}

int digit_count(std::uint64_t n) {
    int k = 1;
    while (n >= 10) {
        n /= 10;
        ++k;
    }
    return k;
}

// The last k decimal digits of n, leading zeros included, written to the
// left of p; returns the first.
char* digits_before(char* p, std::uint64_t n, int k) {
    for (; k > 0; --k, n /= 10) *--p = static_cast<char>('0' + n % 10);
    return p;
}

// All decimal digits of n, at least one.
char* digits_before(char* p, std::uint64_t n) {
    do *--p = static_cast<char>('0' + n % 10);
    while ((n /= 10) != 0);
    return p;
}

// Blanks, and a minus sign when neg, in front of the text that starts at p
// and ends the field f.
void lead_in(char* f, char* p, bool neg) {
    if (neg) *--p = '-';
    std::memset(f, ' ', static_cast<std::size_t>(p - f));
}

void edit_int(char* f, int w, int v) {
    const bool neg = v < 0;
    const auto mag = static_cast<std::uint64_t>(neg ? -static_cast<std::int64_t>(v) : v);
    if (digit_count(mag) + (neg ? 1 : 0) > w) return stars(f, w);
    lead_in(f, digits_before(f + w, mag), neg);
}

// F editing rounds the exact binary value.  A finite double a ≥ 0 is m·2^e
// with an integer m < 2^53, so a·10^d = m·5^d·2^(e+d): the integer m·5^d
// shifted right by k = -(e+d) places, the bits shifted out deciding the
// rounding.  Exact in 128-bit integers for d ≤ 19 (5^19 < 2^45, so
// m·5^d < 2^98), which covers the programs' fields; a large value (a shift to
// the left) or a result beyond 64 bits is left to the general conversion.
__extension__ using u128 = unsigned __int128;

constexpr int kMaxScaled = 19;
template <std::uint64_t B>
constexpr std::array<std::uint64_t, kMaxScaled + 1> kPow = [] {
    std::array<std::uint64_t, kMaxScaled + 1> p{};
    p[0] = 1;
    for (int i = 1; i <= kMaxScaled; ++i) p[i] = p[i - 1] * B;
    return p;
}();

// n = a·10^d rounded to the nearest integer, exactly halfway to the even one;
// false when the 128-bit form above does not apply.
bool scaled_round(double a, int d, std::uint64_t& n) {
    const auto bits = std::bit_cast<std::uint64_t>(a);
    const int biased = static_cast<int>(bits >> 52);   // a ≥ 0: no sign bit
    std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
    int e = -1074;   // zero and subnormals
    if (biased != 0) {
        m |= std::uint64_t{1} << 52;
        e = biased - 1075;
    }
    const int k = -(e + d);
    if (d > kMaxScaled || k < 0) return false;
    const u128 p = static_cast<u128>(m) * kPow<5>[static_cast<std::size_t>(d)];
    u128 q = 0;   // k ≥ 128: p·2^-k < 2^-30 rounds to 0
    if (k == 0) {
        q = p;
    } else if (k < 128) {
        q = p >> k;
        const u128 rest = p & ((u128{1} << k) - 1);
        const u128 half = u128{1} << (k - 1);
        if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    }
    if ((q >> 64) != 0) return false;
    n = static_cast<std::uint64_t>(q);
    return true;
}

// The field of a value whose rounded magnitude has `digits` integer digits
// (none below 1) and d decimals: the text without a leading 0 takes
// digits + 1 + d columns and a minus sign one more.  Below 1 a 0 goes before
// the decimal point only when the field has room for it together with the
// sign.  False when even the shorter text does not fit: asterisks.
bool fixed_fits(int w, int digits, int d, bool neg, bool& zero) {
    const int len = digits + 1 + d + (neg ? 1 : 0);
    zero = digits == 0 && len < w;
    return len <= w;
}

// n = |v|·10^d rounded: its last d digits are the decimals.  A value that
// rounds to zero gets no minus sign, a negative zero neither.
void edit_scaled(char* f, int w, int d, std::uint64_t n, bool negative) {
    const std::uint64_t whole = n / kPow<10>[static_cast<std::size_t>(d)];
    const std::uint64_t decimals = n % kPow<10>[static_cast<std::size_t>(d)];
    const bool neg = negative && n != 0;
    bool zero = false;
    if (!fixed_fits(w, whole == 0 ? 0 : digit_count(whole), d, neg, zero)) return stars(f, w);
    char* p = digits_before(f + w, decimals, d);
    *--p = '.';
    if (whole != 0) p = digits_before(p, whole);
    if (zero) *--p = '0';
    lead_in(f, p, neg);
}

// The general conversion, for magnitudes beyond the scaled form and many
// decimals: to_chars rounds the exact binary value too, halfway cases to the
// even digit, and writes "0.50", "12", "100.00".  A text of 400 characters or
// more (a magnitude near the largest double, or d near 400) fits no field of
// the programs: asterisks, whatever w.
void edit_fixed_general(char* f, int w, int d, double v) {
    constexpr int kLongest = 399;
    char text[kLongest + 1];   // and the decimal point when d is 0
    auto [end, ec] = std::to_chars(text, text + kLongest, std::fabs(v), std::chars_format::fixed, d);
    if (ec != std::errc{}) return stars(f, w);
    if (d == 0) *end++ = '.';
    if (end - text > kLongest) return stars(f, w);
    const char* point = std::find(text, end, '.');
    const bool nonzero = std::find_if(text, end, [](char c) { return c >= '1' && c <= '9'; }) != end;
    const bool neg = std::signbit(v) && nonzero;
    const int digits = text[0] == '0' ? 0 : static_cast<int>(point - text);
    bool zero = false;
    if (!fixed_fits(w, digits, d, neg, zero)) return stars(f, w);
    const char* from = digits == 0 ? point : text;
    const auto len = static_cast<int>(end - from);
    char* p = f + w - len;
    std::memcpy(p, from, static_cast<std::size_t>(len));
    if (zero) *--p = '0';
    lead_in(f, p, neg);
}

void edit_fixed(char* f, int w, int d, double v) {
    if (std::isnan(v)) return fit_right(f, w, "NaN", 3);
    if (std::isinf(v)) return v < 0 ? fit_right(f, w, "-Infinity", 9) : fit_right(f, w, "Infinity", 8);
    std::uint64_t n = 0;
    if (scaled_round(std::fabs(v), d, n)) return edit_scaled(f, w, d, n, std::signbit(v));
    edit_fixed_general(f, w, d, v);
}

[[noreturn]] void bad_statement(const char* what) {
    std::fprintf(stderr, "%s: internal format error: %s\n", g_program, what);
    wind_up();
    std::_Exit(70);
}

}  // namespace

void start(const char* program) {
    g_program = program;
    guard_standard_descriptors();
    // A console or file whose reader has gone (a pipe closed early) refuses
    // its records like any other file, so the run still writes out the rest,
    // rather than being killed with its buffered records unwritten.
    std::signal(SIGPIPE, SIG_IGN);
}
const char* program() { return g_program; }

void connect(int unit, std::string_view file) {
    Unit& u = unit_slot(unit);
    if (u.open) close(unit);
    open_file(u, file);
}

void close(int unit) {
    if (!release_unit(unit_slot(unit))) {
        wind_up();
        std::exit(kIoErrorStatus);
    }
}

void finish() {
    if (!wind_up()) std::exit(kIoErrorStatus);
}

void stop() {
    finish();
    std::exit(0);
}

void iofail(int number, int unit) {
    Unit& u = unit_slot(unit);
    const char* msg = "";
    switch (number) {
        case 24: msg = "end-of-file during read"; break;
        case 59: msg = "list-directed I/O syntax error"; break;
        case 64: msg = "input conversion error"; break;
        default: msg = "I/O error"; break;
    }
    std::fprintf(stderr, "%s: severe (%d): %s, unit %d, file %s\n", g_program, number, msg, unit,
                 u.path.c_str());
    std::fflush(stderr);
    // A report that could not be written out is the graver fault.
    if (!wind_up()) std::exit(kIoErrorStatus);
    // The status is C0000000 plus the number; a POSIX exit status keeps only
    // its low byte, which is the number itself.
    std::exit(static_cast<int>((0xC0000000u + static_cast<unsigned>(number)) & 0xFFu));
}

void beyond_capacity(std::string_view what) {
    std::string text = "deck beyond capacity: ";
    text.append(what);
    fatal(text, 2);
}

void fatal(std::string_view text, int status) {
    const bool written = wind_up();
    std::fprintf(stderr, "%s: %.*s\n", g_program, static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
    std::exit(written ? status : kIoErrorStatus);
}

// ---------------------------------------------------------------- Writer

Writer::Writer(int unit, const Format& f) : u_(&use_unit(unit)), walk_{&f} {}

Writer::~Writer() { end(); }

// The n columns from the current column on, for a field or a literal to be
// written into in place: the record grows to hold them, columns skipped by
// positioning since the high-water mark become blanks (the buffer keeps the
// characters of earlier records), and the current and high-water columns
// move past them.  Text placed left of the high-water mark overwrites.
char* Writer::claim(int n) {
    std::string& rec = static_cast<Unit*>(u_)->rec;
    const std::size_t at = static_cast<std::size_t>(col_ - 1);
    const std::size_t need = at + static_cast<std::size_t>(n);
    // Grown in doublings, not field by field: once a unit has written its
    // longest record, its buffer is not resized again.
    if (rec.size() < need) rec.resize(std::max(need, 2 * rec.size()), ' ');
    if (col_ - 1 > hw_) std::memset(rec.data() + hw_, ' ', static_cast<std::size_t>(col_ - 1 - hw_));
    col_ += n;
    if (col_ - 1 > hw_) hw_ = col_ - 1;
    return rec.data() + at;
}

void Writer::emit() {
    auto& u = *static_cast<Unit*>(u_);
    append_record(u, u.rec.data(), static_cast<std::size_t>(hw_));
    col_ = 1;
    hw_ = 0;
}

void Writer::process(const Item& it) {
    switch (it.k) {
        case Kind::Lit:
            std::memcpy(claim(it.len), walk_.f->text + it.off, static_cast<std::size_t>(it.len));
            break;
        case Kind::Col: col_ = it.w < 1 ? 1 : it.w; break;
        case Kind::Right: col_ += it.w; break;
        case Kind::Slash:
            for (int k = 0; k < it.r; ++k) emit();
            break;
        case Kind::Dollar: static_cast<Unit*>(u_)->dollar = true; break;
        default: break;
    }
}

const Item& Writer::next_field(Need need) {
    int reversions = 0;
    for (;;) {
        const Item& it = walk_.look();
        if (Walk::is_data(it.k)) {
            walk_.take();
            bool ok = (need == Need::Int && it.k == Kind::I) ||
                      (need == Need::Real && it.k == Kind::F) ||
                      (need == Need::Text && it.k == Kind::A);
            if (!ok) bad_statement("value does not match its edit descriptor");
            return it;
        }
        if (it.k == Kind::End) {
            if (++reversions > 1) bad_statement("format has no data item for a value");
            emit();
            walk_.revert();
            continue;
        }
        process(it);
        walk_.take();
    }
}

Writer& Writer::operator<<(int v) {
    const Item& it = next_field(Need::Int);
    edit_int(claim(it.w), it.w, v);
    return *this;
}

Writer& Writer::operator<<(double v) {
    const Item& it = next_field(Need::Real);
    edit_fixed(claim(it.w), it.w, it.d, v);
    return *this;
}

// A value shorter than the field right-justified, a longer one cut to its
// first w characters.
Writer& Writer::operator<<(std::string_view v) {
    const Item& it = next_field(Need::Text);
    char* f = claim(it.w);
    if (v.size() >= static_cast<std::size_t>(it.w))
        std::memcpy(f, v.data(), static_cast<std::size_t>(it.w));
    else
        fit_right(f, it.w, v.data(), static_cast<int>(v.size()));
    return *this;
}

void Writer::end() {
    if (ended_) return;
    ended_ = true;
    // Walk on through literals, positions, slashes and group ends up to the
    // next data item or the final parenthesis, then write the record.
    for (;;) {
        const Item& it = walk_.look();
        if (it.k == Kind::End || Walk::is_data(it.k)) break;
        process(it);
        walk_.take();
    }
    emit();
}

void list_write(int unit, std::string_view text) {
    Unit& u = use_unit(unit);
    std::string s = " ";
    s.append(text);
    append_record(u, s.data(), s.size());
}

void list_write(int unit) {
    Unit& u = use_unit(unit);
    append_record(u, "", 0);
}

// ---------------------------------------------------------------- input

namespace {

// Take the next line of the unit, or end the run with the end-of-file diagnostic.
void take_line(Unit& u, int unit) {
    if (!u.loaded) {
        // The whole deck at its first read.  A deck that cannot be opened or
        // read (a directory, an I/O error) ends the run; an empty one is read
        // as having no line.
        if (u.fd < 0) refused(u, true, u.open_error != 0 ? u.open_error : EBADF);
        u.loaded = true;
        u.data.clear();
        char buf[65536];
        for (;;) {
            ssize_t k = ::read(u.fd, buf, sizeof buf);
            if (k < 0 && errno == EINTR) continue;
            if (k < 0) refused(u, true, errno);
            if (k == 0) break;
            u.data.append(buf, static_cast<std::size_t>(k));
        }
        u.rpos = 0;
    }
    if (u.rpos >= u.data.size()) iofail(24, unit);
    std::size_t e = u.data.find('\n', u.rpos);
    std::size_t end = e == std::string::npos ? u.data.size() : e;
    std::size_t len = end - u.rpos;
    if (len > 0 && u.data[end - 1] == '\r') --len;
    u.line.assign(u.data, u.rpos, len);
    u.rpos = e == std::string::npos ? u.data.size() : e + 1;
    u.col = 1;
}

// Numeric text of a field or token: optional sign, digits with at most one
// decimal point, optional exponent (E, D or Q with an optionally signed
// integer, or a sign with an integer).  Builds a plain decimal string for the
// correctly rounded library conversion.  implied = decimals taken from the
// digit string when it has no decimal point.
bool numeric_text(std::string_view s, int implied, std::string& out) {
    std::size_t i = 0, n = s.size();
    out.clear();
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') out += '-';
        ++i;
    }
    std::string digits;
    bool point = false;
    int frac = 0;
    while (i < n && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.')) {
        if (s[i] == '.') {
            if (point) return false;
            point = true;
        } else {
            digits += s[i];
            if (point) ++frac;
        }
        ++i;
    }
    long exp10 = 0;
    if (i < n) {
        char c = s[i];
        bool letter = c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q';
        if (!letter && c != '+' && c != '-') return false;
        if (letter) ++i;
        bool eneg = false;
        if (i < n && (s[i] == '+' || s[i] == '-')) {
            eneg = s[i] == '-';
            ++i;
        } else if (!letter) {
            return false;
        }
        // The exponent's integer has at least one digit.
        if (i >= n || !(s[i] >= '0' && s[i] <= '9')) return false;
        while (i < n && s[i] >= '0' && s[i] <= '9') {
            if (exp10 < 100000) exp10 = exp10 * 10 + (s[i] - '0');
            ++i;
        }
        if (eneg) exp10 = -exp10;
    }
    if (i != n) return false;
    if (digits.empty()) return false;   // no digit at all
    if (!point) frac = implied;
    out += digits;
    out += 'e';
    out += std::to_string(exp10 - frac);
    return true;
}

}  // namespace

Reader::Reader(int unit, const Format& f) : u_(&use_unit(unit)), walk_{&f} {
    take_line(*static_cast<Unit*>(u_), unit);
}

void Reader::next_line() {
    auto* u = static_cast<Unit*>(u_);
    take_line(*u, unit_number(u));
}

const Item& Reader::next_field() {
    auto& u = *static_cast<Unit*>(u_);
    int reversions = 0;
    for (;;) {
        const Item& it = walk_.look();
        switch (it.k) {
            case Kind::Lit: u.col += static_cast<std::size_t>(it.len); break;
            case Kind::Col: u.col = it.w < 1 ? 1 : static_cast<std::size_t>(it.w); break;
            case Kind::Right: u.col += static_cast<std::size_t>(it.w); break;
            case Kind::Slash:
                for (int k = 0; k < it.r; ++k) next_line();
                break;
            case Kind::End:
                // Items remain at the final parenthesis: the next line, and
                // the format again from its reversion point.
                if (++reversions > 1) bad_statement("read format has no data item");
                next_line();
                walk_.revert();
                continue;
            default:
                if (Walk::is_data(it.k)) {
                    walk_.take();
                    return it;
                }
                break;
        }
        walk_.take();
    }
}

std::string_view Reader::take_field(int w) {
    auto& u = *static_cast<Unit*>(u_);
    std::size_t start = u.col - 1;
    u.col += static_cast<std::size_t>(w);
    if (start >= u.line.size()) return {};
    return std::string_view(u.line).substr(start, static_cast<std::size_t>(w));
}

namespace {
// Blanks are ignored wherever they stand in a numeric field.
std::string squeeze(std::string_view f) {
    std::string s;
    for (char c : f)
        if (c != ' ') s += c;
    return s;
}

// An optionally signed string of digits that fits in 32 bits.
bool to_int(std::string_view s, int& v) {
    std::size_t i = 0;
    bool neg = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        neg = s[0] == '-';
        i = 1;
    }
    if (i >= s.size()) return false;
    long long x = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        if (x < (1LL << 40)) x = x * 10 + (s[i] - '0');
    }
    if (neg) x = -x;
    if (x > 2147483647LL || x < -2147483648LL) return false;
    v = static_cast<int>(x);
    return true;
}

// A number converted directly, correctly rounded, to the item's precision.
template <class T>
bool to_real(std::string_view s, int implied, T& v) {
    std::string num;
    if (!numeric_text(s, implied, num)) return false;
    if constexpr (std::is_same_v<T, float>)
        v = std::strtof(num.c_str(), nullptr);
    else
        v = std::strtod(num.c_str(), nullptr);
    return true;
}

// A numeric field of blanks only, or of a lone sign, reads as zero.
bool blank_field(const std::string& s) { return s.empty() || s == "+" || s == "-"; }

}  // namespace

Reader& Reader::operator>>(int& v) {
    const Item& it = next_field();
    if (it.k != Kind::I) bad_statement("integer item under a real edit descriptor");
    std::string s = squeeze(take_field(it.w));
    if (blank_field(s)) {
        v = 0;
    } else if (!to_int(s, v)) {
        iofail(64, unit_number(static_cast<Unit*>(u_)));
    }
    return *this;
}

template <class T>
void Reader::real(T& v) {
    const Item& it = next_field();
    if (it.k == Kind::I || it.k == Kind::A) bad_statement("real item under I or A");
    std::string s = squeeze(take_field(it.w));
    if (blank_field(s)) {
        v = 0;
    } else if (!to_real(s, it.d, v)) {
        iofail(64, unit_number(static_cast<Unit*>(u_)));
    }
}

Reader& Reader::operator>>(double& v) {
    real(v);
    return *this;
}

Reader& Reader::operator>>(float& v) {
    real(v);
    return *this;
}

void Reader::read_chars(char* dst, std::size_t L) {
    const Item& it = next_field();
    if (it.k != Kind::A) bad_statement("character item under a numeric edit descriptor");
    std::string_view f = take_field(it.w);
    std::string field(f);
    field.resize(static_cast<std::size_t>(it.w), ' ');
    std::size_t w = static_cast<std::size_t>(it.w);
    if (w >= L) {
        field.copy(dst, L, w - L);
    } else {
        field.copy(dst, w, 0);
        for (std::size_t i = w; i < L; ++i) dst[i] = ' ';
    }
}

// ---------------------------------------------------------------- ListReader

ListReader::ListReader(int unit) : u_(&use_unit(unit)) {}

namespace {
bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool ends_token(char c) { return c == ' ' || c == '\t' || c == ',' || c == '/'; }
}  // namespace

ListReader::Tok ListReader::next_value(bool character) {
    auto& u = *static_cast<Unit*>(u_);
    int unit = unit_number(&u);
    if (slashed_) return Tok::Ended;
    if (repeat_left_ > 0) {
        --repeat_left_;
        return repeat_null_ ? Tok::Null : Tok::Value;
    }
    if (!started_) {
        started_ = true;
        take_line(u, unit);
    }
    // Past the separator that follows the previous value: blanks and line
    // ends, then at most one comma.
    auto skip_blank_lines = [&](bool fetch) {
        for (;;) {
            while (u.col - 1 < u.line.size() && is_blank(u.line[u.col - 1])) ++u.col;
            if (u.col - 1 < u.line.size()) return true;
            if (!fetch) return false;
            take_line(u, unit);
        }
    };
    skip_blank_lines(true);
    char c = u.line[u.col - 1];
    if (after_value_) {
        after_value_ = false;
        if (c == ',') {
            ++u.col;
            skip_blank_lines(true);
            c = u.line[u.col - 1];
        }
    }
    if (c == '/') {
        slashed_ = true;
        ++u.col;
        return Tok::Ended;
    }
    if (c == ',') {
        // a null value: the comma is its separator
        ++u.col;
        return Tok::Null;
    }
    after_value_ = true;
    value_.clear();
    std::size_t start = u.col - 1;
    // r*v or r*
    {
        std::size_t j = start;
        while (j < u.line.size() && u.line[j] >= '0' && u.line[j] <= '9') ++j;
        if (j > start && j < u.line.size() && u.line[j] == '*') {
            long r = 0;
            for (std::size_t k = start; k < j; ++k)
                if (r < 1000000000L) r = r * 10 + (u.line[k] - '0');
            if (r <= 0) iofail(59, unit);
            u.col = j + 2;   // past the asterisk
            std::size_t p = j + 1;
            if (p >= u.line.size() || ends_token(u.line[p])) {
                // r* : r null values
                repeat_null_ = true;
                repeat_left_ = static_cast<int>(r) - 1;
                return Tok::Null;
            }
            repeat_null_ = false;
            repeat_left_ = static_cast<int>(r) - 1;
            start = p;
            c = u.line[p];
        }
    }
    if (character && (c == '\'' || c == '"')) {
        char q = c;
        std::size_t p = start + 1;
        for (;;) {
            if (p >= u.line.size()) {
                // the value goes on over the line end, which is not part of it
                take_line(u, unit);
                p = 0;
                continue;
            }
            if (u.line[p] == q) {
                if (p + 1 < u.line.size() && u.line[p + 1] == q) {
                    value_ += q;
                    p += 2;
                    continue;
                }
                ++p;
                break;
            }
            value_ += u.line[p++];
        }
        u.col = p + 1;
        return Tok::Value;
    }
    std::size_t p = start;
    while (p < u.line.size() && !ends_token(u.line[p])) value_ += u.line[p++];
    u.col = p + 1;
    return Tok::Value;
}

ListReader& ListReader::operator>>(int& v) {
    if (next_value(false) == Tok::Value && !to_int(value_, v))
        iofail(59, unit_number(static_cast<Unit*>(u_)));
    return *this;
}

ListReader& ListReader::operator>>(float& v) {
    if (next_value(false) == Tok::Value && !to_real(value_, 0, v))
        iofail(59, unit_number(static_cast<Unit*>(u_)));
    return *this;
}

ListReader& ListReader::operator>>(double& v) {
    if (next_value(false) == Tok::Value && !to_real(value_, 0, v))
        iofail(59, unit_number(static_cast<Unit*>(u_)));
    return *this;
}

void ListReader::read_chars(char* dst, std::size_t L) {
    Tok t = next_value(true);
    if (t != Tok::Value) return;
    for (std::size_t i = 0; i < L; ++i) dst[i] = i < value_.size() ? value_[i] : ' ';
}

}  // namespace recio
