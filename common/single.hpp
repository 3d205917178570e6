// Single-precision storage with double-precision arithmetic.
//
// The fitting programs keep every value in single precision but evaluate each
// formula in double precision from the single-precision operands, rounding
// once when the result is stored.  An f32 reads as a double and rounds to the
// nearest float on assignment, so "x = a*b + c;" with f32 a, b, c, x carries
// a*b + c in double and rounds once at the store, just as the formula says.
//
// Comparisons and INT act on the unrounded double of the expression.  Library
// calls with overloads for float and double take an explicit double:
// std::pow(double(a), double(b)).
#pragma once

namespace recio {

struct f32 {
    float v = 0.0f;
    constexpr f32() = default;
    constexpr f32(double x) : v(static_cast<float>(x)) {}   // NOLINT: rounds at the store
    constexpr operator double() const { return v; }          // NOLINT: exact widening
    constexpr f32& operator=(double x) {
        v = static_cast<float>(x);
        return *this;
    }
    constexpr f32& operator+=(double x) { return *this = static_cast<double>(v) + x; }
    constexpr f32& operator-=(double x) { return *this = static_cast<double>(v) - x; }
    constexpr f32& operator*=(double x) { return *this = static_cast<double>(v) * x; }
    constexpr f32& operator/=(double x) { return *this = static_cast<double>(v) / x; }
};

}  // namespace recio

using recio::f32;
