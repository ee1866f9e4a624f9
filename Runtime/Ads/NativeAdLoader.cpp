#include "Runtime/Ads/NativeAdLoader.h"

#include <sstream>

#include "Engine/Host.h"

namespace Ovra::Internal {

Engine::Task<bool> NativeAdLoader::Process(const std::function<void()>& send, std::function<void()> onTimedOut) {
    if (_helper.IsProcessing()) return _helper.Process({}, {});
    std::uint64_t serial = ++_serial;
    auto task = _helper.Process(send, {});
    // Sending may have ended the load already (a message that failed to leave).
    if (!_helper.IsProcessing() || _timeOut <= 0 || !Engine::Host::HasCurrent()) return task;
    std::weak_ptr<const int> alive = _life;
    Engine::CurrentLoop().Delay(_timeOut).OnDone([this, alive, serial, onTimedOut = std::move(onTimedOut)] {
        if (alive.expired() || serial != _serial || !_helper.IsProcessing()) return;
        _helper.Resolve(false);
        // The answer's continuations may have let go of the ad.
        if (!alive.expired() && onTimedOut) onTimedOut();
    });
    return task;
}

std::string NativeAdLoader::TimedOutText() const {
    std::ostringstream text;
    text << "no loaded or failed-to-load notice within " << _timeOut << " s; the load ends as failed";
    return text.str();
}

}  // namespace Ovra::Internal
