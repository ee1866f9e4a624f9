#pragma once
// What the game's services stand on, on the desktop: the stand-in for the phone's native side
// (with its bridge and the library's plug-in manager), the stand-in ad networks, the test store
// and the Firebase stand-in. The app makes one after its host and before the splash scene's
// start-up, and drops it before the host; tests make one per case.
//
// It also keeps the services of the start-up once they are registered, so that taking the
// platform down takes them out of the registry first: they are composed over these parts and
// must not outlive them.

#include <filesystem>
#include <memory>
#include <optional>

#include "Engine/Host.h"
#include "Engine/Storage.h"
#include "Engine/Task.h"
#include "Game/Data/SkinManager.h"
#include "Game/Services/AdsBonusManager.h"
#include "Game/Services/AdsManager.h"
#include "Game/Services/AudioManager.h"
#include "Game/Services/IapManager.h"
#include "Game/Services/LevelManager.h"
#include "Game/Services/LimitedOfferManager.h"
#include "Game/Services/LuckyWheelManager.h"
#include "Game/Services/ShopBoosterManager.h"
#include "Game/Services/StoreManager.h"
#include "Native/Ads/AdSimSettings.h"
#include "Native/Ads/SimulatedAdNetworks.h"
#include "Native/Firebase/App.h"
#include "Native/Platform/NativeSettings.h"
#include "Native/Platform/NativeSide.h"
#include "Native/Store/TestStore.h"
#include "Runtime/Core/DataManager.h"
#include "Runtime/Services/AnalyticsManager.h"
#include "Runtime/Services/FirebaseManager.h"
#include "Runtime/Services/LogManager.h"
#include "Runtime/Services/RemoteConfigManager.h"
#include "Runtime/Services/SceneLoader.h"

namespace Tolvar {

// The fifteen long-lived services, as the start-up builds them.
struct GameServices {
    std::shared_ptr<Ovra::DefaultDataManager> dataManager;
    std::shared_ptr<Ovra::FirebaseLogManager> logManager;
    std::shared_ptr<Ovra::DefaultAnalyticsManager> analyticsManager;
    std::shared_ptr<Ovra::FirebaseRemoteConfigManager> remoteConfigManager;
    std::shared_ptr<Ovra::DefaultSceneLoader> sceneLoader;
    std::shared_ptr<DefaultAudioManager> audioManager;
    std::shared_ptr<DefaultLevelManager> levelManager;
    std::shared_ptr<DefaultAdsManager> adsManager;
    std::shared_ptr<DefaultStoreManager> storeManager;
    std::shared_ptr<StoreIapManager> iapManager;
    std::shared_ptr<DefaultShopBoosterManager> shopBoosterManager;
    std::shared_ptr<DefaultSkinManager> skinManager;
    std::shared_ptr<DefaultAdsBonusManager> adsBonusManager;
    std::shared_ptr<DefaultLimitedOfferManager> limitedOfferManager;
    std::shared_ptr<DefaultLuckyWheelManager> luckyWheelManager;

    bool IsComplete() const;
    bool IsEmpty() const;
    // Registers all fifteen in the order of the registry table. When one cannot be registered,
    // those registered by this call are taken out again before the failure goes on.
    void Provide() const;
    // Takes out of the registry those that are still the ones registered under their names.
    void Withdraw() const;
    // Ends what the services started (the library's ads with their bridge handlers, deliveries
    // of purchases), calls Destroy on each and drops them. Failures are logged.
    void Release();
};

struct GamePlatformOptions {
    // How the stand-in ad networks behave. Their connectivity Off takes the whole device off
    // line, as `online` false does.
    Native::Ads::AdSimSettings networks;
    // Whether the device has a connection (the native connection test and the ad networks).
    bool online = true;
    // The player's preferences, also the native side's device identifiers. None: the host's
    // storage for the preferences, memory for the identifiers.
    std::shared_ptr<Engine::IKeyValueStore> storage;
    // Where the Firebase stand-in keeps its files. None: the host's data folder; an empty path
    // keeps everything in memory.
    std::optional<std::filesystem::path> dataDirectory;
    // The native view in pixels (the window's output); banners are placed in it.
    Native::PixelSize view{1920, 1080};
    // When the Firebase stand-in answers its start-up and how long a fetch takes; its folder
    // is dataDirectory.
    Native::Firebase::Settings firebase;
    // How the test store answers.
    Native::Store::TestStoreSettings store;
};

class GamePlatform {
public:
    // Composes the parts on `host`, which must outlive this. A part that cannot start throws,
    // after what was already started is taken down again.
    explicit GamePlatform(Engine::Host& host, GamePlatformOptions options = {});
    // Ends an ad still on screen, takes the start-up's services out of the registry and
    // releases them, then takes the parts down while the host is still there.
    ~GamePlatform();
    GamePlatform(const GamePlatform&) = delete;
    GamePlatform& operator=(const GamePlatform&) = delete;

    // Starts the library's native side (PluginManager::InitializePlugins) and adds the ad
    // networks' plug-in rows; once, later calls do nothing. Throws std::logic_error when the
    // plug-in manager was started by someone else: two would answer each other's messages.
    void StartPlugins();
    bool ArePluginsStarted() const { return _ownsPlugins; }

    // The device goes off line or on line again: the native side's connection test and the ad
    // networks with it (a slow connection of the networks stays slow).
    void SetOnline(bool online);

    Engine::Host& GetHost() const { return *_host; }
    // None: the host's storage.
    const std::shared_ptr<Engine::IKeyValueStore>& Storage() const { return _storage; }
    Native::NativeSide& Side() const { return *_native; }
    std::weak_ptr<Native::Ads::SimulatedAdNetworks> Networks() const { return _networks; }
    const std::shared_ptr<Native::Store::TestStore>& Store() const { return _store; }
    const std::shared_ptr<Native::Firebase::App>& FirebaseApp() const { return _firebaseApp; }
    const std::shared_ptr<Ovra::FirebaseManager>& Firebase() const { return _firebase; }
    Native::PixelSize ViewSize() const { return _view; }

    // The registered services once the start-up has completed; all empty before.
    const GameServices& Services() const { return _services; }
    bool IsStartedUp() const { return _services.IsComplete(); }

private:
    friend class ServiceUtils;

    void Compose(const GamePlatformOptions& options);
    void TearDown();

    Engine::Host* _host;
    Native::PixelSize _view;
    std::shared_ptr<Engine::IKeyValueStore> _storage;
    std::shared_ptr<Native::NativeSide> _native;
    std::shared_ptr<Native::Ads::SimulatedAdNetworks> _networks;
    std::shared_ptr<Native::Store::TestStore> _store;
    std::shared_ptr<Native::Firebase::App> _firebaseApp;
    std::shared_ptr<Ovra::FirebaseManager> _firebase;
    bool _ownsPlugins = false;
    GameServices _services;
    // The start-up running on this platform, or the last one.
    Engine::Task<void> _composition;
    // A start-up still waiting when the platform goes finds this expired.
    std::shared_ptr<const int> _life = std::make_shared<const int>(0);
};

}  // namespace Tolvar
