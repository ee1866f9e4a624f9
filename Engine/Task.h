#pragma once
// Awaitable tasks on the engine thread.
//
// A Task<T> is a shared handle to one result: a coroutine returning Task<T> starts
// eagerly and runs until its first wait; any number of holders may co_await it or
// attach callbacks; a failure is carried to every awaiter. Continuations run inline,
// on the thread that completes the task (always the engine thread: work from other
// threads is handed over before it completes anything).
//
// Ownership: a suspended coroutine is owned by the task it waits for. When the producer
// of a task goes away without completing it (a dropped TaskCompletionSource, a coroutine
// destroyed mid-way, the loop shutting down its timers), the waiting coroutines are
// destroyed with it instead of leaking.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

namespace Detail {

// Owns a suspended coroutine until it is resumed; destroys it if it never is.
class ResumeToken {
public:
    explicit ResumeToken(std::coroutine_handle<> handle) : _handle(handle) {}
    ResumeToken(const ResumeToken&) = delete;
    ResumeToken& operator=(const ResumeToken&) = delete;
    ~ResumeToken() {
        if (_handle) {
            auto h = std::exchange(_handle, {});
            h.destroy();
        }
    }
    void Resume() {
        if (_handle) {
            auto h = std::exchange(_handle, {});
            h.resume();
        }
    }

private:
    std::coroutine_handle<> _handle;
};

template <typename T>
struct StoredValue {
    std::optional<T> value;
    bool HasValue() const { return value.has_value(); }
    const T& Get() const { return *value; }
};

template <>
struct StoredValue<void> {
    bool done = false;
    bool HasValue() const { return done; }
    void Get() const {}
};

template <typename T>
class TaskState {
public:
    using Callback = std::function<void()>;

    bool IsDone() const { return _done; }
    bool IsFaulted() const { return _done && _error != nullptr; }
    std::exception_ptr Error() const { return _error; }

    template <typename U = T>
    void SetValue(U&& value) requires(!std::is_void_v<T>) {
        if (_done) return;
        _value.value.emplace(std::forward<U>(value));
        Finish();
    }
    void SetDone() requires std::is_void_v<T> {
        if (_done) return;
        _value.done = true;
        Finish();
    }
    void SetError(std::exception_ptr error) {
        if (_done) return;
        _error = error;
        Finish();
    }

    // The producer left without an answer: drop the waiters (destroying suspended coroutines).
    void Abandon() {
        if (_done) return;
        auto callbacks = std::move(_callbacks);
        _callbacks.clear();
        callbacks.clear();
    }

    void OnDone(Callback callback) {
        if (_done) {
            callback();
            return;
        }
        _callbacks.push_back(std::move(callback));
    }

    decltype(auto) Result() const {
        if (!_done) throw std::logic_error("task result read before completion");
        if (_error) std::rethrow_exception(_error);
        return _value.Get();
    }

private:
    void Finish() {
        _done = true;
        auto callbacks = std::move(_callbacks);
        _callbacks.clear();
        for (auto& cb : callbacks) cb();
    }

    bool _done = false;
    std::exception_ptr _error;
    StoredValue<T> _value;
    std::vector<Callback> _callbacks;
};

}  // namespace Detail

template <typename T = void>
class Task;

template <typename T>
class TaskPromiseBase {
public:
    TaskPromiseBase() : _state(std::make_shared<Detail::TaskState<T>>()) {}
    ~TaskPromiseBase() {
        if (_state) _state->Abandon();
    }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception() { _state->SetError(std::current_exception()); }

protected:
    std::shared_ptr<Detail::TaskState<T>> _state;
};

template <typename T>
class TaskPromise : public TaskPromiseBase<T> {
public:
    Task<T> get_return_object();
    template <typename U = T>
    void return_value(U&& value) { this->_state->SetValue(std::forward<U>(value)); }
};

template <>
class TaskPromise<void> : public TaskPromiseBase<void> {
public:
    Task<void> get_return_object();
    void return_void() { _state->SetDone(); }
};

template <typename T>
class Task {
public:
    using promise_type = TaskPromise<T>;
    using State = Detail::TaskState<T>;

    Task() = default;
    explicit Task(std::shared_ptr<State> state) : _state(std::move(state)) {}

    bool IsValid() const { return _state != nullptr; }
    bool IsDone() const { return _state && _state->IsDone(); }
    bool IsFaulted() const { return _state && _state->IsFaulted(); }
    std::exception_ptr Error() const { return _state ? _state->Error() : nullptr; }

    // The result of a finished task; rethrows its failure.
    decltype(auto) Result() const {
        if (!_state) throw std::logic_error("empty task");
        return _state->Result();
    }

    // Calls back once the task has finished (at once when it already has).
    void OnDone(std::function<void()> callback) const {
        if (_state) _state->OnDone(std::move(callback));
    }

    static Task FromError(std::exception_ptr error) {
        auto state = std::make_shared<State>();
        state->SetError(error);
        return Task(state);
    }

    auto operator co_await() const {
        struct Awaiter {
            std::shared_ptr<State> state;
            bool await_ready() const { return state->IsDone(); }
            void await_suspend(std::coroutine_handle<> handle) {
                auto token = std::make_shared<Detail::ResumeToken>(handle);
                state->OnDone([token] { token->Resume(); });
            }
            decltype(auto) await_resume() const { return state->Result(); }
        };
        if (!_state) throw std::logic_error("awaiting an empty task");
        return Awaiter{_state};
    }

    const std::shared_ptr<State>& StatePtr() const { return _state; }

private:
    std::shared_ptr<State> _state;
};

template <typename T>
Task<T> TaskPromise<T>::get_return_object() { return Task<T>(this->_state); }
inline Task<void> TaskPromise<void>::get_return_object() { return Task<void>(_state); }

// A task completed by hand. Dropping the last copy of the source without an answer
// abandons the task (its waiters are destroyed, never resumed).
template <typename T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource() : _owner(std::make_shared<Owner>()) {}

    Task<T> GetTask() const { return Task<T>(_owner->state); }
    bool IsDone() const { return _owner->state->IsDone(); }

    template <typename U = T>
    bool TrySetResult(U&& value) requires(!std::is_void_v<T>) {
        if (IsDone()) return false;
        _owner->state->SetValue(std::forward<U>(value));
        return true;
    }
    bool TrySetResult() requires std::is_void_v<T> {
        if (IsDone()) return false;
        _owner->state->SetDone();
        return true;
    }
    bool TrySetException(std::exception_ptr error) {
        if (IsDone()) return false;
        _owner->state->SetError(error);
        return true;
    }

private:
    struct Owner {
        std::shared_ptr<Detail::TaskState<T>> state = std::make_shared<Detail::TaskState<T>>();
        ~Owner() { state->Abandon(); }
    };
    std::shared_ptr<Owner> _owner;
};

template <typename T>
Task<T> FromResult(T value) {
    auto state = std::make_shared<Detail::TaskState<T>>();
    state->SetValue(std::move(value));
    return Task<T>(state);
}

inline Task<void> CompletedTask() {
    auto state = std::make_shared<Detail::TaskState<void>>();
    state->SetDone();
    return Task<void>(state);
}

// Finishes with the index of the first of the tasks to finish (failed ones count).
template <typename... Ts>
Task<int> WhenAny(const Task<Ts>&... tasks) {
    TaskCompletionSource<int> source;
    int index = 0;
    auto attach = [&](const auto& task) {
        int mine = index++;
        // The source is held by each callback so the race stays alive while any runs.
        task.OnDone([source, mine]() mutable { source.TrySetResult(mine); });
    };
    (attach(tasks), ...);
    return source.GetTask();
}

template <typename T>
Task<int> WhenAny(const std::vector<Task<T>>& tasks) {
    TaskCompletionSource<int> source;
    for (int i = 0; i < static_cast<int>(tasks.size()); ++i) {
        tasks[i].OnDone([source, i]() mutable { source.TrySetResult(i); });
    }
    return source.GetTask();
}

// Finishes when every task has; then fails with the first failure, if any.
template <typename T>
Task<void> WhenAll(std::vector<Task<T>> tasks) {
    std::exception_ptr first;
    for (auto& task : tasks) {
        try {
            co_await task;
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

}  // namespace Engine
