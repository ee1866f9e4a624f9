#pragma once
// Placement of an interface object inside its parent's rectangle: anchors (fractions of the
// parent rect), a size added to the anchored span, and a pivot. The object's own local position
// is the pivot's offset from its anchor point, so the engine's tweens move widgets; its scale and
// rotation turn the rect about the pivot. Interface space is the 1920 x 1080 reference, y down.
//
// An object under a canvas without a RectTransform fills its parent's rect.

#include <optional>

#include "Engine/Component.h"
#include "Engine/Transform.h"
#include "Engine/Video/Canvas.h"

namespace Engine {

class UiCanvas;

// An object's place on screen: from its own frame (origin at its pivot) to reference pixels.
struct UiFrame {
    Affine2D matrix;
    Vec2 size;
    Vec2 pivot;

    // The object's rect in its own frame.
    Rect LocalRect() const { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }
    // The screen box around the (possibly turned) rect.
    Rect Bounds() const;
    bool Contains(Vec2 screen) const;
    // How much the frame is scaled on screen (for font sizes and line widths).
    float Scale() const;
    // Whether the frame is turned (not only scaled and moved).
    bool IsRotated() const;
    // Clockwise degrees on screen.
    float RotationDegrees() const;
};

UiFrame FrameOf(const Object& object);
// The product of every RectTransform alpha from the object up to its canvas.
float GroupAlpha(const Object& object);
// The nearest canvas at or above the object, or none.
UiCanvas* CanvasOf(const Object& object);
// The screen rect that clips the object (the intersection of its scroll views), or none.
std::optional<Rect> ClipOf(const Object& object);

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    // Added to the anchored span: the whole size when both anchors are the same point.
    Vec2 size{100.0f, 100.0f};
    // Multiplies the alpha of everything drawn at and below this object.
    float alpha = 1.0f;
    // Drawn this far from where layout puts it (a pressed button sinks), not hit-tested so.
    Vec2 visualOffset;
    // Clips drawing and pointer hits of everything below to this rect (scroll views).
    bool clipsChildren = false;

    // Anchors from a preset name ("center", "top-left", "stretch", "top-stretch", ...); false
    // for an unknown name.
    bool SetPreset(const std::string& preset);
    void SetAnchors(Vec2 min, Vec2 max) { anchorMin = min; anchorMax = max; }
    // Fills the parent's rect with insets (left, top, right, bottom).
    void Stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);

    UiFrame Frame() const { return FrameOf(GetObject()); }
    Vec2 ActualSize() const { return Frame().size; }
};

}  // namespace Engine
