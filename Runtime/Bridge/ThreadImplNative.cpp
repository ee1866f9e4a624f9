/*
 * Passes the thread service's requests on to the native helper and leads the helper's callbacks
 * back to Thread, where the actions are stored. Only a key and a delay cross over, not the action
 * itself.
 */
#include "Runtime/Bridge/ThreadImplNative.h"

#include "Native/Platform/ThreadHelperNative.h"

namespace Ovra::Internal {

namespace {

class ThreadCallbackProxy final : public Native::IThreadHelperCallback {
public:
    void RunOnMainThreadCallback() override { Thread::OnRunOnMainThreadCallback(); }
    void RunOnMainThreadDelayedCallback(std::int32_t key) override { Thread::OnRunOnMainThreadDelayedCallback(key); }
};

}  // namespace

ThreadImplNative::ThreadImplNative(std::shared_ptr<Native::ThreadHelperNative> helper) : _helper(std::move(helper)) {
    // The helper must not be null. Registering the proxy here gives callbacks a target before this
    // object can forward a request.
    _helper->Initialize(std::make_shared<ThreadCallbackProxy>());
}

bool ThreadImplNative::IsMainThread() { return _helper->IsMainThread(); }

bool ThreadImplNative::RunOnMainThread() { return _helper->RunOnMainThread(); }

void ThreadImplNative::RunOnMainThreadDelayed(std::int32_t key, float delay) {
    _helper->RunOnMainThreadDelayed(key, delay);
}

}  // namespace Ovra::Internal
