#include "Runtime/Core/Observer.h"

#include "Engine/Log.h"

namespace Ovra {

void ScopeGuard::Dispose() {
    if (_disposed) return;
    _disposed = true;
    auto undo = std::move(_undoFunction);
    _undoFunction = nullptr;
    if (undo) undo();
}

void ObserverHandle::Add(std::function<void()> rollback) {
    _guards.push_back(std::make_unique<ScopeGuard>(std::move(rollback)));
}

void ObserverHandle::Clear() noexcept {
    // Taken out first: an undo action may add to this handle or clear it again.
    auto guards = std::move(_guards);
    _guards.clear();
    for (auto& guard : guards) {
        try {
            guard->Dispose();
        } catch (...) {
            Engine::Log::Exception(std::current_exception());
        }
    }
}

}  // namespace Ovra
