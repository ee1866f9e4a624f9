#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Clock.h"
#include "Engine/Log.h"
#include "Engine/Loop.h"
#include "Engine/Task.h"

using namespace Engine;

namespace {

struct LoopTest : ::testing::Test {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Loop loop{clock};

    // One frame that the clock says took `seconds`.
    void Frame(double seconds) {
        clock->Advance(seconds);
        loop.BeginFrame();
        loop.RunTimers();
    }
};

}  // namespace

// The frame time is the manual clock's step, capped at MaxDeltaTime, then scaled; Time adds the
// scaled times, RealTime the clock's uncapped steps.
TEST_F(LoopTest, FrameTimeComesFromTheClockCappedThenScaled) {
    struct Case {
        double advance;
        double scale;
        double delta;
        double unscaled;
    };
    const double cap = Loop::MaxDeltaTime;
    const Case frames[] = {
        {0.016, 1.0, 0.016, 0.016},
        {0.0, 1.0, 0.0, 0.0},
        {cap, 1.0, cap, cap},          // exactly the cap
        {1.0, 1.0, cap, cap},          // a stall is capped
        {30.0, 1.0, cap, cap},
        {0.1, 0.5, 0.05, 0.1},         // slowed
        {1.0, 2.0, 2 * cap, cap},      // the cap applies before the scale
        {0.25, 0.0, 0.0, 0.25},        // paused
        {0.25, -1.0, 0.0, 0.25},       // a negative scale is a pause
        {-5.0, 1.0, 0.0, 0.0},         // a manual clock never goes back
    };
    EXPECT_EQ(loop.FrameCount(), 0);
    EXPECT_DOUBLE_EQ(loop.Time(), 0.0);
    double time = 0.0, realTime = 0.0;
    std::int64_t count = 0;
    for (const auto& f : frames) {
        SCOPED_TRACE(::testing::Message() << "advance " << f.advance << " at scale " << f.scale);
        loop.SetTimeScale(f.scale);
        EXPECT_DOUBLE_EQ(loop.TimeScale(), f.scale < 0 ? 0.0 : f.scale);
        clock->Advance(f.advance);
        loop.BeginFrame();
        time += f.delta;
        realTime += f.advance > 0 ? f.advance : 0.0;
        EXPECT_NEAR(loop.DeltaTime(), f.delta, 1e-12);
        EXPECT_NEAR(loop.UnscaledDeltaTime(), f.unscaled, 1e-12);
        EXPECT_NEAR(loop.Time(), time, 1e-9);
        EXPECT_NEAR(loop.RealTime(), realTime, 1e-9);
        EXPECT_EQ(loop.FrameCount(), ++count);
    }
}

TEST_F(LoopTest, TimeBeforeTheFirstFrameCountsFromTheLoopsCreation) {
    clock->Advance(10.0);
    Loop later(clock);  // made at clock time 10
    clock->Advance(0.125);
    later.BeginFrame();
    EXPECT_DOUBLE_EQ(later.DeltaTime(), 0.125);
    EXPECT_DOUBLE_EQ(later.RealTime(), 0.125);
}

// An invocation waits for scaled, capped loop time; a Delay waits for the clock's real seconds.
TEST_F(LoopTest, InvokeFollowsScaledLoopTimeAndDelayFollowsRealTime) {
    struct Case {
        const char* name;
        double scale;
        double frame;  // clock seconds per frame
        double wait;
        bool delay;          // Delay(wait) instead of Invoke(wait)
        int expectedFrame;   // the frame that runs it; 0: none within the frames run
    };
    const Case cases[] = {
        {"invoke at full speed", 1.0, 0.25, 1.0, false, 4},
        {"invoke at half speed", 0.5, 0.25, 1.0, false, 8},
        {"invoke at double speed", 2.0, 0.25, 1.0, false, 2},
        {"invoke while paused", 0.0, 0.25, 1.0, false, 0},
        {"invoke over stalls", 1.0, 10.0, 0.5, false, 2},  // each stall counts for the cap only
        {"invoke now", 1.0, 0.25, 0.0, false, 1},
        {"invoke in the past", 1.0, 0.25, -3.0, false, 1},
        {"delay while paused", 0.0, 0.25, 1.0, true, 4},
        {"delay at half speed", 0.5, 0.25, 1.0, true, 4},
        {"delay over a stall", 1.0, 10.0, 5.0, true, 1},
        {"next frame", 1.0, 0.25, 0.0, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto caseClock = std::make_shared<ManualClock>();
        Loop caseLoop(caseClock);
        caseLoop.SetTimeScale(c.scale);
        int ran = 0;
        std::optional<Task<void>> task;
        if (c.delay)
            task = c.wait == 0.0 ? caseLoop.NextFrame() : caseLoop.Delay(c.wait);
        else
            caseLoop.Invoke(c.wait, [&] { ++ran; });
        int firedAt = 0;
        for (int frame = 1; frame <= 12; ++frame) {
            caseClock->Advance(c.frame);
            caseLoop.BeginFrame();
            caseLoop.RunTimers();
            bool done = c.delay ? task->IsDone() : ran > 0;
            if (done && firedAt == 0) firedAt = frame;
        }
        EXPECT_EQ(firedAt, c.expectedFrame);
        if (!c.delay) {
            EXPECT_EQ(ran, c.expectedFrame ? 1 : 0);  // once only
        }
        EXPECT_EQ(caseLoop.PendingCount(), c.expectedFrame ? 0u : 1u);
    }
}

// A repeating invocation runs at its interval, at most once a frame (a stall does not pile calls
// up), and every frame when the interval is not positive.
TEST_F(LoopTest, RepeatingInvocationRunsAtMostOnceAFrame) {
    std::vector<std::int64_t> quarter, everyFrame;
    loop.InvokeRepeating(0.5, 0.25, [&] { quarter.push_back(loop.FrameCount()); });
    TimerId each = loop.InvokeRepeating(0.0, 0.0, [&] { everyFrame.push_back(loop.FrameCount()); });
    const double frames[] = {0.25, 0.25, 0.25, 0.25, 10.0, 0.125, 0.125, 0.125, 0.125};
    for (double f : frames) Frame(f);
    // Loop time per frame: 0.25 0.5 0.75 1.0 | 1.333 (the stall, capped) | 1.458 1.583 1.708 1.833.
    // Due at 0.5, 0.75, 1.0, 1.25 (once over the stall), then 1.5, 1.75.
    EXPECT_EQ(quarter, (std::vector<std::int64_t>{2, 3, 4, 5, 7, 9}));
    EXPECT_EQ(everyFrame, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(loop.Cancel(each));
    EXPECT_FALSE(loop.Cancel(each));
    Frame(0.25);
    EXPECT_EQ(everyFrame.size(), 9u);
}

// Invocations tied to an owner stop once the owner is gone, and are then dropped from the loop;
// untied ones and those of owners still alive go on.
TEST_F(LoopTest, InvocationsTiedToAnOwnerStopWhenItIsDestroyed) {
    struct Case {
        const char* name;
        bool repeating;
        int destroyAfterFrame;  // 0: the owner stays
        int expectedRuns;       // over 8 frames of 0.25 s
    };
    const Case cases[] = {
        {"once, owner gone before it is due", false, 2, 0},
        {"once, owner gone after it ran", false, 4, 1},
        {"once, owner kept", false, 0, 1},
        {"repeating, owner gone midway", true, 3, 3},
        {"repeating, owner gone before the first", true, -1, 0},  // -1: gone before any frame
        {"repeating, owner kept", true, 0, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto caseClock = std::make_shared<ManualClock>();
        Loop caseLoop(caseClock);
        auto owner = std::make_shared<int>(1);
        int runs = 0, untiedRuns = 0;
        TimerId id = c.repeating ? caseLoop.InvokeRepeating(0.0, 0.25, [&] { ++runs; }, owner)
                                 : caseLoop.Invoke(0.75, [&] { ++runs; }, owner);
        caseLoop.InvokeRepeating(0.0, 0.25, [&] { ++untiedRuns; });
        if (c.destroyAfterFrame < 0) owner.reset();
        for (int frame = 1; frame <= 8; ++frame) {
            caseClock->Advance(0.25);
            caseLoop.BeginFrame();
            caseLoop.RunTimers();
            if (frame == c.destroyAfterFrame) owner.reset();
        }
        EXPECT_EQ(runs, c.expectedRuns);
        EXPECT_EQ(untiedRuns, 8);
        const bool alive = owner != nullptr;
        EXPECT_EQ(caseLoop.IsPending(id), alive && c.repeating);
        EXPECT_EQ(caseLoop.PendingCount(), alive && c.repeating ? 2u : 1u);
    }
}

// An owner destroyed by an earlier invocation of the same frame stops its own due invocation.
TEST_F(LoopTest, OwnerDestroyedEarlierInTheSameFrameStopsItsInvocation) {
    auto owner = std::make_shared<std::string>("unit");
    std::vector<std::string> calls;
    loop.Invoke(0.5, [&] { calls.push_back("kill"); owner.reset(); });
    loop.Invoke(0.5, [&] { calls.push_back("tied once"); }, owner);
    loop.InvokeRepeating(0.5, 0.1, [&] { calls.push_back("tied repeating"); }, owner);
    loop.Invoke(0.5, [&] { calls.push_back("untied"); });
    Frame(0.5);
    Frame(0.5);
    EXPECT_EQ(calls, (std::vector<std::string>{"kill", "untied"}));
    EXPECT_EQ(loop.PendingCount(), 0u);
}

// An action that throws is logged as an exception and does not stop the others or its own repeats.
TEST_F(LoopTest, ThrowingInvocationIsLoggedAndTheOthersRun) {
    LogCapture log;
    int after = 0, throws = 0;
    loop.InvokeRepeating(0.0, 0.25, [&] { ++throws; throw std::runtime_error("timer failed"); });
    loop.Invoke(0.0, [&] { ++after; });
    Frame(0.25);
    Frame(0.25);
    EXPECT_EQ(throws, 2);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(log.Count(LogLevel::Exception), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "timer failed"));
}

// An owner that is already gone when the call is made still ties it: the action must not run
// on freed state.
TEST_F(LoopTest, InvocationForAnOwnerAlreadyGoneNeverRuns) {
    std::weak_ptr<const void> gone;
    {
        auto owner = std::make_shared<int>(1);
        gone = owner;
    }
    ASSERT_TRUE(gone.expired());
    int runs = 0;
    loop.Invoke(0.0, [&] { ++runs; }, gone);
    loop.InvokeRepeating(0.0, 0.25, [&] { ++runs; }, gone);
    Frame(0.25);
    Frame(0.25);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(loop.PendingCount(), 0u);
}
