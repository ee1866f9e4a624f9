/*
 * Holds one constant row per unit kind that names the stat sheet getters and the skill source to
 * use, and finds the row for a given kind. The rows store member pointers and not values, so the
 * numbers are read from the sheet at the time of each lookup by the caller.
 */
#include "Game/Battle/Control/KindStatRows.h"

#include <algorithm>
#include <iterator>

#include "Game/Data/ConfigManager.h"

namespace Tolvar {

namespace {

using K = SoldierType;
using C = IConfigManager;

// Fields are filled by position, in the order of KindStatRow. Zombie rows mix their own getters
// with borrowed ones: WalkerZombie has its own HP, distance and move speed, but the Swordmen's
// attack speed, damage and skill. The getters named Spear serve the Hoplite.
constexpr KindStatRow Rows[] = {
    {K::Miner, &C::MinerHP, &C::MinerAttackSpeed, &C::MinerAttackDamage, &C::MinerAttackDistance, &C::MinerMoveSpeed,
     K::Miner, false, false},
    {K::Swordmen, &C::SwordmenHP, &C::SwordmenAttackSpeed, &C::SwordmenAttackDamage, &C::SwordmenAttackDistance,
     &C::SwordmenMoveSpeed, K::Swordmen, true, false},
    {K::Archer, &C::ArcherHP, &C::ArcherAttackSpeed, &C::ArcherAttackDamage, &C::ArcherAttackDistance,
     &C::ArcherMoveSpeed, K::Archer, true, false},
    {K::Hoplite, &C::SpearHP, &C::SpearAttackSpeed, &C::SpearAttackDamage, &C::SpearAttackDistance, &C::SpearMoveSpeed,
     K::Hoplite, true, true},
    {K::Bombardier, &C::BombardierHP, &C::BombardierAttackSpeed, &C::BombardierAttackDamage,
     &C::BombardierAttackDistance, &C::BombardierMoveSpeed, K::Bombardier, true, true},
    {K::Wizard, &C::WizardHP, &C::WizardAttackSpeed, &C::WizardAttackDamage, &C::WizardAttackDistance,
     &C::WizardMoveSpeed, K::Wizard, true, true},
    {K::Giant, &C::GiantHP, &C::GiantAttackSpeed, &C::GiantAttackDamage, &C::GiantAttackDistance, &C::GiantMoveSpeed,
     K::Giant, true, true},
    {K::WalkerZombie, &C::WalkerZombieHP, &C::SwordmenAttackSpeed, &C::SwordmenAttackDamage,
     &C::WalkerZombieAttackDistance, &C::WalkerZombieMoveSpeed, K::Swordmen, true, false},
    {K::CreeperZombie, &C::CreeperZombieHP, &C::ArcherAttackSpeed, &C::ArcherAttackDamage,
     &C::CreeperZombieAttackDistance, &C::CreeperZombieMoveSpeed, K::Archer, true, false},
    {K::GroundZombie, &C::GroundZombieHP, &C::SpearAttackSpeed, &C::SpearAttackDamage, &C::SpearAttackDistance,
     &C::GroundZombieMoveSpeed, K::Hoplite, true, true},
    {K::JumpZombie, &C::JumpZombieHP, &C::BombardierAttackSpeed, &C::BombardierAttackDamage,
     &C::JumpZombieAttackDistance, &C::JumpZombieMoveSpeed, K::Bombardier, true, true},
    {K::GiantZombie, &C::GiantZombieHP, &C::GiantAttackSpeed, &C::GiantAttackDamage, &C::GiantAttackDistance,
     &C::GiantZombieMoveSpeed, K::Giant, true, true},
    // Its bomb's damage is not on the sheet.
    {K::BombardierZombie, &C::BombardierZombieHP, &C::WizardAttackSpeed, nullptr, &C::BombardierAttackDistance,
     &C::BombardierZombieMoveSpeed, K::Wizard, true, true, 20.0f},
};

}  // namespace

// Searches from the top, so a second row for the same kind would never be found. The pointer
// refers to the constant table and stays valid for the whole run; null means the kind has no row,
// and callers must check for it.
const KindStatRow* StatRowOf(SoldierType type) {
    const auto* row = std::find_if(std::begin(Rows), std::end(Rows), [type](const KindStatRow& r) { return r.kind == type; });
    return row == std::end(Rows) ? nullptr : row;
}

}  // namespace Tolvar
