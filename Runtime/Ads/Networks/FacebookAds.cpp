/*
 * Offers Facebook ads by sending bridge messages for start-up and test devices and by passing ad
 * requests to the AdTable in _plugin. The table returns the ad already held for an id or creates
 * one natively, and the ads later report back to it when they are destroyed. Destroy ends those
 * ads before the destroyer runs. The editor variant answers with null ads and never touches a
 * bridge.
 */
#include "Runtime/Ads/Networks/FacebookAds.h"

#include "Runtime/Ads/NullAd.h"
#include "Runtime/Core/Utils.h"

namespace Ovra::Internal {

FacebookAds::FacebookAds(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger,
                         std::function<void()> destroyer)
    : _plugin(std::move(bridge), std::move(logger), std::move(destroyer),
              AdTable::Tags{kTag, kNetwork, kCreateBannerAd, kGetBannerAdSize, kDestroyAd}) {}

Engine::Task<bool> FacebookAds::Initialize() {
    return ReplyIsTrue(_plugin.bridge->CallAsync(kInitialize, ""));
}

std::string FacebookAds::GetTestDeviceHash() { return _plugin.bridge->Call(kGetTestDeviceHash, ""); }

void FacebookAds::AddTestDevice(const std::string& hash) { _plugin.bridge->Call(kAddTestDevice, hash); }

void FacebookAds::ClearTestDevices() { _plugin.bridge->Call(kClearTestDevices, ""); }

// RectangleHeight250 is sent as 3 and appears in the debug lines by name; an id held at another
// size gives null.
std::shared_ptr<IBannerAd> FacebookAds::CreateBannerAd(const std::string& adId, FacebookBannerAdSize adSize) {
    return _plugin.ads->CreateBannerAd(adId, static_cast<std::int32_t>(adSize), SizeName(adSize), "FacebookBannerAd");
}

std::shared_ptr<IFullScreenAd> FacebookAds::CreateInterstitialAd(const std::string& adId) {
    return _plugin.ads->CreateFullScreenAd(adId, AdKind::Interstitial, kCreateInterstitialAd, "FacebookInterstitialAd",
                                            ResultParsers::AlwaysCompleted);
}

// The kind keeps rewarded and plain ads apart under one id, since their parsers judge a close
// differently.
std::shared_ptr<IFullScreenAd> FacebookAds::CreateRewardedAd(const std::string& adId) {
    return _plugin.ads->CreateFullScreenAd(adId, AdKind::Rewarded, kCreateRewardedAd, "FacebookRewardedAd",
                                            ResultParsers::RewardEarned);
}

// The destroyer may release the last outside reference, so self holds the object until Release
// returns.
void FacebookAds::Destroy() {
    auto self = weak_from_this().lock();
    _plugin.Release();
}

std::shared_ptr<IBannerAd> FacebookAdsImplEditor::CreateBannerAd(const std::string&, FacebookBannerAdSize) {
    return std::make_shared<NullBannerAd>();
}
std::shared_ptr<IFullScreenAd> FacebookAdsImplEditor::CreateInterstitialAd(const std::string&) {
    return std::make_shared<NullFullScreenAd>();
}
std::shared_ptr<IFullScreenAd> FacebookAdsImplEditor::CreateRewardedAd(const std::string&) {
    return std::make_shared<NullFullScreenAd>();
}

}  // namespace Internal
