#include "Game/Services/GamePlatform.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Engine/Log.h"
#include "Native/Ads/SimulatedAdNetworks.h"
#include "Native/Platform/NativeSide.h"
#include "Runtime/Ads/NativeFullScreenAd.h"
#include "Runtime/Ads/Networks/AdNetworkPlugins.h"
#include "Runtime/Bridge/PluginManager.h"
#include "Runtime/Services/AdsManager.h"

namespace Tolvar {

namespace {

// Calls `visit` with each service as its registered interface, in the order of the registry
// table; absent ones are passed as none.
template <typename F>
void ForEachInTableOrder(const GameServices& s, F&& visit) {
    visit(std::shared_ptr<Ovra::IDataManager>(s.dataManager));
    visit(std::shared_ptr<Ovra::ILogManager>(s.logManager));
    visit(std::shared_ptr<Ovra::IAnalyticsManager>(s.analyticsManager));
    visit(std::shared_ptr<Ovra::IRemoteConfigManager>(s.remoteConfigManager));
    visit(std::shared_ptr<Ovra::ISceneLoader>(s.sceneLoader));
    visit(std::shared_ptr<ICustomAudioManager>(s.audioManager));
    visit(std::shared_ptr<ILevelManager>(s.levelManager));
    visit(std::shared_ptr<IAdsManager>(s.adsManager));
    visit(std::shared_ptr<IStoreManager>(s.storeManager));
    visit(std::shared_ptr<IIapManager>(s.iapManager));
    visit(std::shared_ptr<IShopBoosterManager>(s.shopBoosterManager));
    visit(std::shared_ptr<ISkinManager>(s.skinManager));
    visit(std::shared_ptr<IAdsBonusManager>(s.adsBonusManager));
    visit(std::shared_ptr<ILimitedOfferManager>(s.limitedOfferManager));
    visit(std::shared_ptr<ILuckyWheelManager>(s.luckyWheelManager));
}

// Destroying the library's ads ends the loads and shows still waiting on their plug-ins and
// gives their bridge handlers back, so that the ads of a later start-up can take them.
void DestroyLibraryAds(const DefaultAdsManager& ads) {
    auto library = ads.Library();
    if (!library) return;
    auto destroy = [](const auto& ad) {
        try {
            if (ad) ad->Destroy();
        } catch (...) {
            Engine::Log::CurrentError("GamePlatform: destroying an ad failed");
        }
    };
    destroy(library->BannerAd());
    destroy(library->RectangleAd());
    destroy(library->AppOpenAd());
    destroy(library->InterstitialAd());
    destroy(library->RewardedInterstitialAd());
    destroy(library->RewardedAd());
}

}  // namespace

bool GameServices::IsComplete() const {
    bool complete = true;
    ForEachInTableOrder(*this, [&](const auto& service) { complete = complete && service != nullptr; });
    return complete;
}

bool GameServices::IsEmpty() const {
    bool empty = true;
    ForEachInTableOrder(*this, [&](const auto& service) { empty = empty && service == nullptr; });
    return empty;
}

void GameServices::Provide() const {
    if (!IsComplete()) throw std::logic_error("GameServices: only a complete set of services is registered");
    std::vector<std::function<void()>> undo;
    try {
        ForEachInTableOrder(*this, [&](const auto& service) {
            Ovra::ServiceLocator::Provide(service);
            undo.push_back([service] { Ovra::ServiceLocator::Withdraw(service); });
        });
    } catch (...) {
        std::for_each(undo.rbegin(), undo.rend(), [](const auto& action) { action(); });
        throw;
    }
}

void GameServices::Withdraw() const {
    ForEachInTableOrder(*this, [](const auto& service) {
        if (service) Ovra::ServiceLocator::Withdraw(service);
    });
}

void GameServices::Release() {
    if (adsManager) DestroyLibraryAds(*adsManager);
    std::vector<std::shared_ptr<Ovra::IService>> services;
    ForEachInTableOrder(*this, [&](const auto& service) {
        if (service) services.push_back(service);
    });
    // Later services stand on earlier ones: the last registered goes first.
    for (auto it = services.rbegin(); it != services.rend(); ++it) {
        try {
            (*it)->Destroy();
        } catch (...) {
            Engine::Log::CurrentError("GamePlatform: releasing a service failed");
        }
    }
    *this = GameServices{};
}

GamePlatform::GamePlatform(Engine::Host& host, GamePlatformOptions options)
    : _host(&host), _view(options.view), _storage(options.storage) {
    if (_view.width <= 0 || _view.height <= 0) _view = {1920, 1080};
    try {
        Compose(options);
    } catch (...) {
        Engine::Log::CurrentError("GamePlatform: the platform could not be started");
        TearDown();
        throw;
    }
}

void GamePlatform::Compose(const GamePlatformOptions& options) {
    Native::NativeSettings nativeSettings;
    nativeSettings.viewSize = _view;
    // About a phone's density: a banner is a strip of sensible size at any window size.
    nativeSettings.density = std::max(1.0f, static_cast<float>(_view.height) / 540.0f);
    nativeSettings.online = options.online;
    _native = std::make_shared<Native::NativeSide>(nativeSettings, _storage);

    // The networks read on or off from the side (their own Off takes the side off line too).
    _networks = std::make_shared<Native::Ads::SimulatedAdNetworks>(_native, options.networks);

    _store = Native::Store::TestStore::Create(options.store, &_host->GetLoop());

    Native::Firebase::Settings firebase = options.firebase;
    firebase.dataDirectory = options.dataDirectory ? *options.dataDirectory : _host->DataDirectory();
    _firebaseApp = std::make_shared<Native::Firebase::App>(std::move(firebase));
    _firebase = std::make_shared<Ovra::FirebaseManager>(_firebaseApp);
}

GamePlatform::~GamePlatform() { TearDown(); }

void GamePlatform::StartPlugins() {
    if (_ownsPlugins) return;
    if (Ovra::PluginManager::IsInitialized()) throw std::logic_error("the plug-in manager is already started");
    Ovra::PluginManager::InitializePlugins(_native);
    _ownsPlugins = true;
    Ovra::RegisterAdNetworkPlugins();
}

void GamePlatform::SetOnline(bool online) {
    // One switch: the ad networks follow the side's connection.
    if (_native) _native->SetOnline(online);
}

void GamePlatform::TearDown() {
    // A start-up still waiting stops at its next step and releases what it built.
    _life.reset();
    // An ad still on screen ends now, while everything its show touches is still there;
    // cancelled, so that no other ad is tried in its place.
    try {
        auto& displayer = *Ovra::Internal::MediationManager::Instance().AdDisplayer();
        if (_ownsPlugins && displayer.IsShowing()) displayer.Resolve(Ovra::AdResult::Canceled);
    } catch (...) {
        Engine::Log::CurrentError("GamePlatform: ending the show on screen failed");
    }
    // Nobody may resolve services whose native side is gone.
    _services.Withdraw();
    _services.Release();
    _composition = {};
    if (_native) _native->GetUiThread().Stop();
    // The networks stay until the plug-ins are gone: answering the requests still waiting may
    // send them more.
    if (_ownsPlugins) Ovra::PluginManager::Shutdown();
    _ownsPlugins = false;
    _networks.reset();
    _store.reset();
    _firebase.reset();
    _firebaseApp.reset();
    _native.reset();
}

}  // namespace Tolvar
