#pragma once
// A colour with float channels 0..1, for tweening and for resolved skeleton colours.

#include <optional>
#include <string_view>

namespace Engine {

struct Rgba {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

    // "#rrggbb" or "#rrggbbaa"; none when malformed.
    static std::optional<Rgba> Parse(std::string_view hex);
    Rgba WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr bool operator==(const Rgba&) const = default;
};

// Unclamped, so overshooting eases overshoot.
inline Rgba Lerp(const Rgba& from, const Rgba& to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

}  // namespace Engine
