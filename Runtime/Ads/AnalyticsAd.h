#pragma once
// The outermost layer of a full-screen stack: reports every show (also refused ones) as the
// library's ad event "ovra_ad" with the format and the result.

#include <memory>
#include <string>

#include "Runtime/Ads/IAd.h"
#include "Runtime/Services/AnalyticsEvent.h"
#include "Runtime/Services/AnalyticsManager.h"

namespace Ovra {

class AdEvent final : public IAnalyticsEvent {
public:
    static constexpr const char* Name = "ovra_ad";

    AdEvent() = default;
    AdEvent(AdFormat format, AdResult result) : Format(format), Result(result) {}

    std::string EventName() const override { return Name; }
    // "format" and "result" as texts, made afresh on every read.
    AnalyticsParameters Parameters() const override;

    AdFormat Format = AdFormat::Null;
    AdResult Result = AdResult::Failed;
};

namespace Internal {

class AnalyticsFullScreenAd final : public ObserverManager<AdObserver>, public virtual IFullScreenAd {
public:
    AnalyticsFullScreenAd(std::shared_ptr<IFullScreenAd> ad, std::shared_ptr<IAnalyticsManager> manager,
                          AdFormat format);
    ~AnalyticsFullScreenAd() override;

    // One event per show that completes, after it has.
    Engine::Task<AdResult> Show() override;
    void Destroy() override;
    bool IsLoaded() const override { return _ad->IsLoaded(); }
    Engine::Task<bool> Load() override { return _ad->Load(); }

    AdFormat Format() const { return _format; }
    const std::shared_ptr<IFullScreenAd>& Inner() const { return _ad; }

private:
    std::shared_ptr<IFullScreenAd> _ad;
    std::shared_ptr<IAnalyticsManager> _manager;
    AdFormat _format;
    ObserverHandle _handle;
};

}  // namespace Internal

}  // namespace Ovra
