#pragma once
// Fire-and-forget starting with logged failures, task continuations, and the text form of
// booleans used on the native bridge.

#include <exception>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Engine/Log.h"
#include "Engine/Task.h"

namespace Ovra {

namespace Internal {

// Logs a task's failure once it finishes, without keeping the task alive.
template <typename T>
void LogFailureWhenDone(const Engine::Task<T>& task) {
    std::weak_ptr<Engine::Detail::TaskState<T>> state = task.StatePtr();
    task.OnDone([state] {
        if (auto s = state.lock(); s && s->IsFaulted()) Engine::Log::Exception(s->Error());
    });
}

// The failure's message and what stands in for its trace (its type).
std::pair<std::string, std::string> DescribeFailure(const std::exception_ptr& error);

template <typename F>
using TaskOf = std::invoke_result_t<F>;

}  // namespace Internal

class Utils {
public:
    // Starts `callable` (which answers a Task) and returns as soon as it first waits. A failure,
    // thrown before the task exists or carried by it, becomes an exception entry in the
    // platform log and goes no further.
    template <typename F>
    static void NoAwait(F&& callable) {
        try {
            auto task = std::forward<F>(callable)();
            Internal::LogFailureWhenDone(task);
        } catch (...) {
            Engine::Log::Exception(std::current_exception());
        }
    }

    // The same with a token that only ends the waiting; only a failure while starting is logged.
    template <typename F>
    static void NoAwait(F&& callable, std::stop_token cancelToken) {
        // Nothing here waits for the work, so cancelling has nothing to end; the work goes on.
        (void)cancelToken;
        try {
            auto task = std::forward<F>(callable)();
            (void)task;
        } catch (...) {
            Engine::Log::Exception(std::current_exception());
        }
    }

    static std::string ToString(bool value) { return value ? "true" : "false"; }
    // Exactly "true" is true; everything else (also "True" and "1") is false.
    static bool ToBool(std::string_view value) { return value == "true"; }
};

class TaskExtensions {
public:
    // Waits for `task`, then answers `func(result)` (M to M) or runs `action(result)`.
    template <typename M, typename F>
    static auto Then(Engine::Task<M> task, F func) -> Engine::Task<std::invoke_result_t<F, M>>
        requires(!std::is_void_v<M>)
    {
        using R = std::invoke_result_t<F, M>;
        if constexpr (std::is_void_v<R>) {
            func(co_await task);
        } else {
            co_return func(co_await task);
        }
    }

    // Waits for `task`, then runs `action()`.
    template <typename F>
    static Engine::Task<void> Then(Engine::Task<void> task, F action) {
        co_await task;
        action();
    }

    // Lets a task nobody awaits run on; a failure writes its message, then its trace, as two
    // error lines of the platform log. Normal completion writes nothing.
    template <typename T>
    static void Forget(const Engine::Task<T>& task) {
        std::weak_ptr<Engine::Detail::TaskState<T>> state = task.StatePtr();
        task.OnDone([state] {
            auto s = state.lock();
            if (!s || !s->IsFaulted()) return;
            auto [message, trace] = Internal::DescribeFailure(s->Error());
            Engine::Log::Error(message);
            Engine::Log::Error(trace);
        });
    }
};

}  // namespace Ovra
