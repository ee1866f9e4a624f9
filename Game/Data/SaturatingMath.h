#pragma once
// Money and counters that stop at the ends of int instead of wrapping, and float amounts turned
// into whole numbers only within range.

#include <cmath>
#include <cstdint>
#include <limits>

namespace Tolvar::SaturatingMath {

// The value held within int.
constexpr int Clamp(std::int64_t value) {
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

constexpr int Add(int a, int b) { return Clamp(static_cast<std::int64_t>(a) + b); }
constexpr int Subtract(int a, int b) { return Clamp(static_cast<std::int64_t>(a) - b); }

// The value truncated towards zero and held within int; NaN gives 0.
inline int TruncateToInt(double value) {
    if (std::isnan(value)) return 0;
    // Both ends of int are exact in a double, so these comparisons are too.
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(std::trunc(value));
}

}  // namespace Tolvar::SaturatingMath
