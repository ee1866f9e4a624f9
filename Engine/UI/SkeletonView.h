#pragma once
// A skeleton drawn inside an interface rect: it loads "Skeletons/<name>", plays one animation on
// its own animator (on unscaled time, so it moves over a paused game), wears a skin by name and
// is scaled to fit the rect whole, centred, with its proportions kept. The fit is taken over the
// whole animation, so a moving skeleton neither leaves its rect nor jumps in size.
//
// Template fields: "skeleton" (name under Skeletons/), "animation", "loop", "skin",
// "timeScale", "mirror", "padding" (reference pixels kept free on every side), "raycast".

#include <memory>
#include <string>

#include "Engine/Skeleton/SkeletonAnimator.h"
#include "Engine/Skeleton/SkeletonRenderer.h"
#include "Engine/UI/Widget.h"

namespace Engine {

class SkeletonView : public Widget {
public:
    // Skeleton space bounds: x right, y up.
    struct Bounds {
        Vec2 min;
        Vec2 max;
        bool empty = true;
        Vec2 Size() const { return {max.x - min.x, max.y - min.y}; }
        Vec2 Center() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2}; }
    };

    SkeletonView();
    ~SkeletonView() override;

    float timeScale = 1.0f;
    // Faces left instead of right.
    bool mirror = false;
    float padding = 0.0f;

    // Loads "Skeletons/<name>" from the current host's resources (none: logged, draws nothing).
    // The animation and skin asked for so far are applied to it.
    bool SetSkeleton(const std::string& name);
    // A skeleton already loaded (tests, tools); none clears the view.
    void SetData(std::shared_ptr<const SkeletonData> data, const std::string& name = {});
    const std::string& SkeletonName() const { return _skeletonName; }
    bool HasSkeleton() const { return _animator && _animator->Data(); }

    // False (logged by the animator) for a name the skeleton lacks; the last good one stays.
    bool SetAnimation(const std::string& name, bool loop = true);
    const std::string& AnimationName() const { return _animationName; }
    // False for a skin the skeleton lacks; the skin then stays as it was.
    bool SetSkin(const std::string& name);
    // The skin worn ("default" before any).
    std::string SkinName() const;

    SkeletonAnimator* Animator() { return _animator.get(); }
    const SkeletonAnimator* Animator() const { return _animator.get(); }
    // The skeleton space box the rect is fitted to.
    const Bounds& FitBounds() const { return _bounds; }
    // Skeleton space to reference pixels for a frame (the transform Draw uses).
    Affine2D SkeletonToScreen(const UiFrame& frame) const;

protected:
    void Update(double deltaTime) override;
    void Draw(ICanvas& canvas, const UiFrame& frame, float alpha) override;

private:
    void Measure();
    void Restart();

    std::string _skeletonName;
    std::string _animationName;
    bool _loop = true;
    std::string _skinName;
    std::unique_ptr<SkeletonAnimator> _animator;
    SkeletonRenderer _renderer;
    Bounds _bounds;
};

}  // namespace Engine
