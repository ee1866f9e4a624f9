/*
 * Pins the numbers and text names of the battle enums, so that a renumbered or renamed member
 * fails a test. Each table goes through ExpectValues, which takes every listed member to its
 * number and its name and back again. The later tests cover what the tables cannot: numbers and
 * texts that match no member, the soldier type predicates, and enums written to JSON. No state is
 * shared, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <map>

#include "Game/Data/BattleEnums.h"
#include "Game/Data/ConfigManager.h"
#include "Game/Data/LevelConfig.h"
#include "Runtime/Core/Json.h"

namespace Tolvar {
namespace {

template <typename E>
void ExpectValues(const std::vector<std::pair<E, int>>& table) {
    for (const auto& [member, value] : table) {
        EXPECT_EQ(static_cast<int>(member), value) << EnumLabel(member);
        EXPECT_EQ(EnumFromValue<E>(value), member);
        auto name = EnumText(member);
        // A failed ASSERT returns from this helper only: the rest of this table is skipped, but
        // the calling test goes on with its next enum.
        ASSERT_TRUE(name.has_value());
        EXPECT_EQ(EnumFromText<E>(*name), member);
    }
    // The loop sees only listed members; the count catches one that has a name but no row here.
    // For SoldierDirection, E{} is 0, which is no member, and the count must still be 2.
    EXPECT_EQ(OvraEnumNames(E{}).size(), table.size());
}

TEST(BattleEnums, ValuesAreFixed) {
    ExpectValues<Faction>({{Faction::Ally, 0}, {Faction::Foe, 1}});
    using T = SoldierType;
    ExpectValues<T>({{T::Miner, 0}, {T::Swordmen, 1}, {T::Archer, 2}, {T::Hoplite, 3}, {T::Bombardier, 4},
                     {T::Wizard, 5}, {T::Giant, 6}, {T::Statue, 7}, {T::Nightwing, 8}, {T::ArcherTower, 9},
                     {T::Boss, 10}, {T::WalkerZombie, 11}, {T::CreeperZombie, 12}, {T::GroundZombie, 13},
                     {T::JumpZombie, 14}, {T::GiantZombie, 15}, {T::BombardierZombie, 16}});
    using S = SoldierState;
    ExpectValues<S>({{S::INIT, 0}, {S::DIE, 1}, {S::MOVE, 2}, {S::MOVE_CLOSER_TO_TARGET, 3}, {S::IDLE, 4},
                     {S::WORK, 5}, {S::ATTACK, 6}, {S::CELEBRATE, 7}});
    ExpectValues<SoldierDirection>({{SoldierDirection::LEFT, -1}, {SoldierDirection::RIGHT, 1}});
    ExpectValues<SoldierSkin>({{SoldierSkin::Default, 0}, {SoldierSkin::Yellow, 1}, {SoldierSkin::Violet, 2},
                               {SoldierSkin::Gold, 3}, {SoldierSkin::Bone, 4}});
    ExpectValues<StatueSkin>({{StatueSkin::Default, 0}, {StatueSkin::Blue, 1}, {StatueSkin::Gold, 2},
                              {StatueSkin::Red, 3}, {StatueSkin::Violet, 4}});
    ExpectValues<BossType>({{BossType::Fire, 0}, {BossType::Ice, 1}, {BossType::Forest, 2}});
    ExpectValues<AttackMode>({{AttackMode::ATTACK, 0}, {AttackMode::DEFENSE, 1}, {AttackMode::RETREAT, 2},
                              {AttackMode::BOSS, 3}});
    using B = BoosterType;
    ExpectValues<B>({{B::TrainingHasty, 0}, {B::MineHarder, 1}, {B::HealAll50, 2}, {B::StatueTurret, 3},
                     {B::ToxicRain, 4}, {B::BurningArrows, 5}, {B::FranticThunder, 6}, {B::Nightwing, 7},
                     {B::Spawn3Archer, 8}, {B::Spawn2Hoplite, 9}, {B::Spawn1Wizard, 10},
                     {B::CallReinforcement, 11}, {B::InGameGold, 12}});
    using G = ILevelConfig::GameMode;
    ExpectValues<G>({{G::Dual, 0}, {G::Defense, 1}, {G::Boss, 2}});
    using M = DefaultConfigManager::MoveSpeed;
    ExpectValues<M>({{M::Slow, 0}, {M::Medium, 1}, {M::Fast, 2}, {M::UltraFast, 3}, {M::VerySlow, 4}});
    using D = DefaultConfigManager::DISTANCE;
    ExpectValues<D>({{D::Near, 0}, {D::Medium, 1}, {D::Far, 2}});
}

TEST(BattleEnums, DirectionHasNoZero) {
    // Zero lies between LEFT (-1) and RIGHT (1), so a plain range check would wrongly accept it.
    EXPECT_FALSE(EnumFromValue<SoldierDirection>(0).has_value());
}

TEST(BattleEnums, NamesAreExactAndCaseSensitive) {
    EXPECT_EQ(EnumFromText<SoldierType>("Swordmen"), SoldierType::Swordmen);
    EXPECT_FALSE(EnumFromText<SoldierType>("swordmen").has_value());
    EXPECT_FALSE(EnumFromText<SoldierType>("Swordsman").has_value());
    // 17 is the first number past BombardierZombie (16).
    EXPECT_FALSE(EnumFromValue<SoldierType>(17).has_value());
    EXPECT_EQ(EnumLabel(static_cast<SoldierType>(42)), "42");
}

TEST(BattleEnums, OnlyMinerToGiantAreTrainable) {
    // Covers every SoldierType: 0 to 6 are trainable, 11 to 16 are zombies, and 7 to 10 (Statue to
    // Boss) must be neither. A new member needs a higher bound.
    for (int v = 0; v <= 16; ++v) {
        const auto type = static_cast<SoldierType>(v);
        EXPECT_EQ(IsTrainable(type), v <= 6) << v;
        EXPECT_EQ(IsZombie(type), v >= 11) << v;
    }
}

TEST(BattleEnums, PersistedTableKeysUseMemberNames) {
    std::map<BoosterType, int> stock{{BoosterType::MineHarder, 2}, {BoosterType::InGameGold, 1}};
    const auto json = Ovra::Json::Write(stock);
    // Keys follow the map's numeric order, 1 before 12; sorting by name would put InGameGold
    // first.
    EXPECT_EQ(json.dump(), R"({"MineHarder":2,"InGameGold":1})");
    std::map<BoosterType, int> back;
    Ovra::Json::ReadAt(json, back, "");
    EXPECT_EQ(back, stock);
    // As a value the enum is written as its number, so renumbering changes stored values while
    // renaming changes stored keys.
    EXPECT_EQ(Ovra::Json::Write(SoldierType::Giant).dump(), "6");
}

}  // namespace
}  // namespace Tolvar
