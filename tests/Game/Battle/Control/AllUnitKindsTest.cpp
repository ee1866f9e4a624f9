/*
 * Spawns units of many kinds in loaded battles and compares their stats with the battle's config,
 * then checks the towers, the boss and the zombie waves that belong to certain levels. Expected
 * values are mostly read from the same config manager as the game uses, so retuning the sheet does
 * not break the tests, while a unit wired to the wrong entry does. Skills are raised before a
 * level is loaded, and units are looked up only after it. The tests on how a battle ends listen to
 * the state manager and collect its decisions, which shows both the result and that it came once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ControlTestKit.h"
#include "Game/Battle/World/HasHealth.h"
#include "Game/Battle/World/Units/ArcherTower.h"
#include "Game/Battle/World/Units/Bombardier.h"
#include "Game/Battle/World/Units/BombardierZombie.h"
#include "Game/Battle/World/Units/Boss.h"
#include "Game/Battle/World/Units/Giant.h"
#include "Game/Battle/World/Units/GiantZombie.h"
#include "Game/Battle/World/Units/GroundZombie.h"
#include "Game/Battle/World/Units/MeleeZombie.h"
#include "Game/Battle/World/Units/Miner.h"
#include "Game/Data/SkillManager.h"
#include "Game/Battle/World/Units/Statue.h"
#include "Game/Battle/World/Units/Wizard.h"

namespace Tolvar {
namespace {

using Testing::BattleScene;

// One reported end of a battle. The tests keep these in a vector, so that a second report would
// show up as an extra entry.
struct Decision {
    Faction winner;
    CompleteReason reason;
};

TEST(AllUnitKindsTest, TheBaseArmySpawnsWithTheSheetAndThePlayersSkills) {
    BattleScene scene;
    // The side's skills share one tree: raising them here is what the upgrade screen does.
    SkillManager skills(scene.data, Faction::Ally);
    // The kinds get different levels on purpose: a unit that took another kind's skill would end
    // up with a different value.
    skills.SetLevelSkill(SoldierType::Swordmen, SkillType::AttackDamage, 2);
    skills.SetLevelSkill(SoldierType::Archer, SkillType::AttackDamage, 3);
    skills.SetLevelSkill(SoldierType::Hoplite, SkillType::AttackDamage, 1);
    skills.SetLevelSkill(SoldierType::Hoplite, SkillType::BlockAttack, 2);
    skills.SetLevelSkill(SoldierType::Miner, SkillType::BagSize, 2);
    skills.SetLevelSkill(SoldierType::Miner, SkillType::MineSpeed, 3);
    scene.view->LoadLevel(3);
    const IConfigManager& c = *scene.Manager().ConfigManager();
    // Asks the skill manager for the factor and does not repeat its formula, so the test checks
    // that the factor is applied to the right stat.
    auto multiplier = [&](SoldierType type, SkillType skill) { return skills.GetLevelMultiplier(type, skill); };
    struct Row {
        SoldierType type;
        float hp, attackSpeed, attackDamage, attackDistance, moveSpeed;
    };
    // The Hoplite reads the sheet's spear entries. The miner's move speed has a factor too,
    // although its skill was not raised above, so that factor stays at its first-level value of 1.
    const Row rows[] = {
        {SoldierType::Swordmen, c.SwordmenHP(), c.SwordmenAttackSpeed(),
         c.SwordmenAttackDamage() * multiplier(SoldierType::Swordmen, SkillType::AttackDamage),
         c.SwordmenAttackDistance(), c.SwordmenMoveSpeed()},
        {SoldierType::Archer, c.ArcherHP(), c.ArcherAttackSpeed(),
         c.ArcherAttackDamage() * multiplier(SoldierType::Archer, SkillType::AttackDamage), c.ArcherAttackDistance(),
         c.ArcherMoveSpeed()},
        {SoldierType::Hoplite, c.SpearHP(), c.SpearAttackSpeed(),
         c.SpearAttackDamage() * multiplier(SoldierType::Hoplite, SkillType::AttackDamage), c.SpearAttackDistance(),
         c.SpearMoveSpeed()},
        {SoldierType::Miner, c.MinerHP(), c.MinerAttackSpeed(), c.MinerAttackDamage(), c.MinerAttackDistance(),
         c.MinerMoveSpeed() * multiplier(SoldierType::Miner, SkillType::MoveSpeed)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(*EnumText(row.type)));
        Soldier* unit = scene.Left().Spawn(row.type);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->SoldierType(), row.type);
        EXPECT_FLOAT_EQ(Soldier::ValueOf(unit->MaxHealth()), row.hp);
        EXPECT_FLOAT_EQ(Soldier::ValueOf(unit->AttackSpeed()), row.attackSpeed);
        EXPECT_FLOAT_EQ(Soldier::ValueOf(unit->AttackDamage()), row.attackDamage);
        EXPECT_FLOAT_EQ(Soldier::ValueOf(unit->AttackDistance()), row.attackDistance);
        EXPECT_FLOAT_EQ(Soldier::ValueOf(unit->MoveSpeed()), row.moveSpeed);
        // Blocking is not one of the common stats; it sits on the health component. The chance
        // grows in a straight line with the level, so level 2 gives twice the rate: 0.1 would
        // become 0.2.
        if (row.type == SoldierType::Hoplite) {
            const Skill* block = skills.GetSkill(SoldierType::Hoplite, SkillType::BlockAttack);
            ASSERT_NE(block, nullptr);
            ASSERT_NE(unit->GetHasHealth(), nullptr);
            EXPECT_FLOAT_EQ(unit->GetHasHealth()->BlockChance, block->Rate * 2.0f);
        }
        // Only the miner row passes this cast; the others skip the checks on bag and mining time.
        if (auto* miner = dynamic_cast<Miner*>(unit)) {
            // The sheet's bag size is converted to float before the factor is applied, so a
            // fractional result is kept.
            EXPECT_FLOAT_EQ(Soldier::ValueOf(miner->BagSize()),
                            static_cast<float>(c.MinerBagSize()) * multiplier(SoldierType::Miner, SkillType::BagSize));
            EXPECT_FLOAT_EQ(Soldier::ValueOf(miner->TimeMining()),
                            c.MinerMiningTime() * multiplier(SoldierType::Miner, SkillType::MineSpeed));
        }
    }
    // The Foe's units take none of the player's skills.
    Soldier* foe = scene.Right().Spawn(SoldierType::Swordmen);
    // Both sides spawn from the same sheet, so the plain value without the factor for level 2
    // shows that the skill stays on the player's side.
    ASSERT_NE(foe, nullptr);
    EXPECT_FLOAT_EQ(Soldier::ValueOf(foe->AttackDamage()), c.SwordmenAttackDamage());
}

TEST(AllUnitKindsTest, ATutorialSwordsmanHasTheTutorialsHealth) {
    BattleScene scene(1);
    scene.view->LoadLevel(1);
    Soldier* unit = scene.Left().Spawn(SoldierType::Swordmen);
    ASSERT_NE(unit, nullptr);
    // A fixed number and not the sheet's health: at campaign level 1 the tutorial's value takes
    // the place of SwordmenHP.
    EXPECT_FLOAT_EQ(Soldier::ValueOf(unit->MaxHealth()), 150.0f);
}

TEST(AllUnitKindsTest, EveryKindSpawnsWithItsStatsFromTheSheet) {
    BattleScene scene;
    scene.view->LoadLevel(3);
    const IConfigManager& c = *scene.Manager().ConfigManager();
    struct Row {
        SoldierType type;
        float hp, attackSpeed, attackDamage, attackDistance, moveSpeed;
        int space;
    };
    // The zombies borrow part of their stats from other kinds. WalkerZombie, for example, has its
    // own health, reach and speed but the Swordmen's attack speed and damage. BombardierZombie
    // mixes the wizard's attack speed, the bombardier's reach and a fixed damage of 20. The last
    // column is the population places a unit takes, 4 for both giants.
    const Row rows[] = {
        {SoldierType::Bombardier, c.BombardierHP(), c.BombardierAttackSpeed(), c.BombardierAttackDamage(),
         c.BombardierAttackDistance(), c.BombardierMoveSpeed(), 1},
        {SoldierType::Wizard, c.WizardHP(), c.WizardAttackSpeed(), c.WizardAttackDamage(), c.WizardAttackDistance(),
         c.WizardMoveSpeed(), 1},
        {SoldierType::Giant, c.GiantHP(), c.GiantAttackSpeed(), c.GiantAttackDamage(), c.GiantAttackDistance(),
         c.GiantMoveSpeed(), 4},
        {SoldierType::WalkerZombie, c.WalkerZombieHP(), c.SwordmenAttackSpeed(), c.SwordmenAttackDamage(),
         c.WalkerZombieAttackDistance(), c.WalkerZombieMoveSpeed(), 1},
        {SoldierType::CreeperZombie, c.CreeperZombieHP(), c.ArcherAttackSpeed(), c.ArcherAttackDamage(),
         c.CreeperZombieAttackDistance(), c.CreeperZombieMoveSpeed(), 1},
        {SoldierType::GroundZombie, c.GroundZombieHP(), c.SpearAttackSpeed(), c.SpearAttackDamage(),
         c.SpearAttackDistance(), c.GroundZombieMoveSpeed(), 1},
        {SoldierType::JumpZombie, c.JumpZombieHP(), c.BombardierAttackSpeed(), c.BombardierAttackDamage(),
         c.JumpZombieAttackDistance(), c.JumpZombieMoveSpeed(), 1},
        {SoldierType::GiantZombie, c.GiantZombieHP(), c.GiantAttackSpeed(), c.GiantAttackDamage(),
         c.GiantAttackDistance(), c.GiantZombieMoveSpeed(), 4},
        {SoldierType::BombardierZombie, c.BombardierZombieHP(), c.WizardAttackSpeed(), 20.0f,
         c.BombardierAttackDistance(), c.BombardierZombieMoveSpeed(), 1},
    };
    // The player's skills are all at their first level here: every multiplier is 1.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(*EnumText(row.type)));
        // The rows share one battle, so the count is compared with its value just before this
        // spawn.
        const int before = scene.Left().SpawnedCount(row.type);
        Soldier* unit = scene.Left().Spawn(row.type);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->SoldierType(), row.type);
        EXPECT_EQ(unit->Faction(), Faction::Ally);
        EXPECT_EQ(unit->FactionManager(), &scene.Left());
        EXPECT_TRUE(unit->IsRegistered());
        EXPECT_FLOAT_EQ(Soldier::ValueOf(unit->MaxHealth()), row.hp);
        // Current health is checked apart from the maximum: a new unit has to start with full
        // health.
        EXPECT_FLOAT_EQ(unit->Health(), row.hp);
        EXPECT_FLOAT_EQ(Soldier::ValueOf(unit->AttackSpeed()), row.attackSpeed);
        EXPECT_FLOAT_EQ(Soldier::ValueOf(unit->AttackDamage()), row.attackDamage);
        EXPECT_FLOAT_EQ(Soldier::ValueOf(unit->AttackDistance()), row.attackDistance);
        EXPECT_FLOAT_EQ(Soldier::ValueOf(unit->MoveSpeed()), row.moveSpeed);
        EXPECT_EQ(unit->Space(), row.space);
        EXPECT_EQ(scene.Left().SpawnedCount(row.type), before + 1);
        const Engine::Vec2 home = scene.Left().HomePos();
        EXPECT_FLOAT_EQ(unit->LocalPosition().x, home.x);
        // Units come out at the home's x but spread in height, from 2.0 below to 1.2 above it. The
        // small margin allows for float rounding at the two edges.
        EXPECT_GE(unit->LocalPosition().y, home.y - 2.0f - 1e-4f);
        EXPECT_LE(unit->LocalPosition().y, home.y + 1.2f + 1e-4f);
    }
}

TEST(AllUnitKindsTest, AreaKindsGetTheirAreaDamageStat) {
    BattleScene scene;
    scene.view->LoadLevel(3);
    const IConfigManager& c = *scene.Manager().ConfigManager();
    // A failed spawn and a unit of the wrong class both give null here, so the asserts below cover
    // both.
    auto* bombardier = dynamic_cast<Bombardier*>(scene.Left().Spawn(SoldierType::Bombardier));
    auto* wizard = dynamic_cast<Wizard*>(scene.Left().Spawn(SoldierType::Wizard));
    auto* zombie = dynamic_cast<BombardierZombie*>(scene.Right().Spawn(SoldierType::BombardierZombie));
    ASSERT_NE(bombardier, nullptr);
    ASSERT_NE(wizard, nullptr);
    ASSERT_NE(zombie, nullptr);
    EXPECT_FLOAT_EQ(Soldier::ValueOf(bombardier->AreaDamge()), c.BombardierAreaDamage());
    EXPECT_FLOAT_EQ(Soldier::ValueOf(wizard->AreaDamage()), c.WizardAreaDamage());
    // The zombie takes its area damage from the wizard's entry and not from the bombardier's.
    EXPECT_FLOAT_EQ(Soldier::ValueOf(zombie->AreaDamge()), c.WizardAreaDamage());
}

TEST(AllUnitKindsTest, EachSideStandsFourArcherTowersAtItsHome) {
    BattleScene scene;
    scene.view->LoadLevel(3);
    const IConfigManager& c = *scene.Manager().ConfigManager();
    // The scene holds the towers of both sides in one list, so they are counted per side, and
    // those of the other side are skipped.
    for (DefaultFactionManager* side : {&scene.Left(), &scene.Right()}) {
        SCOPED_TRACE(std::string(*EnumText(side->Faction())));
        int towers = 0;
        for (ArcherTower* tower : scene.Manager().FindEntities<ArcherTower>()) {
            if (tower->Faction() != side->Faction()) continue;
            ++towers;
            EXPECT_EQ(tower->FactionManager(), side);
            EXPECT_FLOAT_EQ(tower->LocalPosition().x, side->HomePos().x);
            EXPECT_LE(std::fabs(tower->LocalPosition().y - side->HomePos().y), 2.0f + 1e-4f);
            // A tower knows its side's fence from the start, although it stands at home and is not
            // defending yet.
            EXPECT_FLOAT_EQ(tower->FencePosX(), side->FencePos().x);
            EXPECT_FALSE(tower->ActiveDefend());
            EXPECT_FLOAT_EQ(Soldier::ValueOf(tower->AttackDamage()), c.ArcherTowerAttackDamage());
            EXPECT_FLOAT_EQ(Soldier::ValueOf(tower->AttackDistance()), c.ArcherTowerAttackDistance());
            // Towers have no health of their own, so 0 is their normal value and does not mean
            // that they have fallen.
            EXPECT_FLOAT_EQ(tower->Health(), 0.0f);
        }
        EXPECT_EQ(towers, DefaultFactionManager::MAX_ARCHER_TOWER);
        EXPECT_EQ(side->SpawnedCount(SoldierType::ArcherTower), DefaultFactionManager::MAX_ARCHER_TOWER);
    }
    // Towers take no population place.
    int initial = 0;
    for (const auto& [type, data] : scene.view->LevelConfig()->Units(Faction::Ally)) initial += data.InitialUnits;
    // The four towers are on the field by now, so counting them would make this number larger than
    // the sum of the starting units.
    EXPECT_EQ(scene.Left().CountSoldier(), initial);
}

TEST(AllUnitKindsTest, ARetreatPostsTowersByTheUnitsAtHome) {
    // Pairs of units at home and towers expected to defend. More units at home post more towers,
    // up to the full four at 12.
    const std::pair<int, int> rows[] = {{2, 1}, {3, 2}, {8, 3}, {12, 4}};
    for (auto [atHome, posted] : rows) {
        SCOPED_TRACE(atHome);
        // Each row gets a new battle, so towers posted for one row cannot count for the next.
        BattleScene scene;
        scene.view->LoadLevel(3);
        DefaultFactionManager& side = scene.Left();
        side.SetMode(AttackMode::RETREAT);
        // Sets the number of arrived units directly, so no unit has to walk home first. The
        // retreat order is given before it, and the towers are posted without a frame being run.
        side.SetCountSoliderGoHomeComplete(atHome);
        int defending = 0;
        for (ArcherTower* tower : scene.Manager().FindEntities<ArcherTower>())
            if (tower->Faction() == Faction::Ally && tower->ActiveDefend()) ++defending;
        EXPECT_EQ(defending, posted);
        // An attack order brings them home again.
        side.SetMode(AttackMode::ATTACK);
        // Ten seconds are enough for the posted towers to stop defending.
        scene.Seconds(10.0);
        for (ArcherTower* tower : scene.Manager().FindEntities<ArcherTower>())
            if (tower->Faction() == Faction::Ally) {
                EXPECT_FALSE(tower->ActiveDefend());
            }
    }
}

TEST(AllUnitKindsTest, TheBossComesOutWhenTheStatueOfABossLevelFallsAndItsDeathEndsTheBattle) {
    // The play mode and the level number both matter: the mode check below makes sure that the
    // loaded level really is a boss level.
    BattleScene scene(5, PlayMode::Boss);
    scene.view->LoadLevel(5);
    const ILevelConfig& level = *scene.view->LevelConfig();
    ASSERT_EQ(level.Mode(), ILevelConfig::GameMode::Boss);
    std::vector<Decision> decisions;
    // Declared after the vector that the callback writes to, so the handle is destroyed first and
    // the vector outlives it.
    Ovra::ObserverHandle handle;
    handle.Bind(*scene.Manager().StateManager()).AddObserver(StateObserver{
        .Completed = [&](Faction w, CompleteReason r) { decisions.push_back({w, r}); }});
    EXPECT_TRUE(scene.Manager().FindEntities<Boss>().empty());

    scene.Right().Statue()->GetHasHealth()->Damage(1e7f);
    // In a boss level the fall of the enemy statue decides nothing yet. It changes the side's
    // order to BOSS and brings out the boss, all within the damage call.
    EXPECT_TRUE(decisions.empty());
    EXPECT_EQ(scene.Right().Mode(), AttackMode::BOSS);
    ASSERT_EQ(scene.Manager().FindEntities<Boss>().size(), 1u);
    Boss* boss = scene.Manager().FindEntities<Boss>()[0];
    EXPECT_EQ(boss->Faction(), Faction::Foe);
    EXPECT_EQ(boss->GetBossType(), level.BossType());
    // Health and damage come from the level and not from the sheet, so two boss levels can differ.
    // The reach is a fixed 2.
    EXPECT_FLOAT_EQ(boss->Health(), static_cast<float>(level.BossHealth()));
    EXPECT_FLOAT_EQ(Soldier::ValueOf(boss->AttackDamage()), static_cast<float>(level.BossDamage()));
    EXPECT_FLOAT_EQ(Soldier::ValueOf(boss->AttackDistance()), 2.0f);
    // The order stays BOSS.
    scene.Right().SetMode(AttackMode::DEFENSE);
    EXPECT_EQ(scene.Right().Mode(), AttackMode::BOSS);

    scene.Seconds(1.0);
    boss->GetHasHealth()->Damage(1e7f);
    // The decision is made within the damage call, before another frame runs.
    ASSERT_EQ(decisions.size(), 1u);
    EXPECT_EQ(decisions[0].winner, Faction::Ally);
    EXPECT_EQ(decisions[0].reason, CompleteReason::BossDie);
    // The view completes later than the decision, so the battle runs on for some seconds before
    // its state is read.
    scene.Seconds(4.0);
    EXPECT_EQ(scene.view->GetState(), LevelView::State::Completed);
    EXPECT_TRUE(scene.view->IsWin());
}

TEST(AllUnitKindsTest, ThePlayersStatueFallingInABossLevelEndsTheBattle) {
    BattleScene scene(5, PlayMode::Boss);
    scene.view->LoadLevel(5);
    std::vector<Decision> decisions;
    Ovra::ObserverHandle handle;
    handle.Bind(*scene.Manager().StateManager()).AddObserver(StateObserver{
        .Completed = [&](Faction w, CompleteReason r) { decisions.push_back({w, r}); }});
    // The boss stage belongs to the enemy statue only. When the player's statue falls the battle
    // is lost at once, with StatueCollapsed as the reason and no boss on the field.
    scene.Left().Statue()->GetHasHealth()->Damage(1e7f);
    ASSERT_EQ(decisions.size(), 1u);
    EXPECT_EQ(decisions[0].winner, Faction::Foe);
    EXPECT_EQ(decisions[0].reason, CompleteReason::StatueCollapsed);
    EXPECT_TRUE(scene.Manager().FindEntities<Boss>().empty());
}

TEST(AllUnitKindsTest, ZombieLevelsSendTheirZombiesAfterTheirDelays) {
    BattleScene scene(3, PlayMode::Zombie);
    scene.view->LoadLevel(8);
    const ILevelConfig& level = *scene.view->LevelConfig();
    ASSERT_TRUE(level.ZombieMode());
    // The expected number is summed from the level's own unit list, so the test holds for other
    // counts too. The assert that follows rules out an empty list, for which the later checks
    // would prove nothing.
    int expected = 0;
    for (const auto& [type, data] : level.Units(Faction::Foe)) expected += data.InitialUnits;
    ASSERT_GT(expected, 0);
    // After loading, the zombies are queued but none is on the field, so the population count is
    // still 0.
    EXPECT_EQ(scene.Right().PendingSpawns(), expected);
    EXPECT_EQ(scene.Right().CountSoldier(), 0);
    // Nobody comes before the level's delay.
    scene.Seconds(level.DelaySpawnDefenseMode() - 0.1);
    // The battle is 0.1 s short of the level's delay here, so the queue has to be untouched.
    EXPECT_EQ(scene.Right().PendingSpawns(), expected);
    // Everybody has come 16 s after it.
    scene.Seconds(16.5);
    // The two runs add up to the delay plus 16.4 s, a little past the last expected arrival.
    EXPECT_EQ(scene.Right().PendingSpawns(), 0);
    int spawned = 0;
    for (const auto& [type, data] : level.Units(Faction::Foe)) {
        SCOPED_TRACE(std::string(*EnumText(type)));
        // Checked kind by kind, since a matching total alone could hide one kind sent in place of
        // another.
        EXPECT_EQ(scene.Right().SpawnedCount(type), data.InitialUnits);
        spawned += scene.Right().SpawnedCount(type);
    }
    EXPECT_EQ(spawned, expected);
}

}  // namespace
}  // namespace Tolvar
