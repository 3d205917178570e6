// Square root, logarithm and exponential with the run-ending math error: an
// argument out of the function's domain, or an exponential beyond the double
// range, stops the run with every unit written out and exit status 3.
#include <cmath>
#include <string>

#include "state.hpp"

namespace fitting {

namespace {
[[noreturn]] void math_error(const char* fn) {
    std::string text = "severe: math error in ";
    text += fn;
    recio::fatal(text, 3);
}
}  // namespace

double SQRT(double x) {
    if (x < 0) math_error("sqrt");   // −0 and NaN pass: sqrt(−0) = −0, NaN stays NaN
    return std::sqrt(x);
}

double LOG(double x) {
    if (x < 0) math_error("log");    // log(0) = −∞
    return std::log(x);
}

double EXP(double x) {
    double e = std::exp(x);
    if (std::isinf(e) && std::isfinite(x)) math_error("exp");
    return e;
}

}  // namespace fitting
