#pragma once
// The one pending load of a native ad, bounded in time. The native side answers every load
// message with a loaded or failed-to-load notice, but a notice can be lost; a load that hears
// nothing within its time-out (unscaled seconds) therefore ends as failed, so the layers above
// count it as a failed load and try again instead of sharing a load that never ends.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Engine/Task.h"
#include "Runtime/Core/AsyncHelper.h"

namespace Ovra::Internal {

// What a load that timed out reports in its load result.
inline constexpr std::int32_t kLoadTimedOutErrorCode = -2;
inline constexpr const char* kLoadTimedOutErrorMessage = "Load timed out";

class NativeAdLoader {
public:
    static constexpr double kDefaultTimeOut = 30.0;

    NativeAdLoader() = default;
    NativeAdLoader(const NativeAdLoader&) = delete;
    NativeAdLoader& operator=(const NativeAdLoader&) = delete;

    bool IsProcessing() const { return _helper.IsProcessing(); }
    // Starts a load (runs `send`) unless one is pending; either way answers the pending load's
    // task. When the load started here times out, it ends as false and then `onTimedOut` runs.
    Engine::Task<bool> Process(const std::function<void()>& send, std::function<void()> onTimedOut);
    // Ends the pending load; nothing pending: ignored.
    void Resolve(bool loaded) { _helper.Resolve(loaded); }

    // Applies to loads started from now on; zero or less: no bound.
    double TimeOut() const { return _timeOut; }
    void SetTimeOut(double seconds) { _timeOut = seconds; }
    // "... timed out after 30 s", for the log line of a timed-out load.
    std::string TimedOutText() const;

private:
    AsyncHelper<bool> _helper;
    double _timeOut = kDefaultTimeOut;
    // Tells a time-out which load it was started for.
    std::uint64_t _serial = 0;
    std::shared_ptr<const int> _life = std::make_shared<const int>(0);
};

}  // namespace Ovra::Internal
