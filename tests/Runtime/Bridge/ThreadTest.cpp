/*
 * Tests handing work between threads in both directions. Work for the library thread waits in a
 * dispatcher that a host frame drains, while work for the main thread goes through the native
 * side's user-interface thread, or through the loop's timers when there is none. Thread keeps its
 * state in statics, so the fixture initialises it before each test and shuts it down afterwards.
 * The thread that runs the test body acts as the library thread, and calling Frame is what lets
 * queued work proceed.
 */
#include "Runtime/Bridge/Thread.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "BridgeTestSupport.h"
#include "Engine/Log.h"

namespace {

using Ovra::Thread;

// A host and an initialised thread service, without any native side.
class ThreadTest : public ::testing::Test {
protected:
    // Initialize runs on the test's own thread, which is why IsLibraryThread answers true in the
    // test bodies. The host shares the manual clock, so time moves only when Frame advances it.
    void SetUp() override {
        host = std::make_unique<Engine::Host>(Engine::HostOptions{.clock = clock});
        Thread::SetImpl(nullptr);
        Thread::Initialize(host.get());
    }
    // Thread was given a raw pointer to the host, so it is shut down before the host is destroyed.
    void TearDown() override {
        Thread::Shutdown();
        host.reset();
    }
    // One step of the loop: the clock moves by a sixtieth of a second before the host runs its
    // frame.
    void Frame() {
        clock->Advance(1.0 / 60.0);
        host->Frame();
    }
    template <typename F>
    static void OnWorker(F&& work) {
        // Joining before returning keeps captured locals alive for the worker and makes its writes
        // visible to the caller without atomics. The work must not wait for a frame, because the
        // thread that would run it is blocked here.
        std::thread worker(std::forward<F>(work));
        worker.join();
    }

    std::shared_ptr<Engine::ManualClock> clock = std::make_shared<Engine::ManualClock>();
    std::unique_ptr<Engine::Host> host;
};

TEST_F(ThreadTest, LibraryThreadRunsInlineAndAnswersTrue) {
    EXPECT_TRUE(Thread::IsLibraryThread());
    bool ran = false;
    EXPECT_TRUE(Thread::RunOnLibraryThread([&] { ran = true; }));
    EXPECT_TRUE(ran);
}

// A false answer means the action was queued, not run. The answers start as true, so the checks
// prove that both calls wrote them.
TEST_F(ThreadTest, WorkerActionsRunAtNextDrainInOrder) {
    std::vector<std::string> order;
    bool answers[2] = {true, true};
    OnWorker([&] {
        EXPECT_FALSE(Thread::IsLibraryThread());
        answers[0] = Thread::RunOnLibraryThread([&] { order.push_back("A"); });
        answers[1] = Thread::RunOnLibraryThread([&] { order.push_back("B"); });
    });
    EXPECT_FALSE(answers[0]);
    EXPECT_FALSE(answers[1]);
    EXPECT_TRUE(order.empty());
    Frame();
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B"}));
}

// The drain takes only what was queued when it began. After the first frame order is {1} and one
// action is pending; the second frame adds 2. An action that keeps posting itself therefore cannot
// hold up a frame.
TEST_F(ThreadTest, ActionPostedDuringDrainRunsNextFrame) {
    auto dispatcher = Thread::GetDispatcher();
    std::vector<int> order;
    dispatcher->Dispatch(Ovra::Action([&] {
        order.push_back(1);
        dispatcher->Dispatch(Ovra::Action([&] { order.push_back(2); }));
    }));
    Frame();
    EXPECT_EQ(order, std::vector<int>{1});
    EXPECT_EQ(dispatcher->PendingActions(), 1u);
    Frame();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(ThreadTest, ActionsRunOutsideTheDispatcherLock) {
    // Another thread posting while an action runs must not wait for the drain to end.
    auto dispatcher = Thread::GetDispatcher();
    bool posted = false;
    // This action blocks the drain until the worker has joined. If the drain held the lock while
    // running it, the worker's post would wait for that lock and both threads would hang.
    dispatcher->Dispatch(Ovra::Action([&] {
        OnWorker([&] {
            Thread::RunOnLibraryThread([] {});
            posted = true;
        });
    }));
    Frame();
    EXPECT_TRUE(posted);
    // The worker's empty action was posted during the drain, so it is still queued.
    EXPECT_EQ(dispatcher->PendingActions(), 1u);
}

// An exception must not leave the drain, or the actions queued behind it would be lost for that
// frame.
TEST_F(ThreadTest, FailingActionIsLoggedAndDrainGoesOn) {
    Engine::LogCapture log;
    bool second = false;
    auto dispatcher = Thread::GetDispatcher();
    dispatcher->Dispatch(Ovra::Action([] { throw std::runtime_error("broken action"); }));
    dispatcher->Dispatch(Ovra::Action([&] { second = true; }));
    Frame();
    EXPECT_TRUE(second);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Exception, "broken action"));
}

// A routine returns true to be called again and false to finish. Dispatch takes step 1, the next
// two frames take steps 2 and 3, and step 3 returns false, so the last frame changes nothing.
TEST_F(ThreadTest, RoutineTakesFirstStepAtOnceThenOnePerFrame) {
    int steps = 0;
    Thread::Dispatch(Ovra::Routine([&] { return ++steps < 3; }));
    EXPECT_EQ(steps, 1);
    Frame();
    EXPECT_EQ(steps, 2);
    Frame();
    EXPECT_EQ(steps, 3);
    Frame();
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(Thread::GetDispatcher()->RunningRoutines(), 0u);
}

// Step 1 happens inside Dispatch and step 2 throws in the first frame. The second frame shows that
// the routine was removed and not retried.
TEST_F(ThreadTest, FailingRoutineIsLoggedAndDropped) {
    Engine::LogCapture log;
    int steps = 0;
    Thread::Dispatch(Ovra::Routine([&]() -> bool {
        if (++steps == 2) throw std::runtime_error("routine failed");
        return true;
    }));
    Frame();
    Frame();
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(log.Contains("routine failed"));
    EXPECT_EQ(Thread::GetDispatcher()->RunningRoutines(), 0u);
}

// The coroutine keeps a reference to the caller's variable across its suspension, so that variable
// must outlive the resumption.
Engine::Task<void> HopToLibrary(std::thread::id& where) {
    co_await Thread::SwitchToLibraryThread();
    where = std::this_thread::get_id();
}

TEST_F(ThreadTest, SwitchToLibraryThreadFromWorkerResumesNextFrame) {
    std::thread::id where;
    // The task is discarded while the coroutine is still suspended, yet it resumes in the next
    // frame, so dropping a task must not destroy its coroutine.
    OnWorker([&] { (void)HopToLibrary(where); });
    // A default-constructed id matches no running thread, so it marks that the coroutine has not
    // resumed.
    EXPECT_EQ(where, std::thread::id{});
    Frame();
    EXPECT_EQ(where, std::this_thread::get_id());
}

TEST_F(ThreadTest, SwitchToLibraryThreadOnLibraryThreadDoesNotWait) {
    std::thread::id where;
    auto task = HopToLibrary(where);
    EXPECT_TRUE(task.IsDone());
    EXPECT_EQ(where, std::this_thread::get_id());
}

TEST_F(ThreadTest, DroppedSwitchDestroysTheWaitingCoroutine) {
    std::thread::id where;
    OnWorker([&] { (void)HopToLibrary(where); });
    Thread::Shutdown();  // drops the queued resumption; the sanitizer checks nothing leaks
    // A fresh start gives the frame below something to drain, which shows that the old resumption
    // did not survive the shutdown.
    Thread::Initialize(host.get());
    Frame();
    EXPECT_EQ(where, std::thread::id{});
}

// SetUp has already initialised once. The routine runs once in Dispatch and once in the frame,
// giving 2; a second registration with the host would give 3.
TEST_F(ThreadTest, ReinitialisingDoesNotDrainTwicePerFrame) {
    Thread::Initialize(host.get());
    int runs = 0;
    Thread::Dispatch(Ovra::Routine([&] {
        ++runs;
        return true;
    }));
    Frame();
    EXPECT_EQ(runs, 2);
}

TEST_F(ThreadTest, DelayedKeysStartAtOneAndGrow) {
    // The editor variant hands delayed work to the loop's timers.
    std::vector<int> ran;
    EXPECT_EQ(Thread::RunOnMainThreadDelayed([&] { ran.push_back(1); }, 0.0f), 1);
    EXPECT_EQ(Thread::RunOnMainThreadDelayed([&] { ran.push_back(2); }, 0.0f), 2);
    Frame();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

// A callback may arrive with nothing queued, or with a key that was never handed out, and must be
// ignored.
TEST_F(ThreadTest, CallbacksWithoutWorkDoNothing) {
    Thread::OnRunOnMainThreadCallback();
    Thread::OnRunOnMainThreadDelayedCallback(42);
    EXPECT_EQ(Thread::PendingMainThreadWork(), 0u);
}

// With the desktop native side: a real user-interface thread.
using NativeThreadTest = BridgeTest::NativeFixture;

// Unlike the library-thread call, RunOnMainThread answers true for work it has passed on. The
// vectors need no lock, because both actions run on the one user-interface thread and the test
// reads them only after WaitIdle succeeds.
TEST_F(NativeThreadTest, WorkerRequestsRunOnUiThreadInOrder) {
    std::vector<std::string> order;
    std::vector<std::thread::id> threads;
    bool answers[2] = {false, false};
    std::thread worker([&] {
        answers[0] = Thread::RunOnMainThread([&] {
            order.push_back("A");
            threads.push_back(std::this_thread::get_id());
        });
        answers[1] = Thread::RunOnMainThread([&] {
            order.push_back("B");
            threads.push_back(std::this_thread::get_id());
        });
    });
    worker.join();
    ASSERT_TRUE(native->WaitIdle(5.0));
    EXPECT_TRUE(answers[0] && answers[1]);
    EXPECT_EQ(native->ThreadHelper()->InstantRequests(), 2);
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B"}));
    ASSERT_EQ(threads.size(), 2u);
    EXPECT_NE(threads[0], std::this_thread::get_id());
    EXPECT_EQ(threads[0], threads[1]);
    EXPECT_FALSE(Thread::IsMainThread());
}

TEST_F(NativeThreadTest, OnUiThreadRunsAtOnceWithoutRequest) {
    bool ranInline = false;
    bool answer = false;
    bool onUi = false;
    native->GetUiThread().Post([&] {
        onUi = Thread::IsMainThread();
        bool ran = false;
        answer = Thread::RunOnMainThread([&] { ran = true; });
        // Copying the flag before the posted function returns proves that the action ran inside
        // the call and not later on the same thread.
        ranInline = ran;
    });
    ASSERT_TRUE(native->WaitIdle(5.0));
    EXPECT_TRUE(onUi);
    EXPECT_TRUE(answer);
    EXPECT_TRUE(ranInline);
    EXPECT_EQ(native->ThreadHelper()->InstantRequests(), 0);
}

TEST_F(NativeThreadTest, DelayedWorkRunsOnUiThreadUnderItsKey) {
    std::thread::id where;
    int key = Thread::RunOnMainThreadDelayed([&] { where = std::this_thread::get_id(); }, 0.01f);
    EXPECT_EQ(key, 1);
    ASSERT_TRUE(native->WaitIdle(5.0));
    EXPECT_NE(where, std::thread::id{});
    EXPECT_NE(where, std::this_thread::get_id());
    // Running the work also removes its entry; a key left behind would still count as pending.
    EXPECT_EQ(Thread::PendingMainThreadWork(), 0u);
}

// WaitIdle covers the user-interface thread only. The action handed back sits in the dispatcher
// until Frame, so reading back before then races with nothing.
TEST_F(NativeThreadTest, UiThreadHandsWorkBackForTheNextFrame) {
    bool back = false;
    std::thread::id where;
    Thread::RunOnMainThread([&] {
        Thread::RunOnLibraryThread([&] {
            back = true;
            where = std::this_thread::get_id();
        });
    });
    ASSERT_TRUE(native->WaitIdle(5.0));
    EXPECT_FALSE(back);
    Frame();
    EXPECT_TRUE(back);
    EXPECT_EQ(where, std::this_thread::get_id());
}

}  // namespace
