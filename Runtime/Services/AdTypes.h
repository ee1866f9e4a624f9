#pragma once
// The library's advertisement formats and outcomes (32-bit), shared by the advertising layer
// and the analytics texts of its event.

#include <cstdint>

namespace Ovra {

enum class AdFormat : std::int32_t {
    Banner = 0,
    Rectangle = 1,
    AppOpen = 2,
    Interstitial = 3,
    RewardedInterstitial = 4,
    Rewarded = 5,
    Null = 6,
};

enum class AdResult : std::int32_t {
    Failed = 0,
    Canceled = 1,
    Completed = 2,
    NotInitialized = 3,
    NotConfigured = 4,
    Capped = 5,
    NoInternet = 6,
    NotLoaded = 7,
};

}  // namespace Ovra
