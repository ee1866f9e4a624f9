/*
 * Exercises the skill tree of one side: its built-in contents, the multipliers worked out from
 * levels, the daily free upgrades and the way it is saved. SkillManager loads the tree from the
 * host's store under a key made from the side, and managers of the same side on the same data
 * share that one tree. Accepted changes are written to the store, which the tests read back as
 * text. The last test checks that the SkillHelper table of free counts and prices matches the
 * built-in tree row by row.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Log.h"
#include "Game/Data/SkillHelper.h"
#include "Game/Data/SkillManager.h"
#include "../Services/ServiceTestSupport.h"

using namespace Tolvar;
using TolvarTest::ServiceHost;

namespace {

// Start time for the manual clock. It lies far more than 86400 past zero, so a skill whose
// LastTimePoint is still 0 counts as long open.
constexpr std::int32_t T = 1700000000;

// The built-in tree as it is saved.
const std::string DefaultTreeText =
    R"({"Soldiers":{"Statue":[{"Name":"Statue size","CurrentLevel":0,"MaxLevel":10,"DescriptionId":"+10% HP)"
    R"(","Rate":0.1,"Type":3,"LastTimePoint":0,"RemainCount":0},{"Name":"Statue crown","CurrentLevel":0,"Ma)"
    R"(xLevel":10,"DescriptionId":"+1 Defense Archer reinforcement","Rate":1.0,"Type":4,"LastTimePoint":0,")"
    R"(RemainCount":0},{"Name":"Castle defender","CurrentLevel":0,"MaxLevel":10,"DescriptionId":"+5% defens)"
    R"(e archer damage","Rate":0.05,"Type":5,"LastTimePoint":0,"RemainCount":0}],"Miner":[{"Name":"Bag size)"
    R"(","CurrentLevel":0,"MaxLevel":20,"DescriptionId":"+10 gold can be stored in bags","Rate":0.1,"Type":)"
    R"(0,"LastTimePoint":0,"RemainCount":0},{"Name":"Move speed","CurrentLevel":0,"MaxLevel":20,"Descriptio)"
    R"(nId":"+2% walking speed","Rate":0.02,"Type":2,"LastTimePoint":0,"RemainCount":0},{"Name":"Mine Speed)"
    R"(","CurrentLevel":0,"MaxLevel":20,"DescriptionId":"+5% mining rate","Rate":-0.05,"Type":1,"LastTimePo)"
    R"(int":0,"RemainCount":0}],"Swordmen":[{"Name":"Sword","CurrentLevel":0,"MaxLevel":10,"DescriptionId":)"
    R"("+10% attack damage","Rate":0.1,"Type":5,"LastTimePoint":0,"RemainCount":0}],"Archer":[{"Name":"Bow")"
    R"(,"CurrentLevel":0,"MaxLevel":10,"DescriptionId":"+10% attack damage","Rate":0.1,"Type":5,"LastTimePo)"
    R"(int":0,"RemainCount":0}],"Hoplite":[{"Name":"Helmet","CurrentLevel":0,"MaxLevel":10,"DescriptionId":)"
    R"("+10% HP","Rate":0.1,"Type":3,"LastTimePoint":0,"RemainCount":0},{"Name":"Shield","CurrentLevel":0,")"
    R"(MaxLevel":10,"DescriptionId":"+5% block chance","Rate":0.05,"Type":6,"LastTimePoint":0,"RemainCount")"
    R"(:0},{"Name":"Spear","CurrentLevel":0,"MaxLevel":5,"DescriptionId":"+15% attack damage","Rate":0.15,")"
    R"(Type":5,"LastTimePoint":0,"RemainCount":0}],"Bombardier":[{"Name":"Headscarf","CurrentLevel":0,"MaxL)"
    R"(evel":10,"DescriptionId":"+10% HP","Rate":0.1,"Type":3,"LastTimePoint":0,"RemainCount":0},{"Name":"B)"
    R"(omb Explosion","CurrentLevel":0,"MaxLevel":6,"DescriptionId":"+10% attack damage","Rate":0.1,"Type":)"
    R"(5,"LastTimePoint":0,"RemainCount":0}],"Wizard":[{"Name":"Hat","CurrentLevel":0,"MaxLevel":20,"Descri)"
    R"(ptionId":"+10% HP","Rate":0.1,"Type":3,"LastTimePoint":0,"RemainCount":0},{"Name":"Staff","CurrentLe)"
    R"(vel":0,"MaxLevel":15,"DescriptionId":"+5% attack damage","Rate":0.05,"Type":5,"LastTimePoint":0,"Rem)"
    R"(ainCount":0}],"Giant":[{"Name":"Growth","CurrentLevel":0,"MaxLevel":10,"DescriptionId":"+15% HP","Ra)"
    R"(te":0.15,"Type":3,"LastTimePoint":0,"RemainCount":0},{"Name":"Weapon","CurrentLevel":0,"MaxLevel":13)"
    R"(,"DescriptionId":"+5% attack damage","Rate":0.05,"Type":5,"LastTimePoint":0,"RemainCount":0}]}})";

}  // namespace

TEST(Skills, TheBuiltInTreeHasEveryKindInOrder) {
    ServiceHost env;
    SkillManager skills(env.data, Faction::Ally);
    const std::pair<SoldierType, size_t> expected[] = {
        {SoldierType::Statue, 3}, {SoldierType::Miner, 3},      {SoldierType::Swordmen, 1}, {SoldierType::Archer, 1},
        {SoldierType::Hoplite, 3}, {SoldierType::Bombardier, 2}, {SoldierType::Wizard, 2},  {SoldierType::Giant, 2},
    };
    // Stops the test on a wrong size, because the loop below indexes the eight expected entries
    // with i.
    ASSERT_EQ(skills.AllSkills().size(), 8u);
    size_t i = 0;
    for (const auto& [type, list] : skills.AllSkills()) {
        EXPECT_EQ(type, expected[i].first);
        EXPECT_EQ(list.size(), expected[i].second);
        // At level 0 the rate has no effect, so each multiplier is exactly 1.
        for (const Skill& skill : list) EXPECT_EQ(skills.GetLevelMultiplier(type, skill.Type), 1.0f);
        ++i;
    }
    EXPECT_EQ(skills.Id(), "skill_ally_");
    EXPECT_EQ(SkillManager(env.data, Faction::Foe).Id(), "skill_foe_");
    // Compared as text, so the order of kinds and fields and the form of numbers, such as 1.0 for
    // the crown's rate, are all part of what is checked. Availability has not been asked yet, so
    // each RemainCount is still 0.
    EXPECT_EQ(Ovra::Json::Serialize(skills.GetData()), DefaultTreeText);
    EXPECT_EQ(env.Stored("skill_ally_"), "");  // nothing saved until something changes
}

TEST(Skills, MissingSkillsAnswerNeutralValues) {
    ServiceHost env;
    SkillManager skills(env.data, Faction::Ally);
    // Two ways to be missing: WalkerZombie has no list in the tree, while Miner has a list but no
    // StatueCrown in it. Both lookups give a null pointer, so callers must test the result before
    // using it.
    EXPECT_EQ(skills.GetSoldierSkills(SoldierType::WalkerZombie), nullptr);
    EXPECT_EQ(skills.GetSkill(SoldierType::Miner, SkillType::StatueCrown), nullptr);
    EXPECT_EQ(skills.GetLevelSkill(SoldierType::Boss, SkillType::Health), 0);
    EXPECT_EQ(skills.GetLevelMultiplier(SoldierType::Boss, SkillType::Health), 1.0f);
    EXPECT_EQ(skills.GetRemainingTime(SoldierType::Boss, SkillType::Health), 0);
    EXPECT_FALSE(skills.IsAvailable(SoldierType::Boss, SkillType::Health));
    // Writes to a skill that does not exist are dropped without an error and without a save.
    skills.EarnReward(SoldierType::Boss, SkillType::Health);
    skills.SetLevelSkill(SoldierType::Boss, SkillType::Health, 1);
    EXPECT_EQ(env.Stored("skill_ally_"), "");
}

TEST(Skills, MultipliersInSinglePrecision) {
    ServiceHost env;
    SkillManager skills(env.data, Faction::Ally);
    struct Case {
        SoldierType type;
        SkillType skill;
        int level;
        float multiplier;
    };
    // The multiplier is 1 + level * rate. For the miner's MineSpeed the rate is -0.05, so level 20
    // gives 1 - 1 = 0 and level 10 gives 0.5; the statue crown's rate of 1.0 gives 1 + 3 = 4 at
    // level 3.
    const Case cases[] = {
        {SoldierType::Miner, SkillType::MineSpeed, 20, 0.0f},  // the miner then mines in no time
        {SoldierType::Miner, SkillType::MineSpeed, 10, 0.5f},
        {SoldierType::Miner, SkillType::BagSize, 5, 1.5f},
        {SoldierType::Statue, SkillType::Health, 10, 2.0f},
        {SoldierType::Statue, SkillType::StatueCrown, 3, 4.0f},
        {SoldierType::Hoplite, SkillType::AttackDamage, 5, 1.75f},
        {SoldierType::Giant, SkillType::Health, 2, 1.3f},
    };
    // The order of the rows matters: MineSpeed is set to 20 and then to 10, and the check after
    // the loop relies on it being left at 10.
    for (const Case& c : cases) {
        skills.SetLevelSkill(c.type, c.skill, c.level);
        EXPECT_EQ(skills.GetLevelSkill(c.type, c.skill), c.level);
        EXPECT_FLOAT_EQ(skills.GetLevelMultiplier(c.type, c.skill), c.multiplier) << EnumLabel(c.type);
    }
    // Exactly zero, not a rounding error away from it.
    EXPECT_EQ(skills.GetLevelMultiplier(SoldierType::Miner, SkillType::MineSpeed), 0.5f);
    // EXPECT_FLOAT_EQ in the loop lets a few rounding steps pass, so level 20 is set again and
    // compared with EXPECT_EQ.
    skills.SetLevelSkill(SoldierType::Miner, SkillType::MineSpeed, 20);
    EXPECT_EQ(skills.GetLevelMultiplier(SoldierType::Miner, SkillType::MineSpeed), 0.0f);
}

TEST(Skills, ALevelAboveTheMaximumIsRefusedWithoutSaving) {
    ServiceHost env;
    SkillManager skills(env.data, Faction::Ally);
    // The Hoplite's AttackDamage skill has a MaxLevel of 5. A level of 6 is refused outright, not
    // cut down to 5, so the level stays 0.
    skills.SetLevelSkill(SoldierType::Hoplite, SkillType::AttackDamage, 6);
    EXPECT_EQ(skills.GetLevelSkill(SoldierType::Hoplite, SkillType::AttackDamage), 0);
    EXPECT_EQ(env.Stored("skill_ally_"), "");
    // The maximum itself is still accepted, and this time the tree is saved.
    skills.SetLevelSkill(SoldierType::Hoplite, SkillType::AttackDamage, 5);
    EXPECT_EQ(skills.GetLevelSkill(SoldierType::Hoplite, SkillType::AttackDamage), 5);
    EXPECT_NE(env.Stored("skill_ally_").find(R"({"Name":"Spear","CurrentLevel":5,)"), std::string::npos);
}

TEST(Skills, FreeUpgradesReopenOneDayAfterTheLastTaken) {
    ServiceHost env;
    // The test keeps its own pointer to the clock it hands to the manager, so that it can move
    // time by hand.
    auto clock = std::make_shared<ManualUnixClock>(T);
    SkillManager skills(env.data, Faction::Ally, clock);
    const auto miner = SoldierType::Miner;
    const auto bag = SkillType::BagSize;
    // The built-in tree starts with a RemainCount of 0, yet after this question it reads 2 here
    // and 1 for the statue. Asking for availability therefore also refills the count when the wait
    // is over, so it is not a plain read.
    EXPECT_TRUE(skills.IsAvailable(miner, bag));  // long past time 0
    EXPECT_EQ(skills.GetSkill(miner, bag)->RemainCount, 2);
    EXPECT_TRUE(skills.IsAvailable(SoldierType::Statue, SkillType::Health));
    EXPECT_EQ(skills.GetSkill(SoldierType::Statue, SkillType::Health)->RemainCount, 1);

    // The first of the two free upgrades is taken at T and leaves one, so the skill stays
    // available.
    skills.EarnReward(miner, bag);
    EXPECT_TRUE(skills.IsAvailable(miner, bag));
    clock->Set(T + 50);
    // The second is taken at T + 50 and empties the count. The wait is measured from this one and
    // not from the first, so the full 86400 seconds remain and the skill reopens at T + 86450.
    skills.EarnReward(miner, bag);
    EXPECT_FALSE(skills.IsAvailable(miner, bag));
    EXPECT_EQ(skills.GetRemainingTime(miner, bag), 86400);
    // Both sides of the boundary are tried: after 86399 seconds one second is left and the skill
    // is closed, and after exactly 86400 it is open with its count back at 2.
    clock->Set(T + 50 + 86399);
    EXPECT_EQ(skills.GetRemainingTime(miner, bag), 1);
    EXPECT_FALSE(skills.IsAvailable(miner, bag));
    clock->Set(T + 50 + 86400);
    EXPECT_EQ(skills.GetRemainingTime(miner, bag), 0);
    EXPECT_TRUE(skills.IsAvailable(miner, bag));
    EXPECT_EQ(skills.GetSkill(miner, bag)->RemainCount, 2);
    // Taking one with an empty count keeps it at zero.
    skills.EarnReward(SoldierType::Giant, SkillType::Health);
    EXPECT_EQ(skills.GetSkill(SoldierType::Giant, SkillType::Health)->RemainCount, 0);
}

TEST(Skills, AllManagersOfOneSideShareOneTree) {
    ServiceHost env;
    // Held by pointer so that this manager can be destroyed halfway through the test while the
    // screen manager lives on.
    auto battle = std::make_unique<SkillManager>(env.data, Faction::Ally);
    SkillManager screen(env.data, Faction::Ally);
    SkillManager foe(env.data, Faction::Foe);
    screen.SetLevelSkill(SoldierType::Archer, SkillType::AttackDamage, 4);
    // The battle manager was built before the change and still sees level 4, so it reads the
    // shared tree and not a copy taken at construction. The foe's tree is untouched.
    EXPECT_EQ(battle->GetLevelSkill(SoldierType::Archer, SkillType::AttackDamage), 4);
    EXPECT_EQ(foe.GetLevelSkill(SoldierType::Archer, SkillType::AttackDamage), 0);
    // The older manager saving later does not undo the other's change.
    battle->EarnReward(SoldierType::Miner, SkillType::BagSize);
    EXPECT_NE(env.Stored("skill_ally_").find(R"({"Name":"Bow","CurrentLevel":4,)"), std::string::npos);

    // Destroying one manager must not drop the shared tree or its levels; a manager built
    // afterwards still finds level 4.
    battle.reset();
    SkillManager later(env.data, Faction::Ally);
    EXPECT_EQ(later.GetLevelSkill(SoldierType::Archer, SkillType::AttackDamage), 4);

    // Another data manager is another store: its tree is its own.
    ServiceHost other;
    SkillManager elsewhere(other.data, Faction::Ally);
    EXPECT_EQ(elsewhere.GetLevelSkill(SoldierType::Archer, SkillType::AttackDamage), 0);
}

TEST(Skills, AStoredTreeIsKeptAsStoredAndMissingKindsGetTheirBuiltInList) {
    ServiceHost env;
    // This stored tree differs from the built-in one on purpose: it holds just the Archer, with
    // MaxLevel 4 instead of 10 and Rate 0.5 instead of 0.1, and it leaves out LastTimePoint and
    // RemainCount, which must not make it unreadable.
    env.storage->SetString("skill_foe_", R"({"Soldiers":{"Archer":[{"Name":"Bow","CurrentLevel":3,"MaxLevel":4,)"
                                         R"("DescriptionId":"x","Rate":0.5,"Type":5}]}})");
    // The capture has to exist before the manager does, or a warning logged while the tree is
    // loaded would be missed.
    Engine::LogCapture capture;
    SkillManager skills(env.data, Faction::Foe);
    // The stored values win: 1 + 3 * 0.5 is 2.5, where the built-in rate would give 1.3.
    EXPECT_EQ(skills.GetLevelMultiplier(SoldierType::Archer, SkillType::AttackDamage), 2.5f);
    EXPECT_EQ(skills.GetSkill(SoldierType::Archer, SkillType::AttackDamage)->MaxLevel, 4);
    ASSERT_EQ(skills.AllSkills().size(), 8u);
    // The kinds that were filled in take their usual places, so Statue comes first although Archer
    // was the only kind stored.
    EXPECT_EQ(skills.AllSkills().begin()->first, SoldierType::Statue);
    EXPECT_EQ(skills.GetSoldierSkills(SoldierType::Giant)->size(), 2u);
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Warning, "Giant"));
}

TEST(Skills, TreesSurviveARestartAndAnUnreadableTreeFallsBackToTheBuiltInOne) {
    // Declared outside the blocks so that the database file outlives them. Each block opens the
    // same path with a new host and a new store, which stands for a restart of the game.
    TolvarTest::TempDatabase file;
    {
        ServiceHost env(std::make_shared<Engine::SqliteStore>(file.Path()));
        SkillManager skills(env.data, Faction::Ally);
        skills.SetLevelSkill(SoldierType::Wizard, SkillType::Health, 7);
    }
    {
        ServiceHost env(std::make_shared<Engine::SqliteStore>(file.Path()));
        SkillManager skills(env.data, Faction::Ally);
        EXPECT_EQ(skills.GetLevelSkill(SoldierType::Wizard, SkillType::Health), 7);
        EXPECT_EQ(SkillManager(env.data, Faction::Foe).GetLevelSkill(SoldierType::Wizard, SkillType::Health), 0);
        // Written straight to the storage, behind the manager's back. The manager does not save
        // again in this block, so the next host finds this text, in which CurrentLevel is a word
        // where a number is needed.
        env.storage->SetString("skill_ally_", R"({"Soldiers":{"Wizard":[{"CurrentLevel":"seven"}]}})");
    }
    ServiceHost env(std::make_shared<Engine::SqliteStore>(file.Path()));
    Engine::LogCapture capture;
    SkillManager skills(env.data, Faction::Ally);
    // A single bad field rejects the whole tree: the result is the complete built-in tree and not
    // a mix of both.
    EXPECT_EQ(skills.GetLevelSkill(SoldierType::Wizard, SkillType::Health), 0);
    EXPECT_EQ(Ovra::Json::Serialize(skills.GetData()), DefaultTreeText);
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "skill_ally_"));
    // The text that could not be read is kept under the same key with ".unreadable" added, so
    // falling back does not destroy the player's data.
    EXPECT_EQ(env.Stored("skill_ally_.unreadable"), R"({"Soldiers":{"Wizard":[{"CurrentLevel":"seven"}]}})");
    // Clearing forgets the stored tree.
    skills.SetLevelSkill(SoldierType::Wizard, SkillType::Health, 1);
    skills.Clear();
    EXPECT_EQ(env.Stored("skill_ally_"), "");
    // ... also for the other users of the side's tree, whose next save must not bring it back.
    SkillManager other(env.data, Faction::Ally);
    EXPECT_EQ(other.GetLevelSkill(SoldierType::Wizard, SkillType::Health), 0);
    // Saves through one manager and then compares the tree seen by the other, so a level left over
    // from before Clear would show up.
    other.Save();
    EXPECT_EQ(Ovra::Json::Serialize(skills.GetData()), DefaultTreeText);
}

TEST(SkillHelper, FreeCountsAndPrices) {
    const auto& rows = SkillHelper::AllConfigs();
    // One row for each skill of the built-in tree: 3 + 3 + 1 + 1 + 3 + 2 + 2 + 2 = 17. A skill
    // added to the tree needs a row here as well.
    ASSERT_EQ(rows.size(), 17u);
    EXPECT_EQ(SkillHelper::Configs(SoldierType::Statue, SkillType::StatueCrown), std::make_pair(1, 4000));
    EXPECT_EQ(SkillHelper::Configs(SoldierType::Miner, SkillType::MineSpeed), std::make_pair(2, 800));
    EXPECT_EQ(SkillHelper::Configs(SoldierType::Hoplite, SkillType::AttackDamage), std::make_pair(1, 1500));
    EXPECT_EQ(SkillHelper::Configs(SoldierType::Giant, SkillType::AttackDamage), std::make_pair(1, 3000));
    // A giant has no BagSize skill and so no row; the answer is then a pair of zeros and not an
    // error.
    EXPECT_EQ(SkillHelper::Configs(SoldierType::Giant, SkillType::BagSize), std::make_pair(0, 0));
    // Every row names a skill of the built-in tree, in the tree's order.
    auto tree = SkillManager::DefaultData();
    size_t i = 0;
    for (const auto& [type, list] : tree.Soldiers)
        for (const Skill& skill : list) {
            // Guards rows[i] in case the tree has more skills than the table has rows.
            ASSERT_LT(i, rows.size());
            EXPECT_EQ(rows[i].type, type);
            EXPECT_EQ(rows[i].skill, skill.Type);
            ++i;
        }
    // Catches the opposite case, rows left over after the last skill of the tree.
    EXPECT_EQ(i, rows.size());
}
