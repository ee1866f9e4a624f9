// The game's start-up over the desktop platform: the fifteen services built, initialised in turn
// and registered in the order of the registry table, on a host with a hand-stepped clock; the
// start-up without a connection; failures that leave nothing registered and can be retried; and
// the sound table.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "Engine/Clock.h"
#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Engine/Storage.h"
#include "Game/Services/GamePlatform.h"
#include "Game/Services/ServiceUtils.h"
#include "Game/Services/SoundTable.h"
#include "Game/Services/StoreIds.h"
#include "Native/Ads/SimulatedAdNetworks.h"
#include "Native/Platform/NativeSide.h"
#include "Runtime/Bridge/PluginManager.h"
#include "Runtime/Core/Service.h"

using namespace Tolvar;

namespace {

constexpr double FrameTime = 1.0 / 30.0;

const char* const RegistryOrder[] = {
    "OvraIDataManager",    "OvraILogManager",     "OvraIAnalyticsManager", "OvraIRemoteConfigManager",
    "ISceneLoader",        "ICustomAudioManager", "ILevelManager",         "IAdsManager",
    "IStoreManager",       "IIapManager",         "IShopBoosterManager",   "ISkinManager",
    "IAdsBonusManager",    "ILimitedOfferManager", "ILuckyWheelManager",
};

// Preference storage that notes when each key is first read, on the test's clock, and fails the
// reads of one key as a broken disk would.
class WatchedStore final : public Engine::IKeyValueStore {
public:
    explicit WatchedStore(std::function<double()> now) : _now(std::move(now)) {}

    std::optional<std::string> GetString(const std::string& key) const override {
        if (failingKey && key == *failingKey) throw std::runtime_error("cannot read " + key + " from the disk");
        if (!_firstRead.contains(key)) {
            _firstRead.emplace(key, _now());
            _order.push_back(key);
        }
        return _inner.GetString(key);
    }
    bool SetString(const std::string& key, const std::string& value) override { return _inner.SetString(key, value); }
    bool HasKey(const std::string& key) const override { return _inner.HasKey(key); }
    bool DeleteKey(const std::string& key) override { return _inner.DeleteKey(key); }
    void DeleteAll() override { _inner.DeleteAll(); }

    // The keys among `keys` in the order they were first read.
    std::vector<std::string> FirstReads(const std::set<std::string>& keys) const {
        std::vector<std::string> order;
        for (const auto& key : _order)
            if (keys.contains(key)) order.push_back(key);
        return order;
    }
    std::optional<double> FirstReadAt(const std::string& key) const {
        auto it = _firstRead.find(key);
        return it == _firstRead.end() ? std::nullopt : std::optional<double>(it->second);
    }

    std::optional<std::string> failingKey;

private:
    std::function<double()> _now;
    Engine::MemoryStore _inner;
    mutable std::map<std::string, double> _firstRead;
    mutable std::vector<std::string> _order;
};

// An assets folder holding copies of the shipped configuration texts, removed at the end.
class TestAssets {
public:
    TestAssets() {
        static std::atomic<int> counter{0};
        path = std::filesystem::temp_directory_path() /
               ("tolvar_startup_assets_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(path / "Configs");
        for (const char* name : {"ads_config_android.json", "level_config_999.json", "analytics_config.json"})
            std::filesystem::copy_file(Shipped() / "Configs" / name, path / "Configs" / name);
    }
    ~TestAssets() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TestAssets(const TestAssets&) = delete;
    TestAssets& operator=(const TestAssets&) = delete;

    static std::filesystem::path Shipped() { return Engine::Resources::DefaultRoot(); }
    // "Configs/level_config_999" -> its file in this folder.
    std::filesystem::path File(const std::string& resource) const { return path / (resource + ".json"); }

    std::filesystem::path path;
};

std::string ShippedText(const std::string& resource) {
    auto text = Engine::Resources(TestAssets::Shipped()).LoadText(resource);
    EXPECT_TRUE(text.has_value()) << resource;
    return text.value_or("");
}

// A host with a hand-stepped clock and the game platform over it; the registry is empty before
// and after.
struct StartUpRun {
    explicit StartUpRun(GamePlatformOptions options = {}, std::filesystem::path assetsRoot = {}) {
        Ovra::ServiceLocator::Reset();
        storage = std::make_shared<WatchedStore>([clock = clock] { return clock->Now(); });
        host = std::make_unique<Engine::Host>(Engine::HostOptions{.clock = clock, .assetsRoot = assetsRoot});
        options.storage = storage;
        options.dataDirectory = std::filesystem::path();  // the Firebase stand-in in memory
        platform = std::make_unique<GamePlatform>(*host, std::move(options));
    }
    ~StartUpRun() {
        platform.reset();
        Ovra::ServiceLocator::Reset();
        host.reset();
    }

    // One frame after the native thread has handed over what it was given.
    void Step() {
        if (platform) EXPECT_TRUE(platform->Side().WaitIdle(5.0));
        clock->Advance(FrameTime);
        host->Frame();
    }
    // Frames until the task has finished, at most `maxFrames`; answers how many were run.
    int RunUntilDone(const Engine::Task<void>& task, int maxFrames = 600, const std::function<void()>& each = {}) {
        int frames = 0;
        while (!task.IsDone() && frames < maxFrames) {
            Step();
            ++frames;
            if (each) each();
        }
        return frames;
    }
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 300) {
        for (int i = 0; i < maxFrames && !done(); ++i) Step();
        return done();
    }
    // The start-up completed within `maxFrames`.
    void StartUpCompletes(int maxFrames = 600) {
        Engine::Task<void> startUp = ServiceUtils::StartUp(*platform);
        RunUntilDone(startUp, maxFrames);
        ASSERT_TRUE(startUp.IsDone());
        ASSERT_FALSE(startUp.IsFaulted()) << Message(startUp);
    }
    std::shared_ptr<Native::Ads::SimulatedAdNetworks> Networks() const { return platform->Networks().lock(); }

    static std::string Message(const Engine::Task<void>& task) {
        try {
            task.Result();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    std::shared_ptr<Engine::ManualClock> clock = std::make_shared<Engine::ManualClock>();
    std::shared_ptr<WatchedStore> storage;
    std::unique_ptr<Engine::Host> host;
    std::unique_ptr<GamePlatform> platform;
};

// One row of the registry: its name, the interface's own name, the registered service and the
// one the start-up built.
struct Registration {
    std::string name;
    std::string interfaceName;
    std::function<std::shared_ptr<Ovra::IService>()> resolve;
    std::function<std::shared_ptr<Ovra::IService>(const GameServices&)> built;
};

template <typename I, typename C>
Registration Row(const char* name, std::shared_ptr<C> GameServices::*member) {
    return {name, I::ServiceName, [] { return std::shared_ptr<Ovra::IService>(Ovra::ServiceLocator::Resolve<I>()); },
            [member](const GameServices& s) { return std::shared_ptr<Ovra::IService>(std::shared_ptr<I>(s.*member)); }};
}

std::vector<Registration> Registrations() {
    return {
        Row<Ovra::IDataManager>("OvraIDataManager", &GameServices::dataManager),
        Row<Ovra::ILogManager>("OvraILogManager", &GameServices::logManager),
        Row<Ovra::IAnalyticsManager>("OvraIAnalyticsManager", &GameServices::analyticsManager),
        Row<Ovra::IRemoteConfigManager>("OvraIRemoteConfigManager", &GameServices::remoteConfigManager),
        Row<Ovra::ISceneLoader>("ISceneLoader", &GameServices::sceneLoader),
        Row<ICustomAudioManager>("ICustomAudioManager", &GameServices::audioManager),
        Row<ILevelManager>("ILevelManager", &GameServices::levelManager),
        Row<IAdsManager>("IAdsManager", &GameServices::adsManager),
        Row<IStoreManager>("IStoreManager", &GameServices::storeManager),
        Row<IIapManager>("IIapManager", &GameServices::iapManager),
        Row<IShopBoosterManager>("IShopBoosterManager", &GameServices::shopBoosterManager),
        Row<ISkinManager>("ISkinManager", &GameServices::skinManager),
        Row<IAdsBonusManager>("IAdsBonusManager", &GameServices::adsBonusManager),
        Row<ILimitedOfferManager>("ILimitedOfferManager", &GameServices::limitedOfferManager),
        Row<ILuckyWheelManager>("ILuckyWheelManager", &GameServices::luckyWheelManager),
    };
}

using Journal = std::shared_ptr<std::vector<std::string>>;

// A service registered before the start-up that notes under which name it is destroyed: the
// registry destroys the one it replaces, so the notes come in the order of registration.
template <typename Base>
class Journaled final : public Base {
public:
    template <typename... Args>
    explicit Journaled(Journal journal, Args&&... args) : Base(std::forward<Args>(args)...), _journal(std::move(journal)) {}
    void Destroy() override {
        _journal->push_back(Base::ServiceName);
        if (failDestroy) throw std::runtime_error("the earlier " + std::string(Base::ServiceName) + " cannot go");
    }
    bool failDestroy = false;

private:
    Journal _journal;
};

class JournaledSceneLoader final : public Ovra::ISceneLoader {
public:
    explicit JournaledSceneLoader(Journal journal) : _journal(std::move(journal)) {}
    Engine::Task<void> LoadSceneByName(std::string) override { return Engine::CompletedTask(); }
    Engine::Task<bool> Initialize() override { return Engine::FromResult(true); }
    void Destroy() override { _journal->push_back(ServiceName); }

private:
    Journal _journal;
};

class JournaledAds final : public IAdsManager {
public:
    explicit JournaledAds(Journal journal) : _journal(std::move(journal)) {}
    Position BannerPosition() const override { return Position::CenterTop; }
    void SetBannerPosition(Position) override {}
    bool IsBannerAdVisible() const override { return false; }
    void SetBannerAdVisible(bool) override {}
    Engine::Task<ShowResult> ShowInterstitialAd() override { return Engine::FromResult(ShowResult{false, "none"}); }
    Engine::Task<ShowResult> ShowRewardedAd() override { return Engine::FromResult(ShowResult{false, "none"}); }
    Engine::Task<bool> Initialize() override { return Engine::FromResult(true); }
    void Destroy() override { _journal->push_back(ServiceName); }

private:
    Journal _journal;
};

// Fifteen earlier services, one under each name. The last one can be made to refuse to go.
struct EarlierServices {
    explicit EarlierServices(Journal journal) {
        auto data = std::make_shared<Journaled<Ovra::DefaultDataManager>>(journal, std::make_shared<Engine::MemoryStore>());
        auto log = std::make_shared<Journaled<Ovra::NullLogManager>>(journal);
        auto store = std::make_shared<Journaled<DefaultStoreManager>>(journal, data);
        luckyWheel = std::make_shared<Journaled<DefaultLuckyWheelManager>>(journal, data, store);
        Ovra::ServiceLocator::Provide<Ovra::IDataManager>(data);
        Ovra::ServiceLocator::Provide<Ovra::ILogManager>(log);
        Ovra::ServiceLocator::Provide<Ovra::IAnalyticsManager>(
            std::make_shared<Journaled<Ovra::NullAnalyticsManager>>(journal, log));
        Ovra::ServiceLocator::Provide<Ovra::IRemoteConfigManager>(
            std::make_shared<Journaled<Ovra::NullRemoteConfigManager>>(journal, Ovra::RemoteDefaults{}));
        Ovra::ServiceLocator::Provide<Ovra::ISceneLoader>(std::make_shared<JournaledSceneLoader>(journal));
        Ovra::ServiceLocator::Provide<ICustomAudioManager>(
            std::make_shared<Journaled<DefaultAudioManager>>(journal, data, CustomAudioTable{}));
        Ovra::ServiceLocator::Provide<ILevelManager>(std::make_shared<Journaled<DefaultLevelManager>>(journal, data));
        Ovra::ServiceLocator::Provide<IAdsManager>(std::make_shared<JournaledAds>(journal));
        Ovra::ServiceLocator::Provide<IStoreManager>(store);
        Ovra::ServiceLocator::Provide<IIapManager>(
            std::make_shared<Journaled<DefaultIapManager>>(journal, log, std::vector<IapItem>{}));
        Ovra::ServiceLocator::Provide<IShopBoosterManager>(
            std::make_shared<Journaled<DefaultShopBoosterManager>>(journal, data));
        Ovra::ServiceLocator::Provide<ISkinManager>(std::make_shared<Journaled<DefaultSkinManager>>(journal, data));
        Ovra::ServiceLocator::Provide<IAdsBonusManager>(std::make_shared<Journaled<DefaultAdsBonusManager>>(journal, data));
        Ovra::ServiceLocator::Provide<ILimitedOfferManager>(
            std::make_shared<Journaled<DefaultLimitedOfferManager>>(journal, data));
        Ovra::ServiceLocator::Provide<ILuckyWheelManager>(luckyWheel);
    }
    std::shared_ptr<Journaled<DefaultLuckyWheelManager>> luckyWheel;
};

}  // namespace

// Every screen resolves its services by interface: each of the fifteen answers the very
// instance the start-up built, under the name of the registry table.
TEST(ServiceUtilsStartUp, RegistersEachOfTheFifteenServicesUnderItsNameAsTheInstanceBuilt) {
    StartUpRun run;
    run.StartUpCompletes();
    ASSERT_TRUE(run.platform->IsStartedUp());
    const GameServices& built = run.platform->Services();

    auto rows = Registrations();
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(Ovra::ServiceLocator::Impl().Count(), 15u);
    std::set<Ovra::IService*> distinct;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.interfaceName, row.name);
        auto expected = row.built(built);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(row.resolve().get(), expected.get());
        distinct.insert(expected.get());
    }
    EXPECT_EQ(distinct.size(), 15u);
}

// The registry is filled in one go at the end: while the services start, no screen could
// resolve any of them.
TEST(ServiceUtilsStartUp, NothingCanBeResolvedBeforeTheLastInitialisationHasCompleted) {
    StartUpRun run;
    Engine::Task<void> startUp = ServiceUtils::StartUp(*run.platform);
    int framesWhileRunning = 0;
    bool emptyWhileRunning = true;
    run.RunUntilDone(startUp, 600, [&] {
        if (startUp.IsDone()) return;
        ++framesWhileRunning;
        emptyWhileRunning = emptyWhileRunning && Ovra::ServiceLocator::Impl().Count() == 0;
    });
    ASSERT_TRUE(startUp.IsDone());
    ASSERT_FALSE(startUp.IsFaulted()) << StartUpRun::Message(startUp);
    EXPECT_GT(framesWhileRunning, 0);
    EXPECT_TRUE(emptyWhileRunning);
    EXPECT_EQ(Ovra::ServiceLocator::Impl().Count(), 15u);
}

// Registering replaces (and destroys) what was filed under a name before, so the earlier
// services go in exactly the order the new ones are registered.
TEST(ServiceUtilsStartUp, RegistersInTheOrderOfTheRegistryTable) {
    StartUpRun run;
    auto journal = std::make_shared<std::vector<std::string>>();
    EarlierServices earlier(journal);
    run.StartUpCompletes();

    EXPECT_EQ(*journal, std::vector<std::string>(std::begin(RegistryOrder), std::end(RegistryOrder)));
    for (const auto& row : Registrations()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.resolve().get(), row.built(run.platform->Services()).get());
    }
}

// Each service reads its saved record when it initialises: the order of the first reads is
// the order of the initialisations, and the advertising service comes before the store
// although the store is built first.
TEST(ServiceUtilsStartUp, InitialisesInTurnWithTheAdvertisingServiceBeforeTheStore) {
    StartUpRun run;
    run.StartUpCompletes();
    const std::vector<std::string> expected = {
        "ovra_firebase_remote_config", "ovra_audio",       "level_data",        "ads_muted_audio",
        "store_manager",               "shop_booster_manager", "skin_data_manager", "ads_bonus_manager",
        "limited_offer_manager",       "lucky_wheel_manager",
    };
    EXPECT_EQ(run.storage->FirstReads({expected.begin(), expected.end()}), expected);
}

// Without a connection, with Firebase and the store never answering: each outside wait ends at
// its own bound, one after the other, and the start-up still completes in a bounded number of
// frames with the remote configuration answering its defaults.
TEST(ServiceUtilsStartUp, WithoutAConnectionTheStartUpCompletesWithinABoundedNumberOfFrames) {
    GamePlatformOptions options;
    options.online = false;
    options.firebase.readiness = Native::Firebase::Settings::Readiness::Never;
    options.store.neverAnswer = true;
    StartUpRun run(options);

    Engine::Task<void> startUp = ServiceUtils::StartUp(*run.platform);
    // Four waits of one second each, and a little for the frames in between.
    const int bound = static_cast<int>(5.0 / FrameTime);
    run.RunUntilDone(startUp, bound);
    ASSERT_TRUE(startUp.IsDone()) << "still starting after " << bound << " frames";
    ASSERT_FALSE(startUp.IsFaulted()) << StartUpRun::Message(startUp);
    EXPECT_EQ(Ovra::ServiceLocator::Impl().Count(), 15u);

    // Log, analytics and remote configuration waited in turn, not side by side.
    auto audioRead = run.storage->FirstReadAt("ovra_audio");
    ASSERT_TRUE(audioRead.has_value());
    EXPECT_GE(*audioRead, 3.0 - 1e-6);
    // The booster stock waited for the purchase service's bound.
    auto storeRead = run.storage->FirstReadAt("store_manager");
    auto boosterRead = run.storage->FirstReadAt("shop_booster_manager");
    ASSERT_TRUE(storeRead && boosterRead);
    EXPECT_GE(*boosterRead - *storeRead, 1.0 - 1e-6);

    auto remote = Ovra::ServiceLocator::Resolve<Ovra::IRemoteConfigManager>();
    EXPECT_EQ(remote->GetString("ads_config"), ShippedText("Configs/ads_config_android"));
    EXPECT_EQ(remote->GetString("level_config_999"), ShippedText("Configs/level_config_999"));
    EXPECT_EQ(Ovra::ServiceLocator::Resolve<IIapManager>()->GetItemPrice(IapItemId::GemPack0), "");
}

// A text resource missing from the install fails the start-up with an error naming it; nothing
// is registered, and once the file is back the splash scene's retry brings the game up.
TEST(ServiceUtilsStartUp, AMissingTextResourceFailsTheStartUpAndARetrySucceeds) {
    for (const char* resource : {"Configs/ads_config_android", "Configs/level_config_999", "Configs/analytics_config"}) {
        SCOPED_TRACE(resource);
        TestAssets assets;
        std::filesystem::remove(assets.File(resource));
        StartUpRun run({}, assets.path);
        Engine::LogCapture log;

        Engine::Task<void> first = ServiceUtils::StartUp(*run.platform);
        run.RunUntilDone(first, 300);
        ASSERT_TRUE(first.IsFaulted());
        EXPECT_THROW(first.Result(), StartUpError);
        EXPECT_EQ(StartUpRun::Message(first), std::string("Cannot find the text resource: ") + resource);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, resource));
        EXPECT_EQ(Ovra::ServiceLocator::Impl().Count(), 0u);
        EXPECT_FALSE(run.platform->IsStartedUp());
        EXPECT_TRUE(run.platform->Services().IsEmpty());

        std::filesystem::copy_file(TestAssets::Shipped() / (std::string(resource) + ".json"), assets.File(resource));
        Engine::Task<void> retry = ServiceUtils::StartUp(*run.platform);
        run.RunUntilDone(retry, 600);
        ASSERT_TRUE(retry.IsDone());
        ASSERT_FALSE(retry.IsFaulted()) << StartUpRun::Message(retry);
        EXPECT_EQ(Ovra::ServiceLocator::Impl().Count(), 15u);
        EXPECT_EQ(Ovra::ServiceLocator::Resolve<Ovra::IRemoteConfigManager>()->GetString("level_config_999"),
                  ShippedText("Configs/level_config_999"));
    }
}

// A step that throws after the advertising has started (the booster stock cannot read its save)
// ends the start-up with that exception and releases everything built: nothing holds the
// preferences any more and the first attempt's ads are gone from the networks, so the retry's
// own ads can take their place and load.
TEST(ServiceUtilsStartUp, AFailingStepReleasesWhatWasBuiltAndARetryGetsWorkingAds) {
    GamePlatformOptions options;
    options.networks.defaults.initializeDelay = 0.0;
    options.networks.defaults.loadDelay = 0.1;
    // Long enough for the first attempt's ads to load before the purchase service has started.
    options.store.initializeDelay = 0.9;
    StartUpRun run(options);
    run.storage->failingKey = "shop_booster_manager";
    const long untouched = run.storage.use_count();
    const std::string rewardedId = "tolvar-test-rewarded-1";

    Engine::Task<void> first = ServiceUtils::StartUp(*run.platform);
    bool loadedBeforeTheFailure = false;
    run.RunUntilDone(first, 600, [&] {
        if (!first.IsDone()) loadedBeforeTheFailure = run.Networks()->IsLoaded("AdMob", "rewarded", rewardedId);
    });
    ASSERT_TRUE(first.IsFaulted());
    ASSERT_TRUE(loadedBeforeTheFailure) << "the failure came before the first attempt's ads had loaded";
    EXPECT_EQ(StartUpRun::Message(first), "cannot read shop_booster_manager from the disk");
    EXPECT_EQ(Ovra::ServiceLocator::Impl().Count(), 0u);
    EXPECT_TRUE(run.platform->Services().IsEmpty());
    run.Step();
    EXPECT_EQ(run.storage.use_count(), untouched);
    EXPECT_FALSE(run.Networks()->Exists("AdMob", rewardedId));

    run.storage->failingKey.reset();
    run.StartUpCompletes();
    auto ads = std::dynamic_pointer_cast<DefaultAdsManager>(Ovra::ServiceLocator::Resolve<IAdsManager>());
    ASSERT_NE(ads, nullptr);
    ASSERT_NE(ads->Library(), nullptr);
    EXPECT_TRUE(run.StepUntil([&] { return ads->Library()->RewardedAd()->IsLoaded(); }));
    EXPECT_TRUE(run.Networks()->IsLoaded("AdMob", "rewarded", rewardedId));
}

// A registration that fails half-way (an earlier service refuses to go) takes back the ones
// already registered: the registry holds none of the new services.
TEST(ServiceUtilsStartUp, ARegistrationThatFailsTakesBackTheServicesAlreadyRegistered) {
    StartUpRun run;
    auto journal = std::make_shared<std::vector<std::string>>();
    EarlierServices earlier(journal);
    earlier.luckyWheel->failDestroy = true;

    Engine::Task<void> startUp = ServiceUtils::StartUp(*run.platform);
    run.RunUntilDone(startUp, 600);
    ASSERT_TRUE(startUp.IsFaulted());
    EXPECT_EQ(StartUpRun::Message(startUp), "the earlier ILuckyWheelManager cannot go");
    EXPECT_FALSE(run.platform->IsStartedUp());
    // The earlier lucky wheel stays, as a failing Destroy leaves it; the fourteen before it
    // were replaced and the new ones taken back.
    EXPECT_EQ(Ovra::ServiceLocator::Impl().Count(), 1u);
    EXPECT_EQ(Ovra::ServiceLocator::Resolve<ILuckyWheelManager>().get(), earlier.luckyWheel.get());
    EXPECT_FALSE(Ovra::ServiceLocator::IsProvided<Ovra::IDataManager>());
    EXPECT_FALSE(Ovra::ServiceLocator::IsProvided<ILevelManager>());
}

// The services are built over each other: the lucky wheel's free ticket lands in the
// registered store, and the advertising service reads the removal of ads from that store.
TEST(ServiceUtilsStartUp, TheServicesShareTheRegisteredStoreAndData) {
    StartUpRun run;
    run.StartUpCompletes();
    auto store = Ovra::ServiceLocator::Resolve<IStoreManager>();
    auto wheel = Ovra::ServiceLocator::Resolve<ILuckyWheelManager>();
    auto ads = std::dynamic_pointer_cast<DefaultAdsManager>(Ovra::ServiceLocator::Resolve<IAdsManager>());
    ASSERT_NE(ads, nullptr);

    int tickets = store->GetBalance(StoreItemId::LuckyWheelTicket);
    wheel->GetRemainingTime();  // never spun: the free ticket of this window is granted
    EXPECT_EQ(store->GetBalance(StoreItemId::LuckyWheelTicket), tickets + 1);

    EXPECT_FALSE(ads->HasRemovedAds());
    store->AddBalance(StoreItemId::RemoveAds, 1);
    EXPECT_TRUE(ads->HasRemovedAds());
    EXPECT_NE(run.storage->GetString("store_manager").value_or("").find("remove_ads"), std::string::npos);
}

// The splash scene may start again while a start-up runs: it joins the running one, and once
// the services exist another call builds nothing new.
TEST(ServiceUtilsStartUp, ACallWhileRunningJoinsItAndALaterCallBuildsNothingNew) {
    StartUpRun run;
    run.platform->StartPlugins();
    Engine::Task<void> first = ServiceUtils::Initialize(*run.platform);
    Engine::Task<void> second = ServiceUtils::Initialize(*run.platform);
    EXPECT_EQ(first.StatePtr(), second.StatePtr());
    run.RunUntilDone(first);
    ASSERT_TRUE(first.IsDone());
    ASSERT_FALSE(first.IsFaulted()) << StartUpRun::Message(first);

    auto data = Ovra::ServiceLocator::Resolve<Ovra::IDataManager>();
    Engine::Task<void> later = ServiceUtils::StartUp(*run.platform);
    run.Step();
    EXPECT_TRUE(later.IsDone());
    EXPECT_FALSE(later.IsFaulted());
    EXPECT_EQ(Ovra::ServiceLocator::Resolve<Ovra::IDataManager>().get(), data.get());
}

// Taking the platform down takes its services out of the registry and gives the plug-in
// manager back, so that nothing resolvable stands on a native side that is gone.
TEST(ServiceUtilsStartUp, TakingThePlatformDownEmptiesTheRegistryOfItsServices) {
    StartUpRun run;
    run.StartUpCompletes();
    ASSERT_TRUE(Ovra::PluginManager::IsInitialized());
    run.platform.reset();
    EXPECT_EQ(Ovra::ServiceLocator::Impl().Count(), 0u);
    EXPECT_FALSE(Ovra::PluginManager::IsInitialized());
}

// The game quits while the start-up waits for Firebase: the start-up ends at its next step with
// an error instead of building on parts that are gone, and registers nothing.
TEST(ServiceUtilsStartUp, APlatformTakenDownDuringTheStartUpEndsItWithoutRegistering) {
    GamePlatformOptions options;
    options.firebase.readiness = Native::Firebase::Settings::Readiness::Never;
    StartUpRun run(options);
    Engine::Task<void> startUp = ServiceUtils::StartUp(*run.platform);
    for (int i = 0; i < 10; ++i) run.Step();
    ASSERT_FALSE(startUp.IsDone());

    run.platform.reset();
    run.RunUntilDone(startUp, static_cast<int>(5.0 / FrameTime));
    ASSERT_TRUE(startUp.IsFaulted());
    EXPECT_THROW(startUp.Result(), StartUpError);
    EXPECT_EQ(Ovra::ServiceLocator::Impl().Count(), 0u);
}

// Scenes hold their services until the host goes, after the platform: the advertising lets go
// of the library's ads all the same, before the plug-ins they stand on, and a show asked for
// afterwards answers a failure at once.
TEST(ServiceUtilsStartUp, TakingThePlatformDownReleasesTheAdsEvenWhileAScreenHoldsTheService) {
    StartUpRun run;
    run.StartUpCompletes();
    auto ads = std::dynamic_pointer_cast<DefaultAdsManager>(Ovra::ServiceLocator::Resolve<IAdsManager>());
    ASSERT_NE(ads, nullptr);
    std::weak_ptr<Ovra::IAdsManager> library = ads->Library();
    ASSERT_FALSE(library.expired());

    run.platform.reset();
    EXPECT_TRUE(library.expired());
    auto show = ads->ShowRewardedAd();
    ASSERT_TRUE(show.IsDone());
    EXPECT_FALSE(show.Result().first);
}

// The plug-in manager has one owner: a platform does not start a second native side under
// someone else's.
TEST(ServiceUtilsStartUp, TheStartUpFailsWhenThePlugInManagerBelongsToSomeoneElse) {
    StartUpRun run;
    auto other = std::make_shared<Native::NativeSide>();
    Ovra::PluginManager::InitializePlugins(other);
    Engine::Task<void> startUp = ServiceUtils::StartUp(*run.platform);
    EXPECT_TRUE(startUp.IsFaulted());
    EXPECT_THROW(startUp.Result(), std::logic_error);
    EXPECT_EQ(Ovra::ServiceLocator::Impl().Count(), 0u);
    other->GetUiThread().Stop();
    Ovra::PluginManager::Shutdown();
}

namespace {

struct ExpectedSound {
    Audio id;
    const char* path;
    float volume;
};

const ExpectedSound ExpectedSounds[] = {
    {Audio::Button, "Audio/32.sfx-click", 1.0f},
    {Audio::Mining, "Audio/1.mining", 0.8f},
    {Audio::CollectGold, "Audio/2.collect-gold", 0.8f},
    {Audio::SwordAttack, "Audio/4.sword-attack-1", 0.8f},
    {Audio::ArcherAttack, "Audio/5.archer-attack", 0.8f},
    {Audio::ArcherTowerAttack, "Audio/6.archer-tower", 0.8f},
    {Audio::BombExplosion, "Audio/7.bomber-attack", 0.8f},
    {Audio::WizardEffect, "Audio/8.magickill-attack", 0.8f},
    {Audio::GiantPain, "Audio/10'.giant-pain", 0.8f},
    {Audio::GiantAttack1, "Audio/10.giant-attack-1", 0.8f},
    {Audio::GiantAttack2, "Audio/11.giant-attack-2", 0.8f},
    {Audio::NightwingAttack, "Audio/14.nightwing-attack", 0.8f},
    {Audio::BloodEffect, "Audio/15.blood-throw", 0.8f},
    {Audio::StatueBeAttacked, "Audio/16.shot-to-statue", 0.8f},
    {Audio::StatueCollapse, "Audio/17.statue-collapse-rb", 1.0f},
    {Audio::ClaimReward, "Audio/18.claim-reward", 0.8f},
    {Audio::ButtonBuySoldier, "Audio/19.buy-char", 0.8f},
    {Audio::NotEnoughCoin, "Audio/20.not-enough-gold", 0.8f},
    {Audio::LevelComplete, "Audio/21.win-pop-up", 0.8f},
    {Audio::LevelFail, "Audio/22.fail-pop-up", 0.8f},
    {Audio::SoldierDie1, "Audio/24.char-pain-1", 0.8f},
    {Audio::SoldierDie2, "Audio/25.char-pain-2", 0.8f},
    {Audio::ButtonAttack, "Audio/26.attack-button", 0.8f},
    {Audio::SpearAttack, "Audio/31.spear-attack", 0.8f},
    {Audio::LuckyWheel, "Audio/33.prize-wheel", 0.8f},
    {Audio::SpinButton, "Audio/34.spin button", 0.8f},
    {Audio::MenuMusic, "Audio/23.bg-music-menu", 0.01f},
    {Audio::GameMusic1, "Audio/27.bg-music-1", 0.3f},
    {Audio::GameMusic2, "Audio/28.bg-music-2", 0.3f},
    {Audio::GameMusicDefense, "Audio/29.bg-music-defense-mode", 0.8f},
};

const Audio SilentIds[] = {Audio::Hit,        Audio::Hit0,       Audio::Hit1,     Audio::GiantAttack,
                           Audio::GiantBreath, Audio::SoldierDie, Audio::GameMusic};

}  // namespace

// The thirty rows, in the order they are entered, with their clips' paths and volumes.
TEST(ServiceUtilsSoundTable, HasTheThirtyRowsInOrderWithTheirPathsAndVolumes) {
    const auto& rows = SoundTable::Rows();
    ASSERT_EQ(rows.size(), std::size(ExpectedSounds));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].id, ExpectedSounds[i].id);
        EXPECT_STREQ(rows[i].path, ExpectedSounds[i].path);
        EXPECT_FLOAT_EQ(rows[i].volume, ExpectedSounds[i].volume);
    }
    CustomAudioTable table = SoundTable::Create();
    EXPECT_EQ(table.size(), 30u);
    for (const auto& expected : ExpectedSounds) {
        ASSERT_TRUE(table.contains(expected.id)) << expected.path;
        EXPECT_EQ(table.at(expected.id)->Path(), expected.path);
        EXPECT_FLOAT_EQ(table.at(expected.id)->Volume(), expected.volume);
    }
    for (Audio id : SilentIds) EXPECT_FALSE(table.contains(id)) << static_cast<int>(id);
}

// Every path names a clip that ships, and the game audio service of the start-up has loaded
// each of them.
TEST(ServiceUtilsSoundTable, EveryClipShipsAndIsLoadedByTheStartUpsAudioService) {
    Engine::Resources shipped(TestAssets::Shipped());
    for (const auto& row : SoundTable::Rows())
        EXPECT_TRUE(shipped.Find(row.path, {".wav", ".ogg", ".mp3"}).has_value()) << row.path;

    StartUpRun run;
    run.StartUpCompletes();
    auto audio = run.platform->Services().audioManager;
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(Ovra::ServiceLocator::Resolve<ICustomAudioManager>().get(), audio.get());
    for (const auto& row : SoundTable::Rows()) {
        auto clip = audio->Internal().Clip(row.id);
        ASSERT_NE(clip, nullptr) << row.path;
        EXPECT_EQ(clip->Path(), row.path);
    }
    for (Audio id : SilentIds) EXPECT_EQ(audio->Internal().Clip(id), nullptr) << static_cast<int>(id);
}
