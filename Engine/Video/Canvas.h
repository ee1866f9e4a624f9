#pragma once
// The drawing API the game uses. Coordinates are reference pixels of a 1920 x 1080 landscape
// screen (x right, y down), scaled to the window by the back end. Placing a world (y up,
// world units) on screen is the caller's business; see Camera2D.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Engine/Transform.h"

namespace Engine {

struct Color {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;

    // "#rrggbb" or "#rrggbbaa"; none when malformed.
    static std::optional<Color> Parse(std::string_view hex);
    // For literals in code: a malformed text gives magenta, which shows on screen.
    static Color Hex(std::string_view hex);
    // The same colour with alpha scaled by `factor` (0 to 1).
    Color Faded(float factor) const;
    constexpr bool operator==(const Color&) const = default;
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    Vec2 Center() const { return {x + w / 2, y + h / 2}; }
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };
enum class FontStyle { Regular, Bold };

struct TextStyle {
    float size = 32.0f;  // font size (em) in reference pixels
    Color color{244, 241, 234, 255};
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    FontStyle font = FontStyle::Regular;
};

class ICanvas {
public:
    static constexpr float ReferenceWidth = 1920.0f;
    static constexpr float ReferenceHeight = 1080.0f;

    virtual ~ICanvas() = default;

    virtual void Clear(Color color) = 0;
    // Rectangles, optionally with rounded corners of `radius`.
    virtual void FillRect(const Rect& rect, Color color, float radius = 0.0f) = 0;
    virtual void StrokeRect(const Rect& rect, Color color, float width, float radius = 0.0f) = 0;
    // FillRect less what lies inside `cover` (a rect rounded by `coverRadius`), for a shadow that
    // an opaque panel drawn next hides in part: the hidden part need not be drawn.
    virtual void FillRectAround(const Rect& rect, Color color, float radius, const Rect& cover, float coverRadius) {
        (void)cover;
        (void)coverRadius;
        FillRect(rect, color, radius);
    }
    // A stroke of `width` with round caps (none on a stroke of two output pixels or less).
    virtual void Line(Vec2 from, Vec2 to, Color color, float width) = 0;
    // Connected strokes with round joins and caps (as Line); `closed` joins the last point to the first.
    virtual void Polyline(std::span<const Vec2> points, Color color, float width, bool closed = false) = 0;
    virtual void FillCircle(Vec2 center, float radius, Color color) = 0;
    virtual void StrokeCircle(Vec2 center, float radius, Color color, float width) = 0;
    // A simple polygon (convex or not, no self-crossing) in either winding.
    virtual void FillPolygon(std::span<const Vec2> points, Color color) = 0;
    // Text anchored at `anchor` by the style's alignment; answers its size in reference pixels.
    virtual Vec2 Text(std::string_view text, Vec2 anchor, const TextStyle& style) = 0;
    virtual Vec2 MeasureText(std::string_view text, float size, FontStyle font = FontStyle::Regular) = 0;
    // An image by resource path (png, svg, jpg) stretched over `dest`, tinted and faded by
    // `tint`; a missing image logs an error once and draws nothing (answers false).
    virtual bool Image(const std::string& path, const Rect& dest, Color tint = {255, 255, 255, 255}) = 0;
    // The image's own size in pixels, or none when missing.
    virtual std::optional<Vec2> ImageSize(const std::string& path) = 0;
    // The image turned clockwise by `degrees` about the centre of `dest`.
    virtual bool ImageRotated(const std::string& path, const Rect& dest, float degrees, Color tint) {
        (void)degrees;
        return Image(path, dest, tint);
    }
    // Only the part `source` (fractions 0..1 of the image) drawn over `dest` (horizontal fills).
    virtual bool ImagePart(const std::string& path, const Rect& source, const Rect& dest, Color tint) {
        (void)source;
        return Image(path, dest, tint);
    }
    // Limits drawing to a rect until called with none (scroll views).
    virtual void SetClip(const std::optional<Rect>& clip) { (void)clip; }

    // A kept picture, for drawing that rarely changes (a battle's backdrop): what is drawn
    // between BeginKept and EndKept goes into a picture of the whole screen kept under `key`, and
    // EndKept shows it. While the canvas still keeps a picture under `key`, BeginKept answers
    // false and the caller draws nothing before EndKept. `key` stands for everything the drawing
    // depends on; the picture starts black and opaque, and is shown opaque over what was drawn
    // before. A canvas that keeps nothing answers true every time and draws straight through.
    virtual bool BeginKept(std::uint64_t key) {
        (void)key;
        return true;
    }
    virtual void EndKept() {}
};

// An orthographic 2D camera: maps world units (y up) to reference pixels (y down).
struct Camera2D {
    Vec2 center;                 // world point at the middle of the screen
    float pixelsPerUnit = 100.0f;

    Vec2 WorldToScreen(Vec2 world) const {
        return {ICanvas::ReferenceWidth / 2 + (world.x - center.x) * pixelsPerUnit,
                ICanvas::ReferenceHeight / 2 - (world.y - center.y) * pixelsPerUnit};
    }
    Vec2 ScreenToWorld(Vec2 screen) const {
        return {center.x + (screen.x - ICanvas::ReferenceWidth / 2) / pixelsPerUnit,
                center.y - (screen.y - ICanvas::ReferenceHeight / 2) / pixelsPerUnit};
    }
    float ToPixels(float units) const { return units * pixelsPerUnit; }
    // The matrix form, to combine with an object's world matrix.
    Affine2D Matrix() const {
        return Affine2D{pixelsPerUnit, 0, 0, -pixelsPerUnit,
                        ICanvas::ReferenceWidth / 2 - center.x * pixelsPerUnit,
                        ICanvas::ReferenceHeight / 2 + center.y * pixelsPerUnit};
    }
};

}  // namespace Engine
