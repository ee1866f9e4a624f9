#pragma once
// Draws posed skeletons through a canvas: world units go through a Camera2D to reference pixels;
// strokes keep their round caps and joins, circles become discs or rings, polygons are filled.
//
// Wear: a slot whose name is "crack" followed by a percentage (crack25, crack50b, ...) shows only
// once at least that share of health is lost, so cracks appear as a statue's health falls.

#include <string_view>
#include <vector>

#include "Engine/Skeleton/SkeletonAnimator.h"
#include "Engine/Video/Canvas.h"

namespace Engine {

struct SkeletonDrawOptions {
    // Health left, 0 to 1; picks which "crack" slots show.
    float health = 1.0f;
    // 0 to 1: mixes every colour towards white (a hit's flash).
    float flash = 0.0f;
    // 0 to 1: fades the whole skeleton.
    float alpha = 1.0f;
    // Applied to the posed world points before the camera (identity for objects placed through
    // the animator's object matrix).
    Affine2D transform;
};

// The percentage of health lost from which a slot of this name shows, or -1 when the name is
// not a wear slot ("crack50b" -> 50, "crackle" -> -1).
int WearThreshold(std::string_view slotName);

// A colour of the skeleton data for the canvas, faded by alpha and flashed towards white.
Color ToCanvasColor(const Rgba& colour, float alpha = 1.0f, float flash = 0.0f);

class SkeletonRenderer {
public:
    SkeletonRenderer() = default;
    SkeletonRenderer(const SkeletonRenderer&) = delete;
    SkeletonRenderer& operator=(const SkeletonRenderer&) = delete;

    // Poses the animator's skeleton (reading its state only) and draws it.
    void Draw(ICanvas& canvas, const Camera2D& camera, const SkeletonAnimator& animator,
              const SkeletonDrawOptions& options = {});
    // Draws a draw list built earlier; `data` names its slots (none: no wear filtering).
    void Draw(ICanvas& canvas, const Camera2D& camera, const SkeletonDrawList& list, const SkeletonData* data,
              const SkeletonDrawOptions& options = {});

    // The list built by the last Draw of an animator.
    const SkeletonDrawList& LastDrawList() const { return _list; }

private:
    SkeletonDrawList _list;
    std::vector<Vec2> _screen;
};

}  // namespace Engine
