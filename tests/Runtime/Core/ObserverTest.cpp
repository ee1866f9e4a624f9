/*
 * Exercises ObserverManager, ObserverHandle and ScopeGuard with records of optional callbacks that
 * mostly write to a log, so one vector comparison checks both who was called and in what order. An
 * event goes out through DispatchEvent, which hands the records one by one to a function that
 * picks the callback to run. Many tests disturb the manager from inside a callback: they add or
 * remove records, send a nested event, throw, or destroy the manager. The handle tests check that
 * registrations are undone on Clear or destruction, whether the handle or the manager goes first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Log.h"
#include "Runtime/Core/Observer.h"

using namespace Ovra;

namespace {

// Either callback may be left unset. Calling an empty std::function throws std::bad_function_call,
// so a dispatcher has to test the callback before calling it.
struct CountObserver {
    std::function<void(int)> OnChanged;
    std::function<void()> OnReset;
};

// Callbacks use this too, to send an event while another is still being dispatched.
void Changed(ObserverManager<CountObserver>& manager, int value) {
    manager.DispatchEvent([value](const CountObserver& o) {
        if (o.OnChanged) o.OnChanged(value);
    });
}

// The log is captured by reference and must be alive whenever an event is sent. The name is copied
// because the argument is often a temporary that ends with the call. Name "a" with value 1 logs
// "a1".
CountObserver Recorder(std::vector<std::string>& log, const std::string& name) {
    return CountObserver{.OnChanged = [&log, name](int v) { log.push_back(name + std::to_string(v)); }};
}

}  // namespace

TEST(ObserverManager, IdsStartAtZeroAndAreNeverReused) {
    ObserverManager<CountObserver> manager;
    // A record with no callbacks set is still a full registration and takes an id.
    EXPECT_EQ(manager.AddObserver({}), 0);
    EXPECT_EQ(manager.AddObserver({}), 1);
    EXPECT_TRUE(manager.RemoveObserver(0));
    // Removing an id that is already gone, or was never handed out like 42, answers false instead
    // of throwing.
    EXPECT_FALSE(manager.RemoveObserver(0));
    EXPECT_FALSE(manager.RemoveObserver(42));
    // Id 0 is free by now, yet the next id is 2. If 0 came back, a holder of the old id could
    // remove someone else's record.
    EXPECT_EQ(manager.AddObserver({}), 2);
}

TEST(ObserverManager, DispatchCallsEachRecordInRegistrationOrderAndSkipsUnsetCallbacks) {
    ObserverManager<CountObserver> manager;
    std::vector<std::string> log;
    manager.AddObserver(Recorder(log, "a"));
    // This record sits between the two recorders, so "b1" in the log shows that an unset callback
    // does not end the dispatch.
    manager.AddObserver(CountObserver{.OnReset = [] {}});
    manager.AddObserver(Recorder(log, "b"));
    Changed(manager, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1"}));
}

TEST(ObserverManager, DispatchWithoutObserversDoesNothing) {
    ObserverManager<CountObserver> manager;
    int calls = 0;
    // Counts calls of the dispatcher itself rather than of a callback, so a call with an empty
    // record would show up as well.
    manager.DispatchEvent([&](const CountObserver&) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST(ObserverManager, RecordAddedDuringDispatchWaitsForTheNextEvent) {
    ObserverManager<CountObserver> manager;
    std::vector<std::string> log;
    // Without this flag the callback would register one more record on each event.
    bool added = false;
    manager.AddObserver(CountObserver{.OnChanged = [&](int v) {
        log.push_back("a" + std::to_string(v));
        if (!added) {
            added = true;
            manager.AddObserver(Recorder(log, "new"));
        }
    }});
    Changed(manager, 1);
    Changed(manager, 2);
    // There is no "new1": the record was added while event 1 was being dispatched. It takes part
    // from event 2 on, after the older record.
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "new2"}));
}

TEST(ObserverManager, RecordRemovedDuringDispatchIsNotCalled) {
    ObserverManager<CountObserver> manager;
    std::vector<std::string> log;
    // Captured by reference, because the first callback is written before the later record has its
    // id. Ids start at 0, so -1 matches no record.
    int laterId = -1;
    manager.AddObserver(CountObserver{.OnChanged = [&](int v) {
        log.push_back("a" + std::to_string(v));
        manager.RemoveObserver(laterId);
    }});
    // The subscriber behind the later record goes away with its removal.
    auto subscriber = std::make_shared<std::string>("b");
    // A weak pointer lets the callback notice that its subscriber is gone. A shared one would keep
    // the string alive and hide a call that comes too late.
    laterId = manager.AddObserver(CountObserver{.OnChanged = [&log, weak = std::weak_ptr(subscriber)](int v) {
        auto alive = weak.lock();
        // ASSERT_TRUE returns from the lambda only, which keeps the null pointer from being read
        // below; the test itself goes on.
        ASSERT_TRUE(alive) << "called after its subscriber was gone";
        log.push_back(*alive + std::to_string(v));
    }});
    manager.AddObserver(Recorder(log, "c"));
    // Removing the record is what its subscriber does when it is destroyed.
    manager.DispatchEvent([&](const CountObserver& o) {
        // The first record's callback removes the later record, and the reset then frees its
        // subscriber. The dispatch must skip that record and still reach "c".
        if (o.OnChanged) o.OnChanged(1);
        subscriber.reset();
    });
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "c1"}));
}

TEST(ObserverManager, RecordRemovingItselfFinishesItsCallbackSafely) {
    ObserverManager<CountObserver> manager;
    std::vector<std::string> log;
    int id = -1;
    // The id is captured by reference since it is known only once AddObserver returns. The text
    // lives inside the closure, so reading it after the removal shows whether the running callback
    // was kept alive.
    id = manager.AddObserver(CountObserver{.OnChanged = [&, text = std::string("self")](int v) {
        manager.RemoveObserver(id);
        // The captured text must still be alive after the removal.
        log.push_back(text + std::to_string(v));
    }});
    Changed(manager, 1);
    Changed(manager, 2);
    // "self2" is missing because the record was gone before the second event.
    EXPECT_EQ(log, (std::vector<std::string>{"self1"}));
}

TEST(ObserverManager, FailingDispatcherStopsTheDispatchAndReachesTheCaller) {
    ObserverManager<CountObserver> manager;
    std::vector<std::string> log;
    manager.AddObserver(CountObserver{.OnChanged = [](int) { throw std::runtime_error("bad"); }});
    manager.AddObserver(Recorder(log, "b"));
    // The exception passes through DispatchEvent to the sender, and the record registered after
    // the failing one is not reached.
    EXPECT_THROW(Changed(manager, 1), std::runtime_error);
    EXPECT_TRUE(log.empty());
}

TEST(ObserverManager, AfterAFailingDispatchTheNextEventReachesEveryone) {
    ObserverManager<CountObserver> manager;
    std::vector<std::string> log;
    // Shared by reference, so the same record can fail on the first event and succeed on the later
    // ones.
    bool fail = true;
    manager.AddObserver(CountObserver{.OnChanged = [&](int) {
        if (fail) throw std::runtime_error("bad");
    }});
    manager.AddObserver(Recorder(log, "b"));
    EXPECT_THROW(Changed(manager, 1), std::runtime_error);
    fail = false;
    Changed(manager, 2);
    Changed(manager, 3);
    // One entry per later event: the broken-off dispatch neither blocks the following ones nor
    // makes them deliver twice.
    EXPECT_EQ(log, (std::vector<std::string>{"b2", "b3"}));
}

TEST(ObserverManager, AnEventSentFromACallbackReachesEveryoneAndTheFirstGoesOn) {
    ObserverManager<CountObserver> manager;
    std::vector<std::string> log;
    manager.AddObserver(Recorder(log, "a"));
    manager.AddObserver(CountObserver{.OnChanged = [&](int v) {
        // Only value 1 sends the nested event. Sending it for 10 as well would recurse without
        // end.
        if (v == 1) Changed(manager, 10);
        log.push_back("n" + std::to_string(v));
    }});
    manager.AddObserver(Recorder(log, "c"));
    Changed(manager, 1);
    Changed(manager, 2);
    // "a" gets 1, then the second record sends 10 to all three before it logs its own "n1". The
    // outer dispatch then goes on to "c1". Event 2 sends nothing nested and runs straight through.
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a10", "n10", "c10", "n1", "c1", "a2", "n2", "c2"}));
}

TEST(ObserverManager, ManagerDestroyedByACallbackEndsTheDispatch) {
    auto manager = std::make_unique<ObserverManager<CountObserver>>();
    int later = 0;
    // Destroys the manager while its own DispatchEvent is still on the call stack. The dispatch
    // must notice this before it looks for the next record.
    manager->AddObserver(CountObserver{.OnChanged = [&](int) { manager.reset(); }});
    manager->AddObserver(CountObserver{.OnChanged = [&](int) { ++later; }});
    // The callback empties the unique_ptr during the call, so the dispatch starts from a plain
    // pointer. That pointer dangles once DispatchEvent returns and must not be used again.
    auto* raw = manager.get();
    raw->DispatchEvent([](const CountObserver& o) {
        if (o.OnChanged) o.OnChanged(1);
    });
    EXPECT_EQ(later, 0);
    EXPECT_EQ(manager, nullptr);
}

TEST(ObserverHandle, ClearRemovesFromEveryBoundManagerInOrder) {
    ObserverManager<CountObserver> first;
    ObserverManager<CountObserver> second;
    std::vector<std::string> log;
    ObserverHandle handle;
    // AddObserver on the bound object can be chained, and both records end up in the same handle.
    handle.Bind(first).AddObserver(Recorder(log, "a")).AddObserver(Recorder(log, "b"));
    handle.Bind(second).AddObserver(Recorder(log, "c"));
    // The same manager bound twice: each record has its own id and guard.
    handle.Bind(first).AddObserver(Recorder(log, "d"));
    // The first manager holds a, b and d and the second holds c, while the handle counts all four
    // registrations.
    EXPECT_EQ(first.ObserverCount(), 3u);
    EXPECT_EQ(handle.Size(), 4u);

    std::vector<std::string> order;
    // An undo action of the caller's own is kept beside the four removals and runs in the same
    // Clear.
    handle.Add([&] { order.push_back("last"); });
    handle.Clear();
    EXPECT_EQ(first.ObserverCount(), 0u);
    EXPECT_EQ(second.ObserverCount(), 0u);
    EXPECT_EQ(order, (std::vector<std::string>{"last"}));
    EXPECT_EQ(handle.Size(), 0u);

    handle.Clear();  // again: nothing
    EXPECT_EQ(order.size(), 1u);
    // Both managers still accept events after the handle is cleared; they just have no records
    // left to call.
    Changed(first, 1);
    Changed(second, 1);
    EXPECT_TRUE(log.empty());

    // Cleared handles take new registrations.
    handle.Bind(second).AddObserver(Recorder(log, "e"));
    Changed(second, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"e2"}));
}

TEST(ObserverHandle, UndoActionsRunFirstAddedFirstAndAFailureDoesNotStopTheOthers) {
    Engine::LogCapture capture;
    std::vector<int> ran;
    ObserverHandle handle;
    handle.Add([&] { ran.push_back(1); });
    handle.Add([&] {
        ran.push_back(2);
        // Clear does not pass this exception on. It is logged at Exception level and the third
        // action still runs.
        throw std::runtime_error("undo failed");
    });
    handle.Add([&] { ran.push_back(3); });
    handle.Clear();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(handle.Size(), 0u);
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Exception, "undo failed"));
    handle.Clear();
    // The failed action was dropped with the others, so a second Clear does not try it again.
    EXPECT_EQ(ran.size(), 3u);
}

TEST(ObserverHandle, DestroyingTheHandleUnregisters) {
    ObserverManager<CountObserver> manager;
    {
        // The inner scope ends the handle before the manager, so only the handle's destructor can
        // have removed the record.
        ObserverHandle handle;
        handle.Bind(manager).AddObserver({});
        EXPECT_EQ(manager.ObserverCount(), 1u);
    }
    EXPECT_EQ(manager.ObserverCount(), 0u);
}

TEST(ObserverHandle, ClearingAfterTheManagerIsGoneTouchesNothing) {
    ObserverHandle handle;
    {
        // Here the manager dies first, while the handle still holds an undo action for it.
        ObserverManager<CountObserver> manager;
        handle.Bind(manager).AddObserver({});
    }
    handle.Clear();  // must not reach the destroyed manager
    EXPECT_EQ(handle.Size(), 0u);
}

TEST(ScopeGuard, RunsItsUndoOnce) {
    int runs = 0;
    ScopeGuard guard([&] { ++runs; });
    EXPECT_FALSE(guard.IsDisposed());
    guard.Dispose();
    // The second call finds the guard already disposed and leaves the count at 1.
    guard.Dispose();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(guard.IsDisposed());
}

namespace {
// A service-style interface that reports events, implemented through ObserverManager.
class ICounter : public virtual IObserverManager<CountObserver> {
public:
    virtual void Bump() = 0;
};
// ICounter inherits IObserverManager virtually, so the functions that come with ObserverManager
// can serve the interface without forwarding code here.
class Counter : public ICounter, public ObserverManager<CountObserver> {
public:
    // Counts up before sending, so the first event carries 1.
    void Bump() override { Changed(*this, ++_value); }

private:
    int _value = 0;
};
}  // namespace

TEST(ObserverManager, ServesAsTheImplementationOfAnInterface) {
    Counter counter;
    ICounter& asInterface = counter;
    std::vector<std::string> log;
    ObserverHandle handle;
    handle.Bind<CountObserver>(asInterface).AddObserver(Recorder(log, "x"));
    asInterface.Bump();
    handle.Clear();
    // This raises the value to 2, but the record is gone and no "x2" is logged.
    asInterface.Bump();
    EXPECT_EQ(log, (std::vector<std::string>{"x1"}));
}
