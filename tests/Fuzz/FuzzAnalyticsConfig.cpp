// The analytics configuration as the analytics service reads it: the service is made over the
// bytes, then sends the library's ad event of every format and result through its rules.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Runtime/Ads/AnalyticsAd.h"
#include "Runtime/Services/AnalyticsManager.h"
#include "Runtime/Services/LogManager.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TolvarFuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Ovra::AdFormat;
    using Ovra::AdResult;
    auto backEnd = std::make_shared<Ovra::NullAnalyticsManager>(std::make_shared<Ovra::NullLogManager>());
    Ovra::DefaultAnalyticsManager analytics(backEnd, TolvarFuzz::Text(data, size));
    for (auto format : {AdFormat::Banner, AdFormat::Rectangle, AdFormat::AppOpen, AdFormat::Interstitial,
                        AdFormat::RewardedInterstitial, AdFormat::Rewarded, AdFormat::Null}) {
        for (auto result : {AdResult::Failed, AdResult::Canceled, AdResult::Completed, AdResult::NotInitialized,
                            AdResult::NotConfigured, AdResult::Capped, AdResult::NoInternet, AdResult::NotLoaded})
            analytics.LogEvent(Ovra::AnalyticsEventPtr(std::make_shared<Ovra::AdEvent>(format, result)));
    }
    analytics.LogEvent("level_start");
    return 0;
}
