#include "Runtime/Ads/Networks/AdMob.h"

#include "Runtime/Ads/NullAd.h"
#include "Runtime/Core/Utils.h"

namespace Ovra::Internal {

AdMob::AdMob(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger, std::function<void()> destroyer)
    : _bridge(std::move(bridge)), _logger(std::move(logger)), _destroyer(std::move(destroyer)) {
    _logger->Debug("AdMob: constructor");
    _network = kNetwork;
    _displayer = MediationManager::Instance().AdDisplayer();
    _ads = std::make_shared<AdTable>(_bridge, _logger, _displayer,
                                     AdTable::Tags{kTag, _network, kCreateBannerAd, kGetBannerAdSize, kDestroyAd});
}

Engine::Task<bool> AdMob::Initialize() {
    return ReplyIsTrue(_bridge->CallAsync(kInitialize, ""));
}

std::string AdMob::GetEmulatorTestDeviceHash() { return _bridge->Call(kGetEmulatorTestDeviceHash, ""); }

void AdMob::AddTestDevice(const std::string& hash) { _bridge->Call(kAddTestDevice, hash); }

void AdMob::OpenTestSuite() { _bridge->Call(kOpenTestSuite, ""); }

std::shared_ptr<IBannerAd> AdMob::CreateBannerAd(const std::string& adId, AdMobBannerAdSize adSize) {
    return _ads->CreateBannerAd(adId, static_cast<std::int32_t>(adSize), SizeName(adSize), "AdMobBannerAd");
}

std::shared_ptr<IFullScreenAd> AdMob::CreateAppOpenAd(const std::string& adId) {
    return _ads->CreateFullScreenAd(adId, AdKind::AppOpen, kCreateAppOpenAd, "AdMobAppOpenAd",
                                    ResultParsers::AlwaysCompleted);
}

std::shared_ptr<IFullScreenAd> AdMob::CreateInterstitialAd(const std::string& adId) {
    return _ads->CreateFullScreenAd(adId, AdKind::Interstitial, kCreateInterstitialAd, "AdMobInterstitialAd",
                                    ResultParsers::AlwaysCompleted);
}

std::shared_ptr<IFullScreenAd> AdMob::CreateRewardedInterstitialAd(const std::string& adId) {
    return _ads->CreateFullScreenAd(adId, AdKind::RewardedInterstitial, kCreateRewardedInterstitialAd,
                                    "AdMobRewardedInterstitialAd", ResultParsers::RewardEarned);
}

std::shared_ptr<IFullScreenAd> AdMob::CreateRewardedAd(const std::string& adId) {
    return _ads->CreateFullScreenAd(adId, AdKind::Rewarded, kCreateRewardedAd, "AdMobRewardedAd",
                                    ResultParsers::RewardEarned);
}

void AdMob::Destroy() {
    // The destroyer may drop the manager's reference to this plug-in.
    auto self = weak_from_this().lock();
    _ads->DestroyAll();
    RunOnce(_destroyer);
}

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
