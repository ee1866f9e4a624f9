/*
 * Wraps a full-screen ad so that the outcome of its shows reaches the analytics manager, while
 * loads, the loaded state and observer events pass straight through to and from the inner ad.
 */
#include "Runtime/Ads/AnalyticsAd.h"

#include <stdexcept>
#include <utility>

namespace Ovra {

AnalyticsParameters AdEvent::Parameters() const {
    return AnalyticsParameters{
        {"format", AnalyticsUtils::ParseAdFormat(Format)},
        {"result", AnalyticsUtils::ParseAdResult(Result)},
    };
}

namespace Internal {

AnalyticsFullScreenAd::AnalyticsFullScreenAd(std::shared_ptr<IFullScreenAd> ad,
                                             std::shared_ptr<IAnalyticsManager> manager, AdFormat format)
    : _ad(std::move(ad)), _manager(std::move(manager)), _format(format) {
    if (!_ad || !_manager) throw std::invalid_argument("AnalyticsFullScreenAd needs an ad and an analytics manager");
    BindForwarding(_handle, *_ad, *this);
}

AnalyticsFullScreenAd::~AnalyticsFullScreenAd() = default;

Engine::Task<AdResult> AnalyticsFullScreenAd::Show() {
    // What is needed after the wait is copied into the coroutine frame, since this layer may be
    // gone when the show ends. If the inner show throws, no event is logged.
    std::shared_ptr<IFullScreenAd> inner = _ad;
    std::shared_ptr<IAnalyticsManager> manager = _manager;
    AdFormat format = _format;
    AdResult result = co_await inner->Show();
    manager->LogEvent(std::make_shared<AdEvent>(format, result));
    co_return result;
}

void AnalyticsFullScreenAd::Destroy() {
    _ad->Destroy();
    _handle.Clear();
}

}  // namespace Internal

}  // namespace Ovra
