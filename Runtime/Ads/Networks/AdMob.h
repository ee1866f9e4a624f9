#pragma once
// The AdMob plug-in: starts the network over the bridge and hands out its banner, app-open,
// interstitial, rewarded-interstitial and rewarded ads, one object per ad id.

#include <functional>
#include <memory>
#include <string>

#include "Engine/Task.h"
#include "Runtime/Ads/IAd.h"
#include "Runtime/Ads/Networks/AdNetworkCommon.h"
#include "Runtime/Bridge/Logger.h"
#include "Runtime/Bridge/MessageBridge.h"
#include "Runtime/Bridge/Plugin.h"

namespace Ovra {

class IAdMob : public IPlugin {
public:
    // Whether the native side started.
    virtual Engine::Task<bool> Initialize() = 0;
    virtual std::string GetEmulatorTestDeviceHash() = 0;
    virtual void AddTestDevice(const std::string& hash) = 0;
    virtual void OpenTestSuite() = 0;
    // None when the native side refuses, or the id is held by an ad of another kind or size.
    virtual std::shared_ptr<IBannerAd> CreateBannerAd(const std::string& adId, AdMobBannerAdSize adSize) = 0;
    virtual std::shared_ptr<IFullScreenAd> CreateAppOpenAd(const std::string& adId) = 0;
    virtual std::shared_ptr<IFullScreenAd> CreateInterstitialAd(const std::string& adId) = 0;
    virtual std::shared_ptr<IFullScreenAd> CreateRewardedInterstitialAd(const std::string& adId) = 0;
    virtual std::shared_ptr<IFullScreenAd> CreateRewardedAd(const std::string& adId) = 0;    // Bounds the loads of the ads it hands out from now on (seconds; see NativeAdLoader).
    virtual void SetLoadTimeOut(double seconds) = 0;
};

namespace Internal {

class AdMob final : public IAdMob, public std::enable_shared_from_this<AdMob> {
public:
    static constexpr const char* kTag = "AdMob";
    static constexpr const char* kPrefix = "AdMobBridge";
    static constexpr const char* kInitialize = "AdMobBridgeInitialize";
    static constexpr const char* kGetEmulatorTestDeviceHash = "AdMobBridgeGetEmulatorTestDeviceHash";
    static constexpr const char* kAddTestDevice = "AdMobBridgeAddTestDevice";
    static constexpr const char* kOpenTestSuite = "AdMobBridgeOpenTestSuite";
    static constexpr const char* kCreateBannerAd = "AdMobBridgeCreateBannerAd";
    static constexpr const char* kGetBannerAdSize = "AdMobBridgeGetBannerAdSize";
    static constexpr const char* kCreateAppOpenAd = "AdMobBridgeCreateAppOpenAd";
    static constexpr const char* kCreateInterstitialAd = "AdMobBridgeCreateInterstitialAd";
    static constexpr const char* kCreateRewardedInterstitialAd = "AdMobBridgeCreateRewardedInterstitialAd";
    static constexpr const char* kCreateRewardedAd = "AdMobBridgeCreateRewardedAd";
    static constexpr const char* kDestroyAd = "AdMobBridgeDestroyAd";
    static constexpr const char* kNetwork = "ad_mob";

    AdMob(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger, std::function<void()> destroyer);

    Engine::Task<bool> Initialize() override;
    std::string GetEmulatorTestDeviceHash() override;
    void AddTestDevice(const std::string& hash) override;
    void OpenTestSuite() override;
    std::shared_ptr<IBannerAd> CreateBannerAd(const std::string& adId, AdMobBannerAdSize adSize) override;
    std::shared_ptr<IFullScreenAd> CreateAppOpenAd(const std::string& adId) override;
    std::shared_ptr<IFullScreenAd> CreateInterstitialAd(const std::string& adId) override;
    std::shared_ptr<IFullScreenAd> CreateRewardedInterstitialAd(const std::string& adId) override;
    std::shared_ptr<IFullScreenAd> CreateRewardedAd(const std::string& adId) override;
    // Destroys every held ad, then tells the plug-in manager.
    void Destroy() override;
    void SetLoadTimeOut(double seconds) override { _plugin.ads->SetLoadTimeOut(seconds); }

    const AdTable& Ads() const { return *_plugin.ads; }

private:
    AdTablePlugin _plugin;
};

// Without a native side: placeholder ads, a new one per request.
class AdMobImplEditor final : public IAdMob {
public:
    AdMobImplEditor() = default;
    Engine::Task<bool> Initialize() override { return Engine::FromResult(true); }
    std::string GetEmulatorTestDeviceHash() override { return ""; }
    void AddTestDevice(const std::string&) override {}
    void OpenTestSuite() override {}
    std::shared_ptr<IBannerAd> CreateBannerAd(const std::string&, AdMobBannerAdSize) override;
    std::shared_ptr<IFullScreenAd> CreateAppOpenAd(const std::string&) override;
    std::shared_ptr<IFullScreenAd> CreateInterstitialAd(const std::string&) override;
    std::shared_ptr<IFullScreenAd> CreateRewardedInterstitialAd(const std::string&) override;
    std::shared_ptr<IFullScreenAd> CreateRewardedAd(const std::string&) override;
    void Destroy() override {}
    void SetLoadTimeOut(double) override {}
};

}  // namespace Internal
}  // namespace Ovra
