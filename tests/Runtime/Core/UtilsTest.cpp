/*
 * Tests the text helpers and the tools for tasks nobody waits for: NoAwait, Forget, Then and
 * AsyncHelper. TaskCompletionSource lets a test decide when a task ends, and its continuations
 * have run by the time the setting call returns, so results can be checked on the next line.
 * LogCapture collects what is logged in the meantime, which is how a failure with no waiting
 * caller becomes visible.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Engine/Log.h"
#include "Engine/Task.h"
#include "Runtime/Core/AsyncHelper.h"
#include "Runtime/Core/Utils.h"

using namespace Ovra;
using Engine::LogLevel;
using Engine::Task;
using Engine::TaskCompletionSource;

namespace {

// The source is taken by value so that it lives in the coroutine's frame and is still there after
// the wait.
Task<void> WaitThenFail(TaskCompletionSource<void> source) {
    co_await source.GetTask();
    throw std::runtime_error("late failure");
}

Task<void> FailAtOnce() {
    throw std::runtime_error("early failure");
    // Never reached, but it makes the function a coroutine, so the exception ends up in the task
    // instead of leaving the call directly.
    co_return;
}

}  // namespace

TEST(Utils, BoolTexts) {
    struct Case {
        const char* text;
        bool expected;
    };
    // Only the exact text "true" counts: other capitals, "1", an empty text and a leading space
    // all give false.
    for (auto [text, expected] : {Case{"true", true}, Case{"True", false}, Case{"TRUE", false}, Case{"1", false},
                                  Case{"", false}, Case{"false", false}, Case{" true", false}}) {
        EXPECT_EQ(Utils::ToBool(text), expected) << "'" << text << "'";
    }
    EXPECT_EQ(Utils::ToString(true), "true");
    EXPECT_EQ(Utils::ToString(false), "false");
}

TEST(Utils, NoAwaitLogsAFailureBeforeTheFirstWaitAndReturns) {
    Engine::LogCapture capture;
    Utils::NoAwait([] { return FailAtOnce(); });
    EXPECT_TRUE(capture.Contains(LogLevel::Exception, "early failure"));
    // A callable that throws before it makes a task.
    Utils::NoAwait([]() -> Task<void> { throw std::logic_error("not even a task"); });
    EXPECT_TRUE(capture.Contains(LogLevel::Exception, "not even a task"));
}

TEST(Utils, NoAwaitReturnsAtTheFirstWaitAndLogsALaterFailure) {
    Engine::LogCapture capture;
    TaskCompletionSource<void> source;
    Utils::NoAwait([&] { return WaitThenFail(source); });
    // The coroutine is still waiting on the source, so NoAwait has returned with nothing to
    // report.
    EXPECT_EQ(capture.Count(LogLevel::Exception), 0u);
    // Resumes the coroutine, which then throws. The failure is logged before this call returns.
    source.TrySetResult();
    EXPECT_TRUE(capture.Contains(LogLevel::Exception, "late failure"));
    EXPECT_EQ(capture.Count(LogLevel::Exception), 1u);
}

TEST(Utils, NoAwaitSuccessLogsNothing) {
    Engine::LogCapture capture;
    int ran = 0;
    Utils::NoAwait([&]() -> Task<int> {
        ++ran;
        co_return 1;
    });
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(capture.Entries().empty());
}

TEST(Utils, NoAwaitWithTokenLogsOnlyStartingFailures) {
    Engine::LogCapture capture;
    std::stop_source stop;
    TaskCompletionSource<void> source;
    Utils::NoAwait([&] { return WaitThenFail(source); }, stop.get_token());
    // The stop is requested before the coroutine gets to fail, and its late failure stays out of
    // the log.
    stop.request_stop();
    source.TrySetResult();
    EXPECT_EQ(capture.Count(LogLevel::Exception), 0u);
    // A token that is already stopped does not keep the callable from running. This lambda is a
    // plain function, so its exception comes out of the call itself, and it is logged.
    Utils::NoAwait([]() -> Task<void> { throw std::logic_error("start"); }, stop.get_token());
    EXPECT_TRUE(capture.Contains(LogLevel::Exception, "start"));
}

TEST(TaskExtensions, ForgetWritesMessageThenTraceOnlyOnFailure) {
    Engine::LogCapture capture;
    TaskCompletionSource<int> ok;
    TaskExtensions::Forget(ok.GetTask());
    ok.TrySetResult(3);
    EXPECT_TRUE(capture.Entries().empty());

    TaskCompletionSource<int> failing;
    TaskExtensions::Forget(failing.GetTask());
    failing.TrySetException(std::make_exception_ptr(std::runtime_error("went wrong")));
    auto entries = capture.Entries();
    // One failure makes two entries at Error level: first the bare message, then a text that
    // contains the exception's type.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].level, LogLevel::Error);
    EXPECT_EQ(entries[0].message, "went wrong");
    EXPECT_EQ(entries[1].level, LogLevel::Error);
    EXPECT_NE(entries[1].message.find("runtime_error"), std::string::npos);
}

TEST(TaskExtensions, ForgetOnATaskThatNeverEndsWritesNothing) {
    Engine::LogCapture capture;
    {
        // The scope destroys the source while its task is still pending, and Forget must not take
        // that for a failure.
        TaskCompletionSource<int> abandoned;
        TaskExtensions::Forget(abandoned.GetTask());
    }
    EXPECT_TRUE(capture.Entries().empty());
}

TEST(TaskExtensions, ThenFormsPassResultsAndFailures) {
    TaskCompletionSource<int> source;
    auto doubled = TaskExtensions::Then(source.GetTask(), [](int v) { return v * 2; });
    int seen = 0;
    // A second continuation on the same task. Both receive 21; this one returns nothing, so its
    // task only tells that it is done.
    auto acted = TaskExtensions::Then(source.GetTask(), [&](int v) { seen = v; });
    source.TrySetResult(21);
    EXPECT_EQ(doubled.Result(), 42);
    EXPECT_TRUE(acted.IsDone());
    EXPECT_EQ(seen, 21);

    TaskCompletionSource<void> plain;
    bool after = false;
    // A task without a result calls its continuation with no argument.
    auto chained = TaskExtensions::Then(plain.GetTask(), [&] { after = true; });
    plain.TrySetResult();
    EXPECT_TRUE(after);
    EXPECT_TRUE(chained.IsDone());

    TaskCompletionSource<int> failing;
    bool called = false;
    auto failed = TaskExtensions::Then(failing.GetTask(), [&](int v) {
        called = true;
        return v;
    });
    failing.TrySetException(std::make_exception_ptr(std::runtime_error("x")));
    // A failed source skips the callable and hands its failure on to the returned task.
    EXPECT_FALSE(called);
    EXPECT_TRUE(failed.IsFaulted());

    // The source is already finished here, so the callable runs at once. Its exception faults the
    // returned task instead of coming out of Then.
    auto throwing = TaskExtensions::Then(Engine::FromResult(1), [](int) -> int { throw std::runtime_error("f"); });
    EXPECT_TRUE(throwing.IsFaulted());
}

TEST(AsyncHelper, CallsDuringOneRequestShareItsTask) {
    AsyncHelper<int> helper;
    int processed = 0;
    std::vector<std::string> finalized;
    auto first = helper.Process([&] { ++processed; }, [&](int v) { finalized.push_back("first" + std::to_string(v)); });
    EXPECT_TRUE(helper.IsProcessing());
    // A request is already pending, so neither callback of this call is used: processed stays at 1
    // and only "first5" is logged. The caller just gets the pending task.
    auto second = helper.Process([&] { ++processed; }, [&](int v) { finalized.push_back("second" + std::to_string(v)); });
    EXPECT_EQ(processed, 1);
    EXPECT_EQ(first.StatePtr(), second.StatePtr());
    helper.Resolve(5);
    EXPECT_FALSE(helper.IsProcessing());
    EXPECT_EQ(first.Result(), 5);
    EXPECT_EQ(second.Result(), 5);
    EXPECT_EQ(finalized, (std::vector<std::string>{"first5"}));
}

TEST(AsyncHelper, ANewRequestMayStartFromTheFinalizerOrFromTheResumedCode) {
    AsyncHelper<bool> helper;
    int processed = 0;
    Task<bool> fromFinalizer;
    auto first = helper.Process([&] { ++processed; }, [&](const bool&) {
        // The helper has already let go of the finished request when the finalizer runs. Otherwise
        // the Process call below would join the old request instead of starting a new one.
        EXPECT_FALSE(helper.IsProcessing());
        fromFinalizer = helper.Process([&] { ++processed; }, nullptr);
    });
    Task<bool> fromResumed;
    first.OnDone([&] { fromResumed = helper.Process([&] { ++processed; }, nullptr); });
    helper.Resolve(true);
    // One start for the first request and one from the finalizer. The call from the resumed code
    // starts nothing, because the finalizer ran earlier and its request is pending.
    EXPECT_EQ(processed, 2);
    EXPECT_FALSE(fromFinalizer.IsDone());
    // The one started from the finalizer is the pending one the resumed code shares.
    EXPECT_EQ(fromFinalizer.StatePtr(), fromResumed.StatePtr());
    helper.Resolve(false);
    EXPECT_FALSE(fromResumed.Result());
}

TEST(AsyncHelper, ResolveWithNothingPendingIsIgnored) {
    AsyncHelper<int> helper;
    // The value is dropped rather than kept for later: the request below ends with 9, not 1.
    helper.Resolve(1);
    EXPECT_FALSE(helper.IsProcessing());
    // Resolves from inside the start action, before Process has returned. The request must
    // therefore count as pending before the action runs, and the caller gets a task that is
    // already done.
    auto task = helper.Process([&] { helper.Resolve(9); }, nullptr);
    EXPECT_EQ(task.Result(), 9);
    EXPECT_FALSE(helper.IsProcessing());
}
