/*
 * Plays one skeletal animation at a time over shared skeleton data and turns the current moment
 * into shapes to draw. Play and AddAnimation set the current entry or the queue; Advance moves
 * that entry's time, fires its events and completion, and starts the next queued entry. Changes to
 * time, scale or object matrix only mark the pose dirty, and UpdatePose rebuilds the bone matrices
 * when a bone query or BuildDrawList needs them. Callbacks run inside Advance and may replace the
 * animation or destroy the animator, so the liveness flag and the current entry are checked again
 * after each one.
 */
#include "Engine/Skeleton/SkeletonAnimator.h"

#include <cmath>
#include <utility>

#include "Engine/Log.h"

namespace Engine {

namespace {

// Loops crossed within one advance beyond this are dropped (a huge delta on a short loop).
constexpr int MaxLoopsPerAdvance = 1000;

// Interpolates linearly between the two keys around time and holds the first or last value outside
// them. Keys must be non-empty and in ascending time; UpdatePose skips empty lists. Keys (0 s, 10)
// and (2 s, 30) at 0.5 s give t = 0.25 and angle 15. Angles are plain numbers, so 350 to 10 turns
// back through 180.
float Sample(const std::vector<KeyRotate>& keys, float time) {
    if (time <= keys.front().time) return keys.front().angle;
    if (time >= keys.back().time) return keys.back().angle;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (time <= keys[i].time) {
            const KeyRotate& a = keys[i - 1];
            const KeyRotate& b = keys[i];
            const float span = b.time - a.time;
            const float t = span > 0 ? (time - a.time) / span : 1.0f;
            return a.angle + (b.angle - a.angle) * t;
        }
    }
    return keys.back().angle;
}

Vec2 Sample(const std::vector<KeyVec2>& keys, float time) {
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        // The first key at or after time ends the segment. With two inner keys at one time, the
        // earlier value holds at exactly that time and the later one right after it: a jump.
        if (time <= keys[i].time) {
            const KeyVec2& a = keys[i - 1];
            const KeyVec2& b = keys[i];
            const float span = b.time - a.time;
            const float t = span > 0 ? (time - a.time) / span : 1.0f;
            return a.value + (b.value - a.value) * t;
        }
    }
    return keys.back().value;
}

// How much a matrix scales lengths, for stroke widths and radii.
float LengthScale(const Affine2D& m) { return std::sqrt(std::abs(m.Determinant())); }

}  // namespace

AnimationEntry& AnimationEntry::OnComplete(std::function<void()> callback) {
    _onComplete = std::move(callback);
    return *this;
}

AnimationEntry& AnimationEntry::OnEvent(std::function<void(const AnimationEvent&)> callback) {
    _onEvent = std::move(callback);
    return *this;
}

SkeletonAnimator::SkeletonAnimator(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {
    if (!_data) Log::Error("SkeletonAnimator: no skeleton data; nothing will play or draw");
}

// Advance may be on the stack when a callback destroys the animator. It holds its own share of
// this flag, and false tells it to return without touching members.
SkeletonAnimator::~SkeletonAnimator() {
    *_alive = false;
    DetachAll();
}

// A caller may still hold the entry, so it is cut off from the animation data, and dropping the
// callbacks releases what they captured. Its name, time and loop count stay readable.
void SkeletonAnimator::Detach(const std::shared_ptr<AnimationEntry>& entry) {
    if (!entry) return;
    entry->_current = false;
    entry->_animation = nullptr;
    entry->_onComplete = nullptr;
    entry->_onEvent = nullptr;
}

void SkeletonAnimator::DetachAll() {
    Detach(_current);
    Recycle(std::move(_current));
    _current.reset();
    for (auto& queued : _queue) {
        Detach(queued);
        Recycle(std::move(queued));
    }
    _queue.clear();
    _poseDirty = true;
}

// A reused entry is reset to defaults first, so no time, loop count or callback leaks from its
// last use.
std::shared_ptr<AnimationEntry> SkeletonAnimator::NewEntry() {
    if (_spare.empty()) return std::make_shared<AnimationEntry>();
    std::shared_ptr<AnimationEntry> entry = std::move(_spare.back());
    _spare.pop_back();
    // The name's storage is kept: the next name assigned to it does not allocate.
    std::string name = std::move(entry->_name);
    *entry = AnimationEntry();
    name.clear();
    entry->_name = std::move(name);
    return entry;
}

void SkeletonAnimator::Recycle(std::shared_ptr<AnimationEntry> entry) {
    // A caller still holding the entry may look at it: only unshared ones come back.
    constexpr size_t MaxSpare = 4;
    // The entry arrives by value, so callers must move their pointer in: a count of 1 then means
    // nobody else can see the entry being reused.
    if (entry && entry.use_count() == 1 && _spare.size() < MaxSpare) _spare.push_back(std::move(entry));
}

void SkeletonAnimator::Start(const std::shared_ptr<AnimationEntry>& entry) {
    entry->_current = true;
    entry->_time = 0.0f;
    // Events fire when later than the cursor, so it starts below zero to let an event at time 0
    // fire.
    entry->_eventCursor = -1.0f;
    _current = entry;
    _poseDirty = true;
}

std::shared_ptr<AnimationEntry> SkeletonAnimator::Play(std::string_view name, bool loop) {
    auto entry = NewEntry();
    entry->_name.assign(name);
    entry->_loop = loop;
    const SkeletonAnimation* animation = _data ? _data->FindAnimation(name) : nullptr;
    if (!animation) {
        if (_data) Log::Error("Skeleton " + _data->Source() + ": no animation \"" + entry->_name + "\"");
        return entry;
    }
    entry->_animation = animation;
    entry->_duration = animation->duration;
    // Reached only once the name is found: an unknown name leaves the current animation and the
    // queue as they were, and the caller gets an entry that never plays.
    DetachAll();
    Start(entry);
    return entry;
}

std::shared_ptr<AnimationEntry> SkeletonAnimator::AddAnimation(std::string_view name, bool loop) {
    // From a callback during Advance the entry is queued, so the leftover time carries into it.
    const bool idle =
        !_current || (!_advancing && !_current->_loop && _current->_completedLoops > 0 && _queue.empty());
    // Advance returns early for an ended entry, so one queued behind it would never start; it has
    // to be played at once.
    if (idle) return Play(name, loop);
    auto entry = NewEntry();
    entry->_name.assign(name);
    entry->_loop = loop;
    const SkeletonAnimation* animation = _data ? _data->FindAnimation(name) : nullptr;
    if (!animation) {
        if (_data) Log::Error("Skeleton " + _data->Source() + ": no animation \"" + entry->_name + "\"");
        return entry;
    }
    entry->_animation = animation;
    entry->_duration = animation->duration;
    _queue.push_back(entry);
    return entry;
}

void SkeletonAnimator::ClearTrack() { DetachAll(); }

void SkeletonAnimator::SetTimeScale(float scale) {
    // Zero is accepted and holds time still; NaN and infinity would spoil the entry's time for
    // good.
    if (!std::isfinite(scale) || scale < 0.0f) {
        Log::Error("SkeletonAnimator: a time scale must be a non-negative number");
        return;
    }
    _timeScale = scale;
}

bool SkeletonAnimator::FireEvents(const std::shared_ptr<AnimationEntry>& entry, float from, float to) {
    for (const AnimationEvent& event : entry->_animation->events) {
        if (event.time <= from || event.time > to) continue;
        // The loop compares with from, not with the cursor, so a second event at the same time
        // still fires.
        entry->_eventCursor = event.time;
        if (!entry->_onEvent) continue;
        // Held outside the entry while it runs: the handler may replace this entry, which
        // drops its callbacks. It goes back unless the handler set another.
        auto handler = std::move(entry->_onEvent);
        entry->_onEvent = nullptr;
        const std::shared_ptr<bool> alive = _alive;
        handler(event);
        // The flag is tested first: _current is a member and may not be read once the animator is
        // destroyed.
        if (!*alive || _current != entry) return false;
        if (!entry->_onEvent) entry->_onEvent = std::move(handler);
    }
    return true;
}

// Must use the same interval as FireEvents, or the short path in Advance would step over an event.
bool SkeletonAnimator::HasEventIn(const AnimationEntry& entry, float from, float to) {
    for (const AnimationEvent& event : entry._animation->events)
        if (event.time > from && event.time <= to) return true;
    return false;
}

void SkeletonAnimator::Advance(float delta) {
    if (_advancing) {
        Log::Warning("SkeletonAnimator: Advance called from an animation callback; ignored");
        return;
    }
    if (!std::isfinite(delta) || delta < 0.0f) {
        Log::Error("SkeletonAnimator: Advance with a delta that is not a non-negative number; ignored");
        return;
    }
    if (!_current) return;
    {
        // Most steps stay inside the loop and pass no event: no callback can run, so none of
        // the guards below (shared counts, the re-entrancy flag) is needed.
        AnimationEntry& entry = *_current;
        _poseDirty = true;
        if (!entry._loop && entry._completedLoops > 0) return;  // ended, holds its last pose
        const float target = entry._time + delta * _timeScale;
        // Strictly less: reaching the duration exactly ends the loop and needs the full path.
        if (target < entry._duration && !HasEventIn(entry, entry._eventCursor, target)) {
            entry._time = target;
            entry._eventCursor = target;
            return;
        }
    }
    const std::shared_ptr<bool> alive = _alive;
    struct Guard {
        bool& flag;
        const std::shared_ptr<bool>& alive;
        Guard(bool& f, const std::shared_ptr<bool>& a) : flag(f), alive(a) { flag = true; }
        ~Guard() {
            // The flag is a member of the animator, so it may be lowered only if no callback
            // destroyed the animator.
            if (*alive) flag = false;
        }
    } guard(_advancing, alive);

    float remaining = delta * _timeScale;
    _poseDirty = true;
    // This share keeps the entry alive while its handlers run, and keeps Recycle from reusing it
    // if a handler calls Play.
    std::shared_ptr<AnimationEntry> entry = _current;
    // Each pass uses up the rest of one loop. With duration 1, time 0.75 and 2.5 remaining, the
    // target 3.25 leaves 2.25, then 1.25, then 0.25: three completions, ending at time 0.25. A
    // looping animation of zero duration uses up nothing, so only the cap ends it.
    for (int loops = 0; entry && loops < MaxLoopsPerAdvance; ++loops) {
        const float duration = entry->_duration;
        if (!entry->_loop && entry->_completedLoops > 0) return;  // ended, holds its last pose
        const float target = entry->_time + remaining;
        if (target < duration) {
            entry->_time = target;
            if (!FireEvents(entry, entry->_eventCursor, target)) return;
            entry->_eventCursor = target;
            return;
        }
        // The end of this loop.
        entry->_time = duration;
        // Events up to the very end fire before the completion callback.
        if (!FireEvents(entry, entry->_eventCursor, duration)) return;
        entry->_eventCursor = duration;
        remaining = target - duration;
        ++entry->_completedLoops;
        if (entry->_onComplete) {
            auto handler = std::move(entry->_onComplete);
            entry->_onComplete = nullptr;
            handler();
            if (!*alive || _current != entry) return;
            if (!entry->_onComplete) entry->_onComplete = std::move(handler);
        }
        // Checked after the callback, so an entry it has just added starts with the leftover time.
        // A looping animation also gives way here, at the end of its current pass.
        if (!_queue.empty()) {
            auto next = std::move(_queue.front());
            _queue.erase(_queue.begin());
            Detach(entry);
            Start(next);
            // The exchange moves the old entry out of the local pointer, leaving Recycle the sole
            // owner unless a caller holds it.
            Recycle(std::exchange(entry, next));
            continue;
        }
        // The ended entry stays current with its time at the duration, which is what holds the
        // last pose.
        if (!entry->_loop) return;
        entry->_time = 0.0f;
        entry->_eventCursor = -1.0f;
    }
}

bool SkeletonAnimator::SetSkin(std::string_view name) {
    const int skin = _data ? _data->FindSkin(name) : -1;
    if (skin < 0) {
        Log::Warning("Skeleton " + (_data ? _data->Source() : std::string("(none)")) + ": no skin \"" +
                     std::string(name) + "\"; the skin stays");
        return false;
    }
    // The pose stays valid: a skin only chooses attachments and colours, which BuildDrawList reads
    // afresh.
    _skin = skin;
    return true;
}

const std::string& SkeletonAnimator::SkinName() const {
    // A reference is returned, so the empty answer needs a string that outlives the call.
    static const std::string none;
    return _data ? _data->Skins()[static_cast<size_t>(_skin)].name : none;
}

void SkeletonAnimator::SetScaleX(float x) {
    _scale.x = x;
    _poseDirty = true;
}

void SkeletonAnimator::SetScaleY(float y) {
    _scale.y = y;
    _poseDirty = true;
}

void SkeletonAnimator::SetObjectMatrix(const Affine2D& matrix) {
    _object = matrix;
    _poseDirty = true;
}

// Starts from each bone's rest pose and lays the timelines over it: rotation and translation add,
// scale multiplies. A rest rotation of 30 with a key of 15 gives 45; a rest scale of 2 with a key
// of 0.5 gives 1.
void SkeletonAnimator::UpdatePose() const {
    if (!_poseDirty || !_data) return;
    _poseDirty = false;
    const auto& bones = _data->Bones();
    std::vector<LocalPose>& local = _local;
    local.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) local[i] = {bones[i].position, bones[i].rotation, bones[i].scale};
    if (_current && _current->_animation) {
        const float time = _current->_time;
        for (const BoneTimeline& timeline : _current->_animation->bones) {
            LocalPose& l = local[static_cast<size_t>(timeline.bone)];
            if (!timeline.rotate.empty()) l.rotation += Sample(timeline.rotate, time);
            if (!timeline.translate.empty()) l.position += Sample(timeline.translate, time);
            if (!timeline.scale.empty()) {
                Vec2 s = Sample(timeline.scale, time);
                l.scale = {l.scale.x * s.x, l.scale.y * s.y};
            }
        }
    }
    const Affine2D skeleton = _object * Affine2D::Scale(_scale);
    _world.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        const Affine2D own = Affine2D::Compose(local[i].position, local[i].rotation, local[i].scale);
        const int parent = bones[i].parent;
        // Reads the parent's matrix from this same pass, so parents must come before their
        // children in Bones(). A bone without a parent hangs from the object matrix and scale.
        _world[i] = (parent < 0 ? skeleton : _world[static_cast<size_t>(parent)]) * own;
    }
}

std::optional<Affine2D> SkeletonAnimator::BoneWorldMatrix(std::string_view bone) const {
    const int index = _data ? _data->FindBone(bone) : -1;
    if (index < 0) return std::nullopt;
    UpdatePose();
    return _world[static_cast<size_t>(index)];
}

std::optional<Vec2> SkeletonAnimator::BoneWorldPosition(std::string_view bone) const {
    auto m = BoneWorldMatrix(bone);
    if (!m) return std::nullopt;
    return m->Apply({0.0f, 0.0f});
}

// Primitives come out in slot order and share one point array: after 4 points, a 3-point stroke
// gets firstPoint 4 and pointCount 3.
void SkeletonAnimator::BuildDrawList(SkeletonDrawList& out) const {
    out.Clear();
    out.sortingOrder = _sortingOrder;
    if (!_data) return;
    UpdatePose();
    const SkeletonSkin& skin = _data->Skins()[static_cast<size_t>(_skin)];
    const auto& slots = _data->Slots();
    for (size_t s = 0; s < slots.size(); ++s) {
        const int attachmentIndex = skin.slotAttachments[s];
        // A negative index means the skin shows nothing in this slot.
        if (attachmentIndex < 0) continue;
        const SkeletonAttachment& a = _data->Attachments()[static_cast<size_t>(attachmentIndex)];
        const Affine2D& m = _world[static_cast<size_t>(slots[s].bone)];
        // One factor stands for both axes: scales of 2 and 0.5 give 1, and mirroring does not make
        // it negative.
        const float lengthScale = LengthScale(m);
        SkeletonPrimitive p;
        p.slot = static_cast<int>(s);
        // A role looks its colour up in the skin, so one attachment can change colour with it; a
        // negative role uses the attachment's own.
        p.colour = a.role >= 0 ? skin.colours[static_cast<size_t>(a.role)] : a.literal;
        p.width = a.width * lengthScale;
        switch (a.kind) {
        case AttachmentKind::Stroke:
        case AttachmentKind::Polygon:
            p.kind = a.kind == AttachmentKind::Stroke ? PrimitiveKind::Stroke : PrimitiveKind::Polygon;
            p.firstPoint = static_cast<int>(out.points.size());
            p.pointCount = static_cast<int>(a.points.size());
            for (Vec2 point : a.points) out.points.push_back(m.Apply(point));
            break;
        case AttachmentKind::Circle:
            p.kind = a.filled ? PrimitiveKind::Disc : PrimitiveKind::Ring;
            p.centre = m.Apply(a.centre);
            p.radius = a.radius * lengthScale;
            break;
        }
        out.primitives.push_back(p);
    }
}

}  // namespace Engine
