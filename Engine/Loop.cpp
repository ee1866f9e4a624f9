#include "Engine/Loop.h"

#include <algorithm>

#include "Engine/Log.h"

namespace Engine {

Loop::Loop(std::shared_ptr<IClock> clock) : _clock(std::move(clock)) {
    if (!_clock) _clock = std::make_shared<SystemClock>();
    // Time runs from the loop's creation, so a delay made before the first frame counts.
    _lastClock = _clock->Now();
    _started = true;
}

Loop::~Loop() {
    // Dropping the timers abandons pending delays, which destroys the coroutines waiting on them.
    auto timers = std::move(_timers);
    _timers.clear();
    timers.clear();
}

void Loop::BeginFrame() {
    double now = _clock->Now();
    double raw = _started ? now - _lastClock : 0.0;
    _started = true;
    _lastClock = now;
    _unscaledDelta = std::clamp(raw, 0.0, MaxDeltaTime);
    _deltaTime = _unscaledDelta * _timeScale;
    _time += _deltaTime;
    // Real time is not capped: delays are wall-clock waits.
    _realTime += std::max(raw, 0.0);
    ++_frameCount;
}

TimerId Loop::Add(Timer timer) {
    timer.id = _nextId++;
    TimerId id = timer.id;
    _timers.push_back(std::move(timer));
    return id;
}

namespace {
// Whether an owner was given at all: one that has already gone still ties the call (it is
// dropped), unlike an empty handle, which means "no owner".
bool HasOwner(const std::weak_ptr<const void>& owner) {
    const std::weak_ptr<const void> none;
    return owner.owner_before(none) || none.owner_before(owner);
}
}  // namespace

TimerId Loop::Invoke(double delay, std::function<void()> action, std::weak_ptr<const void> owner) {
    bool tied = HasOwner(owner);
    return Add(Timer{0, _time + std::max(0.0, delay), 0.0, false, false, tied, std::move(owner), std::move(action)});
}

TimerId Loop::InvokeRepeating(double delay, double interval, std::function<void()> action,
                              std::weak_ptr<const void> owner) {
    bool tied = HasOwner(owner);
    return Add(Timer{0, _time + std::max(0.0, delay), interval, true, false, tied, std::move(owner), std::move(action)});
}

bool Loop::Cancel(TimerId id) {
    auto it = std::find_if(_timers.begin(), _timers.end(), [id](const Timer& t) { return t.id == id; });
    if (it == _timers.end()) return false;
    // Moved out first: destroying the action may abandon a task whose waiters cancel timers too.
    auto dead = std::move(*it);
    _timers.erase(it);
    return true;
}

bool Loop::IsPending(TimerId id) const {
    return std::any_of(_timers.begin(), _timers.end(), [id](const Timer& t) { return t.id == id; });
}

size_t Loop::PendingCount() const { return _timers.size(); }

void Loop::RunTimers() {
    // Timers added while running wait for the next frame; ids tell which ones existed.
    TimerId limit = _nextId;
    for (;;) {
        auto due = std::find_if(_timers.begin(), _timers.end(), [&](const Timer& t) {
            return t.id < limit && (t.unscaled ? _realTime : _time) >= t.due;
        });
        if (due == _timers.end()) break;
        // Earliest due first, ties by creation order.
        for (auto it = due; it != _timers.end(); ++it) {
            if (it->id < limit && (it->unscaled ? _realTime : _time) >= it->due &&
                (it->due < due->due || (it->due == due->due && it->id < due->id)))
                due = it;
        }
        if (due->tied && due->owner.expired()) {
            auto dead = std::move(*due);
            _timers.erase(due);
            continue;
        }
        std::function<void()> action;
        if (due->repeating) {
            action = due->action;
            double now = due->unscaled ? _realTime : _time;
            // A repeating timer runs at most once a frame and does not pile up after a stall.
            due->due = std::max(due->due + std::max(due->interval, 0.0), now + 1e-9);
            if (due->interval <= 0) due->due = now + 1e-9;
        } else {
            action = std::move(due->action);
            _timers.erase(due);
        }
        try {
            action();
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
}

Task<void> Loop::Delay(double seconds) {
    TaskCompletionSource<void> source;
    Timer timer{0, _realTime + std::max(0.0, seconds), 0.0, false, true, false, {},
                [source]() mutable { source.TrySetResult(); }};
    Add(std::move(timer));
    return source.GetTask();
}

Task<void> Loop::NextFrame() { return Delay(0.0); }

}  // namespace Engine
