#pragma once
// Pictures and translucent colours laid over ARGB8888 output pixels exactly as SDL 2's software
// renderer lays a texture it copies one pixel to one pixel with blending on, or fills a rect, so
// that the headless back end can draw text, icons and shapes straight into its output and get
// the same pixels SDL would.

#include <cstdint>

#include "Engine/Video/Canvas.h"

namespace Engine {

struct PixelRows {
    std::uint32_t* pixels;
    int pitch;  // pixels from one row to the next
    int w, h;
};

struct PictureRows {
    // The channel order of a picture's 32-bit pixels, from the high byte: text comes as ARGB,
    // rasterised SVGs as ABGR.
    enum class Order { Argb, Abgr };
    const std::uint32_t* pixels;
    int pitch;  // pixels from one row to the next
    int w, h;
    Order order;
};

// Lays `picture` with its top-left corner on pixel (x, y) of `target`, clipped to the target.
// `tint` modulates the picture's colour and alpha as SDL's colour and alpha mods do.
void BlendPicture(const PixelRows& target, const PictureRows& picture, int x, int y, Color tint);

// `picture`'s pixels [sx, sx + sw) x [sy, sy + sh) stretched over the target's [x, x + w) x
// [y, y + h), which must lie inside the target, as SDL's software renderer stretches a copy with
// blending: each target pixel takes the source pixel under its centre (16.16 fixed point steps
// from half a step in) and blends it as a tinted copy does (with white for no tint).
void BlendPictureScaled(const PixelRows& target, const PictureRows& picture, int sx, int sy, int sw, int sh, int x,
                        int y, int w, int h, Color tint);

// A translucent colour laid over pixels as SDL's software renderer fills a rect with blending:
// each channel (alpha too) d * (255 - a) / 255 plus the colour's own c * a / 255, both truncated.
class ColourBlend {
public:
    explicit ColourBlend(Color color);
    // The `n` pixels from `row`.
    void Row(std::uint32_t* row, int n) const;

private:
    std::uint16_t _keep;
    std::uint16_t _add[4];  // in the pixels' byte order: B, G, R, A
};

}  // namespace Engine
