/*
 * Checks that saved records with impossible values are repaired on loading instead of being thrown
 * away. A table of cases pairs a storage key and a JSON text with a warning to expect and a
 * function that loads the service and checks its values; one test runs them all under a log
 * capture. Two more tests cover the opposite side, where good values must pass silently, and a
 * record swollen with unknown keys. Throughout, the record is stored first and the capture started
 * before the service is built, since loading is what logs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Log.h"
#include "Game/Data/SkillManager.h"
#include "Game/Data/SkinManager.h"
#include "Game/Services/AdsBonusManager.h"
#include "Game/Services/LevelManager.h"
#include "Game/Services/LuckyWheelManager.h"
#include "Game/Services/ShopBoosterManager.h"
#include "Game/Services/StoreHelper.h"
#include "Game/Services/StoreManager.h"
#include "Game/Services/TimeHelper.h"
#include "ServiceTestSupport.h"

using namespace Tolvar;
using TolvarTest::Done;
using TolvarTest::ServiceHost;

namespace {

// A fixed time for the manual clock, so that the record the ad bonus case compares has an exact
// text.
constexpr std::int32_t Now = 1700000000;

// A saved record with values outside their range or list: each is read back into range with a
// warning naming the field, and the other fields of the record are kept as saved.
struct Case {
    const char* name;
    const char* key;
    std::string text;
    // A piece of one expected warning. A case may hold several bad fields, but only the one named
    // here is looked for in the log.
    const char* warned;
    // Loads the record into its service and checks what it reads.
    std::function<void(ServiceHost&)> check;
};

// Each check builds its own service, so the loading happens inside the runner's log capture and
// not while this table is made.
std::vector<Case> Cases() {
    return {
        {"levels below their start", DefaultLevelManager::Key,
         R"({"currentLevel":-2147483648,"newbieRewarded":true,"mode":0,"currentBossLevel":-5,"currentZombieLevel":0,"countShowNewbieDialog":-1})",
         "currentLevel -2147483648",
         [](ServiceHost& env) {
             // The lower bounds differ by field: the campaign level stops at 0, the boss and
             // zombie levels at 1, the dialog count at 0.
             DefaultLevelManager levels(env.data);
             Done(levels.Initialize());
             EXPECT_EQ(levels.CurrentCampaignLevel(), 0);
             EXPECT_EQ(levels.CurrentBossLevel(), 1);
             EXPECT_EQ(levels.CurrentZombieLevel(), 1);
             EXPECT_EQ(levels.CountShowNewbieDialog(), 0);
             EXPECT_TRUE(levels.IsNewbieRewarded());
         }},
        {"a level that would overflow when raised", DefaultLevelManager::Key,
         R"({"currentLevel":12,"currentBossLevel":2147483647,"mode":1})", "currentBossLevel 2147483647",
         [](ServiceHost& env) {
             // 2147483647 is the largest 32-bit signed value, so adding one to it would overflow;
             // the cap of 1,000,000 leaves room to go up.
             DefaultLevelManager levels(env.data);
             Done(levels.Initialize());
             EXPECT_EQ(levels.CurrentBossLevel(), 1'000'000);
             EXPECT_EQ(levels.CurrentCampaignLevel(), 12);
             EXPECT_EQ(levels.Mode(), PlayMode::Boss);
         }},
        {"a mode that does not exist", DefaultLevelManager::Key, R"({"currentLevel":9,"mode":7})", "mode 7",
         [](ServiceHost& env) {
             // An unknown mode falls back to Campaign rather than to the nearest valid number,
             // which would be Zombie at 2.
             DefaultLevelManager levels(env.data);
             Done(levels.Initialize());
             EXPECT_EQ(levels.Mode(), PlayMode::Campaign);
             EXPECT_EQ(levels.CurrentCampaignLevel(), 9);
         }},
        {"a negative balance", DefaultStoreManager::Key, R"({"balances":{"gold":-500,"gem":12}})",
         "balance \"gold\" -500",
         [](ServiceHost& env) {
             DefaultStoreManager store(env.data);
             Done(store.Initialize());
             EXPECT_EQ(store.GetBalance("gold"), 0);
             EXPECT_EQ(store.GetBalance("gem"), 12);
         }},
        {"booster counts below zero and a kind that does not exist", DefaultShopBoosterManager::Key,
         R"({"boosters":{"TrainingHasty":-3,"MineHarder":4,"99":5}})", "the count of TrainingHasty -3",
         [](ServiceHost& env) {
             // The count of -3 becomes 0 but keeps its entry, while "99" names no kind and is
             // dropped, which leaves two entries.
             DefaultShopBoosterManager boosters(env.data);
             Done(boosters.Initialize());
             EXPECT_EQ(boosters.CountBooster(BoosterType::TrainingHasty), 0);
             EXPECT_EQ(boosters.CountBooster(BoosterType::MineHarder), 4);
             EXPECT_EQ(boosters.AllBoosters().size(), 2u);
         }},
        {"a skin that does not exist", DefaultSkinManager::Key,
         R"({"currentSoldierSkin":42,"ownedSkins":[0,3,-1]})", "currentSoldierSkin 42",
         [](ServiceHost& env) {
             // The owned list is filtered entry by entry: -1 goes and the valid skins stay, while
             // the unknown current skin falls back to Default.
             DefaultSkinManager skins(env.data);
             Done(skins.Initialize());
             EXPECT_EQ(skins.CurrentSkin(), SoldierSkin::Default);
             EXPECT_TRUE(skins.IsOwned(SoldierSkin::Gold));
             EXPECT_FALSE(skins.IsOwned(static_cast<SoldierSkin>(-1)));
         }},
        {"a skill level above its top", SkillManager::AllyKey,
         R"({"Soldiers":{"Archer":[{"Name":"Bow","CurrentLevel":2147483647,"MaxLevel":2147483647,"Type":5}],)"
         R"("Giant":[{"Name":"Growth","CurrentLevel":-4,"MaxLevel":10,"Type":3},{"Name":"Weapon","CurrentLevel":7,"MaxLevel":13,"Type":5}]}})",
         "Archer.AttackDamage.CurrentLevel 2147483647",
         [](ServiceHost& env) {
             // The saved MaxLevel does not raise the limit: Archer claims 2147483647 for both
             // numbers and still reads 10. The Giant's -4 becomes 0 and its 7 is kept. The warning
             // names the skill by its type, AttackDamage, not by the saved name "Bow".
             SkillManager skills(env.data, Faction::Ally);
             EXPECT_EQ(skills.GetLevelSkill(SoldierType::Archer, SkillType::AttackDamage), 10);
             EXPECT_EQ(skills.GetLevelSkill(SoldierType::Giant, SkillType::Health), 0);
             EXPECT_EQ(skills.GetLevelSkill(SoldierType::Giant, SkillType::AttackDamage), 7);
         }},
        {"a free-ad counter out of range", DefaultAdsBonusManager::Key, R"({"_lastTimePoint":-7,"_remainCount":1000})",
         "_remainCount 1000",
         [](ServiceHost& env) {
             // The check goes through the stored record after one reward: it carries the clock's
             // time and a count of 2, so neither -7 nor 1000 survives.
             DefaultAdsBonusManager bonus(env.data, std::make_shared<ManualUnixClock>(Now));
             Done(bonus.Initialize());
             bonus.EarnReward();
             EXPECT_EQ(env.Stored(DefaultAdsBonusManager::Key), R"({"_lastTimePoint":1700000000,"_remainCount":2})");
         }},
    };
}

}  // namespace

TEST(SavedRecordRange, ValuesOutsideTheirRangeOrListReadBackIntoItWithAWarning) {
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        ServiceHost env;
        env.storage->SetString(c.key, c.text);
        // Must start before the check runs, because the warnings are logged while the service
        // loads.
        Engine::LogCapture capture;
        c.check(env);
        EXPECT_TRUE(capture.Contains(Engine::LogLevel::Warning, c.warned)) << c.name;
        // The storage key has to appear in quotes as well, so that a log reader can tell which
        // record was repaired.
        EXPECT_TRUE(capture.Contains(Engine::LogLevel::Warning, std::string("\"") + c.key + "\"")) << c.name;
        // A repaired value counts as a warning; an error here would mean the record was treated as
        // a failure.
        EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 0u) << c.name;
    }
}

TEST(SavedRecordRange, ValuesInRangeReadWithoutAWord) {
    ServiceHost env;
    env.storage->SetString(DefaultLevelManager::Key, R"({"currentLevel":51,"mode":2,"currentBossLevel":7})");
    // Both balances sit on an edge: 0 is the lowest allowed, and 2147483647 is accepted for gold
    // although a boss level of that size is capped.
    env.storage->SetString(DefaultStoreManager::Key, R"({"balances":{"gold":2147483647,"gem":0}})");
    Engine::LogCapture capture;
    DefaultLevelManager levels(env.data);
    Done(levels.Initialize());
    DefaultStoreManager store(env.data);
    Done(store.Initialize());
    EXPECT_EQ(levels.CurrentCampaignLevel(), 51);
    EXPECT_EQ(store.GetBalance("gold"), 2147483647);
    EXPECT_EQ(capture.Count(Engine::LogLevel::Warning), 0u);
}

// A skill record keyed by 100,000 numbers that name no unit kind reads in linear time: the
// unknown kinds are dropped with one warning and the real ones are kept.
TEST(SavedRecordRange, ASkillRecordOfAHundredThousandUnknownKindsKeepsTheRealOnes) {
    std::string text = R"({"Soldiers":{"Archer":[{"Name":"Bow","CurrentLevel":3,"MaxLevel":10,"Type":5}])";
    // Runs from 100 to 100099, which gives exactly 100,000 keys, each with an empty list. The
    // leading comma is valid because the Archer entry comes first; the two closing braces are
    // added when the text is stored.
    for (int i = 100; i < 100100; ++i) text += ",\"" + std::to_string(i) + "\":[]";
    ServiceHost env;
    env.storage->SetString(SkillManager::AllyKey, text + "}}");
    Engine::LogCapture capture;
    SkillManager skills(env.data, Faction::Ally);
    // The Archer's level 3 must survive among all the dropped entries.
    EXPECT_EQ(skills.GetLevelSkill(SoldierType::Archer, SkillType::AttackDamage), 3);
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Warning, "dropping 100000 unknown unit kinds"));
}
