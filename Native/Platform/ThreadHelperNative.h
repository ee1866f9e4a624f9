#pragma once
// The native thread helper: answers whether the caller is on the user-interface thread and
// turns each request into exactly one callback on that thread, at once or after a delay.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "Native/Platform/NativeJournal.h"
#include "Native/Platform/UiThread.h"

namespace Native {

class IThreadHelperCallback {
public:
    virtual ~IThreadHelperCallback() = default;
    // Both are called on the user-interface thread.
    virtual void RunOnMainThreadCallback() = 0;
    virtual void RunOnMainThreadDelayedCallback(std::int32_t key) = 0;
};

class ThreadHelperNative {
public:
    ThreadHelperNative(std::shared_ptr<UiThread> uiThread, std::shared_ptr<NativeJournal> journal);

    void Initialize(std::shared_ptr<IThreadHelperCallback> callback);
    bool IsInitialized() const;
    bool IsMainThread() const { return _uiThread->IsCurrent(); }
    // True when the callback was posted (false before Initialize or once the thread has stopped).
    bool RunOnMainThread();
    void RunOnMainThreadDelayed(std::int32_t key, float delay);

    int InstantRequests() const { return _instantRequests.load(); }
    int DelayedRequests() const { return _delayedRequests.load(); }

private:
    std::shared_ptr<IThreadHelperCallback> Callback() const;

    std::shared_ptr<UiThread> _uiThread;
    std::shared_ptr<NativeJournal> _journal;
    mutable std::mutex _mutex;
    std::shared_ptr<IThreadHelperCallback> _callback;
    std::atomic<int> _instantRequests{0};
    std::atomic<int> _delayedRequests{0};
};

}  // namespace Native
