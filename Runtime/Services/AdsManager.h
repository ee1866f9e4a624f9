#pragma once
// The library's ads service: one stable ad object per format from construction on, bound to
// the real stacks that the ads configuration builds once the networks have started.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Engine/Task.h"
#include "Runtime/Ads/AdsConfig.h"
#include "Runtime/Ads/AnalyticsAd.h"
#include "Runtime/Ads/Capper.h"
#include "Runtime/Ads/IAd.h"
#include "Runtime/Ads/LazyAd.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Services/AnalyticsManager.h"

namespace Ovra {

class IAdsManager : public IService {
public:
    static constexpr const char* ServiceName = "OvraIAdsManager";

    // Passes the hash to every configured network.
    virtual void AddTestDevice(const std::string& hash) = 0;
    // Asks the AdMob network to open its test suite.
    virtual void OpenTestSuite() = 0;
    // Each answers the same object on every call, before and after the initialisation.
    virtual std::shared_ptr<IBannerAd> BannerAd() const = 0;
    virtual std::shared_ptr<IBannerAd> RectangleAd() const = 0;
    virtual std::shared_ptr<IFullScreenAd> AppOpenAd() const = 0;
    virtual std::shared_ptr<IFullScreenAd> InterstitialAd() const = 0;
    virtual std::shared_ptr<IFullScreenAd> RewardedInterstitialAd() const = 0;
    virtual std::shared_ptr<IFullScreenAd> RewardedAd() const = 0;
};

class DefaultAdsManager final : public IAdsManager {
public:
    // No two full-screen ads overlap, and none follows another within this time.
    static constexpr float SharedDisplayInterval = 0.1f;

    struct AdEntry {
        std::shared_ptr<IFullScreenAd> Ad;
        std::function<void(std::shared_ptr<IFullScreenAd>)> Initializer;
    };

    // Reads the configuration now; a text that is not a valid configuration is logged and the
    // service runs without ads. Nothing is sent to any network before Initialize.
    DefaultAdsManager(const std::string& configJson, std::shared_ptr<IAnalyticsManager> analyticsManager,
                      const Internal::NetworkConfigFactory& networkFactory = {});
    // Ad events go to the log only.
    explicit DefaultAdsManager(const std::string& configJson);
    ~DefaultAdsManager() override;

    void AddTestDevice(const std::string& hash) override { _config.AddTestDevice(hash); }
    void OpenTestSuite() override { _config.OpenTestSuite(AdNetwork::AdMob); }
    std::shared_ptr<IBannerAd> BannerAd() const override { return _bannerAds.at(AdFormat::Banner); }
    std::shared_ptr<IBannerAd> RectangleAd() const override { return _bannerAds.at(AdFormat::Rectangle); }
    std::shared_ptr<IFullScreenAd> AppOpenAd() const override { return _fullScreenAds.at(AdFormat::AppOpen).Ad; }
    std::shared_ptr<IFullScreenAd> InterstitialAd() const override {
        return _fullScreenAds.at(AdFormat::Interstitial).Ad;
    }
    std::shared_ptr<IFullScreenAd> RewardedInterstitialAd() const override {
        return _fullScreenAds.at(AdFormat::RewardedInterstitial).Ad;
    }
    std::shared_ptr<IFullScreenAd> RewardedAd() const override { return _fullScreenAds.at(AdFormat::Rewarded).Ad; }

    // Starts the networks one after another, then binds the formats; the same task every call.
    Engine::Task<bool> Initialize() override;
    void Destroy() override {}

    // Whether the configuration text could be read.
    bool IsConfigValid() const { return _configValid; }
    const Internal::AdsConfig& Config() const { return _config; }

private:
    Engine::Task<bool> InitializeImpl();
    void InitializeBannerAd(AdFormat format);
    void InitializeFullScreenAd(AdFormat format);
    AdEntry CreateFullScreenAd(AdFormat format);

    Engine::Task<bool> _initializer;
    std::shared_ptr<IAnalyticsManager> _analyticsManager;
    std::shared_ptr<Internal::ICapper> _displayCapper;
    // Before the configuration: reading it sets this.
    bool _configValid = false;
    Internal::AdsConfig _config;
    std::map<AdFormat, std::shared_ptr<Internal::LazyBannerAd>> _bannerAds;
    std::map<AdFormat, AdEntry> _fullScreenAds;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace Ovra
