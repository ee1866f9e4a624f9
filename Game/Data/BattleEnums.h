#pragma once
// The small enumerations that the battle and the game's data services share.
// Values are fixed: saved data and remote texts hold them as numbers or as member names.
//
// Each enumeration lists its members' names through OvraEnumNames (found by argument-dependent
// lookup), which the JSON persistence uses for table keys and the data files use for values.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace Tolvar {

template <typename E>
struct EnumNameEntry {
    E value;
    std::string_view name;
};

// The side of a battle.
enum class Faction : std::int32_t {
    Ally = 0,  // left, the player
    Foe = 1,   // right, the automatic commander
};

// The unit kinds (the unit base class aliases this as Soldier::Type).
enum class SoldierType : std::int32_t {
    Miner = 0,
    Swordmen = 1,
    Archer = 2,
    Hoplite = 3,
    Bombardier = 4,
    Wizard = 5,
    Giant = 6,
    Statue = 7,
    Nightwing = 8,
    ArcherTower = 9,
    Boss = 10,
    WalkerZombie = 11,
    CreeperZombie = 12,
    GroundZombie = 13,
    JumpZombie = 14,
    GiantZombie = 15,
    BombardierZombie = 16,
};

// A unit's state machine states (Soldier::State).
enum class SoldierState : std::int32_t {
    INIT = 0,
    DIE = 1,
    MOVE = 2,
    MOVE_CLOSER_TO_TARGET = 3,
    IDLE = 4,
    WORK = 5,
    ATTACK = 6,
    CELEBRATE = 7,
};

// A unit's facing (Soldier::Direction); the value is the sign of the skeleton's x scale.
enum class SoldierDirection : std::int32_t {
    LEFT = -1,
    RIGHT = 1,
};

// Army colour schemes.
enum class SoldierSkin : std::int32_t {
    Default = 0,
    Yellow = 1,
    Violet = 2,
    Gold = 3,
    Bone = 4,
};

// Statue colours.
enum class StatueSkin : std::int32_t {
    Default = 0,
    Blue = 1,
    Gold = 2,
    Red = 3,
    Violet = 4,
};

// The boss's looks.
enum class BossType : std::int32_t {
    Fire = 0,
    Ice = 1,
    Forest = 2,
};

// A side's army order (IFactionManager::AttackMode).
enum class AttackMode : std::int32_t {
    ATTACK = 0,
    DEFENSE = 1,
    RETREAT = 2,
    BOSS = 3,  // final: no later order is accepted
};

// The booster kinds; also the key of the shop's booster stock.
enum class BoosterType : std::int32_t {
    TrainingHasty = 0,
    MineHarder = 1,
    HealAll50 = 2,
    StatueTurret = 3,
    ToxicRain = 4,
    BurningArrows = 5,
    FranticThunder = 6,
    Nightwing = 7,
    Spawn3Archer = 8,
    Spawn2Hoplite = 9,
    Spawn1Wizard = 10,
    CallReinforcement = 11,
    InGameGold = 12,
};

constexpr auto OvraEnumNames(Faction) {
    return std::to_array<EnumNameEntry<Faction>>({{Faction::Ally, "Ally"}, {Faction::Foe, "Foe"}});
}

constexpr auto OvraEnumNames(SoldierType) {
    using T = SoldierType;
    return std::to_array<EnumNameEntry<T>>({
        {T::Miner, "Miner"},
        {T::Swordmen, "Swordmen"},
        {T::Archer, "Archer"},
        {T::Hoplite, "Hoplite"},
        {T::Bombardier, "Bombardier"},
        {T::Wizard, "Wizard"},
        {T::Giant, "Giant"},
        {T::Statue, "Statue"},
        {T::Nightwing, "Nightwing"},
        {T::ArcherTower, "ArcherTower"},
        {T::Boss, "Boss"},
        {T::WalkerZombie, "WalkerZombie"},
        {T::CreeperZombie, "CreeperZombie"},
        {T::GroundZombie, "GroundZombie"},
        {T::JumpZombie, "JumpZombie"},
        {T::GiantZombie, "GiantZombie"},
        {T::BombardierZombie, "BombardierZombie"},
    });
}

constexpr auto OvraEnumNames(SoldierState) {
    using S = SoldierState;
    return std::to_array<EnumNameEntry<S>>({
        {S::INIT, "INIT"},
        {S::DIE, "DIE"},
        {S::MOVE, "MOVE"},
        {S::MOVE_CLOSER_TO_TARGET, "MOVE_CLOSER_TO_TARGET"},
        {S::IDLE, "IDLE"},
        {S::WORK, "WORK"},
        {S::ATTACK, "ATTACK"},
        {S::CELEBRATE, "CELEBRATE"},
    });
}

constexpr auto OvraEnumNames(SoldierDirection) {
    return std::to_array<EnumNameEntry<SoldierDirection>>(
        {{SoldierDirection::LEFT, "LEFT"}, {SoldierDirection::RIGHT, "RIGHT"}});
}

constexpr auto OvraEnumNames(SoldierSkin) {
    using S = SoldierSkin;
    return std::to_array<EnumNameEntry<S>>(
        {{S::Default, "Default"}, {S::Yellow, "Yellow"}, {S::Violet, "Violet"}, {S::Gold, "Gold"}, {S::Bone, "Bone"}});
}

constexpr auto OvraEnumNames(StatueSkin) {
    using S = StatueSkin;
    return std::to_array<EnumNameEntry<S>>(
        {{S::Default, "Default"}, {S::Blue, "Blue"}, {S::Gold, "Gold"}, {S::Red, "Red"}, {S::Violet, "Violet"}});
}

constexpr auto OvraEnumNames(BossType) {
    return std::to_array<EnumNameEntry<BossType>>(
        {{BossType::Fire, "Fire"}, {BossType::Ice, "Ice"}, {BossType::Forest, "Forest"}});
}

constexpr auto OvraEnumNames(AttackMode) {
    using M = AttackMode;
    return std::to_array<EnumNameEntry<M>>(
        {{M::ATTACK, "ATTACK"}, {M::DEFENSE, "DEFENSE"}, {M::RETREAT, "RETREAT"}, {M::BOSS, "BOSS"}});
}

constexpr auto OvraEnumNames(BoosterType) {
    using B = BoosterType;
    return std::to_array<EnumNameEntry<B>>({
        {B::TrainingHasty, "TrainingHasty"},
        {B::MineHarder, "MineHarder"},
        {B::HealAll50, "HealAll50"},
        {B::StatueTurret, "StatueTurret"},
        {B::ToxicRain, "ToxicRain"},
        {B::BurningArrows, "BurningArrows"},
        {B::FranticThunder, "FranticThunder"},
        {B::Nightwing, "Nightwing"},
        {B::Spawn3Archer, "Spawn3Archer"},
        {B::Spawn2Hoplite, "Spawn2Hoplite"},
        {B::Spawn1Wizard, "Spawn1Wizard"},
        {B::CallReinforcement, "CallReinforcement"},
        {B::InGameGold, "InGameGold"},
    });
}

template <typename E>
concept NamedEnumeration = std::is_enum_v<E> && requires { OvraEnumNames(E{}); };

// The member's name; none for a value that is no member.
template <NamedEnumeration E>
constexpr std::optional<std::string_view> EnumText(E value) {
    for (const auto& entry : OvraEnumNames(E{}))
        if (entry.value == value) return entry.name;
    return std::nullopt;
}

// The member of that exact name (case-sensitive); none otherwise.
template <NamedEnumeration E>
constexpr std::optional<E> EnumFromText(std::string_view name) {
    for (const auto& entry : OvraEnumNames(E{}))
        if (entry.name == name) return entry.value;
    return std::nullopt;
}

// The member whose value is that number; none for a number that names no member.
template <NamedEnumeration E>
constexpr std::optional<E> EnumFromValue(std::int64_t number) {
    for (const auto& entry : OvraEnumNames(E{}))
        if (static_cast<std::int64_t>(entry.value) == number) return entry.value;
    return std::nullopt;
}

// For log lines: the name, or the number when the value is no member.
template <NamedEnumeration E>
std::string EnumLabel(E value) {
    if (auto name = EnumText(value)) return std::string(*name);
    return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

// Kinds with a training record in a side's purchase queue (Miner to Giant).
constexpr bool IsTrainable(SoldierType type) {
    return type >= SoldierType::Miner && type <= SoldierType::Giant;
}

constexpr bool IsZombie(SoldierType type) {
    return type >= SoldierType::WalkerZombie && type <= SoldierType::BombardierZombie;
}

}  // namespace Tolvar
