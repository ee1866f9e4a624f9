#pragma once
// Plays a skeleton's animations on one track, advanced by hand with battle time: play by name
// (looping or once), completion and event callbacks, a queue of follow-ups, skins by name,
// mirroring through the x scale, bone world positions, and the posed draw list.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Skeleton/SkeletonData.h"

namespace Engine {

class SkeletonAnimator;

// One play of an animation on the track. Its callbacks run only while it is the track's
// animation; once replaced (or cleared) it never calls back again.
class AnimationEntry {
public:
    const std::string& Name() const { return _name; }
    bool Loop() const { return _loop; }
    float Duration() const { return _duration; }
    // Seconds into the current loop.
    float Time() const { return _time; }
    // Loops finished so far (a one-shot entry: 1 once it has ended).
    int CompletedLoops() const { return _completedLoops; }
    // Playing now.
    bool IsCurrent() const { return _current; }

    // Each time a loop ends (a one-shot entry: once, at its end).
    AnimationEntry& OnComplete(std::function<void()> callback);
    // Each named event the animation passes.
    AnimationEntry& OnEvent(std::function<void(const AnimationEvent&)> callback);

private:
    friend class SkeletonAnimator;
    std::string _name;
    const SkeletonAnimation* _animation = nullptr;
    bool _loop = false;
    float _duration = 0.0f;
    float _time = 0.0f;
    float _eventCursor = -1.0f;  // events after this time in the loop are still to come
    int _completedLoops = 0;
    bool _current = false;
    std::function<void()> _onComplete;
    std::function<void(const AnimationEvent&)> _onEvent;
};

enum class PrimitiveKind {
    Stroke,   // polyline of `width`, round caps and joins
    Disc,     // filled circle
    Ring,     // circle outline of `width`
    Polygon,  // filled outline
};

struct SkeletonPrimitive {
    PrimitiveKind kind = PrimitiveKind::Stroke;
    int firstPoint = 0;  // into SkeletonDrawList::points (strokes and polygons)
    int pointCount = 0;
    Vec2 centre;  // circles
    float radius = 0.0f;
    float width = 0.0f;
    Rgba colour;
    int slot = 0;
};

// World-space primitives in draw order, back to front.
struct SkeletonDrawList {
    int sortingOrder = 0;
    std::vector<SkeletonPrimitive> primitives;
    std::vector<Vec2> points;

    void Clear() {
        primitives.clear();
        points.clear();
    }
};

class SkeletonAnimator {
public:
    // No data: an empty skeleton that plays and draws nothing.
    explicit SkeletonAnimator(std::shared_ptr<const SkeletonData> data);
    ~SkeletonAnimator();
    SkeletonAnimator(const SkeletonAnimator&) = delete;
    SkeletonAnimator& operator=(const SkeletonAnimator&) = delete;

    const std::shared_ptr<const SkeletonData>& Data() const { return _data; }

    // Replaces what the track plays (and its queue). An unknown name is logged and answers an
    // entry that never plays, the track unchanged.
    std::shared_ptr<AnimationEntry> Play(std::string_view name, bool loop);
    // Plays after the current entry's next completion (at once when nothing plays or a one-shot
    // entry has ended). Leftover time carries into it.
    std::shared_ptr<AnimationEntry> AddAnimation(std::string_view name, bool loop);
    std::shared_ptr<AnimationEntry> Current() const { return _current; }
    // Stops the track; the skeleton goes back to its setup pose.
    void ClearTrack();

    // Advances the track by delta seconds × TimeScale, firing events and completions in order.
    void Advance(float delta);
    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale);

    // Unknown skins are logged and leave the skin unchanged.
    bool SetSkin(std::string_view name);
    const std::string& SkinName() const;

    // Skeleton scale inside its object: x -1 mirrors it to face left.
    Vec2 Scale() const { return _scale; }
    void SetScaleX(float x);
    void SetScaleY(float y);
    // The owning object's world matrix.
    void SetObjectMatrix(const Affine2D& matrix);
    const Affine2D& ObjectMatrix() const { return _object; }
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    std::optional<Vec2> BoneWorldPosition(std::string_view bone) const;
    std::optional<Affine2D> BoneWorldMatrix(std::string_view bone) const;
    // Fills the list with the posed skeleton, colours resolved through the skin.
    void BuildDrawList(SkeletonDrawList& out) const;

private:
    void Start(const std::shared_ptr<AnimationEntry>& entry);
    void Detach(const std::shared_ptr<AnimationEntry>& entry);
    void DetachAll();
    // Entries nobody else holds are reused, so that playing an animation does not allocate.
    std::shared_ptr<AnimationEntry> NewEntry();
    void Recycle(std::shared_ptr<AnimationEntry> entry);
    // False when a handler replaced the entry or destroyed the animator.
    bool FireEvents(const std::shared_ptr<AnimationEntry>& entry, float from, float to);
    // Whether FireEvents over (from, to] would pass an event.
    static bool HasEventIn(const AnimationEntry& entry, float from, float to);
    void UpdatePose() const;

    std::shared_ptr<const SkeletonData> _data;
    std::shared_ptr<AnimationEntry> _current;
    std::vector<std::shared_ptr<AnimationEntry>> _queue;
    std::vector<std::shared_ptr<AnimationEntry>> _spare;
    float _timeScale = 1.0f;
    int _skin = 0;
    Vec2 _scale{1.0f, 1.0f};
    Affine2D _object;
    int _sortingOrder = 0;
    bool _advancing = false;
    // Cleared by the destructor, so an Advance whose callback destroyed this animator stops.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    mutable bool _poseDirty = true;
    mutable std::vector<Affine2D> _world;  // per bone, world space
    struct LocalPose {
        Vec2 position;
        float rotation;
        Vec2 scale;
    };
    mutable std::vector<LocalPose> _local;  // per bone, working storage of UpdatePose
};

}  // namespace Engine
