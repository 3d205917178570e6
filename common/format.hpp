// Record formats in the classic edit-descriptor notation, e.g. "(TR50,E10.6)",
// "(//TR7,'  SIMULATION COMPELTED FOR THIS CASE'//)" or "(I4,TR2,10(F10.5,TR2))".
//
// A format is parsed once, at compile time: recio::fmt<"(...)"> is a constant
// item list, and a malformed format text stops the build with a diagnostic
// that names the fault ("format_error_..." in the compiler's note).
#pragma once

#include <array>
#include <cstddef>

namespace recio {

// A string literal usable as a template argument.
template <std::size_t N>
struct FixedString {
    char s[N]{};
    consteval FixedString(const char (&a)[N]) {
        for (std::size_t i = 0; i < N; ++i) s[i] = a[i];
    }
    static constexpr std::size_t length = N - 1;
};

enum class Kind : unsigned char {
    Lit,     // literal text; off/len into the text pool
    Col,     // Tn
    Right,   // TRn
    Slash,   // a run of r slashes
    Dollar,  // $
    Open,    // group opening, repeat r; w = index of its Close
    Close,   // group close; w = index of its Open
    A,       // rAw
    F,       // rFw.d
    E,       // rEw.d (input only)
    G,       // rGw.d (input only)
    I,       // rIw
    End,     // the final parenthesis
};

struct Item {
    Kind k = Kind::End;
    int r = 1;   // repeat count (data items, groups, slash runs)
    int w = 0;   // field width, column, move distance, or matching group index
    int d = 0;   // decimals
    int off = 0; // literal text offset
    int len = 0; // literal text length
};

// Run-time view of a parsed format.
struct Format {
    const Item* items;
    int n;          // number of items, the last being End
    const char* text;
    int rev;        // reversion point: index of the last top-level Open, else 0
};

namespace detail {

// Calling these non-constexpr functions during constant evaluation makes the
// format a build error; the function name tells what is wrong.
void format_error_missing_open_paren();
void format_error_unbalanced_parens();
void format_error_bad_item();
void format_error_missing_width();
void format_error_missing_decimals();
void format_error_unterminated_literal();
void format_error_trailing_text();
void format_error_missing_comma();

template <std::size_t N>
struct Parsed {
    std::array<Item, N + 1> items{};
    std::array<char, N + 1> text{};
    int n = 0;
    int rev = 0;
};

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

struct Cursor {
    const char* s;
    std::size_t L;
    std::size_t i;
    constexpr void skip_blanks() {
        while (i < L && s[i] == ' ') ++i;
    }
    constexpr int number() {
        skip_blanks();
        if (i >= L || !is_digit(s[i])) format_error_missing_width();
        int v = 0;
        while (i < L && is_digit(s[i])) v = v * 10 + (s[i++] - '0');
        return v;
    }
};

template <std::size_t N>
consteval Parsed<N> parse(const char (&str)[N]) {
    Parsed<N> p{};
    constexpr std::size_t L = N - 1;
    Cursor cur{str, L, 0};
    const char* s = str;
    std::size_t& i = cur.i;
    int tlen = 0;
    auto skip_blanks = [&cur] { cur.skip_blanks(); };
    auto number = [&cur](bool, int) { return cur.number(); };
    skip_blanks();
    if (i >= L || s[i] != '(') format_error_missing_open_paren();
    ++i;
    int stack[16]{};
    int depth = 0;
    int last_top_open = -1;
    // true when the previous item needs a separator before the next one
    bool need_sep = false;
    for (;;) {
        skip_blanks();
        if (i >= L) format_error_unbalanced_parens();
        char c = s[i];
        if (c == ',') {
            ++i;
            need_sep = false;
            continue;
        }
        if (c == '/') {
            int k = 0;
            while (i < L && (s[i] == '/' || s[i] == ' ')) {
                if (s[i] == '/') ++k;
                ++i;
            }
            Item it{};
            it.k = Kind::Slash;
            it.r = k;
            p.items[p.n++] = it;
            need_sep = false;
            continue;
        }
        if (c == ')') {
            ++i;
            if (depth == 0) {
                Item it{};
                it.k = Kind::End;
                p.items[p.n++] = it;
                break;
            }
            int open = stack[--depth];
            Item it{};
            it.k = Kind::Close;
            it.w = open;
            p.items[open].w = p.n;
            p.items[p.n++] = it;
            need_sep = true;
            continue;
        }
        if (need_sep) format_error_missing_comma();
        if (c == '$') {
            ++i;
            Item it{};
            it.k = Kind::Dollar;
            p.items[p.n++] = it;
            need_sep = true;
            continue;
        }
        if (c == '\'') {
            ++i;
            Item it{};
            it.k = Kind::Lit;
            it.off = tlen;
            for (;;) {
                if (i >= L) format_error_unterminated_literal();
                if (s[i] == '\'') {
                    if (i + 1 < L && s[i + 1] == '\'') {
                        p.text[tlen++] = '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                p.text[tlen++] = s[i++];
            }
            it.len = tlen - it.off;
            p.items[p.n++] = it;
            need_sep = true;
            continue;
        }
        int r = 1;
        bool has_r = false;
        if (is_digit(c)) {
            r = number(true, 1);
            has_r = true;
            skip_blanks();
            if (i >= L) format_error_unbalanced_parens();
            c = s[i];
        }
        if (c == '(') {
            ++i;
            Item it{};
            it.k = Kind::Open;
            it.r = r;
            if (depth == 0) last_top_open = p.n;
            if (depth >= 16) format_error_unbalanced_parens();
            stack[depth++] = p.n;
            p.items[p.n++] = it;
            need_sep = false;
            continue;
        }
        if (c == 'T') {
            if (has_r) format_error_bad_item();
            ++i;
            Item it{};
            if (i < L && s[i] == 'R') {
                ++i;
                it.k = Kind::Right;
            } else {
                it.k = Kind::Col;
            }
            it.w = number(true, 0);
            p.items[p.n++] = it;
            need_sep = true;
            continue;
        }
        Item it{};
        it.r = r;
        if (c == 'A') {
            it.k = Kind::A;
        } else if (c == 'F') {
            it.k = Kind::F;
        } else if (c == 'E') {
            it.k = Kind::E;
        } else if (c == 'G') {
            it.k = Kind::G;
        } else if (c == 'I') {
            it.k = Kind::I;
        } else {
            format_error_bad_item();
        }
        ++i;
        it.w = number(true, 0);
        if (it.w <= 0) format_error_missing_width();
        if (it.k == Kind::F || it.k == Kind::E || it.k == Kind::G) {
            skip_blanks();
            if (i >= L || s[i] != '.') format_error_missing_decimals();
            ++i;
            it.d = number(true, 0);
        }
        p.items[p.n++] = it;
        need_sep = true;
    }
    skip_blanks();
    if (i != L) format_error_trailing_text();
    p.rev = last_top_open < 0 ? 0 : last_top_open;
    return p;
}

template <FixedString S>
struct FormatHolder {
    static constexpr Parsed<sizeof(S.s)> parsed = parse(S.s);
    static constexpr Format value{parsed.items.data(), parsed.n, parsed.text.data(), parsed.rev};
};

}  // namespace detail

// The walk over a format's items, shared by reading and writing: group
// repeats, the repeat count of a data item, and reversion.  look() resolves
// group openings and closings and tells what comes next without consuming it:
// a data item (one field of it), a literal, a position, a slash run, a dollar
// or the final parenthesis; take() consumes it.
struct Walk {
    const Format* f;
    int pos = 0;        // next item
    int rep_left = 0;   // fields of the current data item still to come
    int cur = 0;        // index of that data item
    int depth = 0;
    int gstack[16]{};
    int grem[16]{};

    static constexpr bool is_data(Kind k) {
        return k == Kind::A || k == Kind::F || k == Kind::E || k == Kind::G || k == Kind::I;
    }
    const Item& look() {
        if (rep_left > 0) return f->items[cur];
        for (;;) {
            const Item& it = f->items[pos];
            if (it.k == Kind::Open) {
                gstack[depth] = pos;
                grem[depth] = it.r;
                ++depth;
                ++pos;
            } else if (it.k == Kind::Close) {
                if (--grem[depth - 1] > 0) {
                    pos = gstack[depth - 1] + 1;
                } else {
                    --depth;
                    ++pos;
                }
            } else {
                return it;
            }
        }
    }
    void take() {
        if (rep_left > 0) {
            --rep_left;
            return;
        }
        const Item& it = f->items[pos];
        if (is_data(it.k)) {
            cur = pos;
            rep_left = it.r - 1;
        }
        if (it.k != Kind::End) ++pos;
    }
    // At the final parenthesis with values remaining: back to the reversion
    // point, where a reverted group starts again with its full repeat count.
    void revert() {
        depth = 0;
        pos = f->rev;
    }
};

// recio::fmt<"(TR50,E10.6)"> is the parsed format, fixed at compile time.
template <FixedString S>
inline constexpr const Format& fmt = detail::FormatHolder<S>::value;

}  // namespace recio
