#pragma once
// Whole numbers from numbers that came from outside (files, replies, the command line). Turning a
// double that does not fit the target type (or a NaN) into an integer is undefined behaviour, so
// every such conversion goes through here and says what to do when the number does not fit.
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

namespace engine {

// The number cut to a whole one (towards zero) when that lies within lo..hi; nothing for a NaN, an
// infinity or anything outside.
template <class Int>
std::optional<Int> wholeIn(double value, Int lo = std::numeric_limits<Int>::min(),
                           Int hi = std::numeric_limits<Int>::max()) {
    static_assert(std::is_integral_v<Int> && sizeof(Int) <= 4, "bounds must be exact in a double");
    double whole = std::trunc(value);
    if (!(whole >= static_cast<double>(lo) && whole <= static_cast<double>(hi))) return std::nullopt;
    return static_cast<Int>(whole);
}

} // namespace engine
