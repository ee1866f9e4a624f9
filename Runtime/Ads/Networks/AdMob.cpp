/*
 * Sends AdMob requests over the message bridge as named messages and leaves the bookkeeping of ads
 * to an AdTable inside _plugin. Each create method only picks the kind, the create tag, the object
 * prefix and the parser that turns a close into a result; the table then decides between the held
 * ad, a new one and null. Destroy hands over to the plug-in's Release, which ends the held ads
 * before the destroyer runs. The editor variant sends nothing and keeps nothing.
 */
#include "Runtime/Ads/Networks/AdMob.h"

#include "Runtime/Ads/NullAd.h"
#include "Runtime/Core/Utils.h"

namespace Ovra::Internal {

AdMob::AdMob(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger, std::function<void()> destroyer)
    : _plugin(std::move(bridge), std::move(logger), std::move(destroyer),
              AdTable::Tags{kTag, kNetwork, kCreateBannerAd, kGetBannerAdSize, kDestroyAd}) {
    // Logs through the member because the logger parameter was moved from above and is null by
    // now.
    _plugin.logger->Debug("AdMob: constructor");
}

Engine::Task<bool> AdMob::Initialize() {
    return ReplyIsTrue(_plugin.bridge->CallAsync(kInitialize, ""));
}

std::string AdMob::GetEmulatorTestDeviceHash() { return _plugin.bridge->Call(kGetEmulatorTestDeviceHash, ""); }

void AdMob::AddTestDevice(const std::string& hash) { _plugin.bridge->Call(kAddTestDevice, hash); }

void AdMob::OpenTestSuite() { _plugin.bridge->Call(kOpenTestSuite, ""); }

// The size travels as its number, which the table compares on a repeated request and puts in the
// create message: MediumRectangle goes as 3. The name only serves the debug lines.
std::shared_ptr<IBannerAd> AdMob::CreateBannerAd(const std::string& adId, AdMobBannerAdSize adSize) {
    return _plugin.ads->CreateBannerAd(adId, static_cast<std::int32_t>(adSize), SizeName(adSize), "AdMobBannerAd");
}

std::shared_ptr<IFullScreenAd> AdMob::CreateAppOpenAd(const std::string& adId) {
    return _plugin.ads->CreateFullScreenAd(adId, AdKind::AppOpen, kCreateAppOpenAd, "AdMobAppOpenAd",
                                            ResultParsers::AlwaysCompleted);
}

std::shared_ptr<IFullScreenAd> AdMob::CreateInterstitialAd(const std::string& adId) {
    return _plugin.ads->CreateFullScreenAd(adId, AdKind::Interstitial, kCreateInterstitialAd, "AdMobInterstitialAd",
                                            ResultParsers::AlwaysCompleted);
}

// Has its own kind although it looks like an interstitial: an id already held as Interstitial
// gives null here, because that ad was built with the AlwaysCompleted parser.
std::shared_ptr<IFullScreenAd> AdMob::CreateRewardedInterstitialAd(const std::string& adId) {
    return _plugin.ads->CreateFullScreenAd(adId, AdKind::RewardedInterstitial, kCreateRewardedInterstitialAd,
                                            "AdMobRewardedInterstitialAd", ResultParsers::RewardEarned);
}

std::shared_ptr<IFullScreenAd> AdMob::CreateRewardedAd(const std::string& adId) {
    return _plugin.ads->CreateFullScreenAd(adId, AdKind::Rewarded, kCreateRewardedAd, "AdMobRewardedAd",
                                            ResultParsers::RewardEarned);
}

// After the ads are gone the destroyer runs last, and self keeps this object alive until Release
// has returned.
void AdMob::Destroy() {
    // The destroyer may drop the manager's reference to this plug-in.
    auto self = weak_from_this().lock();
    _plugin.Release();
}

// No id is remembered, so asking twice for one id gives two objects, and a clash of kind or size
// goes unnoticed here.
std::shared_ptr<IBannerAd> AdMobImplEditor::CreateBannerAd(const std::string&, AdMobBannerAdSize) {
    return std::make_shared<NullBannerAd>();
}
std::shared_ptr<IFullScreenAd> AdMobImplEditor::CreateAppOpenAd(const std::string&) {
    return std::make_shared<NullFullScreenAd>();
}
std::shared_ptr<IFullScreenAd> AdMobImplEditor::CreateInterstitialAd(const std::string&) {
    return std::make_shared<NullFullScreenAd>();
}
std::shared_ptr<IFullScreenAd> AdMobImplEditor::CreateRewardedInterstitialAd(const std::string&) {
    return std::make_shared<NullFullScreenAd>();
}
std::shared_ptr<IFullScreenAd> AdMobImplEditor::CreateRewardedAd(const std::string&) {
    return std::make_shared<NullFullScreenAd>();
}

}  // namespace Internal
