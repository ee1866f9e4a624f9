#include "Runtime/Ads/Networks/FacebookAds.h"

#include "Runtime/Ads/NullAd.h"
#include "Runtime/Core/Utils.h"

namespace Ovra::Internal {

FacebookAds::FacebookAds(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger,
                         std::function<void()> destroyer)
    : _bridge(std::move(bridge)), _logger(std::move(logger)), _destroyer(std::move(destroyer)) {
    _network = kNetwork;
    _displayer = MediationManager::Instance().AdDisplayer();
    _ads = std::make_shared<AdTable>(_bridge, _logger, _displayer,
                                     AdTable::Tags{kTag, _network, kCreateBannerAd, kGetBannerAdSize, kDestroyAd});
}

Engine::Task<bool> FacebookAds::Initialize() {
    return ReplyIsTrue(_bridge->CallAsync(kInitialize, ""));
}

std::string FacebookAds::GetTestDeviceHash() { return _bridge->Call(kGetTestDeviceHash, ""); }

void FacebookAds::AddTestDevice(const std::string& hash) { _bridge->Call(kAddTestDevice, hash); }

void FacebookAds::ClearTestDevices() { _bridge->Call(kClearTestDevices, ""); }

std::shared_ptr<IBannerAd> FacebookAds::CreateBannerAd(const std::string& adId, FacebookBannerAdSize adSize) {
    return _ads->CreateBannerAd(adId, static_cast<std::int32_t>(adSize), SizeName(adSize), "FacebookBannerAd");
}

std::shared_ptr<IFullScreenAd> FacebookAds::CreateInterstitialAd(const std::string& adId) {
    return _ads->CreateFullScreenAd(adId, AdKind::Interstitial, kCreateInterstitialAd, "FacebookInterstitialAd",
                                    ResultParsers::AlwaysCompleted);
}

std::shared_ptr<IFullScreenAd> FacebookAds::CreateRewardedAd(const std::string& adId) {
    return _ads->CreateFullScreenAd(adId, AdKind::Rewarded, kCreateRewardedAd, "FacebookRewardedAd",
                                    ResultParsers::RewardEarned);
}

void FacebookAds::Destroy() {
    auto self = weak_from_this().lock();
    _ads->DestroyAll();
    RunOnce(_destroyer);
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
