#include "Runtime/Services/AdsManager.h"

#include <stdexcept>
#include <utility>

#include "Engine/Log.h"
#include "Runtime/Core/Utils.h"
#include "Runtime/Services/LogManager.h"

namespace Ovra {

namespace {

// Runs inside the constructor's initialiser list and writes the flag on both paths. Only failures
// derived from std::exception turn into the empty configuration; anything else leaves the
// constructor.
Internal::AdsConfig ReadConfig(const std::string& text, const Internal::NetworkConfigFactory& factory, bool& valid) {
    try {
        auto config = Internal::AdsConfig::Parse(text, factory);
        valid = true;
        return config;
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string(e.what()) + "; running without ads");
    }
    valid = false;
    return Internal::AdsConfig::Empty();
}

std::shared_ptr<IAnalyticsManager> LogOnlyAnalytics() {
    auto manager = std::make_shared<NullAnalyticsManager>(std::make_shared<NullLogManager>());
    Utils::NoAwait([manager] { return manager->Initialize(); });
    return manager;
}

std::string FormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "banner";
        case AdFormat::Rectangle: return "rect";
        default: return AnalyticsUtils::ParseAdFormat(format);
    }
}

// Call it only from inside a catch block: the bare throw picks up the exception being handled, and
// with none in flight it ends the process.
void LogFormatFailure(AdFormat format) {
    try {
        throw;
    } catch (const std::exception& e) {
        Engine::Log::Error("Ads: building format " + FormatName(format) + " failed: " + e.what());
    } catch (...) {
        Engine::Log::Error("Ads: building format " + FormatName(format) + " failed");
    }
}

}  // namespace

DefaultAdsManager::DefaultAdsManager(const std::string& configJson, std::shared_ptr<IAnalyticsManager> analyticsManager,
                                     const Internal::NetworkConfigFactory& networkFactory)
    : _analyticsManager(std::move(analyticsManager)),
      _displayCapper(std::make_shared<Internal::Capper>(SharedDisplayInterval)),
      _config(ReadConfig(configJson, networkFactory, _configValid)) {
    if (!_analyticsManager) throw std::invalid_argument("DefaultAdsManager needs an analytics manager");
    _bannerAds.emplace(AdFormat::Banner, std::make_shared<Internal::LazyBannerAd>());
    _bannerAds.emplace(AdFormat::Rectangle, std::make_shared<Internal::LazyBannerAd>());
    // Runs after the initialiser list because each entry takes the analytics manager and the one
    // capper that all four formats share.
    for (auto format : {AdFormat::AppOpen, AdFormat::Interstitial, AdFormat::RewardedInterstitial, AdFormat::Rewarded}) {
        _fullScreenAds.emplace(format, CreateFullScreenAd(format));
    }
}

DefaultAdsManager::DefaultAdsManager(const std::string& configJson)
    : DefaultAdsManager(configJson, LogOnlyAnalytics()) {}

DefaultAdsManager::~DefaultAdsManager() = default;

// Callers get the analytics wrapper while the setter fills the holder inside it, so a pointer
// fetched before initialisation also reaches the real ad later.
DefaultAdsManager::AdEntry DefaultAdsManager::CreateFullScreenAd(AdFormat format) {
    auto holder = std::make_shared<Internal::LazyFullScreenAd>(_displayCapper);
    auto analytics = std::make_shared<Internal::AnalyticsFullScreenAd>(holder, _analyticsManager, format);
    return AdEntry{analytics, [holder](std::shared_ptr<IFullScreenAd> ad) { holder->SetAd(std::move(ad)); }};
}

Engine::Task<bool> DefaultAdsManager::Initialize() {
    if (!_initializer.IsValid()) _initializer = InitializeImpl();
    return _initializer;
}

Engine::Task<bool> DefaultAdsManager::InitializeImpl() {
    // The manager may be destroyed during the wait. This weak handle lives in the coroutine frame,
    // so it can be tested afterwards without touching members.
    std::weak_ptr<int> alive = _life;
    co_await _config.Initialize();
    if (alive.expired()) co_return false;
    for (auto format : {AdFormat::Banner, AdFormat::Rectangle}) {
        try {
            InitializeBannerAd(format);
        } catch (...) {
            LogFormatFailure(format);
        }
    }
    for (auto format : {AdFormat::AppOpen, AdFormat::Interstitial, AdFormat::RewardedInterstitial, AdFormat::Rewarded}) {
        try {
            InitializeFullScreenAd(format);
        } catch (...) {
            LogFormatFailure(format);
        }
    }
    co_return true;
}

void DefaultAdsManager::InitializeBannerAd(AdFormat format) {
    // A null ad, or one of another kind, casts to null and leaves the holder as it was.
    auto banner = std::dynamic_pointer_cast<IBannerAd>(_config.CreateAd(format));
    if (banner) _bannerAds.at(format)->SetAd(std::move(banner));
}

void DefaultAdsManager::InitializeFullScreenAd(AdFormat format) {
    auto ad = std::dynamic_pointer_cast<IFullScreenAd>(_config.CreateAd(format));
    if (ad) _fullScreenAds.at(format).Initializer(std::move(ad));
}

}  // namespace Ovra
