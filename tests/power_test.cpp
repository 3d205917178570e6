// Powers of a fixed exponent: the forms without a library call give exactly
// the library's bits, every other exponent goes to the library, and equal
// exponents of one base share one value.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "power.hpp"

namespace {

using power::Form;
using Lim = std::numeric_limits<double>;

// The library's x^e, out of the compiler's sight: a constant exponent of 0 or
// 1 would otherwise be folded into the very identity under test.
double library_pow(double x, double e) {
    volatile double vx = x, ve = e;
    return std::pow(vx, ve);
}

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// Bases over the whole range: both zeros, subnormals, the extremes of the
// normal range, the infinities, quiet and signalling NaN of either sign (0/0
// gives the negative quiet one), and negative values.
const std::vector<double> BASES = {
    0.0, -0.0, Lim::denorm_min(), -Lim::denorm_min(), 2.5e-310, Lim::min(), 1e-300, 1e-4, 0.3, 1.0,
    7.0, 1e300, Lim::max(), Lim::infinity(), -Lim::infinity(), Lim::quiet_NaN(), -Lim::quiet_NaN(),
    Lim::signaling_NaN(), -Lim::signaling_NaN(), -1.0, -2.5, -1e-300, -1e300, -Lim::max()};

TEST(Power, FormFollowsTheExponentOnly) {
    EXPECT_EQ(power::form_of(0.0), Form::ONE);
    EXPECT_EQ(power::form_of(-0.0), Form::ONE);
    EXPECT_EQ(power::form_of(1.0), Form::BASE);
    for (double e : {std::nextafter(1.0, 2.0), std::nextafter(1.0, 0.0), Lim::denorm_min(), -Lim::denorm_min(),
                     -1.0, 2.0, 0.5, Lim::infinity(), Lim::quiet_NaN()})
        EXPECT_EQ(power::form_of(e), Form::CALL) << e;
}

TEST(Power, ZeroAndOneExponentsGiveTheLibraryBits) {
    // pow(x, ±0) is 1 and pow(x, 1) is x for every x but NaN, whose bits
    // are the library's own.
    for (double e : {0.0, -0.0, 1.0}) {
        const power::Law law(e);
        const power::Set<1> set({e});
        for (double x : BASES) {
            const double want = library_pow(x, e);
            EXPECT_EQ(bits(law(x)), bits(want)) << x << "^" << e;
            EXPECT_EQ(bits(set(x)[0]), bits(want)) << x << "^" << e;
        }
    }
}

TEST(Power, OtherExponentsGiveExactlyTheLibrary) {
    // 2 and 0.5 must not become x·x and sqrt(x); 1 ± 1 ulp and the smallest
    // exponents are not 1 or 0.
    const std::vector<double> exponents = {2.0,  0.5, -1.0, std::nextafter(1.0, 2.0), std::nextafter(1.0, 0.0),
                                           -0.3, 0.7, 3.0,  Lim::denorm_min(),        -Lim::denorm_min(),
                                           1e-300, Lim::infinity(), -Lim::infinity(), Lim::quiet_NaN()};
    for (double e : exponents) {
        const power::Law law(e);
        EXPECT_EQ(law.form(), Form::CALL) << e;
        for (double x : BASES) EXPECT_EQ(bits(law(x)), bits(library_pow(x, e))) << x << "^" << e;
    }
}

TEST(Power, DefaultExponentIsZero) {
    EXPECT_EQ(power::Law().form(), Form::ONE);
    EXPECT_EQ(power::Law()(Lim::quiet_NaN()), 1.0);
    const power::Set<3> set;
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(set.form(k), Form::ONE);
        EXPECT_EQ(set.from(k), k);
    }
}

TEST(Power, EqualExponentsShareOneValue) {
    // Slots 2 and 5 repeat slots 0 and 1; the zeros and ones need no sharing;
    // a NaN exponent equals nothing, not even another NaN.
    const double nan = Lim::quiet_NaN();
    const std::array<double, 9> e{0.7, 0.6, 0.7, 1.0, 0.0, 0.6, nan, nan, -0.0};
    const power::Set<9> set(e);
    const std::array<Form, 9> form{Form::CALL, Form::CALL, Form::SAME, Form::BASE, Form::ONE,
                                   Form::SAME, Form::CALL, Form::CALL, Form::ONE};
    const std::array<std::size_t, 9> from{0, 1, 0, 3, 4, 1, 6, 7, 8};
    for (std::size_t k = 0; k < 9; ++k) {
        EXPECT_EQ(set.form(k), form[k]) << k;
        EXPECT_EQ(set.from(k), from[k]) << k;
    }
    EXPECT_EQ(set.exponents()[5], 0.6);
    for (double x : BASES) {
        const std::array<double, 9> p = set(x);
        const std::array<double, 4> head = set.first<4>(x);
        for (std::size_t k = 0; k < 9; ++k) EXPECT_EQ(bits(p[k]), bits(library_pow(x, e[k]))) << x << "^" << e[k];
        for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(bits(head[k]), bits(p[k])) << x << " slot " << k;
    }
}

TEST(Power, NeighbouringExponentsAreNotShared) {
    // 0.7 and the next double above it are different exponents, and at a
    // large base their powers differ.
    const double up = std::nextafter(0.7, 1.0);
    const power::Set<2> set({0.7, up});
    EXPECT_EQ(set.form(1), Form::CALL);
    const std::array<double, 2> p = set(1e300);
    EXPECT_EQ(bits(p[0]), bits(library_pow(1e300, 0.7)));
    EXPECT_EQ(bits(p[1]), bits(library_pow(1e300, up)));
    EXPECT_NE(p[0], p[1]);
}

}  // namespace
