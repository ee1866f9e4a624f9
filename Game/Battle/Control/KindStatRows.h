#pragma once
// Per-kind tables of a side's spawning: where each unit kind takes its stats from on the stat
// sheet, and whose upgrades scale them (each zombie kind borrows an army kind's).

#include <cstddef>

#include "Game/Data/BattleEnums.h"

namespace Tolvar {

class IConfigManager;

inline constexpr std::size_t KindCount = static_cast<std::size_t>(SoldierType::BombardierZombie) + 1;

constexpr std::size_t KindIndex(SoldierType type) { return static_cast<std::size_t>(type); }

struct KindStatRow {
    using Getter = float (IConfigManager::*)() const;

    SoldierType kind;
    Getter hp;
    Getter attackSpeed;
    Getter attackDamage;  // none: fixedAttackDamage
    Getter attackDistance;
    Getter moveSpeed;
    SoldierType skillSource;
    bool damageSkill;  // attack damage scaled by the source's AttackDamage level
    bool healthSkill;  // HP scaled by the source's Health level
    float fixedAttackDamage = 0.0f;
};

// The row of a kind; none for the kinds made otherwise (statue, archer tower, boss, nightwing).
const KindStatRow* StatRowOf(SoldierType type);

}  // namespace Tolvar
