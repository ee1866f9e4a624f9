/*
 * Checks that the game's services write their state to storage and read it back, and that the
 * service locator files them under interface names. The Services fixture wires the managers to one
 * data layer over an SQLite file, so building it twice on the same path stands in for restarting
 * the game. The first test goes through three such lives: change state, read it back and then
 * damage it, and finally load the damaged text. The second needs no file and deals with name
 * lookup and one registration.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Engine/Audio/SilentAudio.h"
#include "Engine/Log.h"
#include "Game/Data/SkillManager.h"
#include "Game/Data/SkinManager.h"
#include "Game/Services/AdsBonusManager.h"
#include "Game/Services/AudioManager.h"
#include "Game/Services/LevelManager.h"
#include "Game/Services/LimitedOfferManager.h"
#include "Game/Services/LuckyWheelManager.h"
#include "Game/Services/ShopBoosterManager.h"
#include "Game/Services/StoreHelper.h"
#include "Native/Store/TestStore.h"
#include "ServiceTestSupport.h"

using namespace Tolvar;
using TolvarTest::ServiceHost;

namespace {

// Each fixture's manual clock starts at this fixed time, so a stored timestamp can be compared
// exactly instead of within a tolerance.
constexpr std::int32_t T = 1700000000;

// Every stateful service, built and started in the start-up's order over one storage file.
struct Services {
    // Stored values are loaded while this constructor runs, so the file's contents must be in
    // place beforehand. Checks here use EXPECT because googletest's ASSERT macros return from the
    // function, which a constructor does not allow.
    explicit Services(const std::string& path)
        : env(std::make_shared<Engine::SqliteStore>(path)) {
        auto silent = std::make_shared<Engine::SilentAudio>(env.host->GetResources());
        silent->SetAcceptMissingFiles(true);
        audio = std::make_shared<DefaultAudioManager>(
            env.data, CustomAudioTable{{Audio::Button, std::make_shared<Ovra::AudioInfo>("Audio/button", 1.0f)}},
            std::make_shared<AudioPlayer>(silent));
        levels = std::make_shared<DefaultLevelManager>(env.data);
        store = StoreHelper::CreateStoreManager(env.data);
        Native::Store::TestStoreSettings quick;
        quick.initializeDelay = 0.0;
        quick.purchaseDelay = 0.0;
        // The purchase manager gets the same store object that the tests query, so what a purchase
        // grants shows up in that store's balance.
        iap = StoreHelper::CreateIapManager(nullptr, store, Native::Store::TestStore::Create(quick));
        boosters = std::make_shared<DefaultShopBoosterManager>(env.data);
        skins = std::make_shared<DefaultSkinManager>(env.data);
        bonus = std::make_shared<DefaultAdsBonusManager>(env.data, clock);
        offer = std::make_shared<DefaultLimitedOfferManager>(env.data, clock);
        wheel = std::make_shared<DefaultLuckyWheelManager>(env.data, store, clock);

        EXPECT_TRUE(TolvarTest::Done(env.data->Initialize()));
        EXPECT_TRUE(TolvarTest::Done(audio->Initialize()));
        EXPECT_TRUE(TolvarTest::Done(levels->Initialize()));
        EXPECT_TRUE(TolvarTest::Done(store->Initialize()));
        auto started = iap->Initialize();
        // Even with zero delays the start-up may need the host to be stepped. The cap of 40 steps
        // of 0.05, or 2 simulated seconds, makes a stuck start-up fail at the check below instead
        // of hanging.
        for (int i = 0; i < 40 && !started.IsDone(); ++i) env.Step(0.05);
        EXPECT_TRUE(TolvarTest::Done(started));
        EXPECT_TRUE(TolvarTest::Done(boosters->Initialize()));
        EXPECT_TRUE(TolvarTest::Done(skins->Initialize()));
        EXPECT_TRUE(TolvarTest::Done(bonus->Initialize()));
        EXPECT_TRUE(TolvarTest::Done(offer->Initialize()));
        EXPECT_TRUE(TolvarTest::Done(wheel->Initialize()));
        skills = std::make_unique<SkillManager>(env.data, Faction::Ally, clock);
    }

    // Members are initialised in declaration order and destroyed in reverse. The clock and env
    // therefore exist before the constructor body hands them to the managers, and they outlive the
    // managers declared below them.
    std::shared_ptr<ManualUnixClock> clock = std::make_shared<ManualUnixClock>(T);
    ServiceHost env;
    std::shared_ptr<DefaultAudioManager> audio;
    std::shared_ptr<DefaultLevelManager> levels;
    std::shared_ptr<DefaultStoreManager> store;
    std::shared_ptr<StoreIapManager> iap;
    std::shared_ptr<DefaultShopBoosterManager> boosters;
    std::shared_ptr<DefaultSkinManager> skins;
    std::shared_ptr<DefaultAdsBonusManager> bonus;
    std::shared_ptr<DefaultLimitedOfferManager> offer;
    std::shared_ptr<DefaultLuckyWheelManager> wheel;
    std::unique_ptr<SkillManager> skills;
};

}  // namespace

TEST(GameServices, EveryServiceKeepsItsStateAcrossARestartAndSurvivesCorruptText) {
    TolvarTest::TempDatabase file;
    {
        // The inner scope destroys this whole set of services before the next one opens the same
        // file, so the values read later come from storage and not from live objects.
        Services s(file.Path());
        s.audio->SetSoundVolume(0.3f);
        s.levels->SetCurrentCampaignLevel(9);
        s.store->AddBalance("gem", 77);
        auto bought = s.iap->Purchase("gem_pack_0");
        for (int i = 0; i < 10 && !bought.IsDone(); ++i) s.env.Step(0.05);
        EXPECT_TRUE(TolvarTest::Done(bought).success);
        s.boosters->BuyBooster(BoosterType::ToxicRain, 2);
        s.skins->SetOwned(SoldierSkin::Bone, true);
        s.bonus->EarnReward();
        s.offer->SetFirstShow(true);
        s.wheel->EarnReward();
        s.skills->SetLevelSkill(SoldierType::Giant, SkillType::AttackDamage, 13);
    }
    {
        Services s(file.Path());
        EXPECT_FLOAT_EQ(s.audio->SoundVolume(), 0.3f);
        EXPECT_EQ(s.levels->CurrentCampaignLevel(), 9);
        // 77 were added directly and 80 came from the purchase, so 157 shows that both survived
        // and that neither was applied twice on reload.
        EXPECT_EQ(s.store->GetBalance("gem"), 77 + 80);
        EXPECT_EQ(s.boosters->CountBooster(BoosterType::ToxicRain), 2);
        EXPECT_TRUE(s.skins->GetInfo(SoldierSkin::Bone)->IsOwned());
        EXPECT_EQ(s.bonus->GetData()._remainCount, 2);
        EXPECT_TRUE(s.offer->IsFirstShow());
        EXPECT_EQ(s.wheel->GetData()._lastTimePoint, T);
        EXPECT_EQ(s.skills->GetLevelSkill(SoldierType::Giant, SkillType::AttackDamage), 13);

        // Writes straight to storage, bypassing the managers, with one damaged entry per service.
        // The hex escape ends before the "n", which is not a hex digit, so each text starts with a
        // single control byte.
        for (const char* key : {"ovra_audio", "level_data", "store_manager", "shop_booster_manager",
                                "skin_data_manager", "ads_bonus_manager", "limited_offer_manager",
                                "lucky_wheel_manager", "skill_ally_"})
            s.env.storage->SetString(key, "\x01not json at all");
    }
    // Capture has to begin before the services are built, because the load errors are logged
    // during their construction.
    Engine::LogCapture capture;
    Services s(file.Path());
    // Nine damaged keys give nine errors: one bad entry neither stops the remaining services from
    // loading nor gets reported twice.
    EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 9u);
    // From here on the expected values are defaults, which differ from those saved earlier: volume
    // 1.0 instead of 0.3, level 1 instead of 9, skill level 0 instead of 13.
    EXPECT_FLOAT_EQ(s.audio->SoundVolume(), 1.0f);
    EXPECT_EQ(s.levels->CurrentCampaignLevel(), 1);
    EXPECT_EQ(s.store->GetBalance("gold"), 1000);
    EXPECT_EQ(s.boosters->CountBooster(BoosterType::ToxicRain), 0);
    EXPECT_EQ(s.skins->CurrentSkin(), SoldierSkin::Default);
    EXPECT_EQ(s.skills->GetLevelSkill(SoldierType::Giant, SkillType::AttackDamage), 0);
    // The unreadable text is kept under the key plus a suffix, so falling back to defaults does
    // not destroy the player's original data.
    EXPECT_EQ(s.env.Stored("skill_ally_.unreadable"), "\x01not json at all");
}

TEST(GameServices, EachServiceIsFiledUnderItsInterfaceName) {
    // Names are looked up by type alone, so no service has to be created for these checks.
    auto& names = Ovra::ServiceLocator::Impl().NameCache();
    EXPECT_EQ(names.GetServiceName<DefaultStoreManager>(), "IStoreManager");
    EXPECT_EQ(names.GetServiceName<StoreIapManager>(), "IIapManager");
    EXPECT_EQ(names.GetServiceName<DefaultShopBoosterManager>(), "IShopBoosterManager");
    EXPECT_EQ(names.GetServiceName<DefaultSkinManager>(), "ISkinManager");
    EXPECT_EQ(names.GetServiceName<DefaultAdsBonusManager>(), "IAdsBonusManager");
    EXPECT_EQ(names.GetServiceName<DefaultLimitedOfferManager>(), "ILimitedOfferManager");
    EXPECT_EQ(names.GetServiceName<DefaultLuckyWheelManager>(), "ILuckyWheelManager");
    EXPECT_EQ(names.GetServiceName<DefaultLevelManager>(), "ILevelManager");
    EXPECT_EQ(names.GetServiceName<DefaultAudioManager>(), "ICustomAudioManager");

    ServiceHost env;
    auto store = StoreHelper::CreateStoreManager(env.data);
    Ovra::ServiceLocator::Provide(store);
    // The store was provided through its concrete pointer but is resolved by interface, which
    // works only if both types map to the same name. Comparing pointers needs no initialised
    // store.
    EXPECT_EQ(Ovra::ServiceLocator::Resolve<IStoreManager>(), store);
    // The locator is shared by the whole process, so it is emptied to keep this store from leaking
    // into later tests. A failed EXPECT above does not skip this step.
    Ovra::ServiceLocator::Reset();
}
