/*
 * Checks coroutine tasks, the combinators that join them, and the loop's timers. A test finishes a
 * task by hand through its completion source, or moves a manual clock and runs one host frame so
 * that timers see the new time. No real waiting takes place, so a result is expected right after
 * the call that causes it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Engine/Task.h"

using namespace Engine;

namespace {

struct Fixture : ::testing::Test {
    // Declared before the host because the host's initializer reads it; members are built in
    // declaration order.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Host host{HostOptions{.clock = clock}};
    void Step(double seconds) {
        // The clock moves first, so the frame that follows already sees the later time.
        clock->Advance(seconds);
        host.Frame();
    }
};

Task<int> AddAfter(TaskCompletionSource<int> source, int add) {
    int value = co_await source.GetTask();
    co_return value + add;
}

Task<int> Throws() {
    throw std::runtime_error("boom");
    // Never reached, but it makes this function a coroutine. Without it the exception would leave
    // the call itself instead of being stored in the task.
    co_return 0;
}

}  // namespace

TEST_F(Fixture, EagerTaskRunsUntilFirstWaitAndManyAwaitOneResult) {
    TaskCompletionSource<int> source;
    auto task = AddAfter(source, 1);
    EXPECT_FALSE(task.IsDone());
    // The task is passed as a parameter, which is kept in the coroutine's frame. A capture would
    // live in the temporary lambda, which is gone before the coroutine resumes.
    auto a = [](Task<int> t) -> Task<int> { co_return co_await t; }(task);
    auto b = [](Task<int> t) -> Task<int> { co_return co_await t * 2; }(task);
    // Resumes the whole chain with no frame run: 41 + 1 gives 42 for a, and 42 * 2 gives 84 for b.
    source.TrySetResult(41);
    ASSERT_TRUE(a.IsDone());
    EXPECT_EQ(a.Result(), 42);
    EXPECT_EQ(b.Result(), 84);
    EXPECT_FALSE(source.TrySetResult(1));
}

TEST_F(Fixture, FailureReachesEveryAwaiter) {
    auto failing = Throws();
    EXPECT_TRUE(failing.IsFaulted());
    auto awaiter = [](Task<int> t) -> Task<bool> {
        try {
            co_await t;
        } catch (const std::runtime_error& e) {
            co_return std::string(e.what()) == "boom";
        }
        co_return false;
    }(failing);
    EXPECT_TRUE(awaiter.Result());
    EXPECT_THROW(failing.Result(), std::runtime_error);
}

TEST_F(Fixture, DelayFinishesOnTheLoopClock) {
    auto delay = host.GetLoop().Delay(1.0);
    Step(0.5);
    EXPECT_FALSE(delay.IsDone());
    Step(0.5);
    EXPECT_TRUE(delay.IsDone());
}

TEST_F(Fixture, WhenAnyAnswersTheFirstToFinish) {
    TaskCompletionSource<bool> never;
    auto race = WhenAny(never.GetTask(), host.GetLoop().Delay(1.0));
    Step(1.0);
    ASSERT_TRUE(race.IsDone());
    // The result is the position of the winner, counted from zero: the delay is the second
    // argument.
    EXPECT_EQ(race.Result(), 1);
}

TEST_F(Fixture, WhenAllWaitsForEveryTaskAndKeepsTheFirstFailure) {
    TaskCompletionSource<int> a, b;
    auto all = WhenAll(std::vector<Task<int>>{a.GetTask(), b.GetTask()});
    b.TrySetException(std::make_exception_ptr(std::runtime_error("b")));
    // One failure does not end the wait; the other task must finish too before the error is
    // reported.
    EXPECT_FALSE(all.IsDone());
    a.TrySetResult(1);
    ASSERT_TRUE(all.IsDone());
    EXPECT_THROW(all.Result(), std::runtime_error);
}

TEST(TaskOwnership, DroppedSourceDestroysWaitingCoroutineWithoutResuming) {
    auto alive = std::make_shared<int>(0);
    std::weak_ptr<int> watch = alive;
    bool resumed = false;
    {
        TaskCompletionSource<int> source;
        // The unnamed pointer is owned by the coroutine's frame, so the weak pointer expires only
        // once that frame is destroyed.
        auto waiting = [](Task<int> t, std::shared_ptr<int>, bool& flag) -> Task<void> {
            co_await t;
            flag = true;
        }(source.GetTask(), std::move(alive), resumed);
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(resumed);
}

TEST(TimersTest, OwnedInvocationIsDroppedWhenTheOwnerGoes) {
    auto clock = std::make_shared<ManualClock>();
    Host host{HostOptions{.clock = clock}};
    int calls = 0;
    auto owner = std::make_shared<int>(1);
    host.GetLoop().Invoke(0.1, [&] { ++calls; }, owner);
    auto repeating = host.GetLoop().InvokeRepeating(0.0, 0.25, [&] { calls += 10; });
    owner.reset();
    for (int i = 0; i < 4; ++i) {
        clock->Advance(0.25);
        host.Frame();
    }
    // Four frames run the repeating call once each, 4 * 10. The owned call would have made it 41.
    EXPECT_EQ(calls, 40);
    EXPECT_TRUE(host.GetLoop().Cancel(repeating));
}
