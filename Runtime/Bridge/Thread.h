#pragma once
// The library's two threads and hand-over between them.
//
// The library thread is the engine thread (all game and library code runs there). The main
// thread is the native side's user-interface thread, reached only through the native thread
// helper. Work for the engine thread goes to a dispatcher drained once per frame by a frame
// hook of the engine host; work for the user-interface thread is queued here and fetched by
// the native helper's callbacks on that thread.

#include <atomic>
#include <coroutine>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Engine/Task.h"

namespace Engine {
class Host;
}

namespace Ovra {

using Action = std::function<void()>;

// A stepwise routine: the step function runs once per frame and answers true while it wants
// another step. Explicit, so a lambda is never taken for a routine by accident.
class Routine {
public:
    using Step = std::function<bool()>;
    Routine() = default;
    explicit Routine(Step step) : _step(std::move(step)) {}
    explicit operator bool() const { return static_cast<bool>(_step); }
    // Runs one step; answers whether more remain.
    bool MoveNext() { return _step && _step(); }

private:
    Step _step;
};

class IDispatcher {
public:
    virtual ~IDispatcher() = default;
    // Any thread: the action runs on the engine thread at the next drain.
    virtual void Dispatch(Action action) = 0;
    // Engine thread only: the first step runs at once, the rest one per frame.
    virtual void Dispatch(Routine routine) = 0;
};

namespace Internal {

// Native access to the user-interface thread.
class IThreadImpl {
public:
    virtual ~IThreadImpl() = default;
    virtual bool IsMainThread() = 0;
    // Asks for one instant callback on the user-interface thread; the answer is the native side's.
    virtual bool RunOnMainThread() = 0;
    // Asks for one delayed callback with `key` after about `delay` seconds.
    virtual void RunOnMainThreadDelayed(std::int32_t key, float delay) = 0;
};

// For runs without a native side: the caller's thread counts as the user-interface thread,
// instant work runs at once and delayed work is handed to the engine's timers.
class ThreadImplEditor final : public IThreadImpl {
public:
    ThreadImplEditor(std::function<void()> instantCallback, std::function<void(std::int32_t)> delayedCallback);
    bool IsMainThread() override { return true; }
    bool RunOnMainThread() override;
    void RunOnMainThreadDelayed(std::int32_t key, float delay) override;

private:
    std::function<void()> _runOnMainThreadCallback;
    std::function<void(std::int32_t)> _runOnMainThreadDelayedCallback;
};

// Guards one queue or map operation; never held while running work or calling the native side.
class SpinLock {
public:
    void lock() noexcept {
        while (_flag.test_and_set(std::memory_order_acquire)) _flag.wait(true, std::memory_order_relaxed);
    }
    void unlock() noexcept {
        _flag.clear(std::memory_order_release);
        _flag.notify_one();
    }

private:
    std::atomic_flag _flag = ATOMIC_FLAG_INIT;
};

// Runs work on the engine thread: a locked queue of actions filled from any thread and drained
// once per frame, plus the stepwise routines started on it.
class MainThreadDispatcher final : public IDispatcher {
public:
    void Dispatch(Action action) override;
    void Dispatch(Routine routine) override;

    // Once per frame on the engine thread. Actions run outside the lock, so other threads
    // never wait on them; actions posted while this drain runs wait for the next frame.
    void Update();

    size_t PendingActions() const;
    size_t RunningRoutines() const { return _routines.size(); }

private:
    static bool Step(Routine& routine);

    mutable std::mutex _lock;
    std::deque<Action> _actions;
    std::vector<Routine> _routines;
};

}  // namespace Internal

class Thread {
public:
    Thread() = delete;

    // True on the engine thread (known once Initialize has run).
    static bool IsLibraryThread();
    // On the engine thread runs the action at once and answers true; elsewhere queues it for the
    // next frame's drain and answers false.
    static bool RunOnLibraryThread(Action action);
    // `co_await Thread::SwitchToLibraryThread()` continues on the engine thread: at once there,
    // at the next drain from elsewhere. An awaiter rather than a task, so a worker thread never
    // shares task state with the engine thread.
    class LibraryThreadAwaiter;
    static LibraryThreadAwaiter SwitchToLibraryThread();

    // Whether the caller is on the user-interface thread (asks the native side each time).
    static bool IsMainThread();
    // On the user-interface thread runs the action at once and answers true; elsewhere queues it
    // and answers the native side's reply to the request.
    static bool RunOnMainThread(Action action);
    // Always queued, even on the user-interface thread; answers the key the work was stored under.
    static std::int32_t RunOnMainThreadDelayed(Action action, float delay);

    // Starts a stepwise routine on the dispatcher (engine thread only).
    static void Dispatch(Routine routine);

    // --- start-up (used by the plug-in manager and by tests) ---

    // Captures the calling thread as the engine thread and hooks a fresh dispatcher into the
    // host's frames (the current host when none is given). Calling it again starts over.
    static void Initialize(Engine::Host* host = nullptr);
    // Unhooks the dispatcher and drops all queued work (keys of delayed work start over at 1).
    static void Shutdown();
    static bool IsInitialized();
    // The native access to the user-interface thread. None: the editor variant.
    static void SetImpl(std::shared_ptr<Internal::IThreadImpl> impl);
    static std::shared_ptr<Internal::IThreadImpl> GetImpl();
    // The dispatcher (always present; hooked into frames by Initialize).
    static std::shared_ptr<Internal::MainThreadDispatcher> GetDispatcher();

    // The native helper's callbacks: run the oldest queued instant action, or the delayed action
    // stored under `key`. Either does nothing when no such work is waiting.
    static void OnRunOnMainThreadCallback();
    static void OnRunOnMainThreadDelayedCallback(std::int32_t key);

    // Work still waiting for the user-interface thread (for tests and diagnostics).
    static size_t PendingMainThreadWork();
};

class Thread::LibraryThreadAwaiter {
public:
    bool await_ready() const { return Thread::IsLibraryThread(); }
    void await_suspend(std::coroutine_handle<> handle) const;
    void await_resume() const noexcept {}
};

inline Thread::LibraryThreadAwaiter Thread::SwitchToLibraryThread() { return {}; }

}  // namespace Ovra
