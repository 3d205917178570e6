// Record-oriented text input and output on numbered units.
//
// Every byte the programs read or write passes through here.  A record is one
// line ending in CR LF, in files and on the console alike.  Units are connected
// to files in the working directory; a file is opened for writing and emptied
// by the first record written to it, so a unit that only reads keeps its file
// untouched.  Output is buffered and reaches the file when the unit is closed
// or the run ends.  A record the file system refuses, or a deck it cannot
// read, ends the run with status 74 (see refused units below).
//
// Writing:   recio::write<"(TR2,'X =',F10.5)">(6, x);
//            { recio::Writer w(6, recio::fmt<"(10(F10.5,TR2))">);
//              for (int i = 1; i <= n; ++i) w << c[i]; }      // ends at scope exit
// Reading:   recio::read<"(TR50,E10.6)">(5, th, rou);
//            recio::list_read(5, title, value);
// Console:   unit recio::CONSOLE.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "format.hpp"
#include "single.hpp"

namespace recio {

inline constexpr int CONSOLE = -1;   // the standard output stream
inline constexpr int MAXUNIT = 99;

// A character value of fixed length L, blank-padded.
template <std::size_t L>
struct Chars {
    std::array<char, L> c;
    Chars() { c.fill(' '); }
    Chars(std::string_view s) {   // NOLINT: implicit on purpose
        c.fill(' ');
        for (std::size_t i = 0; i < L && i < s.size(); ++i) c[i] = s[i];
    }
    std::string_view view() const { return {c.data(), L}; }
    static constexpr std::size_t length = L;
};

// Start of a run, before any unit is used: the program name that prefixes
// the diagnostics ("velkl: severe (24): ..."), and descriptors 0, 1 and 2
// opened on /dev/null where the parent left them closed.
void start(const char* program);
const char* program();

// Connect a unit to a named file, status UNKNOWN: created empty when missing,
// left as it is otherwise until its first record is written.
void connect(int unit, std::string_view file);
// Write out what is buffered and release the unit.
void close(int unit);
// End of run: write out and close every unit.  Called at the end of main and
// by stop(); harmless to call more than once.
void finish();

// Refused units.  A file that cannot be opened for writing at its first
// record, or whose records cannot be written out, ends the run at once with
// "<program>: cannot write unit <u>, file <path>: <reason>" on standard error
// (the console: "cannot write the console (standard output): <reason>"); a
// deck that cannot be opened or read, with "cannot read unit <u>, ...".  Every
// other unit is written out and closed, and the status is 74.  A diagnostic
// below whose wind-up meets such a unit also ends with 74.

// Normal end of a run: finish() and exit with status 0.
[[noreturn]] void stop();
// Run-ending input diagnostic: 24 end of file, 59 list-directed syntax,
// 64 input conversion.  Writes "<program>: severe (<n>): <message>" to standard
// error, closes every unit and exits with the low byte of C0000000 + n.
[[noreturn]] void iofail(int number, int unit);
// "<program>: deck beyond capacity: <what>" on standard error, every unit
// written out, exit status 2.
[[noreturn]] void beyond_capacity(std::string_view what);
// Any other fatal line "<program>: <text>" on standard error, every unit written
// out, exit with the given status.
[[noreturn]] void fatal(std::string_view text, int status);

// A slice arr[first..last] of a 1-based array, handed to write() as values
// or to read() and list_read() as items.
template <class T>
struct Slice {
    const T* p;
    int n;
};
template <class T>
struct MutSlice {
    T* p;
    int n;
};
template <class A>
auto items(A& arr, int first, int last) {
    using T = std::remove_reference_t<decltype(arr[0])>;
    if constexpr (std::is_const_v<T>)
        return Slice<std::remove_const_t<T>>{&arr[0] + first, last - first + 1};
    else
        return MutSlice<T>{&arr[0] + first, last - first + 1};
}

// ---------------------------------------------------------------- writing

// One formatted write statement (RECWRT).  Values are handed over in order;
// the statement ends (its last record is written) at end() or destruction.
class Writer {
public:
    Writer(int unit, const Format& f);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    Writer& operator<<(int v);
    Writer& operator<<(double v);
    Writer& operator<<(float v) { return *this << static_cast<double>(v); }
    Writer& operator<<(f32 v) { return *this << static_cast<double>(v.v); }
    Writer& operator<<(std::string_view v);
    Writer& operator<<(const char* v) { return *this << std::string_view(v); }
    Writer& operator<<(const std::string& v) { return *this << std::string_view(v); }
    template <std::size_t L>
    Writer& operator<<(const Chars<L>& v) { return *this << v.view(); }
    void end();

private:
    enum class Need { Int, Real, Text };
    const Item& next_field(Need need);
    char* claim(int n);
    void emit();
    void process(const Item& it);

    void* u_;   // the unit
    Walk walk_;
    int col_ = 1;
    int hw_ = 0;
    bool ended_ = false;
};

namespace detail {
template <class V>
void put(Writer& w, const V& v) { w << v; }
template <class T>
void put(Writer& w, const Slice<T>& s) {
    for (int i = 0; i < s.n; ++i) w << s.p[i];
}
template <class T>
void put(Writer& w, const MutSlice<T>& s) {
    for (int i = 0; i < s.n; ++i) w << s.p[i];
}
}  // namespace detail

template <FixedString S, class... V>
void write(int unit, const V&... v) {
    Writer w(unit, fmt<S>);
    (detail::put(w, v), ...);
    w.end();
}

// List-directed write of one character value: a blank, the text, the line end.
void list_write(int unit, std::string_view text);
// List-directed write without a value: an empty line.
void list_write(int unit);

// ---------------------------------------------------------------- reading

// One formatted read statement (RECRD).  It takes the next line at once; the
// items are filled in order; the rest of the last line used is passed over.
class Reader {
public:
    Reader(int unit, const Format& f);
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    Reader& operator>>(int& v);
    Reader& operator>>(double& v);
    Reader& operator>>(float& v);
    Reader& operator>>(f32& v) { return *this >> v.v; }
    template <std::size_t L>
    Reader& operator>>(Chars<L>& v) {
        read_chars(v.c.data(), L);
        return *this;
    }

private:
    const Item& next_field();
    std::string_view take_field(int w);
    template <class T>
    void real(T& v);
    void read_chars(char* dst, std::size_t L);
    void next_line();

    void* u_;
    Walk walk_;
};

namespace detail {
template <class V>
void get(Reader& r, V& v) { r >> v; }
template <class T>
void get(Reader& r, MutSlice<T>&& s) {
    for (int i = 0; i < s.n; ++i) r >> s.p[i];
}
template <class T>
void get(Reader& r, MutSlice<T>& s) {
    for (int i = 0; i < s.n; ++i) r >> s.p[i];
}
}  // namespace detail

template <FixedString S, class... V>
void read(int unit, V&&... v) {
    Reader r(unit, fmt<S>);
    (detail::get(r, v), ...);
}

// List-directed read (LISTRD) of one statement.
class ListReader {
public:
    explicit ListReader(int unit);
    ListReader(const ListReader&) = delete;
    ListReader& operator=(const ListReader&) = delete;

    ListReader& operator>>(int& v);
    ListReader& operator>>(float& v);
    ListReader& operator>>(double& v);
    ListReader& operator>>(f32& v) { return *this >> v.v; }
    template <std::size_t L>
    ListReader& operator>>(Chars<L>& v) {
        read_chars(v.c.data(), L);
        return *this;
    }

private:
    enum class Tok { Null, Value, Ended };
    Tok next_value(bool character);
    void read_chars(char* dst, std::size_t L);

    void* u_;
    bool started_ = false;
    bool after_value_ = false;   // a value was taken; its separator is not yet consumed
    bool slashed_ = false;
    int repeat_left_ = 0;        // copies of the repeated value still to hand out
    bool repeat_null_ = false;
    std::string value_;          // current value text (unquoted)
};

namespace detail {
template <class V>
void lget(ListReader& r, V& v) { r >> v; }
template <class T>
void lget(ListReader& r, MutSlice<T>&& s) {
    for (int i = 0; i < s.n; ++i) r >> s.p[i];
}
template <class T>
void lget(ListReader& r, MutSlice<T>& s) {
    for (int i = 0; i < s.n; ++i) r >> s.p[i];
}
}  // namespace detail

template <class... V>
void list_read(int unit, V&&... v) {
    ListReader r(unit);
    (detail::lget(r, v), ...);
}

}  // namespace recio
