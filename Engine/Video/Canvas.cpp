/*
 * Reads colours from hex text and scales their alpha.
 */
#include "Engine/Video/Canvas.h"

#include <algorithm>

namespace Engine {

std::optional<Color> Color::Parse(std::string_view hex) {
    if (hex.empty() || hex.front() != '#' || (hex.size() != 7 && hex.size() != 9)) return std::nullopt;
    auto digit = [](char ch) -> int {
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
        return -1;
    };
    std::uint8_t bytes[4] = {0, 0, 0, 255};
    // Each step reads the two digits after position i: "#ff8000" fills bytes 0 to 2 at i = 0, 2, 4
    // and leaves alpha at 255.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        int hi = digit(hex[i + 1]), lo = i + 2 < hex.size() ? digit(hex[i + 2]) : -1;
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return Color{bytes[0], bytes[1], bytes[2], bytes[3]};
}

Color Color::Hex(std::string_view hex) { return Parse(hex).value_or(Color{255, 0, 255, 255}); }

Color Color::Faded(float factor) const {
    Color c = *this;
    // The fraction is cut, not rounded: 255 at 0.5 gives 127. Clamping keeps a factor above 1
    // within a byte.
    c.a = static_cast<std::uint8_t>(std::clamp(a * factor, 0.0f, 255.0f));
    return c;
}

}  // namespace Engine
