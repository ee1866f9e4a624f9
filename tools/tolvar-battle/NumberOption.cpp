/*
 * Parses an option's text, checks it against the range, and builds the message from the same
 * fields when either step fails.
 */
#include "NumberOption.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace TolvarBattle {

namespace {

std::string Plain(double value) {
    // Limits are whole numbers; written without a fraction or an exponent.
    return std::to_string(static_cast<std::int64_t>(value));
}

}  // namespace

std::optional<double> NumberOption::Read(const std::string& text, std::string& error) const {
    double value = 0.0;
    bool read = false;
    const char* end = text.data() + text.size();
    if (whole) {
        std::int64_t number = 0;
        auto [at, ec] = std::from_chars(text.data(), end, number);
        // from_chars stops at the first character it cannot use, so "12x" or "3.5" leaves at short
        // of end and is refused.
        read = ec == std::errc() && at == end;
        value = static_cast<double>(number);
    } else {
        auto [at, ec] = std::from_chars(text.data(), end, value);
        // "inf" and "nan" parse as doubles, so isfinite has to turn them away.
        read = ec == std::errc() && at == end && std::isfinite(value);
    }
    // With low 0 and lowIncluded false, "0" fails here and the message says "above 0 and at most"
    // the high limit.
    const bool aboveLow = lowIncluded ? value >= low : value > low;
    if (read && aboveLow && value <= high) return value;
    error = name + " must be " + (whole ? "a whole number" : "a number") + unit + " " +
            (lowIncluded ? "from " : "above ") + Plain(low) + (lowIncluded ? " to " : " and at most ") + Plain(high);
    if (!text.empty()) error += ", not '" + text + "'";
    return std::nullopt;
}

}  // namespace TolvarBattle
