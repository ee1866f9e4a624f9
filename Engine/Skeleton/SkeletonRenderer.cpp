/*
 * Draws a skeleton in two stages: the animator first fills a list of primitives in world units,
 * then each primitive is mapped through one combined transform and sent to the canvas. Points go
 * through the full matrix, while widths and radii use a single averaged scale taken from it. On
 * the way, primitives are dropped when their slot's wear threshold is not reached, their alpha
 * rounds to zero, their point range is unusable or they are too small to see. The list and the
 * screen points live in members that are refilled as drawing goes on.
 */
#include "Engine/Skeleton/SkeletonRenderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <span>

namespace Engine {

namespace {

constexpr std::string_view WearPrefix = "crack";
// Parts posed below this size (a bone scaled towards 0 to hide them) are not drawn.
constexpr float HiddenPixels = 0.25f;

std::uint8_t Channel(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The determinant is the area scale, so its root is a mean length scale: 2 by 8 gives 4. The
// absolute value lets mirrored transforms through.
float LengthScale(const Affine2D& m) { return std::sqrt(std::abs(m.Determinant())); }

}  // namespace

// At most three digits are read, so "crack1000" stops at 100 and fails on the leftover "0", while
// "crack101" fails the range check. "crack0" gives 0, which shows even at full health.
int WearThreshold(std::string_view slotName) {
    if (!slotName.starts_with(WearPrefix)) return -1;
    std::string_view rest = slotName.substr(WearPrefix.size());
    int value = 0;
    size_t digits = 0;
    while (digits < rest.size() && digits < 3 && std::isdigit(static_cast<unsigned char>(rest[digits]))) {
        value = value * 10 + (rest[digits] - '0');
        ++digits;
    }
    if (digits == 0 || value > 100) return -1;
    // A letter may follow to tell several cracks of one threshold apart.
    for (size_t i = digits; i < rest.size(); ++i)
        if (!std::isalpha(static_cast<unsigned char>(rest[i]))) return -1;
    return value;
}

Color ToCanvasColor(const Rgba& colour, float alpha, float flash) {
    flash = std::clamp(flash, 0.0f, 1.0f);
    // Moves a channel the given share of the way to 1: 0.2 at flash 0.5 becomes 0.6. Alpha is left
    // out, so a flash doesn't make a faded part more solid.
    auto mix = [flash](float c) { return c + (1.0f - c) * flash; };
    return {Channel(mix(colour.r)), Channel(mix(colour.g)), Channel(mix(colour.b)),
            Channel(colour.a * std::clamp(alpha, 0.0f, 1.0f))};
}

void SkeletonRenderer::Draw(ICanvas& canvas, const Camera2D& camera, const SkeletonAnimator& animator,
                            const SkeletonDrawOptions& options) {
    animator.BuildDrawList(_list);
    Draw(canvas, camera, _list, animator.Data().get(), options);
}

void SkeletonRenderer::Draw(ICanvas& canvas, const Camera2D& camera, const SkeletonDrawList& list,
                            const SkeletonData* data, const SkeletonDrawOptions& options) {
    if (options.alpha <= 0.0f) return;
    const Affine2D toScreen = camera.Matrix() * options.transform;
    const float pixels = LengthScale(toScreen);
    const float lost = (1.0f - std::clamp(options.health, 0.0f, 1.0f)) * 100.0f;
    // A pixel-wide floor keeps thin strokes visible when zoomed out.
    auto width = [pixels](float w) { return std::max(1.0f, w * pixels); };

    for (const SkeletonPrimitive& p : list.primitives) {
        if (data && p.slot >= 0 && static_cast<size_t>(p.slot) < data->Slots().size()) {
            const int threshold = WearThreshold(data->Slots()[static_cast<size_t>(p.slot)].name);
            // Health 0.75 loses 25, so crack25 shows and crack50 is skipped. The small margin
            // keeps float rounding from hiding a crack exactly at its threshold.
            if (threshold >= 0 && lost + 1e-3f < static_cast<float>(threshold)) continue;
        }
        const Color colour = ToCanvasColor(p.colour, options.alpha, options.flash);
        if (colour.a == 0) continue;
        switch (p.kind) {
        case PrimitiveKind::Stroke:
        case PrimitiveKind::Polygon: {
            if (p.firstPoint < 0 || p.pointCount <= 0 ||
                static_cast<size_t>(p.firstPoint + p.pointCount) > list.points.size())
                continue;
            _screen.clear();
            for (int i = 0; i < p.pointCount; ++i)
                _screen.push_back(toScreen.Apply(list.points[static_cast<size_t>(p.firstPoint + i)]));
            if (p.kind == PrimitiveKind::Stroke) {
                // A stroke scaled to (nearly) nothing is a stowed part: nothing to show.
                if (p.width * pixels < HiddenPixels) continue;
                if (_screen.size() == 2) canvas.Line(_screen[0], _screen[1], colour, width(p.width));
                else canvas.Polyline(std::span<const Vec2>(_screen), colour, width(p.width));
            } else if (_screen.size() >= 3) {
                Vec2 low = _screen[0], high = _screen[0];
                for (Vec2 q : _screen) {
                    low = {std::min(low.x, q.x), std::min(low.y, q.y)};
                    high = {std::max(high.x, q.x), std::max(high.y, q.y)};
                }
                // Both sides must be tiny, so a long, thin polygon is still drawn.
                if (high.x - low.x < HiddenPixels && high.y - low.y < HiddenPixels) continue;
                canvas.FillPolygon(std::span<const Vec2>(_screen), colour);
            }
            break;
        }
        case PrimitiveKind::Disc: {
            const float radius = p.radius * pixels;
            if (radius < HiddenPixels) continue;
            // Radii from 0.25 up to 0.5 are drawn as 0.5, giving a disc at least a pixel across.
            canvas.FillCircle(toScreen.Apply(p.centre), std::max(0.5f, radius), colour);
            break;
        }
        case PrimitiveKind::Ring: {
            const float radius = p.radius * pixels;
            if (radius < HiddenPixels) continue;
            canvas.StrokeCircle(toScreen.Apply(p.centre), radius, colour, width(p.width));
            break;
        }
        }
    }
}

}  // namespace Engine
