/*
 * Turns requests into work posted to the user-interface thread, which then calls the registered
 * callback. Initialize must come first, as requests made without a callback are logged and
 * dropped.
 */
#include "Native/Platform/ThreadHelperNative.h"

#include "Engine/Log.h"

namespace Native {

ThreadHelperNative::ThreadHelperNative(std::shared_ptr<UiThread> uiThread, std::shared_ptr<NativeJournal> journal)
    : _uiThread(std::move(uiThread)), _journal(std::move(journal)) {}

void ThreadHelperNative::Initialize(std::shared_ptr<IThreadHelperCallback> callback) {
    {
        std::lock_guard guard(_mutex);
        _callback = std::move(callback);
    }
    _journal->Add("ThreadHelper.initialize");
}

bool ThreadHelperNative::IsInitialized() const { return Callback() != nullptr; }

// Returns a shared copy so that callers use the callback without holding the mutex.
std::shared_ptr<IThreadHelperCallback> ThreadHelperNative::Callback() const {
    std::lock_guard guard(_mutex);
    return _callback;
}

bool ThreadHelperNative::RunOnMainThread() {
    // Counted before the callback check, so refused requests are included.
    ++_instantRequests;
    auto callback = Callback();
    if (!callback) {
        Engine::Log::Warning("Native thread helper: request before initialize");
        return false;
    }
    // Posted even when the caller is already on that thread, so the callback never runs inside
    // this call. The captured pointer keeps this callback alive and in use even if Initialize
    // replaces it meanwhile.
    return _uiThread->Post([callback] { callback->RunOnMainThreadCallback(); });
}

void ThreadHelperNative::RunOnMainThreadDelayed(std::int32_t key, float delay) {
    ++_delayedRequests;
    auto callback = Callback();
    if (!callback) {
        Engine::Log::Warning("Native thread helper: delayed request before initialize");
        return;
    }
    _uiThread->PostDelayed([callback, key] { callback->RunOnMainThreadDelayedCallback(key); }, delay);
}

}  // namespace Native
