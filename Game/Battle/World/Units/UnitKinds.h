#pragma once
// Registers the base army's unit kinds as template kinds, with their template fields:
// every unit: "healthBar" (ref to a HealthBar), "animHelper" (ref, default: the same object's),
// "centerPos"; Swordmen and Hoplite: "weapon" (ref to a Sword, default: the first below);
// Archer: "arrowPos" (ref to the bow point); Statue: "mapTypeCollider" (a list of {"type",
// "colliderLayer": path from the root, "animIdle", "animDie", "animBeginAttack", "animAttack",
// "animEndAttack"}); StatueLazeWeapon: "collider" (ref), "faction" (ref to the statue's
// HasFaction), "attackDamage"; EffectMinerCollectGold: "label" (ref to a DamageLabel); Sword,
// Miner, Arrow and GoldMine take no fields.

namespace Engine {
class ComponentKinds;
}

namespace Tolvar {

void RegisterUnitKinds(Engine::ComponentKinds& kinds);

}  // namespace Tolvar
