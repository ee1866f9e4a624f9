#pragma once
// One pending request, answered later by a callback, as a task; at most one in flight.

#include <functional>
#include <optional>
#include <utility>

#include "Engine/Task.h"

namespace Ovra {

template <typename T>
class IAsyncHelper {
public:
    virtual ~IAsyncHelper() = default;
    virtual bool IsProcessing() const = 0;
    // Starts a request (runs `processor`, keeps `finalizer`) unless one is pending; either way
    // answers the pending request's task, so every caller during one request shares it.
    virtual Engine::Task<T> Process(std::function<void()> processor, std::function<void(const T&)> finalizer) = 0;
    // Ends the pending request: runs its finalizer, then completes its task with `result`.
    virtual void Resolve(T result) = 0;
};

template <typename T>
class AsyncHelper : public IAsyncHelper<T> {
public:
    bool IsProcessing() const override { return _isProcessing; }

    Engine::Task<T> Process(std::function<void()> processor, std::function<void(const T&)> finalizer) override {
        if (!_source) {
            _source.emplace();
            _isProcessing = true;
            _finalizer = std::move(finalizer);
            // Copied: the processor may resolve at once, which clears `_source`.
            auto task = _source->GetTask();
            if (processor) processor();
            return task;
        }
        return _source->GetTask();
    }

    // An answer with nothing pending is ignored.
    void Resolve(T result) override {
        if (!_source) return;
        // Cleared before the callbacks run, so they may start the next request at once.
        auto source = std::move(*_source);
        _source.reset();
        auto finalizer = std::move(_finalizer);
        _finalizer = nullptr;
        _isProcessing = false;
        if (finalizer) finalizer(result);
        source.TrySetResult(std::move(result));
    }

private:
    std::optional<Engine::TaskCompletionSource<T>> _source;
    std::function<void(const T&)> _finalizer;
    bool _isProcessing = false;
};

}  // namespace Ovra
