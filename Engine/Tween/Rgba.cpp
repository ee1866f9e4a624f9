/*
 * Turns hex colour text into float channels, rejecting the whole string on a wrong length, prefix
 * or digit.
 */
#include "Engine/Tween/Rgba.h"

namespace Engine {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<Rgba> Rgba::Parse(std::string_view hex) {
    if (hex.size() != 7 && hex.size() != 9) return std::nullopt;
    if (hex[0] != '#') return std::nullopt;
    float channels[4] = {1, 1, 1, 1};
    // Length 7 stops after i = 2, so alpha keeps its preset 1; length 9 also reads alpha.
    for (size_t i = 0; i * 2 + 1 < hex.size(); ++i) {
        int hi = HexDigit(hex[1 + i * 2]), lo = HexDigit(hex[2 + i * 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "80" gives 8 * 16 + 0 = 128, about 0.502.
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Rgba{channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace Engine
