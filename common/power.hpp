// Real powers x^e whose exponent is fixed for a whole sweep: a Freundlich or
// kinetic exponent of the deck (or of the fit), raised to at many nodes and
// passes with the same e.  The form of x^e is settled once, when the exponent
// is known, and every x then takes it without a test of the exponent:
//
//   e = ±0   1: the library returns exactly 1 for every x, the zeros and the
//            infinities included;
//   e = 1    x itself: the library's result lies within about half an ulp of
//            the exact value, which is x, so it is x, bit for bit;
//   else     the library call.  No other exponent has a shortcut: x·x for 2
//            or sqrt(x) for 0.5 can differ from the library in the last bit.
//
// A NaN base goes to the library whatever the form: there the library's bits
// are not the identity's (a negative NaN, the one 0/0 gives, comes back
// positive from x^1; a signalling NaN comes back quiet from x^0).
//
// Linear sorption and first-order kinetics (every exponent 1) thus cost no
// power at all, and any other exponent gives the same bits as before.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

namespace power {

// How x^e is formed.  SAME is a slot of a Set whose exponent equals that of an
// earlier slot: it takes that slot's value.
enum class Form : unsigned char { ONE, BASE, CALL, SAME };

constexpr Form form_of(double e) { return e == 0 ? Form::ONE : e == 1 ? Form::BASE : Form::CALL; }

// x^e for one exponent e (0 unless given).
class Law {
public:
    constexpr Law() = default;
    explicit constexpr Law(double e) : e_(e), form_(form_of(e)) {}

    double operator()(double x) const {
        if (!std::isnan(x)) {
            if (form_ == Form::ONE) return 1;
            if (form_ == Form::BASE) return x;
        }
        return std::pow(x, e_);
    }

    constexpr double exponent() const { return e_; }
    constexpr Form form() const { return form_; }

private:
    double e_ = 0;
    Form form_ = Form::ONE;
};

// x^e(k), k = 0..N−1: the N powers one node and pass takes of one base.  A
// slot whose exponent equals that of an earlier slot (NS1 = NS2, or the same
// exponent in two sorbent fractions) takes that slot's value: one library
// call for both, the same bits as two.  A NaN exponent equals nothing and
// keeps its own call.  Every exponent is 0 unless given.
template <std::size_t N>
class Set {
public:
    constexpr Set() : Set(std::array<double, N>{}) {}
    explicit constexpr Set(const std::array<double, N>& e) : e_(e) {
        for (std::size_t k = 0; k < N; ++k) {
            form_[k] = form_of(e[k]);
            from_[k] = k;
            if (form_[k] != Form::CALL) continue;
            for (std::size_t j = 0; j < k; ++j) {
                if (e[j] == e[k]) {
                    form_[k] = Form::SAME;
                    from_[k] = j;
                    break;
                }
            }
        }
    }

    std::array<double, N> operator()(double x) const { return first<N>(x); }

    // The first M slots only: a slot takes the value of earlier slots alone,
    // so any first M stand on their own.
    template <std::size_t M>
    std::array<double, M> first(double x) const {
        static_assert(M <= N);
        std::array<double, M> p{};
        if (std::isnan(x)) {
            for (std::size_t k = 0; k < M; ++k) p[k] = std::pow(x, e_[k]);
            return p;
        }
        for (std::size_t k = 0; k < M; ++k) {
            switch (form_[k]) {
                case Form::ONE: p[k] = 1; break;
                case Form::BASE: p[k] = x; break;
                case Form::CALL: p[k] = std::pow(x, e_[k]); break;
                case Form::SAME: p[k] = p[from_[k]]; break;
            }
        }
        return p;
    }

    constexpr const std::array<double, N>& exponents() const { return e_; }
    constexpr Form form(std::size_t k) const { return form_[k]; }
    // The slot whose value slot k takes: k itself unless its form is SAME.
    constexpr std::size_t from(std::size_t k) const { return from_[k]; }

private:
    std::array<double, N> e_{};
    std::array<Form, N> form_{};
    std::array<std::size_t, N> from_{};
};

}  // namespace power
