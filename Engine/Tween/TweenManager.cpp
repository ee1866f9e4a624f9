/*
 * Runs tweens from a pool: each is a node with timing settings and either an apply step or, for a
 * sequence, timed members and callbacks. Handles refer to nodes weakly and set them up before
 * their first step. Update then drives the root nodes through Goto, which works out loop and eased
 * progress and, for a sequence, hands the step to Process, which calls Goto on the members. User
 * callbacks may create or kill tweens in the middle of this walk, so a node is first marked killed
 * and is freed only when no walk is under way.
 */
#include "Engine/Tween/TweenManager.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Engine/InlineFunction.h"
#include "Engine/Log.h"
#include "Engine/SlotMap.h"

namespace Engine {

// A tween without an owner is never cut short. When an alive function is present it decides alone,
// and the weak pointer is not looked at.
bool TweenOwner::IsGone() const {
    if (!_set) return false;
    if (_alive) return !_alive();
    return _weak.expired();
}

namespace {
constexpr std::uint32_t None = std::numeric_limits<std::uint32_t>::max();
constexpr float Infinity = std::numeric_limits<float>::infinity();
// Loops crossed in one update beyond this are skipped (their callbacks are not replayed).
constexpr int MaxLoopsPerUpdate = 100;
}  // namespace

// State shared by the manager and its handles. Inside, nodes are named by slot index; a handle is
// used wherever a callback might have ended the node in the meantime.
struct TweenPool {
    struct Item {
        // Seconds from the start of one loop of the sequence, before its ease is applied.
        float at = 0;
        std::uint32_t node = None;  // None: a callback (or, without one, the end of an interval)
        std::function<void()> callback;
        bool fired = false;  // in the current loop; keeps a re-entered pass from calling it twice
    };

    struct Node {
        bool isSequence = false;
        // Settings.
        float delay = 0, duration = 0;
        // Negative means endless, which makes the span infinite.
        int loops = 1;
        LoopType loopType = LoopType::Restart;
        Ease ease = Ease::OutQuad;
        TweenOwner owner;
        std::function<void()> onComplete, onKill;
        // A value tween: captures its start value (into `captured`), then applies (eased,
        // linear) progress. Held inline, so that making a tween allocates nothing.
        InlineFunction<void(), 64> startup;
        InlineFunction<void(float, float), 96> apply;
        std::array<float, 4> captured{};
        // A sequence.
        std::vector<Item> items;
        // Start time of the member added last, which Join reuses. Intervals and callbacks leave it
        // alone.
        float lastInsert = 0;
        // State.
        std::uint32_t parent = None;
        // Total own time, with the delay and all finished loops included; Goto keeps it within the
        // span.
        float elapsed = 0;
        bool started = false, completed = false, killed = false;
        int loopIndex = 0;
        float position = -1;  // sequence: last local time processed in this loop; -1 before it
    };

    using Id = Handle<TweenTag>;
    static constexpr size_t SequenceReserve = 4;

    // Held by pointer: a callback may make tweens while a pass holds on to its node.
    SlotMap<std::unique_ptr<Node>, TweenTag> nodes;
    // May hold stale entries (killed, freed or since joined to a sequence) until the next
    // FlushIfIdle, so a loop over it has to test each index first.
    std::vector<std::uint32_t> roots;
    std::vector<std::uint32_t> toFree;
    // Depth of running updates and kill callbacks. Above zero, no node may be freed, as a caller
    // further up the stack may still hold a pointer to it.
    int updating = 0;

    Node* Get(Id id) {
        std::unique_ptr<Node>* slot = nodes.Get(id);
        return slot ? slot->get() : nullptr;
    }

    Id Create(bool isSequence) {
        const Id id = nodes.Recycle();
        std::unique_ptr<Node>& slot = nodes[id.index];
        if (!slot) {
            slot = std::make_unique<Node>();
            // Room for a short sequence from the start: a slot may serve as a single tween
            // first and as a sequence later.
            slot->items.reserve(SequenceReserve);
        }
        Node& n = *slot;
        // A reused node keeps its item storage, so a short-lived sequence allocates nothing.
        std::vector<Item> items = std::move(n.items);
        items.clear();
        // Resets every setting and state field in place, so nothing from the previous tween in
        // this slot carries over.
        n = Node{};
        n.items = std::move(items);
        n.isSequence = isSequence;
        if (isSequence) n.ease = Ease::Linear;
        roots.push_back(id.index);
        return id;
    }

    // Full length in the node's own time. The delay counts once, not per loop: delay 0.5, duration
    // 2 and 3 loops give 6.5.
    static float Span(const Node& n) {
        if (n.loops < 0) return Infinity;
        return n.delay + n.duration * static_cast<float>(n.loops);
    }

    std::uint32_t RootOf(std::uint32_t index) const {
        while (nodes[index]->parent != None) index = nodes[index]->parent;
        return index;
    }

    // Asked after steps that can run user code. It takes a handle rather than an index because the
    // root may have been ended by that code.
    bool Dead(Id root) {
        const Node* n = Get(root);
        return !n || n->killed;
    }

    // Back to the start of a loop for a restarting sequence; start values stay captured.
    void Rewind(std::uint32_t index) {
        Node& n = *nodes[index];
        n.elapsed = 0;
        // Lets a member's onComplete run again in the next loop. `started` stays set, so startup
        // is not repeated and each loop begins from the same value.
        n.completed = false;
        n.loopIndex = 0;
        // Below zero, so that a callback at time 0 counts as not yet passed.
        n.position = -1;
        RewindMembers(n);
    }

    void RewindMembers(Node& n) {
        for (Item& item : n.items) {
            item.fired = false;
            if (item.node != None) Rewind(item.node);
        }
    }

    // Runs a callback slot kept alive outside its node (the callback may kill the node).
    static void Call(std::function<void()>& slot) {
        if (!slot) return;
        // Copied, not moved: the slot must still be filled when a restarted loop calls it again.
        std::function<void()> callback = slot;
        callback();
    }

    // Brings a tween to `elapsed` seconds of its own time (delay included), applying its values
    // and calling its callbacks on the way. `forward` false: a backward pass of a yoyo sequence,
    // which sets values only.
    void Goto(std::uint32_t index, float elapsed, bool forward, Id root) {
        Node* n = nodes[index].get();
        // Inside a sequence this skips just the member whose owner is gone; the rest of the
        // sequence plays on. A root in this state is killed by Update.
        if (n->owner.IsGone()) return;
        const float span = Span(*n);
        elapsed = std::clamp(elapsed, 0.0f, span);
        n->elapsed = elapsed;
        // Nothing has been captured yet, so a value changed by others during the delay is the one
        // the tween starts from.
        if (elapsed < n->delay) return;
        if (!n->started) {
            n->started = true;
            if (n->startup) n->startup();
            if (Dead(root)) return;
        }
        const float d = n->duration;
        const int lastLoop = std::max(n->loops, 1) - 1;
        const bool atEnd = elapsed >= span;
        int loop;
        float pos;
        // The end is pinned to the last loop instead of divided out. With duration 2 and 3 loops,
        // second 6 would give loop 3 at position 0, while the tween must stop in loop 2 at
        // position 2. The same branch keeps a zero duration away from the division.
        if (d <= 0.0f || atEnd) {
            loop = n->loops < 0 ? n->loopIndex : lastLoop;
            pos = d;
        } else {
            const float t = elapsed - n->delay;
            // With duration 2, t = 2.5 gives loop 1 and position 0.5; a yoyo mirrors that loop, so
            // its local time becomes 1.5.
            loop = static_cast<int>(std::floor(t / d));
            pos = t - static_cast<float>(loop) * d;
        }
        auto mirrored = [&](int l) { return n->loopType == LoopType::Yoyo && (l % 2) == 1; };
        const float local = mirrored(loop) ? d - pos : pos;

        if (!n->isSequence) {
            // A tween of zero length jumps to its target, or to its start value when the last loop
            // is a mirrored one, as with two yoyo loops.
            const float linear = d > 0.0f ? local / d : (mirrored(loop) ? 0.0f : 1.0f);
            n->loopIndex = loop;
            if (n->apply) n->apply(Evaluate(n->ease, linear), linear);
        } else {
            // Easing a sequence bends its clock, not its values: if the curve gives 0.25 at half
            // way, second 2 of a 4 second sequence moves the members to second 1.
            auto eased = [&](float l) { return d > 0.0f ? Evaluate(n->ease, l / d) * d : 0.0f; };
            const float target = eased(local);
            const std::uint32_t self = index;
            // Within one loop a single step is enough. In a mirrored loop the target lies below
            // the position, which sends Process into its backward branch.
            if (loop == n->loopIndex) {
                Process(self, n->position, target, forward, root);
            } else {
                // Finish the loop we were in, run whole loops crossed, then enter the new one.
                const int previous = n->loopIndex;
                Process(self, n->position, mirrored(previous) ? 0.0f : d, forward, root);
                for (int l = previous + 1; l <= loop && !Dead(root); ++l) {
                    if (n->loopType == LoopType::Restart) {
                        // Members go back to their beginning without applying anything; the values
                        // are written when Process reaches them again.
                        RewindMembers(*n);
                    } else {
                        // A yoyo turns round where it is, so members keep their state and only the
                        // callbacks are armed again. As members stay completed, their own
                        // onComplete is not repeated on later passes.
                        for (Item& item : n->items) item.fired = false;
                    }
                    // A forward loop starts before time 0 so that a callback at 0 is crossed; a
                    // mirrored one starts at the far end.
                    const float start = mirrored(l) ? d : -1.0f;
                    const bool whole = l < loop;
                    if (whole && loop - l > MaxLoopsPerUpdate) continue;
                    // Going from loop 0 to the middle of loop 3 plays loops 1 and 2 in full here,
                    // then loop 3 up to the target.
                    Process(self, start, whole ? (mirrored(l) ? 0.0f : d) : target, forward, root);
                }
            }
            n = nodes[index].get();
            n->loopIndex = loop;
            n->position = target;
        }
        if (Dead(root)) return;
        // The flag is set before the call, so IsComplete already holds inside onComplete and a
        // repeated step at the end does not call it twice.
        if (atEnd && !n->completed) {
            n->completed = true;
            if (forward) Call(n->onComplete);
        }
    }

    // Moves a sequence's members from local time `from` to `to`.
    void Process(std::uint32_t index, float from, float to, bool forward, Id root) {
        Node* n = nodes[index].get();
        // Item references and the count stay valid across callbacks: a started sequence refuses
        // new members, and frees wait until the walk is over.
        const size_t count = n->items.size();
        if (to >= from) {
            for (size_t i = 0; i < count; ++i) {
                Item& item = n->items[i];
                if (item.node == None) {
                    // The range excludes `from` and includes `to`, so neighbouring steps share no
                    // callback: one at second 1 fires in the step from 0 to 1 and not in the step
                    // from 1 to 2.
                    if (from < item.at && item.at <= to && forward && !item.fired) {
                        item.fired = true;
                        // The copy outlives whatever the callback does to the sequence.
                        std::function<void()> callback = item.callback;
                        if (callback) callback();
                    }
                } else {
                    const float start = item.at;
                    const float end = start + Span(*nodes[item.node]);
                    // Skips members that had ended before this step or start after it. One that
                    // ends within the step is still visited, and Goto clamps it to its final
                    // value: a member at 1 with span 2, stepped from 0.5 to 4, is sent to 3 and
                    // stops at 2.
                    if (from >= end || to < start) continue;
                    Goto(item.node, to - start, forward, root);
                }
                if (Dead(root)) return;
            }
        } else {
            // Latest member first. When two members drive the same value one after the other, the
            // earlier one must write last on the way back, or the value would stick at the later
            // one's start. Callbacks are not run in this direction.
            for (size_t i = count; i-- > 0;) {
                const Item& item = n->items[i];
                if (item.node == None) continue;
                const float start = item.at;
                const float end = start + Span(*nodes[item.node]);
                // Mirror of the forward test: leaves out members lying wholly before the new time
                // and those the sequence had not reached.
                if (to > end || from < start) continue;
                Goto(item.node, std::max(to - start, 0.0f), false, root);
                if (Dead(root)) return;
            }
        }
    }

    void Free(std::uint32_t index) {
        Node& n = *nodes[index];
        // Members live and die with their sequence, at any depth of nesting.
        for (const Item& item : n.items)
            if (item.node != None) Free(item.node);
        // The node object is kept for reuse, so its closures are dropped here; otherwise whatever
        // they captured would stay alive until the slot is taken again.
        n.startup = nullptr;
        n.apply = nullptr;
        n.onComplete = nullptr;
        n.onKill = nullptr;
        n.items.clear();
        n.owner = TweenOwner();
        nodes.Erase(nodes.HandleAt(index));
    }

    // Ends a root tween. Callbacks may run; the node is freed once no update walks it.
    void Kill(std::uint32_t index, bool complete, bool silent) {
        Node* n = nodes[index].get();
        // Also stops a tween that kills itself from its own onKill, since the flag is set before
        // that callback runs.
        if (n->killed) return;
        const Id self = nodes.HandleAt(index);
        if (complete && !n->completed && !silent) {
            // An endless tween has no end to jump to, so it is cut to the loop in progress: at
            // loopIndex 3 it becomes 4 loops and gets a finite span.
            if (n->loops < 0) n->loops = n->loopIndex + 1;
            // Holds back frees while Goto walks the tree, and makes the manager refuse an Update
            // called from these callbacks.
            ++updating;
            Goto(index, Span(*n), true, self);
            --updating;
            // A callback has killed this tween already; that inner call ran onKill and queued the
            // node, so doing it again would repeat both.
            if (Dead(self)) return;
        }
        n->killed = true;
        if (!silent) {
            ++updating;
            Call(n->onKill);
            --updating;
        }
        if (updating > 0)
            toFree.push_back(index);
        else
            Free(index);
        FlushIfIdle();
    }

    void FlushIfIdle() {
        if (updating > 0) return;
        for (std::uint32_t i : toFree)
            if (nodes.IsLive(i)) Free(i);
        toFree.clear();
        // Besides ended tweens this drops those that joined a sequence, which are stepped by their
        // parent from then on.
        std::erase_if(roots, [&](std::uint32_t i) {
            return !nodes.IsLive(i) || nodes[i]->killed || nodes[i]->parent != None;
        });
    }

    void Update(float delta) {
        ++updating;
        // Fixed before the walk: tweens made by callbacks are appended behind it and take their
        // first step in the next update. The list is read by index because such an append may move
        // its storage.
        const size_t count = roots.size();
        for (size_t k = 0; k < count; ++k) {
            const std::uint32_t index = roots[k];
            if (!nodes.IsLive(index)) continue;
            Node* n = nodes[index].get();
            if (n->killed || n->parent != None) continue;
            const Id self = nodes.HandleAt(index);
            if (n->owner.IsGone()) {
                // Silent: with the owner gone, neither onComplete nor onKill is called.
                Kill(index, false, true);
                continue;
            }
            Goto(index, n->elapsed + delta, true, self);
            if (Dead(self)) continue;
            // Goto has already called onComplete, so completion is not asked for again; only
            // onKill follows.
            if (nodes[index]->completed) Kill(index, false, false);
        }
        --updating;
        FlushIfIdle();
    }
};

// Handles hold this pool weakly, so they go inactive once it is destroyed. Its destruction calls
// no onComplete or onKill.
TweenManager::TweenManager() : _pool(std::make_shared<TweenPool>()) {}

TweenManager::~TweenManager() = default;

namespace {

bool ValidDuration(float duration) {
    // Zero passes and means an instant change. Infinity is refused: only endless loops may make a
    // span infinite.
    if (std::isfinite(duration) && duration >= 0.0f) return true;
    Log::Error("Tween: a duration must be a number of seconds, not negative");
    return false;
}

template <class Getter, class Setter>
bool ValidTarget(const Getter& getter, const Setter& setter, float duration) {
    if (!getter || !setter) {
        Log::Error("Tween: a value tween needs both a getter and a setter");
        return false;
    }
    return ValidDuration(duration);
}

// The start value of a value tween, kept in its node's `captured` floats.
template <class T>
struct Captured {
    static_assert(sizeof(T) <= sizeof(float) * 4 && std::is_trivially_copyable_v<T>);
    // Points into a node that sits on the heap and does not move when the slot map grows, so
    // startup and apply can each hold a copy of the pointer and share the value.
    float* slot;
    T Get() const {
        T value;
        std::memcpy(&value, slot, sizeof(T));
        return value;
    }
    void Set(const T& value) const { std::memcpy(slot, &value, sizeof(T)); }
};

}  // namespace

// The tween is a root from this moment and runs in the next update unless it joins a sequence
// first.
Tween TweenManager::Make(bool sequence, float duration) {
    const TweenPool::Id id = _pool->Create(sequence);
    _pool->nodes[id.index]->duration = duration;
    return Tween(_pool, id);
}

Tween TweenManager::FloatTo(std::function<float()> getter, std::function<void(float)> setter, float to,
                            float duration) {
    // The empty handle resolves to no node, so setters chained onto it do nothing.
    if (!ValidTarget(getter, setter, duration)) return {};
    Tween tween = Make(false, duration);
    TweenPool::Node& n = *_pool->nodes[tween._id.index];
    const Captured<float> state{n.captured.data()};
    // Runs at the first step after the delay, not here, so the start value is the one current at
    // that time.
    n.startup = [state, getter = std::move(getter)] { state.Set(getter()); };
    n.apply = [state, setter = std::move(setter), to](float e, float) {
        // From 2 to 10, e = 0.25 sets 4. An overshooting ease may pass e above 1, and 1.1 sets
        // 10.8.
        setter(state.Get() + (to - state.Get()) * e);
    };
    return tween;
}

Tween TweenManager::Vec2To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 to,
                           float duration) {
    if (!ValidTarget(getter, setter, duration)) return {};
    Tween tween = Make(false, duration);
    TweenPool::Node& n = *_pool->nodes[tween._id.index];
    const Captured<Vec2> state{n.captured.data()};
    n.startup = [state, getter = std::move(getter)] { state.Set(getter()); };
    n.apply = [state, setter = std::move(setter), to](float e, float) {
        setter(state.Get() + (to - state.Get()) * e);
    };
    return tween;
}

Tween TweenManager::RgbaTo(std::function<Rgba()> getter, std::function<void(Rgba)> setter, Rgba to,
                           float duration) {
    if (!ValidTarget(getter, setter, duration)) return {};
    Tween tween = Make(false, duration);
    TweenPool::Node& n = *_pool->nodes[tween._id.index];
    const Captured<Rgba> state{n.captured.data()};
    n.startup = [state, getter = std::move(getter)] { state.Set(getter()); };
    n.apply = [state, setter = std::move(setter), to](float e, float) { setter(Lerp(state.Get(), to, e)); };
    return tween;
}

Tween TweenManager::Move(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 to,
                         float duration) {
    return Vec2To(std::move(getter), std::move(setter), to, duration);
}

Tween TweenManager::Scale(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 to,
                          float duration) {
    return Vec2To(std::move(getter), std::move(setter), to, duration);
}

Tween TweenManager::Rotate(std::function<float()> getter, std::function<void(float)> setter, float to,
                           float duration) {
    // Plain number interpolation with no search for the shorter way round: 350 to 10 turns back
    // through 340 degrees.
    return FloatTo(std::move(getter), std::move(setter), to, duration);
}

Tween TweenManager::Fade(std::function<Rgba()> getter, std::function<void(Rgba)> setter, float alpha,
                         float duration) {
    if (!ValidTarget(getter, setter, duration)) return {};
    Tween tween = Make(false, duration);
    TweenPool::Node& n = *_pool->nodes[tween._id.index];
    const Captured<float> state{n.captured.data()};
    // Takes a copy of the getter, since apply needs it too and moves the original on the next
    // statement.
    n.startup = [state, getter] { state.Set(getter().a); };
    n.apply = [state, getter = std::move(getter), setter = std::move(setter), alpha](float e, float) {
        // Reads the colour afresh at each step and replaces only alpha, so another tween may
        // change red, green and blue at the same time.
        setter(getter().WithAlpha(state.Get() + (alpha - state.Get()) * e));
    };
    return tween;
}

Tween TweenManager::Jump(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 to,
                         float height, int jumps, float duration) {
    if (!ValidTarget(getter, setter, duration)) return {};
    if (jumps < 1) {
        Log::Warning("Tween: a jump needs at least one hop; making one");
        jumps = 1;
    }
    Tween tween = Make(false, duration);
    TweenPool::Node& n = *_pool->nodes[tween._id.index];
    const Captured<Vec2> state{n.captured.data()};
    n.startup = [state, getter = std::move(getter)] { state.Set(getter()); };
    n.apply = [state, setter = std::move(setter), to, height, jumps](float e, float linear) {
        // Each hop is a parabola over an equal share of the time: 0 at both ends.
        const float hops = linear * static_cast<float>(jumps);
        const float f = linear >= 1.0f ? 0.0f : hops - std::floor(hops);
        Vec2 p = state.Get() + (to - state.Get()) * e;
        // The factor 4f(1 - f) peaks at 1 for f = 0.5: with 2 jumps, linear 0.25 is the top of the
        // first hop. Hops follow linear time while the travel follows the ease, so easing does not
        // make them uneven.
        p.y += height * 4.0f * f * (1.0f - f);
        setter(p);
    };
    return tween;
}

Tween TweenManager::Number(float from, float to, float duration, std::function<void(float)> setter) {
    // There is no getter to check, so the setter stands in for both. With a given start value no
    // startup is needed either.
    if (!ValidTarget(setter, setter, duration)) return {};
    Tween tween = Make(false, duration);
    TweenPool::Node& n = *_pool->nodes[tween._id.index];
    n.apply = [setter = std::move(setter), from, to](float e, float) { setter(from + (to - from) * e); };
    return tween;
}

// Starts with no length; the duration grows as members, intervals and callbacks are added.
Tween TweenManager::Sequence() { return Make(true, 0.0f); }

Tween TweenManager::DelayedCall(float delay, std::function<void()> callback) {
    if (!ValidDuration(delay)) return {};
    Tween t = Sequence();
    // The interval moves the end to `delay` and the callback lands there. With a delay of 0 it
    // still waits for the next update, where the step from -1 to 0 crosses it.
    t.AppendInterval(delay).AppendCallback(std::move(callback));
    return t;
}

void TweenManager::Update(float delta) {
    if (!std::isfinite(delta) || delta < 0.0f) {
        Log::Error("TweenManager: Update with a delta that is not a non-negative number; ignored");
        return;
    }
    // A nested pass would step tweens again while the outer one is in the middle of them.
    if (_pool->updating > 0) {
        Log::Error("TweenManager: Update called from a tween callback; ignored");
        return;
    }
    std::shared_ptr<TweenPool> keep = _pool;  // a callback may destroy this manager
    keep->Update(delta);
}

void TweenManager::KillAll(bool complete) {
    // Handles are gathered first because each kill may shrink the root list and its callbacks may
    // add to it. Tweens made by those callbacks are left running, and one already killed by
    // another's callback is passed over when its handle is resolved.
    std::vector<Tween> all;
    for (std::uint32_t index : _pool->roots) {
        if (!_pool->nodes.IsLive(index)) continue;
        const TweenPool::Node& n = *_pool->nodes[index];
        if (!n.killed && n.parent == None) all.push_back(Tween(_pool, _pool->nodes.HandleAt(index)));
    }
    for (Tween& t : all) t.Kill(complete);
}

size_t TweenManager::ActiveCount() const {
    size_t count = 0;
    for (std::uint32_t index : _pool->roots) {
        if (!_pool->nodes.IsLive(index)) continue;
        const TweenPool::Node& n = *_pool->nodes[index];
        // A sequence counts as one, whatever it contains; killed nodes waiting to be freed do not
        // count.
        if (!n.killed && n.parent == None) ++count;
    }
    return count;
}

// ---- Tween handle ----

namespace {

// The node pointer is usable only while the caller's `keep` holds the pool. A killed node counts
// as gone even before it is freed.
TweenPool::Node* Resolve(const std::weak_ptr<TweenPool>& weak, TweenPool::Id id, std::shared_ptr<TweenPool>& keep) {
    keep = weak.lock();
    if (!keep) return nullptr;
    TweenPool::Node* n = keep->Get(id);
    return n && !n->killed ? n : nullptr;
}

}  // namespace

bool Tween::IsActive() const {
    std::shared_ptr<TweenPool> pool;
    return Resolve(_pool, _id, pool) != nullptr;
}

bool Tween::IsSequence() const {
    std::shared_ptr<TweenPool> pool;
    TweenPool::Node* n = Resolve(_pool, _id, pool);
    return n && n->isSequence;
}

bool Tween::IsComplete() const {
    std::shared_ptr<TweenPool> pool;
    TweenPool::Node* n = Resolve(_pool, _id, pool);
    // Update kills a completed root within the same step, after which this is false again. It is
    // therefore true for a root only briefly, such as inside onComplete, while a sequence's member
    // keeps it longer.
    return n && n->completed;
}

float Tween::Duration(bool includeDelayAndLoops) const {
    std::shared_ptr<TweenPool> pool;
    TweenPool::Node* n = Resolve(_pool, _id, pool);
    if (!n) return 0.0f;
    // Infinite for an endless tween when delay and loops are included.
    return includeDelayAndLoops ? TweenPool::Span(*n) : n->duration;
}

float Tween::Elapsed() const {
    std::shared_ptr<TweenPool> pool;
    TweenPool::Node* n = Resolve(_pool, _id, pool);
    return n ? n->elapsed : 0.0f;
}

Tween& Tween::SetEase(Ease ease) {
    std::shared_ptr<TweenPool> pool;
    // Open to change even while running, because the ease does not affect the span; the next step
    // uses the new curve.
    if (TweenPool::Node* n = Resolve(_pool, _id, pool)) n->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    std::shared_ptr<TweenPool> pool;
    TweenPool::Node* n = Resolve(_pool, _id, pool);
    if (!n) return *this;
    // A sequence measures its members when they join, so a later change of span would no longer
    // fit its duration.
    if (n->started || n->parent != None) {
        Log::Warning("Tween: the delay is fixed once a tween has started or joined a sequence");
    } else if (ValidDuration(seconds)) {
        n->delay = seconds;
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    std::shared_ptr<TweenPool> pool;
    TweenPool::Node* n = Resolve(_pool, _id, pool);
    if (!n) return *this;
    if (n->started || n->parent != None) {
        Log::Warning("Tween: loops are fixed once a tween has started or joined a sequence");
        return *this;
    }
    // Only -1 means endless; 0 and anything below -1 play once.
    n->loops = loops == 0 || loops < -1 ? 1 : loops;
    n->loopType = type;
    return *this;
}

Tween& Tween::SetOwner(TweenOwner owner) {
    std::shared_ptr<TweenPool> pool;
    if (TweenPool::Node* n = Resolve(_pool, _id, pool)) n->owner = std::move(owner);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    std::shared_ptr<TweenPool> pool;
    if (TweenPool::Node* n = Resolve(_pool, _id, pool)) n->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
    std::shared_ptr<TweenPool> pool;
    if (TweenPool::Node* n = Resolve(_pool, _id, pool)) n->onKill = std::move(callback);
    return *this;
}

namespace {

// The sequence a member may be added to, or none (with the reason logged).
TweenPool::Node* EditableSequence(TweenPool::Node* n) {
    if (!n) return nullptr;
    if (!n->isSequence) {
        Log::Error("Tween: only a sequence takes members");
        return nullptr;
    }
    if (n->started) {
        Log::Error("Tween: a sequence cannot change once it has started");
        return nullptr;
    }
    // The outer sequence has already measured this one, so an inner sequence has to be filled
    // before it is added.
    if (n->parent != None) {
        Log::Error("Tween: a sequence cannot change once it belongs to another");
        return nullptr;
    }
    return n;
}

void AddItem(TweenPool::Node& sequence, TweenPool::Item item) {
    // Members stay ordered by start time; equal times keep the order they were added in.
    auto at = std::upper_bound(sequence.items.begin(), sequence.items.end(), item.at,
                               [](float t, const TweenPool::Item& i) { return t < i.at; });
    sequence.items.insert(at, std::move(item));
}

float SequenceLength(TweenPool& pool, const TweenPool::Node& sequence) {
    float length = 0.0f;
    for (const TweenPool::Item& item : sequence.items) {
        // Callbacks and interval ends have no span but still count through their time: a member at
        // 0 lasting 2 and an interval end at 3 give length 3.
        const float span = item.node == None ? 0.0f : TweenPool::Span(*pool.nodes[item.node]);
        length = std::max(length, item.at + span);
    }
    return length;
}

bool AddMember(std::shared_ptr<TweenPool>& pool, std::uint32_t seqIndex, TweenPool::Node& sequence, float at,
               TweenPool::Id member, const std::weak_ptr<TweenPool>& memberPool) {
    if (memberPool.lock() != pool) {
        Log::Error("Tween: the member belongs to another manager or has ended");
        return false;
    }
    const std::uint32_t memberIndex = member.index;
    TweenPool::Node* m = pool->Get(member);
    if (!m || m->killed || memberIndex == seqIndex) {
        Log::Error("Tween: the member has ended or is the sequence itself");
        return false;
    }
    if (m->parent != None || m->started) {
        Log::Error("Tween: the member has started or already belongs to a sequence");
        return false;
    }
    if (pool->RootOf(seqIndex) == memberIndex) {
        Log::Error("Tween: a sequence cannot contain itself");
        return false;
    }
    if (!std::isfinite(at) || at < 0.0f) {
        Log::Error("Tween: a member's time must be a number of seconds, not negative");
        return false;
    }
    if (m->loops < 0) {
        Log::Warning("Tween: endless loops are not allowed inside a sequence; playing once");
        // An infinite span would make the sequence infinite too, leaving no end to append to.
        m->loops = 1;
    }
    // From here on Update passes over the member as a root, and the sequence alone moves its time.
    m->parent = seqIndex;
    AddItem(sequence, {at, memberIndex, nullptr});
    sequence.lastInsert = at;
    sequence.duration = SequenceLength(*pool, sequence);
    return true;
}

}  // namespace

Tween& Tween::Append(Tween tween) {
    std::shared_ptr<TweenPool> pool;
    // The member starts at the present end: after one of 1 second, an appended one of 2 seconds
    // starts at 1 and the sequence lasts 3.
    if (TweenPool::Node* s = EditableSequence(Resolve(_pool, _id, pool)))
        AddMember(pool, _id.index, *s, s->duration, tween._id, tween._pool);
    return *this;
}

Tween& Tween::Join(Tween tween) {
    std::shared_ptr<TweenPool> pool;
    // Shares the start of the member added last, by whatever method. If that one sits at 1, this
    // one does too, and the duration grows only if it ends later.
    if (TweenPool::Node* s = EditableSequence(Resolve(_pool, _id, pool)))
        AddMember(pool, _id.index, *s, s->lastInsert, tween._id, tween._pool);
    return *this;
}

Tween& Tween::Insert(float at, Tween tween) {
    std::shared_ptr<TweenPool> pool;
    if (TweenPool::Node* s = EditableSequence(Resolve(_pool, _id, pool)))
        AddMember(pool, _id.index, *s, at, tween._id, tween._pool);
    return *this;
}

Tween& Tween::AppendInterval(float seconds) {
    std::shared_ptr<TweenPool> pool;
    TweenPool::Node* s = EditableSequence(Resolve(_pool, _id, pool));
    if (s && ValidDuration(seconds)) {
        // An interval is an empty stretch: a no-op callback marks its end.
        AddItem(*s, {s->duration + seconds, None, nullptr});
        // Moves the end, so the next append starts after the gap. Join still goes back to the last
        // member, not to the gap.
        s->duration += seconds;
    }
    return *this;
}

Tween& Tween::AppendCallback(std::function<void()> callback) {
    std::shared_ptr<TweenPool> pool;
    // Takes no time. A member appended afterwards has the same start time but sorts behind, so the
    // callback runs before it.
    if (TweenPool::Node* s = EditableSequence(Resolve(_pool, _id, pool)))
        AddItem(*s, {s->duration, None, std::move(callback)});
    return *this;
}

Tween& Tween::InsertCallback(float at, std::function<void()> callback) {
    std::shared_ptr<TweenPool> pool;
    TweenPool::Node* s = EditableSequence(Resolve(_pool, _id, pool));
    if (!s) return *this;
    if (!std::isfinite(at) || at < 0.0f) {
        Log::Error("Tween: a callback's time must be a number of seconds, not negative");
        return *this;
    }
    AddItem(*s, {at, None, std::move(callback)});
    // A callback past the end stretches the sequence; otherwise playback would stop before
    // reaching it.
    s->duration = std::max(s->duration, at);
    return *this;
}

void Tween::Kill(bool complete) {
    std::shared_ptr<TweenPool> pool;
    TweenPool::Node* n = Resolve(_pool, _id, pool);
    if (!n) return;
    // Freeing a member alone would leave its sequence pointing at a dead slot.
    if (n->parent != None) {
        Log::Warning("Tween: a sequence's member is killed with its sequence");
        return;
    }
    // Runs onKill, preceded by the jump to the end and onComplete when `complete` is set.
    pool->Kill(_id.index, complete, false);
}

}  // namespace Engine
