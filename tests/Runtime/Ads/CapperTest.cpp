/*
 * Exercises the two parts that pace ads: cappers, which tell whether something is blocked now, and
 * retriers, which repeat an attempt until it returns true. Tests move a fake clock with Run, so
 * they can stop just short of a limit and then step onto it. A Retrier pauses before its first
 * attempt as well as between attempts, and looks at a stop request when a pause ends; the timings
 * below follow from those two rules.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "AdTestSupport.h"
#include "Runtime/Ads/Capper.h"

using namespace Ovra::Internal;
using AdTest::ClockHost;
using Engine::TaskCompletionSource;

TEST(Capper, ZeroIntervalIsFreeBeforeCapReturns) {
    ClockHost h;
    Capper capper(0.0f);
    capper.Cap();
    EXPECT_FALSE(capper.IsCapped());
}

TEST(Capper, RunOfCapsBlocksUntilIntervalAfterTheFirst) {
    ClockHost h;
    Capper capper(30.0f);
    capper.Cap();
    h.Run(10.0, 0.5);
    EXPECT_TRUE(capper.IsCapped());
    // The second Cap, at 10 s, does not extend the block. 10 + 19.5 = 29.5 s is still inside the
    // first 30 s, and at 30 s the capper is free; counted from the second call it would stay
    // capped until 40 s.
    capper.Cap();
    h.Run(19.5, 0.5);
    EXPECT_TRUE(capper.IsCapped());
    h.Run(0.5, 0.5);
    EXPECT_FALSE(capper.IsCapped());
}

TEST(Capper, UnlockWithinTheCapLeavesItCapped) {
    ClockHost h;
    Capper capper(1.0f);
    capper.Cap();
    capper.Lock();
    capper.Unlock();
    EXPECT_TRUE(capper.IsCapped());
    h.Run(1.0);
    EXPECT_FALSE(capper.IsCapped());
}

TEST(Capper, LockOutlastsTheTimeCap) {
    ClockHost h;
    Capper capper(0.5f);
    capper.Lock();
    capper.Cap();
    h.Run(1.0);
    EXPECT_TRUE(capper.IsCapped());
    capper.Unlock();
    EXPECT_FALSE(capper.IsCapped());
}

TEST(Capper, TimerEndingAfterTheCapperIsGoneIsHarmless) {
    ClockHost h;
    {
        // Destroyed with its 0.2 s timer still pending. The Run below passes that moment, when the
        // timer must not touch the dead object.
        Capper capper(0.2f);
        capper.Cap();
    }
    h.Run(0.5);
}

TEST(LockCapper, CapUnlocksAndNeverCaps) {
    LockCapper capper;
    EXPECT_FALSE(capper.IsCapped());
    capper.Cap();
    EXPECT_FALSE(capper.IsCapped());
    capper.Lock();
    EXPECT_TRUE(capper.IsCapped());
    capper.Cap();
    EXPECT_FALSE(capper.IsCapped());
    capper.Lock();
    capper.Unlock();
    EXPECT_FALSE(capper.IsCapped());
}

namespace {

// Runs a retrier whose attempts fail until `successAt` (1-based; 0: never) and notes their times.
struct RetryRun {
    ClockHost h;
    std::vector<double> times;
    int successAt = 0;
    IRetrier::Processor Processor() {
        // The lambda keeps a raw `this`, so the RetryRun must outlive the loop that calls it. The
        // time is noted before the count is compared, so the current attempt is included: with
        // successAt 2, the first call sees size 1 and fails, the second sees 2 and succeeds.
        return [this] {
            times.push_back(h.Now());
            bool ok = successAt > 0 && static_cast<int>(times.size()) >= successAt;
            return Engine::FromResult(ok);
        };
    }
};

// Turns attempt times into the gaps between them, the first counted from 0: 5, 8, 11, 14 gives 5,
// 3, 3, 3. Rounding to hundredths absorbs small errors in the clock sums, so lists can be compared
// exactly.
std::vector<double> Pauses(const std::vector<double>& times) {
    std::vector<double> out;
    double last = 0;
    for (double t : times) {
        out.push_back(std::round((t - last) * 100) / 100);
        last = t;
    }
    return out;
}

}  // namespace

// The limit cuts grown pauses but not the base: the first pause is 5 s, the next would be 5 * 2 =
// 10 s and becomes 3 s.
TEST(Retrier, BasePauseMayExceedTheLimit) {
    RetryRun run;
    Retrier retrier(5, 2, 3);
    auto task = retrier.Process(run.Processor());
    run.h.Run(14.0, 0.5);
    EXPECT_EQ(Pauses(run.times), (std::vector<double>{5, 3, 3, 3}));
    EXPECT_FALSE(task.IsDone());
    retrier.Stop();
    run.h.Run(3.0, 0.5);
    EXPECT_TRUE(task.IsDone());
}

TEST(Retrier, PausesGrowByTheMultiplierUpToTheLimit) {
    RetryRun run;
    Retrier retrier(1, 2, 30);
    auto task = retrier.Process(run.Processor());
    run.h.Run(121.0, 0.5);
    EXPECT_EQ(Pauses(run.times), (std::vector<double>{1, 2, 4, 8, 16, 30, 30, 30}));
    retrier.Stop();
    run.h.Run(31.0, 0.5);
    EXPECT_TRUE(task.IsDone());
    EXPECT_FALSE(retrier.IsProcessing());
}

TEST(Retrier, EndsAtTheFirstSuccess) {
    RetryRun run;
    run.successAt = 2;
    Retrier retrier(1, 2, 30);
    auto task = retrier.Process(run.Processor());
    run.h.Run(10.0, 0.5);
    EXPECT_TRUE(task.IsDone());
    EXPECT_EQ(run.times.size(), 2u);
    EXPECT_FALSE(retrier.IsProcessing());
}

TEST(Retrier, SecondProcessWhileRunningReturnsAtOnceWithoutCalling) {
    RetryRun run;
    Retrier retrier(1, 2, 30);
    auto first = retrier.Process(run.Processor());
    int secondCalls = 0;
    auto second = retrier.Process([&] {
        ++secondCalls;
        return Engine::FromResult(true);
    });
    EXPECT_TRUE(second.IsDone());
    run.h.Run(5.0, 0.5);
    EXPECT_EQ(secondCalls, 0);
    retrier.Stop();
    run.h.Run(20.0, 0.5);
}

TEST(Retrier, StopOnAnIdleRetrierHasNoEffect) {
    RetryRun run;
    run.successAt = 1;
    Retrier retrier(1, 2, 30);
    // If this stop were remembered, the next loop would end after its first pause, without the
    // attempt expected at 1 s.
    retrier.Stop();
    auto task = retrier.Process(run.Processor());
    run.h.Run(1.0, 0.5);
    EXPECT_EQ(run.times.size(), 1u);
    EXPECT_TRUE(task.IsDone());
}

TEST(Retrier, StopIsLookedAtOnlyAfterAPause) {
    ClockHost h;
    Retrier retrier(1, 2, 30);
    TaskCompletionSource<bool> attempt;
    int calls = 0;
    auto task = retrier.Process([&] {
        ++calls;
        return attempt.GetTask();
    });
    h.Run(1.0);
    ASSERT_EQ(calls, 1);
    retrier.Stop();  // during the attempt: it is finished first
    attempt.TrySetResult(false);
    EXPECT_FALSE(task.IsDone());
    // The failed attempt is followed by a 2 s pause, from 1 s to 3 s. The stop is noticed at its
    // end, so no second call is made.
    h.Run(2.1);
    EXPECT_TRUE(task.IsDone());
    EXPECT_EQ(calls, 1);
}

// A stop asked for during an attempt that then succeeds is spent: the next loop retries.
TEST(Retrier, StopDuringASuccessfulAttemptDoesNotSwallowTheNextLoop) {
    ClockHost h;
    Retrier retrier(1, 2, 30);
    TaskCompletionSource<bool> attempt;
    auto first = retrier.Process([&] { return attempt.GetTask(); });
    h.Run(1.0);
    retrier.Stop();
    attempt.TrySetResult(true);
    ASSERT_TRUE(first.IsDone());

    int calls = 0;
    auto second = retrier.Process([&] {
        ++calls;
        return Engine::FromResult(calls >= 2);
    });
    h.Run(3.5);  // attempts at 1 s and 3 s after the second Process
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(second.IsDone());
}

TEST(Retrier, AFailingAttemptEndsTheLoopAndAllowsANewOne) {
    ClockHost h;
    Retrier retrier(0.5f, 2, 30);
    auto task = retrier.Process([]() -> Engine::Task<bool> { throw std::runtime_error("boom"); });
    h.Run(0.5);
    ASSERT_TRUE(task.IsFaulted());
    // The exception ends up in the task, and the running state must be cleared too; otherwise the
    // next Process would return at once without calling.
    EXPECT_FALSE(retrier.IsProcessing());
    int calls = 0;
    auto next = retrier.Process([&] {
        ++calls;
        return Engine::FromResult(true);
    });
    h.Run(0.5);
    EXPECT_EQ(calls, 1);
}

TEST(Retrier, DestroyedWhilePausingNeverCallsAgain) {
    ClockHost h;
    int calls = 0;
    {
        Retrier retrier(1, 2, 30);
        retrier.Process([&] {
            ++calls;
            return Engine::FromResult(false);
        });
    }
    h.Run(5.0);
    EXPECT_EQ(calls, 0);
}

TEST(NullRetrier, CompletesAtOnceWithoutCalling) {
    NullRetrier retrier;
    int calls = 0;
    auto task = retrier.Process([&] {
        ++calls;
        return Engine::FromResult(true);
    });
    EXPECT_TRUE(task.IsDone());
    EXPECT_EQ(calls, 0);
    retrier.Stop();
}
