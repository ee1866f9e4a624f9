#pragma once
// Engine operations and resource requests awaited like tasks.
//
// An engine operation is anything with `bool IsDone() const` (a scene load, a resource load).
// Awaiting one hands the dispatcher a routine that waits for it and then completes a
// SimpleOperationAwaiter; the awaiting code resumes on the library thread.

#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Task.h"
#include "Runtime/Bridge/Thread.h"

namespace Ovra {

template <typename Op>
concept EngineOperation = requires(const Op& op) {
    { op.IsDone() } -> std::convertible_to<bool>;
};

// An asynchronous load by path; delivers the asset, or none when nothing was found.
template <typename A>
class ResourceRequest {
public:
    explicit ResourceRequest(std::string path) : _path(std::move(path)) {}
    // A request answered by a task; a failed task counts as nothing found.
    ResourceRequest(std::string path, Engine::Task<A> load) : _path(std::move(path)), _load(std::move(load)) {}

    const std::string& Path() const { return _path; }
    bool IsDone() const { return _asset.has_value() || _load.IsDone(); }
    void Complete(A asset) { _asset = std::move(asset); }
    // The loaded asset; none (a default A) before it is done or when nothing was found.
    A Asset() const {
        if (_asset) return *_asset;
        if (_load.IsDone() && !_load.IsFaulted()) return _load.Result();
        return A{};
    }

private:
    std::string _path;
    Engine::Task<A> _load;
    std::optional<A> _asset;
};

// The awaiter handed to the awaiting code; a shared handle, completed once by its routine.
// A suspended coroutine keeps only a weak hold on the state, so the routine owns it: a
// routine that is dropped unfinished destroys the waiting coroutine instead of leaking it.
template <typename T>
class SimpleOperationAwaiter {
public:
    SimpleOperationAwaiter() : _state(std::make_shared<State>()) {}

    bool IsCompleted() const {
        auto state = Lock();
        return state && state->isCompleted;
    }

    // Keeps the resumption; runs it (on the library thread) at once when already completed.
    void OnCompleted(std::function<void()> continuation) {
        auto state = Lock();
        if (!state) return;
        if (state->isCompleted) {
            Thread::RunOnLibraryThread(std::move(continuation));
            return;
        }
        state->continuations.push_back(std::move(continuation));
    }

    void Complete(T result, std::exception_ptr exception) {
        auto state = Lock();
        if (!state || state->isCompleted) return;
        state->isCompleted = true;
        state->exception = exception;
        state->result = std::move(result);
        auto continuations = std::move(state->continuations);
        state->continuations.clear();
        // The state rides along so that a continuation run later still finds the result.
        for (auto& continuation : continuations)
            Thread::RunOnLibraryThread([continuation = std::move(continuation), state] { continuation(); });
    }

    // Rethrows the failure when one was given; otherwise the result.
    T GetResult() const {
        auto state = Lock();
        if (!state) throw std::logic_error("operation awaiter read after its routine was dropped");
        if (state->exception) std::rethrow_exception(state->exception);
        return state->result;
    }

    bool await_ready() const { return IsCompleted(); }
    void await_suspend(std::coroutine_handle<> handle) {
        auto token = std::make_shared<Engine::Detail::ResumeToken>(handle);
        OnCompleted([token] { token->Resume(); });
        // From here the coroutine frame holds this awaiter; it must not own the state.
        _weak = _state;
        _state.reset();
    }
    T await_resume() const { return GetResult(); }

private:
    struct State {
        bool isCompleted = false;
        std::exception_ptr exception;
        T result{};
        std::vector<std::function<void()>> continuations;
    };
    std::shared_ptr<State> Lock() const { return _state ? _state : _weak.lock(); }

    std::shared_ptr<State> _state;
    std::weak_ptr<State> _weak;
};

namespace InstructionWrappers {

// First step yields; later steps wait for the operation, then deliver it.
template <typename Op>
Routine ReturnSelf(SimpleOperationAwaiter<std::shared_ptr<Op>> awaiter, std::shared_ptr<Op> instruction) {
    return Routine([awaiter, instruction, started = false]() mutable {
        if (!started) {
            started = true;
            return true;
        }
        if (!instruction->IsDone()) return true;
        awaiter.Complete(instruction, nullptr);
        return false;
    });
}

template <typename A>
Routine ResourceRequest(SimpleOperationAwaiter<A> awaiter, std::shared_ptr<Ovra::ResourceRequest<A>> request) {
    return Routine([awaiter, request, started = false]() mutable {
        if (!started) {
            started = true;
            return true;
        }
        if (!request->IsDone()) return true;
        awaiter.Complete(request->Asset(), nullptr);
        return false;
    });
}

}  // namespace InstructionWrappers

class OperationAwaitExtensions {
public:
    // Delivers the operation itself once it has finished.
    template <EngineOperation Op>
    static SimpleOperationAwaiter<std::shared_ptr<Op>> GetAwaiterReturnSelf(std::shared_ptr<Op> instruction) {
        SimpleOperationAwaiter<std::shared_ptr<Op>> awaiter;
        Thread::RunOnLibraryThread([awaiter, instruction] {
            Thread::Dispatch(InstructionWrappers::ReturnSelf(awaiter, instruction));
        });
        return awaiter;
    }

    template <EngineOperation Op>
    static SimpleOperationAwaiter<std::shared_ptr<Op>> GetAwaiter(std::shared_ptr<Op> operation) {
        return GetAwaiterReturnSelf(std::move(operation));
    }

    // Delivers the loaded asset (none when nothing was found at the path).
    template <typename A>
    static SimpleOperationAwaiter<A> GetAwaiter(std::shared_ptr<ResourceRequest<A>> request) {
        SimpleOperationAwaiter<A> awaiter;
        Thread::RunOnLibraryThread([awaiter, request] {
            Thread::Dispatch(InstructionWrappers::ResourceRequest(awaiter, request));
        });
        return awaiter;
    }
};

}  // namespace Ovra
