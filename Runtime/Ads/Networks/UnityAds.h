#pragma once
// The Unity Ads plug-in: banners by ad id as AdMob does it; interstitials and rewarded ads
// without create messages, driven by the same per-id has, load and show messages, whose
// notices arrive on four network-wide tags that carry the ad id.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "Engine/Task.h"
#include "Runtime/Ads/IAd.h"
#include "Runtime/Ads/Networks/AdNetworkCommon.h"
#include "Runtime/Bridge/Logger.h"
#include "Runtime/Bridge/MessageBridge.h"
#include "Runtime/Bridge/Plugin.h"
#include "Runtime/Core/Json.h"

namespace Ovra {

class IUnityAds : public IPlugin {
public:
    virtual Engine::Task<bool> Initialize(const std::string& gameId, bool testModeEnabled) = 0;
    virtual void SetDebugModeEnabled(bool enabled) = 0;
    virtual std::shared_ptr<IBannerAd> CreateBannerAd(const std::string& adId, UnityBannerAdSize adSize) = 0;
    virtual std::shared_ptr<IFullScreenAd> CreateInterstitialAd(const std::string& adId) = 0;
    virtual std::shared_ptr<IFullScreenAd> CreateRewardedAd(const std::string& adId) = 0;
    // Bounds the loads of the banners it hands out from now on (seconds; see NativeAdLoader).
    // Its full-screen loads answer at once and need no bound.
    virtual void SetLoadTimeOut(double seconds) = 0;
};

namespace Internal {

class UnityAds;

// What the two Unity full-screen kinds share; they differ only in how a close ends a show.
class UnityFullScreenAd : public ObserverManager<AdObserver>, public virtual IFullScreenAd {
public:
    UnityFullScreenAd(std::shared_ptr<AdDisplayer> displayer, std::weak_ptr<UnityAds> plugin, std::string adId,
                      AdKind kind);

    Engine::Task<AdResult> Show() override;
    void Destroy() override;
    bool IsLoaded() const override;
    // Starts a native load without waiting; answers at once whether the ad is ready now.
    Engine::Task<bool> Load() override;

    void OnLoaded();
    void OnFailedToShow();
    virtual void OnClosed(bool rewarded) = 0;

    const std::string& AdId() const { return _adId; }
    AdKind Kind() const { return _kind; }
    AdDisplayer::OwnerId Owner() const { return _owner; }

protected:
    std::shared_ptr<AdDisplayer> _displayer;
    std::weak_ptr<UnityAds> _plugin;
    std::string _adId;
    AdKind _kind;
    AdDisplayer::OwnerId _owner;
    bool _destroyed = false;
};

class UnityInterstitialAd final : public UnityFullScreenAd {
public:
    UnityInterstitialAd(std::shared_ptr<AdDisplayer> displayer, std::weak_ptr<UnityAds> plugin, std::string adId)
        : UnityFullScreenAd(std::move(displayer), std::move(plugin), std::move(adId), AdKind::Interstitial) {}
    // Any close completes the show; an interstitial earns no reward.
    void OnClosed(bool rewarded) override;
};

class UnityRewardedAd final : public UnityFullScreenAd {
public:
    UnityRewardedAd(std::shared_ptr<AdDisplayer> displayer, std::weak_ptr<UnityAds> plugin, std::string adId)
        : UnityFullScreenAd(std::move(displayer), std::move(plugin), std::move(adId), AdKind::Rewarded) {}
    // Completed only when the network said the reward was earned.
    void OnClosed(bool rewarded) override;
};

class UnityAds final : public IUnityAds, public std::enable_shared_from_this<UnityAds> {
public:
    static constexpr const char* kTag = "UnityAds";
    static constexpr const char* kPrefix = "UnityAdsBridge";
    static constexpr const char* kInitialize = "UnityAdsBridgeInitialize";
    static constexpr const char* kSetDebugModeEnabled = "UnityAdsBridgeSetDebugModeEnabled";
    static constexpr const char* kCreateBannerAd = "UnityAdsBridgeCreateBannerAd";
    static constexpr const char* kGetBannerAdSize = "UnityAdsBridgeGetBannerAdSize";
    static constexpr const char* kDestroyAd = "UnityAdsBridgeDestroyAd";
    static constexpr const char* kHasRewardedAd = "UnityAdsBridgeHasRewardedAd";
    static constexpr const char* kLoadRewardedAd = "UnityAdsBridgeLoadRewardedAd";
    static constexpr const char* kShowRewardedAd = "UnityAdsBridgeShowRewardedAd";
    static constexpr const char* kOnLoaded = "UnityAdsBridgeOnLoaded";
    static constexpr const char* kOnFailedToShow = "UnityAdsBridgeOnFailedToShow";
    // The placement's video started; the payload is its ad id.
    static constexpr const char* kOnStarted = "UnityAdsBridgeOnStarted";
    static constexpr const char* kOnClosed = "UnityAdsBridgeOnClosed";
    static constexpr const char* kNetwork = "unity_ads";

    struct InitializeRequest {
        std::string gameId;
        bool testModeEnabled = false;
        OVRA_JSON_FIELDS(InitializeRequest, gameId, testModeEnabled)
    };
    struct OnFailedToShowResponse {
        std::string ad_id;
        std::string message;
        OVRA_JSON_FIELDS(OnFailedToShowResponse, ad_id, message)
    };
    struct OnClosedResponse {
        std::string ad_id;
        bool rewarded = false;
        OVRA_JSON_FIELDS(OnClosedResponse, ad_id, rewarded)
    };

    // Registers the four notice handlers; throws the bridge's error when one is taken.
    UnityAds(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger, std::function<void()> destroyer);
    ~UnityAds() override;

    Engine::Task<bool> Initialize(const std::string& gameId, bool testModeEnabled) override;
    void SetDebugModeEnabled(bool enabled) override;
    std::shared_ptr<IBannerAd> CreateBannerAd(const std::string& adId, UnityBannerAdSize adSize) override;
    // One object per id and kind: an interstitial and a rewarded ad of one id are two objects.
    std::shared_ptr<IFullScreenAd> CreateInterstitialAd(const std::string& adId) override;
    std::shared_ptr<IFullScreenAd> CreateRewardedAd(const std::string& adId) override;
    // Gives the four tags back, destroys every banner and full-screen ad, then tells the
    // plug-in manager.
    void Destroy() override;
    void SetLoadTimeOut(double seconds) override { _ads->SetLoadTimeOut(seconds); }

    // A show of this plug-in's is in progress.
    bool IsDisplaying() const { return _displaying; }
    const AdTable& Ads() const { return *_ads; }
    std::size_t FullScreenAdCount() const { return _fullScreenAds.size(); }

private:
    friend class UnityFullScreenAd;
    using FullScreenKey = std::pair<std::string, AdKind>;
    struct FullScreenEntry {
        std::shared_ptr<IFullScreenAd> wrapper;
        std::shared_ptr<UnityFullScreenAd> ad;
    };

    std::shared_ptr<IFullScreenAd> CreateFullScreenAd(const std::string& adId, AdKind kind);
    bool DestroyFullScreenAd(const std::string& adId, AdKind kind);
    bool HasRewardedAd(const std::string& adId);
    Engine::Task<bool> LoadRewardedAd(const std::string& adId);
    void ShowRewardedAd(const UnityFullScreenAd& ad);
    void OnLoaded(const std::string& message);
    void OnFailedToShow(const std::string& message);
    void OnStarted(const std::string& message);
    void OnClosed(const std::string& message);
    // The ad whose show is in progress, if it is still held; clears the show either way.
    std::shared_ptr<UnityFullScreenAd> TakeDisplaying(const std::string& adId, bool idKnown, const char* notice);
    void DeregisterHandlers() noexcept;

    std::shared_ptr<IMessageBridge> _bridge;
    std::shared_ptr<ILogger> _logger;
    std::function<void()> _destroyer;
    std::string _network;
    bool _displaying = false;
    // Which ad sent the show in progress (meaningful while `_displaying`).
    std::string _displayingId;
    AdKind _displayingKind = AdKind::Interstitial;
    AdDisplayer::OwnerId _displayingOwner = AdDisplayer::kNoOwner;
    std::shared_ptr<AdTable> _ads;
    std::map<FullScreenKey, FullScreenEntry> _fullScreenAds;
    std::shared_ptr<AdDisplayer> _displayer;
    bool _handlersRegistered = false;
    std::shared_ptr<const int> _life = std::make_shared<const int>(0);
};

class UnityAdsImplEditor final : public IUnityAds {
public:
    UnityAdsImplEditor() = default;
    Engine::Task<bool> Initialize(const std::string&, bool) override { return Engine::FromResult(true); }
    void SetDebugModeEnabled(bool) override {}
    std::shared_ptr<IBannerAd> CreateBannerAd(const std::string&, UnityBannerAdSize) override;
    std::shared_ptr<IFullScreenAd> CreateInterstitialAd(const std::string&) override;
    std::shared_ptr<IFullScreenAd> CreateRewardedAd(const std::string&) override;
    void Destroy() override {}
    void SetLoadTimeOut(double) override {}
};

}  // namespace Internal
}  // namespace Ovra
