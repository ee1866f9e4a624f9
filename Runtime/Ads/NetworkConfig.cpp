/*
 * Turns a configured network entry into an object that starts one ad plug-in and creates its ads.
 * CreateNetworkConfig picks the class; Initialize then obtains the plug-in and starts it, and
 * CreateAd maps a format to one of the plug-in's create calls. Until Initialize has been called
 * there is no plug-in, and CreateAd answers a null pointer, which differs from the null ad object
 * given for a format the network lacks.
 */
#include "Runtime/Ads/NetworkConfig.h"

#include "Runtime/Ads/NullAd.h"
#include "Runtime/Ads/Networks/AdNetworkPlugins.h"
#include "Runtime/Bridge/PluginManager.h"

namespace Ovra::Internal {

namespace {

// Registration runs before every lookup, so a config does not depend on another one having started
// first.
template <typename T>
std::shared_ptr<T> ObtainPlugin() {
    RegisterAdNetworkPlugins();
    return PluginManager::CreatePlugin<T>();
}

// Waits for a plug-in's start and drops its answer: a network that answers false is still
// asked for ads.
Engine::Task<void> Await(Engine::Task<bool> start) { co_await start; }

std::shared_ptr<IAd> NullOfKind(AdFormat format) {
    if (AdsConfigUtils::IsBannerFormat(format)) return std::make_shared<NullBannerAd>();
    return std::make_shared<NullFullScreenAd>();
}

}  // namespace

Engine::Task<void> AdMobConfig::Initialize() {
    // Stored before the start finishes, so CreateAd reaches the plug-in while the start is still
    // pending, and also after it answered false.
    _plugin = ObtainPlugin<IAdMob>();
    return Await(_plugin->Initialize());
}

void AdMobConfig::AddTestDevice(const std::string& hash) {
    // Test devices added before Initialize are dropped, not kept for later.
    if (_plugin) _plugin->AddTestDevice(hash);
}

void AdMobConfig::OpenTestSuite() {
    if (_plugin) _plugin->OpenTestSuite();
}

std::shared_ptr<IAd> AdMobConfig::CreateAd(AdFormat format, const std::string& id) {
    if (!_plugin) return nullptr;
    // Set before the ad is made, so that the plug-in has this entry's limit when it creates it.
    _plugin->SetLoadTimeOut(_loadTimeOut);
    switch (format) {
        case AdFormat::Banner: return _plugin->CreateBannerAd(id, AdMobBannerAdSize::Normal);
        case AdFormat::Rectangle: return _plugin->CreateBannerAd(id, AdMobBannerAdSize::MediumRectangle);
        case AdFormat::AppOpen: return _plugin->CreateAppOpenAd(id);
        case AdFormat::Interstitial: return _plugin->CreateInterstitialAd(id);
        case AdFormat::RewardedInterstitial: return _plugin->CreateRewardedInterstitialAd(id);
        case AdFormat::Rewarded: return _plugin->CreateRewardedAd(id);
        // The other networks send unlisted formats to NullOfKind; here they get a plain NullAd.
        default: return std::make_shared<NullAd>();
    }
}

Engine::Task<void> FacebookAdsConfig::Initialize() {
    _plugin = ObtainPlugin<IFacebookAds>();
    return Await(_plugin->Initialize());
}

void FacebookAdsConfig::AddTestDevice(const std::string& hash) {
    if (_plugin) _plugin->AddTestDevice(hash);
}

std::shared_ptr<IAd> FacebookAdsConfig::CreateAd(AdFormat format, const std::string& id) {
    if (!_plugin) return nullptr;
    _plugin->SetLoadTimeOut(_loadTimeOut);
    switch (format) {
        case AdFormat::Banner: return _plugin->CreateBannerAd(id, FacebookBannerAdSize::BannerHeight50);
        case AdFormat::Rectangle: return _plugin->CreateBannerAd(id, FacebookBannerAdSize::RectangleHeight250);
        case AdFormat::Interstitial: return _plugin->CreateInterstitialAd(id);
        case AdFormat::Rewarded: return _plugin->CreateRewardedAd(id);
        case AdFormat::Null: return std::make_shared<NullAd>();
        // App-open and rewarded interstitial have no case here, so they end up as null ads of
        // their kind.
        default: return NullOfKind(format);
    }
}

Engine::Task<void> IronSourceConfig::Initialize() {
    _plugin = ObtainPlugin<IIronSource>();
    // An entry without an app id still starts the plug-in, with an empty id.
    return Await(_plugin->Initialize(_appId.value_or("")));
}

std::shared_ptr<IAd> IronSourceConfig::CreateAd(AdFormat format, const std::string& id) {
    if (!_plugin) return nullptr;
    _plugin->SetLoadTimeOut(_loadTimeOut);
    switch (format) {
        case AdFormat::Banner: return _plugin->CreateBannerAd(id, IronSourceBannerAdSize::Banner);
        case AdFormat::Rectangle: return _plugin->CreateBannerAd(id, IronSourceBannerAdSize::Rectangle);
        case AdFormat::Interstitial: return _plugin->CreateInterstitialAd(id);
        case AdFormat::Rewarded: return _plugin->CreateRewardedAd(id);
        case AdFormat::Null: return std::make_shared<NullAd>();
        default: return NullOfKind(format);
    }
}

Engine::Task<void> UnityAdsConfig::Initialize() {
    _plugin = ObtainPlugin<IUnityAds>();
    // The second argument keeps test mode off.
    return Await(_plugin->Initialize(_appId.value_or(""), false));
}

std::shared_ptr<IAd> UnityAdsConfig::CreateAd(AdFormat format, const std::string& id) {
    if (!_plugin) return nullptr;
    _plugin->SetLoadTimeOut(_timeOut);
    switch (format) {
        case AdFormat::Banner: return _plugin->CreateBannerAd(id, UnityBannerAdSize::Normal);
        case AdFormat::Interstitial: return _plugin->CreateInterstitialAd(id);
        case AdFormat::Rewarded: return _plugin->CreateRewardedAd(id);
        case AdFormat::Null: return std::make_shared<NullAd>();
        // Rectangle has no case for this network and falls through to here, along with the
        // app-open and rewarded interstitial formats.
        default: return NullOfKind(format);
    }
}

// Never answers null: a network without a case gets a NullNetworkConfig. The app id is passed on
// only for IronSource and UnityAds; the other two take just the time-out.
std::shared_ptr<INetworkConfig> CreateNetworkConfig(const NetworkEntry& entry) {
    switch (entry.network) {
        case AdNetwork::AdMob: return std::make_shared<AdMobConfig>(entry.timeOut);
        case AdNetwork::FacebookAds: return std::make_shared<FacebookAdsConfig>(entry.timeOut);
        case AdNetwork::IronSource: return std::make_shared<IronSourceConfig>(entry.appId, entry.timeOut);
        case AdNetwork::UnityAds: return std::make_shared<UnityAdsConfig>(entry.appId, entry.timeOut);
        default: return std::make_shared<NullNetworkConfig>();
    }
}

}  // namespace Ovra::Internal
