// Checked conversions of deck-derived reals to 32-bit integers.
#pragma once

#include <climits>
#include <cmath>
#include <string_view>

#include "recio.hpp"

namespace deck {

// True when INT(x) (truncation toward zero) is a 32-bit integer.
inline bool int_fits(double x) {
    return std::isfinite(x) && x > static_cast<double>(INT_MIN) - 1.0 &&
           x < static_cast<double>(INT_MAX) + 1.0;
}

// INT(x), or "deck beyond capacity: <what>" when it does not fit in 32 bits.
inline int checked_int(double x, std::string_view what) {
    if (!int_fits(x)) recio::beyond_capacity(what);
    return static_cast<int>(x);
}

}  // namespace deck
