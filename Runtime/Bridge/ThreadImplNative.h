#pragma once
// The thread service's access to the user-interface thread through the native thread helper.

#include <memory>

#include "Runtime/Bridge/Thread.h"

namespace Native {
class ThreadHelperNative;
}

namespace Ovra::Internal {

class ThreadImplNative final : public IThreadImpl {
public:
    // Hands the helper a callback proxy that runs the thread service's queued work.
    explicit ThreadImplNative(std::shared_ptr<Native::ThreadHelperNative> helper);

    bool IsMainThread() override;
    bool RunOnMainThread() override;
    void RunOnMainThreadDelayed(std::int32_t key, float delay) override;

private:
    std::shared_ptr<Native::ThreadHelperNative> _helper;
};

}  // namespace Ovra::Internal
