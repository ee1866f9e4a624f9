/*
 * Runs coroutines that await polled operations and resource requests, on a host whose frames the
 * tests step by hand with a manual clock. A test starts the coroutine, steps some frames, finishes
 * the operation and steps again until the task is done. The fixture starts Thread on its host
 * before the test body and shuts it down afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "Engine/Host.h"
#include "Runtime/Bridge/Thread.h"
#include "Runtime/Core/OperationAwait.h"

using namespace Ovra;

namespace {

struct FakeOperation {
    bool done = false;
    int value = 0;
    bool IsDone() const { return done; }
};

struct OperationAwaitTest : ::testing::Test {
    // Must stay above the host: members are built in declaration order, and the host's options
    // take this clock.
    std::shared_ptr<Engine::ManualClock> clock = std::make_shared<Engine::ManualClock>();
    Engine::Host host{Engine::HostOptions{.clock = clock}};
    OperationAwaitTest() { Thread::Initialize(&host); }
    // A destructor's body runs before the members are destroyed, so the host is still alive during
    // the shutdown.
    ~OperationAwaitTest() override { Thread::Shutdown(); }
    void Step() {
        clock->Advance(1.0 / 60);
        host.Frame();
    }
};

Engine::Task<int> AwaitOperation(std::shared_ptr<FakeOperation> op) {
    // The await hands back the operation itself, so its value is read after it has finished.
    auto delivered = co_await OperationAwaitExtensions::GetAwaiter(op);
    co_return delivered->value;
}

Engine::Task<std::optional<std::string>> AwaitRequest(std::shared_ptr<ResourceRequest<std::optional<std::string>>> r) {
    co_return co_await OperationAwaitExtensions::GetAwaiter(r);
}

}  // namespace

TEST_F(OperationAwaitTest, AwaitingAnOperationDeliversItOnceFinished) {
    auto op = std::make_shared<FakeOperation>();
    auto task = AwaitOperation(op);
    Step();
    Step();
    EXPECT_FALSE(task.IsDone());
    op->value = 7;
    op->done = true;
    // Three frames at most, so a lost wake-up fails the assertion below instead of hanging the
    // test.
    for (int i = 0; i < 3 && !task.IsDone(); ++i) Step();
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result(), 7);
}

TEST_F(OperationAwaitTest, ARequestForAMissingResourceCompletesWithNone) {
    auto request = std::make_shared<ResourceRequest<std::optional<std::string>>>(
        "Nowhere/nothing", Engine::FromResult(std::optional<std::string>{}));
    auto task = AwaitRequest(request);
    for (int i = 0; i < 3 && !task.IsDone(); ++i) Step();
    ASSERT_TRUE(task.IsDone());
    EXPECT_FALSE(task.Result().has_value());

    // Built without a task, this request stays open until Complete supplies the text.
    auto found = std::make_shared<ResourceRequest<std::optional<std::string>>>("Configs/x");
    auto second = AwaitRequest(found);
    Step();
    found->Complete(std::string("text"));
    for (int i = 0; i < 3 && !second.IsDone(); ++i) Step();
    ASSERT_TRUE(second.IsDone());
    EXPECT_EQ(second.Result(), "text");
}

TEST_F(OperationAwaitTest, AwaiterCompletesOnceAndRethrowsItsFailure) {
    SimpleOperationAwaiter<int> awaiter;
    int resumed = 0;
    awaiter.OnCompleted([&] { ++resumed; });
    // The first completion counts even though it carries both a value and an exception, and
    // GetResult then throws instead of returning 3. The second one neither replaces it nor resumes
    // the waiter again.
    awaiter.Complete(3, std::make_exception_ptr(std::runtime_error("bad")));
    awaiter.Complete(4, nullptr);
    EXPECT_EQ(resumed, 1);
    EXPECT_TRUE(awaiter.IsCompleted());
    EXPECT_THROW(awaiter.GetResult(), std::runtime_error);
}

TEST_F(OperationAwaitTest, AnOperationThatNeverFinishesLeavesNothingBehind) {
    auto op = std::make_shared<FakeOperation>();
    auto task = AwaitOperation(op);
    Step();
    EXPECT_FALSE(task.IsDone());
    // Shutdown drops the routine; the waiting coroutine is destroyed with it (checked by the sanitizers).
}
