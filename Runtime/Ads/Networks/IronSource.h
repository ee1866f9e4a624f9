#pragma once
// The ironSource plug-in: one banner, one interstitial and one rewarded ad, whatever ad id is
// asked for. The full-screen ads are driven by network-wide messages without ad ids; their
// notices arrive on eleven fixed tags and go to the one object of the kind.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Engine/Task.h"
#include "Runtime/Ads/IAd.h"
#include "Runtime/Ads/NativeAdLoader.h"
#include "Runtime/Ads/Networks/AdNetworkCommon.h"
#include "Runtime/Bridge/Logger.h"
#include "Runtime/Bridge/MessageBridge.h"
#include "Runtime/Bridge/Plugin.h"
#include "Runtime/Core/AsyncHelper.h"

namespace Ovra {

class IIronSource : public IPlugin {
public:
    virtual Engine::Task<bool> Initialize(const std::string& appKey) = 0;
    // None when the native side refuses, or a banner of another size exists.
    virtual std::shared_ptr<IBannerAd> CreateBannerAd(const std::string& adId, IronSourceBannerAdSize adSize) = 0;
    virtual std::shared_ptr<IFullScreenAd> CreateInterstitialAd(const std::string& adId) = 0;
    virtual std::shared_ptr<IFullScreenAd> CreateRewardedAd(const std::string& adId) = 0;    // Bounds the loads of the ads it hands out from now on (seconds; see NativeAdLoader).
    virtual void SetLoadTimeOut(double seconds) = 0;
};

namespace Internal {

class IronSource;

class IronSourceInterstitialAd final : public ObserverManager<AdObserver>, public virtual IFullScreenAd {
public:
    IronSourceInterstitialAd(std::shared_ptr<AdDisplayer> displayer, std::weak_ptr<IronSource> plugin,
                             std::string network, std::string adId);

    Engine::Task<AdResult> Show() override;
    void Destroy() override;
    bool IsLoaded() const override;
    // At most one load pending; false when no notice comes within the load time-out.
    Engine::Task<bool> Load() override;
    double LoadTimeOut() const { return _loader.TimeOut(); }
    void SetLoadTimeOut(double seconds) { _loader.SetTimeOut(seconds); }

    void OnLoaded();
    void OnFailedToLoad(std::int32_t code, const std::string& message);
    void OnFailedToShow();
    void OnOpened();
    void OnClicked();
    void OnClosed();

    const std::string& AdId() const { return _adId; }

private:
    std::shared_ptr<AdDisplayer> _displayer;
    std::weak_ptr<IronSource> _plugin;
    std::string _network;
    std::string _adId;
    NativeAdLoader _loader;
    AdDisplayer::OwnerId _owner;
    bool _destroyed = false;
};

class IronSourceRewardedAd final : public ObserverManager<AdObserver>, public virtual IFullScreenAd {
public:
    IronSourceRewardedAd(std::shared_ptr<AdDisplayer> displayer, std::weak_ptr<IronSource> plugin,
                         std::string network, std::string adId);

    Engine::Task<AdResult> Show() override;
    void Destroy() override;
    bool IsLoaded() const override;
    // No load message exists: answers at once whether a rewarded ad is ready.
    Engine::Task<bool> Load() override;

    void OnLoaded();
    void OnFailedToShow();
    void OnOpened();
    void OnClicked();
    // Completed only when the network said the reward was earned.
    void OnClosed(bool rewarded);

    const std::string& AdId() const { return _adId; }

private:
    std::shared_ptr<AdDisplayer> _displayer;
    std::weak_ptr<IronSource> _plugin;
    std::string _network;
    std::string _adId;
    AdDisplayer::OwnerId _owner;
    bool _destroyed = false;
};

class IronSource final : public IIronSource, public std::enable_shared_from_this<IronSource> {
public:
    static constexpr const char* kTag = "IronSource";
    static constexpr const char* kPrefix = "IronSourceBridge";
    static constexpr const char* kInitialize = "IronSourceBridgeInitialize";
    static constexpr const char* kCreateBannerAd = "IronSourceBridgeCreateBannerAd";
    static constexpr const char* kGetBannerAdSize = "IronSourceBridgeGetBannerAdSize";
    static constexpr const char* kDestroyAd = "IronSourceBridgeDestroyAd";
    static constexpr const char* kHasInterstitialAd = "IronSourceBridgeHasInterstitialAd";
    static constexpr const char* kLoadInterstitialAd = "IronSourceBridgeLoadInterstitialAd";
    static constexpr const char* kShowInterstitialAd = "IronSourceBridgeShowInterstitialAd";
    static constexpr const char* kHasRewardedAd = "IronSourceBridgeHasRewardedAd";
    static constexpr const char* kShowRewardedAd = "IronSourceBridgeShowRewardedAd";
    static constexpr const char* kOnInterstitialAdLoaded = "IronSourceBridgeOnInterstitialAdLoaded";
    static constexpr const char* kOnInterstitialAdFailedToLoad = "IronSourceBridgeOnInterstitialAdFailedToLoad";
    static constexpr const char* kOnInterstitialAdFailedToShow = "IronSourceBridgeOnInterstitialAdFailedToShow";
    static constexpr const char* kOnInterstitialAdOpened = "IronSourceBridgeOnInterstitialAdOpened";
    static constexpr const char* kOnInterstitialAdClicked = "IronSourceBridgeOnInterstitialAdClicked";
    static constexpr const char* kOnInterstitialAdClosed = "IronSourceBridgeOnInterstitialAdClosed";
    static constexpr const char* kOnRewardedAdLoaded = "IronSourceBridgeOnRewardedAdLoaded";
    static constexpr const char* kOnRewardedAdFailedToShow = "IronSourceBridgeOnRewardedAdFailedToShow";
    static constexpr const char* kOnRewardedAdOpened = "IronSourceBridgeOnRewardedAdOpened";
    static constexpr const char* kOnRewardedAdClicked = "IronSourceBridgeOnRewardedAdClicked";
    static constexpr const char* kOnRewardedAdClosed = "IronSourceBridgeOnRewardedAdClosed";
    static constexpr const char* kNetwork = "iron_source";
    // The eleven notice tags, in the order they are registered.
    static const std::array<const char*, 11>& CallbackTags();

    // Registers the eleven notice handlers; throws the bridge's error when one is taken.
    IronSource(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger, std::function<void()> destroyer);
    ~IronSource() override;

    Engine::Task<bool> Initialize(const std::string& appKey) override;
    std::shared_ptr<IBannerAd> CreateBannerAd(const std::string& adId, IronSourceBannerAdSize adSize) override;
    std::shared_ptr<IFullScreenAd> CreateInterstitialAd(const std::string& adId) override;
    std::shared_ptr<IFullScreenAd> CreateRewardedAd(const std::string& adId) override;
    // Gives the eleven tags back, destroys the banner and both full-screen ads, then tells the
    // plug-in manager.
    void Destroy() override;
    void SetLoadTimeOut(double seconds) override { _loadTimeOut = seconds; }

    bool HasBanner() const { return _bannerAd != nullptr; }
    bool HasInterstitial() const { return _interstitialAd != nullptr; }
    bool HasRewarded() const { return _rewardedAd != nullptr; }

private:
    friend class IronSourceInterstitialAd;
    friend class IronSourceRewardedAd;

    bool DestroyBannerAd(const std::string& adId);
    bool DestroyInterstitialAd(const std::string& adId);
    bool DestroyRewardedAd(const std::string& adId);
    bool HasInterstitialAd();
    void LoadInterstitialAd();
    void ShowInterstitialAd(const std::string& adId);
    bool HasRewardedAd();
    void ShowRewardedAd(const std::string& adId);

    void OnInterstitialAdLoaded(const std::string& message);
    void OnInterstitialAdFailedToLoad(const std::string& message);
    void OnInterstitialAdFailedToShow(const std::string& message);
    void OnInterstitialAdOpened(const std::string& message);
    void OnInterstitialAdClicked(const std::string& message);
    void OnInterstitialAdClosed(const std::string& message);
    void OnRewardedAdLoaded(const std::string& message);
    void OnRewardedAdFailedToShow(const std::string& message);
    void OnRewardedAdOpened(const std::string& message);
    void OnRewardedAdClicked(const std::string& message);
    void OnRewardedAdClosed(const std::string& message);
    void DeregisterHandlers() noexcept;

    std::shared_ptr<IMessageBridge> _bridge;
    std::shared_ptr<ILogger> _logger;
    std::function<void()> _destroyer;
    std::string _network;
    std::shared_ptr<IBannerAd> _bannerAd;
    std::int32_t _bannerSize = 0;
    std::shared_ptr<IronSourceInterstitialAd> _interstitialAd;
    std::shared_ptr<IFullScreenAd> _sharedInterstitialAd;
    std::shared_ptr<IronSourceRewardedAd> _rewardedAd;
    std::shared_ptr<IFullScreenAd> _sharedRewardedAd;
    std::shared_ptr<AdDisplayer> _displayer;
    // A banner whose destroy was refused natively; asked again before the next banner.
    std::optional<std::string> _undestroyedBanner;
    double _loadTimeOut = NativeAdLoader::kDefaultTimeOut;
    bool _handlersRegistered = false;
    std::shared_ptr<const int> _life = std::make_shared<const int>(0);
};

class IronSourceImplEditor final : public IIronSource {
public:
    IronSourceImplEditor() = default;
    Engine::Task<bool> Initialize(const std::string&) override { return Engine::FromResult(true); }
    std::shared_ptr<IBannerAd> CreateBannerAd(const std::string&, IronSourceBannerAdSize) override;
    std::shared_ptr<IFullScreenAd> CreateInterstitialAd(const std::string&) override;
    std::shared_ptr<IFullScreenAd> CreateRewardedAd(const std::string&) override;
    void Destroy() override {}
    void SetLoadTimeOut(double) override {}
};

}  // namespace Internal
}  // namespace Ovra
