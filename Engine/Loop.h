#pragma once
// The frame loop's clock and timers: frame time from an injectable clock, timed and
// repeating invocations (optionally tied to an owner that may go away), and Delay tasks.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Engine/Clock.h"
#include "Engine/Task.h"

namespace Engine {

// A timer's key; 0 is none.
using TimerId = std::int64_t;

class Loop {
public:
    // A frame never reports more than this, so a stall does not turn into one huge step.
    static constexpr double MaxDeltaTime = 1.0 / 3.0;

    explicit Loop(std::shared_ptr<IClock> clock);
    ~Loop();
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    // Starts a frame: reads the clock and works out the frame time.
    void BeginFrame();
    // Runs the invocations and delays that are due; called once per frame after BeginFrame.
    void RunTimers();

    double DeltaTime() const { return _deltaTime; }
    double UnscaledDeltaTime() const { return _unscaledDelta; }
    // Scaled seconds since the loop started, advanced frame by frame.
    double Time() const { return _time; }
    // Uncapped clock seconds since the loop started, read at the start of this frame.
    double RealTime() const { return _realTime; }
    std::int64_t FrameCount() const { return _frameCount; }
    double TimeScale() const { return _timeScale; }
    void SetTimeScale(double scale) { _timeScale = scale < 0 ? 0 : scale; }
    int TargetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
    IClock& Clock() { return *_clock; }

    // Calls `action` once after `delay` seconds of loop time. With an owner, the call is
    // dropped if the owner has gone by then.
    TimerId Invoke(double delay, std::function<void()> action, std::weak_ptr<const void> owner = {});
    // Calls `action` after `delay`, then every `interval` seconds (interval <= 0: every frame).
    TimerId InvokeRepeating(double delay, double interval, std::function<void()> action,
                            std::weak_ptr<const void> owner = {});
    bool Cancel(TimerId id);
    bool IsPending(TimerId id) const;
    size_t PendingCount() const;

    // Finishes after `seconds` of unscaled loop time (at the first frame at or past it).
    Task<void> Delay(double seconds);
    // Finishes at the next frame's timer run.
    Task<void> NextFrame();

private:
    struct Timer {
        TimerId id;
        double due;
        double interval;
        bool repeating;
        bool unscaled;
        bool tied;
        std::weak_ptr<const void> owner;
        std::function<void()> action;
    };
    TimerId Add(Timer timer);

    std::shared_ptr<IClock> _clock;
    double _lastClock = 0.0;
    bool _started = false;
    double _deltaTime = 0.0;
    double _unscaledDelta = 0.0;
    double _time = 0.0;
    double _realTime = 0.0;
    double _timeScale = 1.0;
    int _targetFrameRate = 60;
    std::int64_t _frameCount = 0;
    TimerId _nextId = 1;
    std::vector<Timer> _timers;
};

}  // namespace Engine
