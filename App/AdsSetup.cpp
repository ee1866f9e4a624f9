#include "App/AdsSetup.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "Engine/Log.h"
#include "Game/Services/Audio.h"
#include "Game/Services/AudioManager.h"
#include "Game/Services/StoreHelper.h"
#include "Native/Ads/SimulatedAdNetworks.h"
#include "Native/Platform/NativeSide.h"
#include "Runtime/Ads/NativeFullScreenAd.h"
#include "Runtime/Ads/Networks/AdNetworkPlugins.h"
#include "Runtime/Bridge/PluginManager.h"
#include "Runtime/Core/DataManager.h"
#include "Runtime/Core/Utils.h"
#include "Runtime/Services/AnalyticsManager.h"
#include "Runtime/Services/LogManager.h"
#include "Runtime/Services/RemoteConfigManager.h"

namespace Tolvar {

AppAds::AppAds(Engine::Host& host, AppAdsOptions options) : _view(options.view) {
    if (_view.width <= 0 || _view.height <= 0) _view = {1920, 1080};
    try {
        Compose(host, options);
    } catch (...) {
        Engine::Log::CurrentError("Ads: the advertising could not be set up, running without ads");
        TearDown();
    }
    if (!_ads) {
        // A service that answers every show with a failure and its message.
        try {
            auto analytics = std::make_shared<Ovra::NullAnalyticsManager>(std::make_shared<Ovra::NullLogManager>());
            auto data = std::make_shared<Ovra::DefaultDataManager>();
            auto audio = std::make_shared<DefaultAudioManager>(data, CustomAudioTable{});
            auto remote = std::make_shared<Ovra::NullRemoteConfigManager>(Ovra::RemoteDefaults{});
            _ads = std::make_shared<DefaultAdsManager>(analytics, audio, remote, nullptr, data);
            _initialization = _ads->Initialize();
        } catch (...) {
            Engine::Log::CurrentError("Ads: the fallback ads service failed to start");
        }
    }
}

void AppAds::Compose(Engine::Host& host, const AppAdsOptions& options) {
    // The configuration the game would use: the remote one's default, the shipped resource.
    std::string configText;
    if (options.configText) {
        configText = *options.configText;
    } else if (auto text = host.GetResources().LoadText(ConfigResource)) {
        configText = std::move(*text);
    } else {
        Engine::Log::Error(std::string("Ads: the ads configuration ") + ConfigResource +
                           " is missing, running without ads");
    }

    if (Ovra::PluginManager::IsInitialized()) {
        // Someone else owns the native side; two would answer each other's messages.
        throw std::logic_error("the plug-in manager is already started");
    }

    Native::NativeSettings nativeSettings;
    nativeSettings.viewSize = _view;
    // About a phone's density: a banner is a strip of sensible size at any window size.
    nativeSettings.density = std::max(1.0f, static_cast<float>(_view.height) / 540.0f);
    _native = std::make_shared<Native::NativeSide>(nativeSettings);
    Ovra::PluginManager::InitializePlugins(_native);
    _ownsPlugins = true;
    Ovra::RegisterAdNetworkPlugins();
    _networks = std::make_shared<Native::Ads::SimulatedAdNetworks>(_native, options.networks);

    auto analytics = std::make_shared<Ovra::NullAnalyticsManager>(std::make_shared<Ovra::NullLogManager>());
    Ovra::Utils::NoAwait([analytics] { return analytics->Initialize(); });
    // Over the player's preferences and the game's audio player.
    auto data = std::make_shared<Ovra::DefaultDataManager>(options.storage);
    auto audio = std::make_shared<DefaultAudioManager>(data, CustomAudioTable{});
    Ovra::Utils::NoAwait([audio] { return audio->Initialize(); });
    // A player who bought the removal of advertisements sees no banner and no interstitial.
    auto store = StoreHelper::CreateStoreManager(data);
    Ovra::Utils::NoAwait([store] { return store->Initialize(); });
    auto remote = std::make_shared<Ovra::NullRemoteConfigManager>(
        Ovra::RemoteDefaults{{DefaultAdsManager::ConfigKey, Ovra::RemoteValue(configText)}});

    _ads = std::make_shared<DefaultAdsManager>(analytics, audio, remote, store, data);
    auto ads = _ads;
    Ovra::Utils::NoAwait([this, ads] { return _initialization = ads->Initialize(); });
}

AppAds::~AppAds() { TearDown(); }

void AppAds::TearDown() {
    // An ad still on screen ends now, while everything its show touches is still there;
    // cancelled, so that no other ad is tried in its place.
    try {
        auto& displayer = *Ovra::Internal::MediationManager::Instance().AdDisplayer();
        if (_native && displayer.IsShowing()) displayer.Resolve(Ovra::AdResult::Canceled);
    } catch (...) {
        Engine::Log::CurrentError("Ads: ending the show on screen failed");
    }
    // Ads still loading or showing wait on their plug-ins, which hold them back: destroying them
    // ends those waits. What still waits on the native side is dropped with the plug-in manager.
    DestroyLibraryAds();
    _initialization = {};
    _ads.reset();
    if (_native) _native->GetUiThread().Stop();
    // The networks stay until the plug-ins are gone: answering the requests still waiting may
    // send them more.
    if (_ownsPlugins) Ovra::PluginManager::Shutdown();
    _ownsPlugins = false;
    _networks.reset();
    _native.reset();
}

void AppAds::DestroyLibraryAds() {
    if (!_ads || !_native) return;
    auto library = _ads->Library();
    if (!library) return;
    auto destroy = [](const auto& ad) {
        try {
            if (ad) ad->Destroy();
        } catch (...) {
            Engine::Log::CurrentError("Ads: destroying an ad failed");
        }
    };
    destroy(library->BannerAd());
    destroy(library->RectangleAd());
    destroy(library->AppOpenAd());
    destroy(library->InterstitialAd());
    destroy(library->RewardedInterstitialAd());
    destroy(library->RewardedAd());
}

}  // namespace Tolvar
