#pragma once
// A picture in a rect: a sprite by resource path (SVG or PNG), or without one a filled rounded
// panel of its colour (with an optional darker bottom edge, outline and shadow), so that one
// look serves every panel and button size. Fills show a part of it: horizontal from the left or
// right, radial clockwise from the top.

#include <string>

#include "Engine/UI/Widget.h"

namespace Engine {

class Image : public Widget {
public:
    enum class Fill { None, Horizontal, Radial };

    Image() { raycastTarget = true; }

    std::string sprite;
    Color color{255, 255, 255, 255};
    Fill fill = Fill::None;
    float fillAmount = 1.0f;
    // Horizontal fills grow from the right instead of the left.
    bool fillFromRight = false;
    // Keeps the sprite's proportions inside the rect.
    bool preserveAspect = false;
    // Panel look (no sprite).
    float radius = 0.0f;
    // A darker strip along the bottom (buttons); pressed buttons lose it.
    float edge = 0.0f;
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 0.0f;
    bool shadow = false;

    float Alpha() const { return color.a / 255.0f; }
    void SetAlpha(float alpha);

protected:
    void Draw(ICanvas& canvas, const UiFrame& frame, float alpha) override;

private:
    void DrawPanel(ICanvas& canvas, const Rect& r, float scale, Color tint);
    void DrawRadial(ICanvas& canvas, const Rect& r, Color tint);
};

}  // namespace Engine
