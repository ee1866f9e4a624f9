/*
 * Resolves anchors, pivots and local transforms into frames on screen, and gathers what objects
 * inherit from their ancestors: alpha and clipping. FrameOf recurses up to the canvas or the root
 * and builds each frame from its parent's. A frame's local origin is its pivot, and y runs down.
 * Nothing is cached, so a change to an ancestor shows in the next call.
 */
#include "Engine/UI/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "Engine/Object.h"
#include "Engine/UI/UiCanvas.h"

namespace Engine {

namespace {

constexpr float RadToDeg = 57.29577951f;

Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

}  // namespace

// The upright box around the four transformed corners; for a turned rect it is larger than the
// rect itself.
Rect UiFrame::Bounds() const {
    Rect r = LocalRect();
    Vec2 corners[4] = {matrix.Apply({r.x, r.y}), matrix.Apply({r.x + r.w, r.y}),
                       matrix.Apply({r.x, r.y + r.h}), matrix.Apply({r.x + r.w, r.y + r.h})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (Vec2 c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool UiFrame::Contains(Vec2 screen) const {
    // A frame scaled to nothing has no inverse and contains no point.
    if (std::abs(matrix.Determinant()) < 1e-9f) return false;
    Vec2 p = matrix.Inverse().Apply(screen);
    Rect r = LocalRect();
    // The right and bottom edges are excluded, so a point on the border between two adjoining
    // rects hits one of them.
    return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

// The square root of the area factor, a mean for uneven scales: 2 by 8 gives 4.
float UiFrame::Scale() const { return std::sqrt(std::abs(matrix.Determinant())); }

bool UiFrame::IsRotated() const { return std::abs(matrix.b) > 1e-4f || std::abs(matrix.c) > 1e-4f; }

float UiFrame::RotationDegrees() const { return std::atan2(matrix.b, matrix.a) * RadToDeg; }

UiFrame FrameOf(const Object& object) {
    const Object* parent = object.Parent();
    // The canvas starts a fresh coordinate space of the reference size, so transforms on and above
    // it have no effect here.
    if (object.GetComponent<UiCanvas>() || !parent)
        return {Affine2D::Identity(), {ICanvas::ReferenceWidth, ICanvas::ReferenceHeight}, {0, 0}};
    UiFrame outer = FrameOf(*parent);
    // Interface rotation reads counter-clockwise on screen, as in the world, though y runs down.
    const Transform& local = object.Local();
    Affine2D own = Affine2D::Compose(local.position, -local.rotation, local.scale);
    auto* rt = object.GetComponent<RectTransform>();
    // Without a rect of its own the object passes on its parent's size and pivot, so its children
    // anchor to that rect.
    if (!rt) return {outer.matrix * own, outer.size, outer.pivot};
    // The parent's top left corner seen from its pivot: 200x100 with a centred pivot gives (-100,
    // -50).
    Vec2 parentMin = -Mul(outer.pivot, outer.size);
    Vec2 amin = parentMin + Mul(rt->anchorMin, outer.size);
    Vec2 amax = parentMin + Mul(rt->anchorMax, outer.size);
    Vec2 span = amax - amin;
    // The size is added to the anchor span. Equal anchors make it the plain size; anchors 0 to 1
    // in a parent 200 wide with a size of -40 give 160.
    Vec2 size = rt->size + span;
    Vec2 reference = amin + Mul(span, rt->pivot);
    // The visual offset is applied outside the object's own rotation and scale, so a pressed
    // button sinks in its parent's direction even when it is turned itself.
    return {outer.matrix * Affine2D::Translation(reference + rt->visualOffset) * own, size, rt->pivot};
}

// Alphas multiply up to and including the canvas: 0.5 inside a group of 0.4 gives 0.2.
float GroupAlpha(const Object& object) {
    float alpha = 1.0f;
    for (const Object* o = &object; o; o = o->Parent()) {
        if (auto* rt = o->GetComponent<RectTransform>()) alpha *= std::clamp(rt->alpha, 0.0f, 1.0f);
        if (o->GetComponent<UiCanvas>()) break;
    }
    return alpha;
}

UiCanvas* CanvasOf(const Object& object) { return object.GetComponentInParent<UiCanvas>(); }

std::optional<Rect> ClipOf(const Object& object) {
    std::optional<Rect> clip;
    // Starts at the parent, because an object's own clipping applies to its children and not to
    // itself.
    for (const Object* o = object.Parent(); o; o = o->Parent()) {
        auto* rt = o->GetComponent<RectTransform>();
        if (rt && rt->clipsChildren) {
            Rect r = FrameOf(*o).Bounds();
            if (!clip) {
                clip = r;
            } else {
                float x0 = std::max(clip->x, r.x), y0 = std::max(clip->y, r.y);
                float x1 = std::min(clip->x + clip->w, r.x + r.w), y1 = std::min(clip->y + clip->h, r.y + r.h);
                // Clips that do not overlap give an empty rect, which hides everything. It must
                // stay distinct from no value, which means unclipped.
                clip = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
            }
        }
        if (o->GetComponent<UiCanvas>()) break;
    }
    return clip;
}

bool RectTransform::SetPreset(const std::string& preset) {
    // Each entry holds the minimum and maximum anchor, with y 0 at the top and 1 at the bottom.
    // Pivot, size and position are left as they are.
    static const std::map<std::string, std::pair<Vec2, Vec2>> presets = {
        {"center", {{0.5f, 0.5f}, {0.5f, 0.5f}}},      {"top-left", {{0, 0}, {0, 0}}},
        {"top", {{0.5f, 0}, {0.5f, 0}}},               {"top-right", {{1, 0}, {1, 0}}},
        {"left", {{0, 0.5f}, {0, 0.5f}}},              {"right", {{1, 0.5f}, {1, 0.5f}}},
        {"bottom-left", {{0, 1}, {0, 1}}},             {"bottom", {{0.5f, 1}, {0.5f, 1}}},
        {"bottom-right", {{1, 1}, {1, 1}}},            {"stretch", {{0, 0}, {1, 1}}},
        {"top-stretch", {{0, 0}, {1, 0}}},             {"bottom-stretch", {{0, 1}, {1, 1}}},
        {"left-stretch", {{0, 0}, {0, 1}}},            {"right-stretch", {{1, 0}, {1, 1}}},
        {"middle-stretch", {{0, 0.5f}, {1, 0.5f}}},    {"center-stretch", {{0.5f, 0}, {0.5f, 1}}},
    };
    auto it = presets.find(preset);
    if (it == presets.end()) return false;
    anchorMin = it->second.first;
    anchorMax = it->second.second;
    return true;
}

void RectTransform::Stretch(float left, float top, float right, float bottom) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // Negative because the anchors already span the parent. Margins of 10 left and 30 right give
    // -40, and the position moves the centre by -10: in a parent 200 wide the rect runs from -90
    // to 70.
    size = {-(left + right), -(top + bottom)};
    GetObject().SetLocalPosition({(left - right) / 2, (top - bottom) / 2});
}

}  // namespace Engine
