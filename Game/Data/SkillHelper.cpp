/*
 * Keeps the fixed table of free upgrade counts and gold prices, and looks up one row by unit kind
 * and skill. The manager of the upgrade tree takes its refill size and its limit on saved free
 * counts from here.
 */
#include "Game/Data/SkillHelper.h"

namespace Tolvar {

const std::vector<SkillConfig>& SkillHelper::AllConfigs() {
    using T = SoldierType;
    using S = SkillType;
    // Built on the first call and shared afterwards, so the returned reference stays valid between
    // calls.
    static const std::vector<SkillConfig> configs = {
        {T::Statue, S::Health, 1, 2500},        {T::Statue, S::StatueCrown, 1, 4000},
        {T::Statue, S::AttackDamage, 1, 3000},  {T::Miner, S::BagSize, 2, 600},
        {T::Miner, S::MoveSpeed, 2, 600},       {T::Miner, S::MineSpeed, 2, 800},
        {T::Swordmen, S::AttackDamage, 2, 800}, {T::Archer, S::AttackDamage, 2, 900},
        {T::Hoplite, S::Health, 1, 800},        {T::Hoplite, S::BlockAttack, 1, 900},
        {T::Hoplite, S::AttackDamage, 1, 1500}, {T::Bombardier, S::Health, 1, 1000},
        {T::Bombardier, S::AttackDamage, 1, 2000}, {T::Wizard, S::Health, 1, 1000},
        {T::Wizard, S::AttackDamage, 1, 2500},  {T::Giant, S::Health, 1, 1500},
        {T::Giant, S::AttackDamage, 1, 3000},
    };
    return configs;
}

// A linear scan; for example Miner with BagSize gives (2, 600).
std::pair<int, int> SkillHelper::Configs(SoldierType type, SkillType skill) {
    for (const auto& row : AllConfigs())
        if (row.type == type && row.skill == skill) return {row.freeCount, row.cost};
    return {0, 0};
}

}  // namespace Tolvar
