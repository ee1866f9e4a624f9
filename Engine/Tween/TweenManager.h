#pragma once
// Tweens on battle time: values driven through getter/setter callbacks from their value at the
// start of the tween to a target, with eases, delays, loops and sequences. A manager is
// advanced by hand (Update with the battle's delta), so a paused battle freezes its tweens.
//
// A Tween is a handle (index + generation); it stays safe to use after its tween has ended
// (every call then does nothing) and after the manager is gone.

#include <cstdint>
#include <functional>
#include <memory>

#include "Engine/Handle.h"
#include "Engine/Transform.h"
#include "Engine/Tween/Ease.h"
#include "Engine/Tween/Rgba.h"

namespace Engine {

enum class LoopType { Restart, Yoyo };

// Whom a tween works for. Once the owner is gone the tween stops without calling anything,
// so setters and callbacks never reach a dead object.
class TweenOwner {
public:
    TweenOwner() = default;
    template <class T>
    TweenOwner(const std::weak_ptr<T>& owner) : _weak(std::weak_ptr<const void>(owner)), _set(true) {}
    template <class T>
    TweenOwner(const std::shared_ptr<T>& owner) : _weak(std::weak_ptr<const void>(owner)), _set(true) {}
    // For owners named by handles: answers whether the owner still lives.
    explicit TweenOwner(std::function<bool()> alive) : _alive(std::move(alive)), _set(true) {}

    bool IsGone() const;

private:
    std::weak_ptr<const void> _weak;
    std::function<bool()> _alive;
    bool _set = false;
};

struct TweenPool;
struct TweenTag;
class TweenManager;

class Tween {
public:
    Tween() = default;

    // Refers to a tween that has not been killed (nor ended).
    bool IsActive() const;
    bool IsSequence() const;
    bool IsComplete() const;
    // Seconds of one loop (without delay), or of the whole tween with delay and loops
    // (infinity for endless loops).
    float Duration(bool includeDelayAndLoops = true) const;
    // Seconds since it was first updated, delay included.
    float Elapsed() const;

    // Settings. Delay and loops are fixed once the tween has started or joined a sequence.
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // loops: 1 plays once, -1 repeats forever (not inside a sequence).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetOwner(TweenOwner owner);
    // Called once when the tween reaches its end (also when killed with completing).
    Tween& OnComplete(std::function<void()> callback);
    // Called once when the tween ends in any way but its owner's disappearance.
    Tween& OnKill(std::function<void()> callback);

    // Sequences only, and only before the sequence starts. An added tween must not have
    // started nor belong to another sequence; it is then driven by this sequence.
    Tween& Append(Tween tween);
    // At the start of the tween appended, joined or inserted last.
    Tween& Join(Tween tween);
    Tween& Insert(float at, Tween tween);
    Tween& AppendInterval(float seconds);
    Tween& AppendCallback(std::function<void()> callback);
    Tween& InsertCallback(float at, std::function<void()> callback);

    // Ends the tween; with complete, it first jumps to its end (the end of the current loop for
    // endless loops), setting its final values and calling OnComplete. Safe from callbacks.
    // A tween inside a sequence is killed through its sequence.
    void Kill(bool complete = false);

    bool operator==(const Tween& o) const { return _id == o._id; }

private:
    friend class TweenManager;
    Tween(std::weak_ptr<TweenPool> pool, Handle<TweenTag> id) : _pool(std::move(pool)), _id(id) {}

    std::weak_ptr<TweenPool> _pool;
    Handle<TweenTag> _id;
};

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // From the getter's value at the start to `to`. Default ease OutQuad.
    Tween FloatTo(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
    Tween Vec2To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 to, float duration);
    Tween RgbaTo(std::function<Rgba()> getter, std::function<void(Rgba)> setter, Rgba to, float duration);
    Tween Move(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 to, float duration);
    Tween Scale(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 to, float duration);
    // Rotation in degrees.
    Tween Rotate(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
    // Only the alpha changes.
    Tween Fade(std::function<Rgba()> getter, std::function<void(Rgba)> setter, float alpha, float duration);
    // Moves to `to` (eased) while hopping `jumps` parabolic arcs of `height` above the straight path.
    Tween Jump(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 to, float height,
               int jumps, float duration);
    // A number counted from `from` to `to` (a label's value).
    Tween Number(float from, float to, float duration, std::function<void(float)> setter);
    // An empty sequence. Default ease Linear (applied to the sequence's own time).
    Tween Sequence();
    // A callback after a delay of battle time.
    Tween DelayedCall(float delay, std::function<void()> callback);

    // Advances every tween by delta seconds. Tweens created meanwhile start with the next update.
    void Update(float delta);
    void KillAll(bool complete = false);
    // Tweens not yet ended, sequences' members not counted.
    size_t ActiveCount() const;

private:
    // A new tween; value tweens then set their node's start and apply steps.
    Tween Make(bool sequence, float duration);

    std::shared_ptr<TweenPool> _pool;
};

}  // namespace Engine
