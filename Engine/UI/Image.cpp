/*
 * Draws either a sprite or, when no path is set, a rounded panel or a pie. Draw settles the tint
 * and the screen rect, then takes the first branch that suits the fill and rotation. Panel
 * measures are in interface units and are multiplied by the frame's scale, while rects taken from
 * the frame are already on screen.
 */
#include "Engine/UI/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine {

namespace {

Color Darker(Color c, float factor) {
    auto d = [factor](std::uint8_t v) { return static_cast<std::uint8_t>(v * factor); };
    return {d(c.r), d(c.g), d(c.b), c.a};
}

// The smaller ratio wins, so the whole image fits and is centred. A 50x50 image in a 200x100 box
// gets s = 2 and becomes 100x100, 50 in from the left. An image size without area keeps the box,
// which avoids dividing by zero.
Rect Fit(const Rect& box, Vec2 imageSize) {
    if (imageSize.x <= 0 || imageSize.y <= 0) return box;
    float s = std::min(box.w / imageSize.x, box.h / imageSize.y);
    float w = imageSize.x * s, h = imageSize.y * s;
    return {box.x + (box.w - w) / 2, box.y + (box.h - h) / 2, w, h};
}

}  // namespace

void Image::SetAlpha(float alpha) {
    color.a = static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
}

void Image::Draw(ICanvas& canvas, const UiFrame& frame, float alpha) {
    if (fill != Fill::None && fillAmount <= 0.0f) return;
    Color tint = color.Faded(alpha);
    if (tint.a == 0 && outlineWidth <= 0) return;
    Rect r = frame.Bounds();
    float scale = frame.Scale();
    if (sprite.empty()) {
        if (fill == Fill::Radial && fillAmount < 1.0f) {
            DrawRadial(canvas, r, tint);
            return;
        }
        if (fill == Fill::Horizontal) {
            float w = r.w * std::clamp(fillAmount, 0.0f, 1.0f);
            // The left edge must move while r.w is still the full width; the next line overwrites
            // it.
            if (fillFromRight) r.x += r.w - w;
            r.w = w;
        }
        DrawPanel(canvas, r, scale, tint);
        return;
    }
    if (preserveAspect)
        if (auto size = canvas.ImageSize(sprite)) r = Fit(r, *size);
    if (fill == Fill::Horizontal && fillAmount < 1.0f) {
        float f = std::clamp(fillAmount, 0.0f, 1.0f);
        // The source is in fractions of the image. A quarter filled from the right takes x 0.75 to
        // 1 and lands on the last quarter of the rect, so the picture is cut rather than squeezed.
        Rect source{fillFromRight ? 1.0f - f : 0.0f, 0.0f, f, 1.0f};
        Rect dest{fillFromRight ? r.x + r.w * (1 - f) : r.x, r.y, r.w * f, r.h};
        canvas.ImagePart(sprite, source, dest, tint);
        return;
    }
    if (frame.IsRotated()) {
        // Turned about its centre with the frame's own (unturned) size.
        Vec2 center = frame.matrix.Apply(frame.LocalRect().Center());
        Vec2 size = frame.size * scale;
        Rect box{center.x - size.x / 2, center.y - size.y / 2, size.x, size.y};
        if (preserveAspect)
            if (auto s = canvas.ImageSize(sprite)) box = Fit(box, *s);
        canvas.ImageRotated(sprite, box, frame.RotationDegrees(), tint);
        return;
    }
    canvas.Image(sprite, r, tint);
}

void Image::DrawPanel(ICanvas& canvas, const Rect& r, float scale, Color tint) {
    // Capped at half the shorter side, beyond which the corners would overlap.
    float rad = std::min(radius * scale, std::min(r.w, r.h) / 2);
    if (shadow) {
        // Three overlapping layers, largest first, grow by 18, 12 and 6 units and sit 8 lower, so
        // the shade deepens towards the panel.
        for (int i = 3; i >= 1; --i) {
            float grow = 6.0f * i * scale;
            Rect s{r.x - grow / 2, r.y - grow / 2 + 8 * scale, r.w + grow, r.h + grow};
            const Color shade{0, 0, 0, static_cast<std::uint8_t>(tint.a * 0.12f)};
            // An opaque panel hides the shadow under it: only what shows around it is drawn.
            if (tint.a == 255) canvas.FillRectAround(s, shade, rad + grow / 2, r, rad);
            else canvas.FillRect(s, shade, rad + grow / 2);
        }
    }
    if (edge > 0) {
        float e = edge * scale;
        // The face stops short of a darker strip below it.
        canvas.FillRect(r, Darker(tint, 0.68f), rad);
        canvas.FillRect({r.x, r.y, r.w, r.h - e}, tint, rad);
    } else if (tint.a > 0) {
        canvas.FillRect(r, tint, rad);
    }
    if (outlineWidth > 0 && outlineColor.a > 0)
        canvas.StrokeRect(r, outlineColor.Faded(tint.a / 255.0f), outlineWidth * scale, rad);
}

void Image::DrawRadial(ICanvas& canvas, const Rect& r, Color tint) {
    // A pie from 12 o'clock clockwise, cut by the rect.
    Vec2 c = r.Center();
    float hw = r.w / 2, hh = r.h / 2;
    float sweep = std::clamp(fillAmount, 0.0f, 1.0f) * 6.2831853f;
    std::vector<Vec2> points{c};
    // About one point per 0.08 radians: a half fill sweeps 3.14 and gets 39 steps. At least two
    // keep a thin slice a valid polygon.
    int steps = std::max(2, static_cast<int>(sweep / 0.08f));
    for (int i = 0; i <= steps; ++i) {
        float a = sweep * i / steps;
        float dx = std::sin(a), dy = -std::cos(a);
        float t = std::min(std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e9f, std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e9f);
        points.push_back({c.x + dx * t, c.y + dy * t});
    }
    canvas.FillPolygon(points, tint);
}

}  // namespace Engine
