/*
 * Declares the Facebook ad interface with two implementations: one that talks to the native side
 * through a bridge, and one that works without it. The native class keeps its state in an
 * AdTablePlugin, so ad requests, the time-out and the teardown all end up in the same table.
 * Callers hold the interface and need not know which of the two they have.
 */
#pragma once
// The Facebook Audience Network plug-in: banners of four sizes, interstitials and rewarded
// ads, one object per ad id, as AdMob does it.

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

class IFacebookAds : public IPlugin {
public:
    // Gives true only when the native side replies "true"; the reply comes later, so the task has
    // to be awaited.
    virtual Engine::Task<bool> Initialize() = 0;
    virtual std::string GetTestDeviceHash() = 0;
    virtual void AddTestDevice(const std::string& hash) = 0;
    virtual void ClearTestDevices() = 0;
    // Asking again with the same id and size returns the same object. Null means that the native
    // side refused, or that the id is taken by another size or kind.
    virtual std::shared_ptr<IBannerAd> CreateBannerAd(const std::string& adId, FacebookBannerAdSize adSize) = 0;
    // Null for an id that is already held as a banner or a rewarded ad.
    virtual std::shared_ptr<IFullScreenAd> CreateInterstitialAd(const std::string& adId) = 0;
    virtual std::shared_ptr<IFullScreenAd> CreateRewardedAd(const std::string& adId) = 0;    // Bounds the loads of the ads it hands out from now on (seconds; see NativeAdLoader).
    virtual void SetLoadTimeOut(double seconds) = 0;
};

namespace Internal {

// Has to be owned by a shared_ptr: Destroy takes a reference to itself so that the destroyer
// cannot end the object in the middle of the call.
class FacebookAds final : public IFacebookAds, public std::enable_shared_from_this<FacebookAds> {
public:
    // Serves both as the key of the plug-in's row in the manager's table and as the start of the
    // table's log lines.
    static constexpr const char* kTag = "FacebookAds";
    static constexpr const char* kPrefix = "FacebookAdsBridge";
    // These strings are the message names the bridge is called with, so a change here needs the
    // same change on the native side.
    static constexpr const char* kInitialize = "FacebookAdsBridgeInitialize";
    static constexpr const char* kGetTestDeviceHash = "FacebookAdsBridgeGetTestDeviceHash";
    static constexpr const char* kAddTestDevice = "FacebookAdsBridgeAddTestDevice";
    static constexpr const char* kClearTestDevices = "FacebookAdsBridgeClearTestDevices";
    static constexpr const char* kCreateBannerAd = "FacebookAdsBridgeCreateBannerAd";
    static constexpr const char* kGetBannerAdSize = "FacebookAdsBridgeGetBannerAdSize";
    static constexpr const char* kCreateInterstitialAd = "FacebookAdsBridgeCreateInterstitialAd";
    static constexpr const char* kCreateRewardedAd = "FacebookAdsBridgeCreateRewardedAd";
    static constexpr const char* kDestroyAd = "FacebookAdsBridgeDestroyAd";
    // Goes into the load results to tell which network they came from.
    static constexpr const char* kNetwork = "facebook_ads";

    FacebookAds(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger,
                std::function<void()> destroyer);

    Engine::Task<bool> Initialize() override;
    std::string GetTestDeviceHash() override;
    void AddTestDevice(const std::string& hash) override;
    void ClearTestDevices() override;
    std::shared_ptr<IBannerAd> CreateBannerAd(const std::string& adId, FacebookBannerAdSize adSize) override;
    std::shared_ptr<IFullScreenAd> CreateInterstitialAd(const std::string& adId) override;
    std::shared_ptr<IFullScreenAd> CreateRewardedAd(const std::string& adId) override;
    // Destroys the held ads first and runs the destroyer last; a second call does not run the
    // destroyer again.
    void Destroy() override;
    // Ads already handed out keep the time-out they were created with.
    void SetLoadTimeOut(double seconds) override { _plugin.ads->SetLoadTimeOut(seconds); }

    // The reference is valid only as long as this plug-in holds its table.
    const AdTable& Ads() const { return *_plugin.ads; }

private:
    AdTablePlugin _plugin;
};

// Keeps no table: the same id gives a new placeholder each time, and Destroy has nothing to end.
class FacebookAdsImplEditor final : public IFacebookAds {
public:
    FacebookAdsImplEditor() = default;
    // The task is already finished with true, so start-up code runs on as if the network were
    // there.
    Engine::Task<bool> Initialize() override { return Engine::FromResult(true); }
    std::string GetTestDeviceHash() override { return ""; }
    void AddTestDevice(const std::string&) override {}
    void ClearTestDevices() override {}
    std::shared_ptr<IBannerAd> CreateBannerAd(const std::string&, FacebookBannerAdSize) override;
    std::shared_ptr<IFullScreenAd> CreateInterstitialAd(const std::string&) override;
    std::shared_ptr<IFullScreenAd> CreateRewardedAd(const std::string&) override;
    void Destroy() override {}
    void SetLoadTimeOut(double) override {}
};

}  // namespace Internal
}  // namespace Ovra
