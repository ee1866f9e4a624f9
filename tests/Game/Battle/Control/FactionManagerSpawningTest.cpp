/*
 * Checks what a side's Spawn hands out once a unit has died and gone back to its pool: the same
 * object again, with stats equal to those of a first spawn. Each test spawns on level 3, copies
 * the stat values, changes some stats, retires the unit and spawns the same kind once more. The
 * tests differ in who holds the stat objects at that moment: the unit alone, or the test as well.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ControlTestKit.h"
#include "Game/Battle/World/CharacterStats.h"
#include "Game/Battle/World/HasHealth.h"
#include "Game/Battle/World/Units/Miner.h"
#include "Game/Battle/World/Units/Soldier.h"

namespace Tolvar {
namespace {

using Testing::BattleScene;

// Holds plain copies, so later changes to the stat objects don't reach them. The defaulted ==
// compares floats exactly: a respawn must give the same numbers, not near ones.
struct StatValues {
    float hp, damage, speed, reach, move;
    bool operator==(const StatValues&) const = default;
};

StatValues Values(const Soldier& unit) {
    return {Soldier::ValueOf(unit.MaxHealth()), Soldier::ValueOf(unit.AttackDamage()),
            Soldier::ValueOf(unit.AttackSpeed()), Soldier::ValueOf(unit.AttackDistance()),
            Soldier::ValueOf(unit.MoveSpeed())};
}

// Dies and goes back to its pool at once.
void Retire(Soldier& unit) {
    unit.Die();
    unit.Kill();
}

TEST(FactionManagerSpawningTest, AUnitTakenAgainFromItsPoolHasTheStatsOfANewOne) {
    for (SoldierType type : {SoldierType::Swordmen, SoldierType::Archer, SoldierType::Miner, SoldierType::Bombardier}) {
        BattleScene scene;
        scene.view->LoadLevel(3);
        DefaultFactionManager& side = scene.Left();
        Soldier* unit = side.Spawn(type);
        ASSERT_NE(unit, nullptr) << EnumLabel(type);
        const StatValues fresh = Values(*unit);
        // A raw pointer on purpose: a StatPtr kept here would be a second holder, and the respawn
        // would then have to make a new stat.
        const ICharacterStats* health = unit->MaxHealth().get();
        // Its last life changed its stats.
        unit->MaxHealth()->SetBase(1.0f);
        unit->MoveSpeed()->SetMultiplier(9.0f);
        Retire(*unit);

        Soldier* again = side.Spawn(type);
        // The same address shows that the pool was used; without this the checks below would say
        // nothing about reuse.
        ASSERT_EQ(again, unit) << EnumLabel(type);
        EXPECT_EQ(Values(*again), fresh) << EnumLabel(type);
        EXPECT_EQ(again->MaxHealth().get(), health) << "held by the unit alone: set again, not made anew";
        EXPECT_FLOAT_EQ(again->GetHasHealth()->MaxHealth(), fresh.hp);
    }
}

TEST(FactionManagerSpawningTest, AStatStillHeldElsewhereIsLeftAloneAndTheUnitGetsANewOne) {
    BattleScene scene;
    scene.view->LoadLevel(3);
    DefaultFactionManager& side = scene.Left();
    auto* miner = dynamic_cast<Miner*>(side.Spawn(SoldierType::Miner));
    ASSERT_NE(miner, nullptr);
    const StatValues fresh = Values(*miner);
    const float bag = Soldier::ValueOf(miner->BagSize());
    // These two handles outlive the retirement, so both stats are still shared when the unit is
    // taken again.
    StatPtr damage = miner->AttackDamage();
    StatPtr bagSize = miner->BagSize();
    damage->SetBase(123.0f);
    bagSize->SetBase(77.0f);
    Retire(*miner);

    Soldier* again = side.Spawn(SoldierType::Miner);
    ASSERT_EQ(again, miner);
    EXPECT_NE(again->AttackDamage(), damage);
    // again and miner were just found equal, so miner->BagSize() reads the respawned unit.
    EXPECT_NE(miner->BagSize(), bagSize);
    EXPECT_FLOAT_EQ(damage->Base(), 123.0f);
    EXPECT_FLOAT_EQ(bagSize->Base(), 77.0f);
    EXPECT_EQ(Values(*again), fresh);
    EXPECT_FLOAT_EQ(Soldier::ValueOf(miner->BagSize()), bag);
}

}  // namespace
}  // namespace Tolvar
