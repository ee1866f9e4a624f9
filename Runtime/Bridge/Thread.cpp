/*
 * Keeps one process-wide state behind the static Thread functions and carries work in both
 * directions. Work for the engine thread goes to the current dispatcher, which the frame hook
 * added by Initialize drains. Work for the user-interface thread is stored first, in a queue or
 * under a key, and then the implementation is asked for a callback that takes it out and runs it.
 * The queues and the setup pointers have separate locks, released before queued work runs.
 * Initialize must run on the thread that is to count as the engine thread; until then
 * RunOnLibraryThread only queues.
 */
#include "Runtime/Bridge/Thread.h"

#include <limits>

#include "Engine/Host.h"
#include "Engine/Log.h"

namespace Ovra {

namespace Internal {

ThreadImplEditor::ThreadImplEditor(std::function<void()> instantCallback,
                                   std::function<void(std::int32_t)> delayedCallback)
    : _runOnMainThreadCallback(std::move(instantCallback)),
      _runOnMainThreadDelayedCallback(std::move(delayedCallback)) {}

bool ThreadImplEditor::RunOnMainThread() {
    if (_runOnMainThreadCallback) _runOnMainThreadCallback();
    return true;
}

void ThreadImplEditor::RunOnMainThreadDelayed(std::int32_t key, float delay) {
    // Copied so that the timer's lambda does not refer to this object, which SetImpl may have
    // replaced by the time the delay ends.
    auto callback = _runOnMainThreadDelayedCallback;
    if (!callback) return;
    if (Engine::Host::HasCurrent()) {
        Engine::CurrentLoop().Invoke(delay > 0 ? delay : 0.0, [callback, key] { callback(key); });
    } else {
        // Without a host there is no timer to wait on, so the work runs before this call returns,
        // whatever the delay.
        callback(key);
    }
}

void MainThreadDispatcher::Dispatch(Action action) {
    if (!action) return;
    std::lock_guard guard(_lock);
    _actions.push_back(std::move(action));
}

// Answers false after an exception as well, so a routine that throws is logged once and dropped
// instead of being stepped again.
bool MainThreadDispatcher::Step(Routine& routine) {
    try {
        return routine.MoveNext();
    } catch (...) {
        Engine::Log::Exception(std::current_exception());
        return false;
    }
}

void MainThreadDispatcher::Dispatch(Routine routine) {
    if (!routine) return;
    // A routine that finishes in its first step is never added to the list.
    if (Step(routine)) _routines.push_back(std::move(routine));
}

void MainThreadDispatcher::Update() {
    std::deque<Action> batch;
    {
        std::lock_guard guard(_lock);
        batch.swap(_actions);
    }
    for (auto& action : batch) {
        try {
            action();
        } catch (...) {
            Engine::Log::Exception(std::current_exception());
        }
    }
    // Routines started during this frame already took their first step.
    auto running = std::move(_routines);
    // Routines that a step dispatches collect here, so the vector being walked below does not grow
    // under the loop.
    _routines.clear();
    const size_t started = running.size();
    std::vector<Routine> keep;
    for (size_t i = 0; i < started; ++i) {
        if (Step(running[i])) keep.push_back(std::move(running[i]));
    }
    // Routines dispatched by the steps above go after the ones already running.
    for (auto& r : _routines) keep.push_back(std::move(r));
    _routines = std::move(keep);
}

size_t MainThreadDispatcher::PendingActions() const {
    std::lock_guard guard(_lock);
    return _actions.size();
}

}  // namespace Internal

namespace {

struct ThreadState {
    Internal::SpinLock instantLock;
    std::deque<Action> instantQueue;

    Internal::SpinLock delayedLock;
    std::int32_t queueCounter = 0;
    std::map<std::int32_t, Action> delayedQueue;

    // Default id: no engine thread known yet.
    std::atomic<std::thread::id> mainThreadId{};

    // Guards the pointers below, never held while work runs.
    std::mutex setupLock;
    // Present from the start, so actions posted before Initialize are kept and run at the first
    // hooked frame.
    std::shared_ptr<Internal::MainThreadDispatcher> dispatcher = std::make_shared<Internal::MainThreadDispatcher>();
    std::shared_ptr<Internal::IThreadImpl> impl;
    Engine::Host* host = nullptr;
    int hookId = 0;
    // Raised by Initialize and by Shutdown. A frame hook remembers the value it was made with and
    // does nothing once the two differ.
    std::uint64_t generation = 0;
    bool initialized = false;
};

ThreadState& State() {
    static ThreadState state;
    return state;
}

std::shared_ptr<Internal::IThreadImpl> DefaultImpl() {
    return std::make_shared<Internal::ThreadImplEditor>(
        [] { Thread::OnRunOnMainThreadCallback(); },
        [](std::int32_t key) { Thread::OnRunOnMainThreadDelayedCallback(key); });
}

// The default is made on first use, so SetImpl with null brings the editor variant back at the
// next call. The returned shared pointer keeps the implementation alive through the caller's use,
// even if SetImpl replaces it meanwhile.
std::shared_ptr<Internal::IThreadImpl> CurrentImpl() {
    auto& s = State();
    std::lock_guard guard(s.setupLock);
    if (!s.impl) s.impl = DefaultImpl();
    return s.impl;
}

std::shared_ptr<Internal::MainThreadDispatcher> CurrentDispatcher() {
    auto& s = State();
    std::lock_guard guard(s.setupLock);
    return s.dispatcher;
}

void PushInstantRunnable(Action action) {
    auto& s = State();
    std::lock_guard guard(s.instantLock);
    s.instantQueue.push_back(std::move(action));
}

Action PopInstantRunnable() {
    auto& s = State();
    std::lock_guard guard(s.instantLock);
    if (s.instantQueue.empty()) return {};
    Action action = std::move(s.instantQueue.front());
    s.instantQueue.pop_front();
    return action;
}

std::int32_t PushDelayedRunnable(Action action) {
    auto& s = State();
    std::lock_guard guard(s.delayedLock);
    // Keys start at 1; after the largest key they wrap to 1 again, skipping keys still waiting.
    do {
        // The key is chosen and stored under one hold of the lock, so two threads cannot get the
        // same one. From 2147483647 the counter goes to 1, and on to 2 if key 1 is still waiting.
        s.queueCounter = s.queueCounter == std::numeric_limits<std::int32_t>::max() ? 1 : s.queueCounter + 1;
    } while (s.delayedQueue.contains(s.queueCounter));
    s.delayedQueue.emplace(s.queueCounter, std::move(action));
    return s.queueCounter;
}

// The entry is removed before its action runs, so a second callback with the same key finds
// nothing and the work runs at most once.
Action PopDelayedRunnable(std::int32_t key) {
    auto& s = State();
    std::lock_guard guard(s.delayedLock);
    auto it = s.delayedQueue.find(key);
    if (it == s.delayedQueue.end()) return {};
    Action action = std::move(it->second);
    s.delayedQueue.erase(it);
    return action;
}

// Exceptions stop here and are logged, so they do not travel into the native code or timer that
// made the callback.
void RunReporting(const Action& action) {
    try {
        action();
    } catch (...) {
        Engine::Log::Exception(std::current_exception());
    }
}

// The caller must hold setupLock.
void UnhookLocked(ThreadState& s) {
    // A hook is removed only from a host that is still current (so still alive); hooks left on
    // other hosts see a newer generation and do nothing.
    if (s.host && s.hookId && Engine::Host::HasCurrent() && &Engine::Host::Current() == s.host) {
        s.host->RemoveFrameHook(s.hookId);
    }
    s.host = nullptr;
    s.hookId = 0;
}

}  // namespace

bool Thread::IsLibraryThread() {
    auto id = State().mainThreadId.load(std::memory_order_acquire);
    // The default id stands for "not known", so before Initialize and after Shutdown this is false
    // on every thread.
    return id != std::thread::id{} && id == std::this_thread::get_id();
}

bool Thread::RunOnLibraryThread(Action action) {
    if (!action) return IsLibraryThread();
    if (IsLibraryThread()) {
        // Run directly, an exception reaches the caller; from the queue it is caught and logged by
        // the dispatcher's Update.
        action();
        return true;
    }
    CurrentDispatcher()->Dispatch(std::move(action));
    return false;
}

void Thread::LibraryThreadAwaiter::await_suspend(std::coroutine_handle<> handle) const {
    // Owned by the queued action: if the action is dropped, the coroutine is destroyed with it.
    auto token = std::make_shared<Engine::Detail::ResumeToken>(handle);
    CurrentDispatcher()->Dispatch(Action([token] { token->Resume(); }));
}

bool Thread::IsMainThread() { return CurrentImpl()->IsMainThread(); }

bool Thread::RunOnMainThread(Action action) {
    auto impl = CurrentImpl();
    if (impl->IsMainThread()) {
        if (action) action();
        return true;
    }
    // Queued before the request, because the callback may come before the request returns. An
    // empty action is queued too and uses up one callback without running anything.
    PushInstantRunnable(std::move(action));
    return impl->RunOnMainThread();
}

std::int32_t Thread::RunOnMainThreadDelayed(Action action, float delay) {
    auto impl = CurrentImpl();
    // Stored before the request for the same reason: the editor variant without a host calls back
    // at once and must find the key.
    std::int32_t key = PushDelayedRunnable(std::move(action));
    impl->RunOnMainThreadDelayed(key, delay);
    return key;
}

void Thread::Dispatch(Routine routine) { CurrentDispatcher()->Dispatch(std::move(routine)); }

void Thread::Initialize(Engine::Host* host) {
    Engine::Host& target = host ? *host : Engine::Host::Current();
    auto& s = State();
    std::lock_guard guard(s.setupLock);
    UnhookLocked(s);
    s.mainThreadId.store(std::this_thread::get_id(), std::memory_order_release);
    std::uint64_t generation = ++s.generation;
    // Weak, so a hook left on a host does not keep a dispatcher alive after Shutdown has replaced
    // it.
    std::weak_ptr<Internal::MainThreadDispatcher> weak = s.dispatcher;
    s.host = &target;
    s.hookId = target.AddFrameHook([weak, generation] {
        auto& state = State();
        {
            // Released before Update runs, since the drained actions may call Thread functions
            // that take this same non-recursive mutex.
            std::lock_guard inner(state.setupLock);
            if (state.generation != generation) return;
        }
        if (auto dispatcher = weak.lock()) dispatcher->Update();
    });
    s.initialized = true;
}

void Thread::Shutdown() {
    auto& s = State();
    std::shared_ptr<Internal::MainThreadDispatcher> old;
    {
        std::lock_guard guard(s.setupLock);
        UnhookLocked(s);
        ++s.generation;
        s.mainThreadId.store(std::thread::id{}, std::memory_order_release);
        // Replaced rather than cleared, so CurrentDispatcher never answers null and work posted
        // after Shutdown waits for the next Initialize.
        old = std::exchange(s.dispatcher, std::make_shared<Internal::MainThreadDispatcher>());
        s.initialized = false;
    }
    // Dropped outside the lock: queued work may own coroutines whose destruction runs code.
    old.reset();
    // Swapped into locals that are destroyed on return, after both spin locks are free. A
    // destructor that queued more work under its lock would wait on itself forever.
    std::deque<Action> instant;
    std::map<std::int32_t, Action> delayed;
    {
        std::lock_guard guard(s.instantLock);
        instant.swap(s.instantQueue);
    }
    {
        std::lock_guard guard(s.delayedLock);
        delayed.swap(s.delayedQueue);
        // Nothing is waiting any more, so keys may start over.
        s.queueCounter = 0;
    }
}

bool Thread::IsInitialized() {
    auto& s = State();
    std::lock_guard guard(s.setupLock);
    return s.initialized;
}

void Thread::SetImpl(std::shared_ptr<Internal::IThreadImpl> impl) {
    auto& s = State();
    std::lock_guard guard(s.setupLock);
    s.impl = std::move(impl);
}

std::shared_ptr<Internal::IThreadImpl> Thread::GetImpl() { return CurrentImpl(); }

std::shared_ptr<Internal::MainThreadDispatcher> Thread::GetDispatcher() { return CurrentDispatcher(); }

void Thread::OnRunOnMainThreadCallback() {
    if (auto action = PopInstantRunnable()) RunReporting(action);
}

void Thread::OnRunOnMainThreadDelayedCallback(std::int32_t key) {
    if (auto action = PopDelayedRunnable(key)) RunReporting(action);
}

size_t Thread::PendingMainThreadWork() {
    // The two sizes are read one after the other, so the sum can shift while other threads add or
    // take work.
    auto& s = State();
    size_t count = 0;
    {
        std::lock_guard guard(s.instantLock);
        count += s.instantQueue.size();
    }
    {
        std::lock_guard guard(s.delayedLock);
        count += s.delayedQueue.size();
    }
    return count;
}

}  // namespace Ovra
