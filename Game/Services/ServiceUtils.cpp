/*
 * Starts the plug-ins, asks for tracking authorisation, then builds, initialises and registers the
 * game's services over a platform. StartUp hands over to Initialize, which keeps one shared
 * composition task on the platform; Compose runs it, collecting the services in a local
 * GameServices that BuildAndInitialize fills step by step. Only a complete set is provided and
 * moved into the platform, while a failure releases what was built and is rethrown. Because the
 * platform can go away during a wait, a weak pointer to its life token is checked before the
 * platform is used again.
 */
#include "Game/Services/ServiceUtils.h"

#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "Engine/Log.h"
#include "Game/Services/SoundTable.h"
#include "Game/Services/StoreHelper.h"
#include "Runtime/Bridge/Platform.h"
#include "Runtime/Core/Utils.h"
#include "Runtime/Services/FirebaseAnalyticsManager.h"

namespace Tolvar {

namespace {

// The coroutines hold the platform only by reference, so once its life token has expired that
// reference dangles; throwing here ends them before they touch it.
void ThrowIfGone(const std::weak_ptr<const int>& alive) {
    if (alive.expired()) throw StartUpError("the game platform was taken down during the start-up");
}

// Awaits one initialisation; a service that answers it is not usable is registered all the
// same and works in its reduced form.
Engine::Task<void> AwaitInitialize(std::shared_ptr<Ovra::IService> service, const char* name) {
    // The service was taken by value, so this coroutine keeps it alive while it waits. An
    // exception from Initialize passes through and ends the start-up, unlike an answer of false.
    bool usable = co_await service->Initialize();
    if (!usable) Engine::Log::Warning(std::string("ServiceUtils: ") + name + " starts in its reduced form");
}

// An exception_ptr can be read only by rethrowing it and catching it by type. It must not be null,
// which Compose ensures by calling this only when a failure was stored.
std::string Describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown failure";
    }
}

}  // namespace

std::string ServiceUtils::ReadText(const Engine::Resources& resources, const std::string& path) {
    auto text = resources.LoadText(path);
    if (!text) throw StartUpError("Cannot find the text resource: " + path);
    // The text is a part of a local, not a local itself, so without the move it would be copied.
    return std::move(*text);
}

Ovra::RemoteDefaults ServiceUtils::CreateRemoteDefaults(const Engine::Resources& resources) {
    Ovra::RemoteDefaults defaults;
    defaults.emplace(AdsConfigKey, Ovra::RemoteValue(ReadText(resources, AdsConfigResource)));
    defaults.emplace(LevelConfig999Key, Ovra::RemoteValue(ReadText(resources, LevelConfig999Resource)));
    return defaults;
}

Engine::Task<void> ServiceUtils::StartUp(GamePlatform& platform) {
    // Taken before the first wait, while the reference is still valid; the authorisation query may
    // outlast the platform.
    std::weak_ptr<const int> alive = platform._life;
    platform.StartPlugins();
    co_await Ovra::Platform::RequestTrackingAuthorization();
    ThrowIfGone(alive);
    co_await Initialize(platform);
}

Engine::Task<void> ServiceUtils::Initialize(GamePlatform& platform) {
    const Engine::Task<void>& last = platform._composition;
    // Running, or done: the services exist once per platform.
    if (last.IsValid() && !last.IsFaulted()) return last;
    // Stored on the platform so that later calls find it and two compositions do not overlap; only
    // an empty or a faulted task is replaced here.
    platform._composition = Compose(platform);
    return platform._composition;
}

Engine::Task<void> ServiceUtils::Compose(GamePlatform& platform) {
    std::weak_ptr<const int> alive = platform._life;
    // Lives in this coroutine's frame, so the reference given to BuildAndInitialize stays valid
    // across its waits, and a half-filled set never reaches the platform.
    GameServices services;
    std::exception_ptr failure;
    try {
        co_await BuildAndInitialize(platform, services, alive);
        services.Provide();
    } catch (...) {
        failure = std::current_exception();
    }
    // This path uses only locals: the failure may be that the platform is gone, so its fields must
    // not be touched here.
    if (failure) {
        Engine::Log::Error("ServiceUtils: the start-up failed, no service is registered: " + Describe(failure));
        services.Release();
        std::rethrow_exception(failure);
    }
    // Nothing was awaited since the last look at the platform.
    platform._services = std::move(services);
    Engine::Log::Info("ServiceUtils: the game's services are registered");
}

Engine::Task<void> ServiceUtils::BuildAndInitialize(GamePlatform& platform, GameServices& s,
                                                    std::weak_ptr<const int> alive) {
    // Comes first because the remote configuration and most of the later managers are constructed
    // with it.
    s.dataManager = std::make_shared<Ovra::DefaultDataManager>(platform.Storage());
    co_await AwaitInitialize(s.dataManager, "the data manager");
    ThrowIfGone(alive);

    // Both texts are read before the next wait, so the host's resources are not needed once the
    // coroutine is suspended again.
    const Engine::Resources& resources = platform.GetHost().GetResources();
    Ovra::RemoteDefaults defaults = CreateRemoteDefaults(resources);
    std::string analyticsConfig = ReadText(resources, AnalyticsConfigResource);

    std::shared_ptr<Ovra::FirebaseManager> firebase = platform.Firebase();
    s.logManager = std::make_shared<Ovra::FirebaseLogManager>(firebase);
    s.analyticsManager = std::make_shared<Ovra::DefaultAnalyticsManager>(
        std::make_shared<Ovra::FirebaseAnalyticsManager>(firebase), analyticsConfig);
    s.remoteConfigManager = std::make_shared<Ovra::FirebaseRemoteConfigManager>(s.dataManager, std::move(defaults), firebase);

    // Each of the three bounds its wait for the Firebase stand-in.
    co_await AwaitInitialize(s.logManager, "the log manager");
    ThrowIfGone(alive);
    co_await AwaitInitialize(s.analyticsManager, "the analytics manager");
    ThrowIfGone(alive);
    co_await AwaitInitialize(s.remoteConfigManager, "the remote configuration");
    // This check also covers the construction below: nothing is awaited until the loop, so the
    // host and the store can be taken from the platform without another look.
    ThrowIfGone(alive);

    s.sceneLoader = std::make_shared<Ovra::DefaultSceneLoader>();
    s.audioManager = std::make_shared<DefaultAudioManager>(s.dataManager, SoundTable::Create(), nullptr,
                                                           &platform.GetHost().GetRandom());
    s.levelManager = std::make_shared<DefaultLevelManager>(s.dataManager);
    s.storeManager = StoreHelper::CreateStoreManager(s.dataManager);
    s.iapManager = StoreHelper::CreateIapManager(s.logManager, s.storeManager, platform.Store());
    // Over the store, so that a player who bought the removal of ads sees none; over the data
    // manager, so that the muting of a show cut short is undone at the next start.
    s.adsManager = std::make_shared<DefaultAdsManager>(s.analyticsManager, s.audioManager, s.remoteConfigManager,
                                                       s.storeManager, s.dataManager);
    s.shopBoosterManager = std::make_shared<DefaultShopBoosterManager>(s.dataManager);
    s.skinManager = std::make_shared<DefaultSkinManager>(s.dataManager);
    s.adsBonusManager = std::make_shared<DefaultAdsBonusManager>(s.dataManager);
    s.limitedOfferManager = std::make_shared<DefaultLimitedOfferManager>(s.dataManager);
    s.luckyWheelManager = std::make_shared<DefaultLuckyWheelManager>(s.dataManager, s.storeManager);

    // The advertising service starts before the store and the purchase service.
    const std::pair<std::shared_ptr<Ovra::IService>, const char*> steps[] = {
        {s.sceneLoader, "the scene loader"},
        {s.audioManager, "the game audio"},
        {s.levelManager, "the level progress"},
        {s.adsManager, "the game advertising"},
        {s.storeManager, "the store"},
        {s.iapManager, "the in-app purchases"},
        {s.shopBoosterManager, "the shop booster stock"},
        {s.skinManager, "the skins"},
        {s.adsBonusManager, "the ads bonus"},
        {s.limitedOfferManager, "the limited offer"},
        {s.luckyWheelManager, "the lucky wheel"},
    };
    // Initialisation follows the array, not the order of construction: advertising is built after
    // the store but started before it. These eleven and the four awaited above make up the
    // fifteen.
    for (const auto& [service, name] : steps) {
        co_await AwaitInitialize(service, name);
        ThrowIfGone(alive);
    }
}

}  // namespace Tolvar
