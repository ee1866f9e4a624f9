#pragma once
// Registers the zombie kinds, the boss, the summoned demon with its fireball, the damage-rain
// strike and the ground effects as template kinds, with their template fields:
// WalkerZombie, CreeperZombie, GroundZombie, JumpZombie, GiantZombie, BombardierZombie, Boss,
// Nightwing: "healthBar" (ref to a HealthBar), "animHelper" (ref, default: the same object's),
// "centerPos"; the four melee zombies: "weapon" (ref to a Sword, default: the first below);
// GiantZombie: "dameArea" ([width, height] of the rectangle in front of it);
// BombardierZombie: "bombPos" (ref to the hand point); Nightwing: "arrowPos" (ref to the muzzle);
// NightwingWeapon: "gravityScale", "linearDrag", "angularDrag" (its rigid body), "launchEffect"
// (ref to the object whose AnimFrameBehaviour ends the launch effect);
// Boss: "weapons" (refs to BossWeapon objects), "skinConfigs" (a list of {"skin": "Fire" | "Ice" |
// "Forest", "renderLayer", "colliderLayer", "weaponLayer", "animHelper": paths from the root,
// "animDie", "animIdle", "animRun", "durAnimAttacks": [seconds], "animAttacks": [names]});
// BossWeapon: "collider" (ref, default: the collider of the same object);
// DamageBooster: "mapTypeRenders" (a list of {"type": a booster type, "animHelper": path from the
// root, "animName"}); EffectBloodOnGround, GroundSpawnAnim: "animHelper" (ref, default: the
// same object's).

namespace Engine {
class ComponentKinds;
}

namespace Tolvar {

void RegisterZombieBossKinds(Engine::ComponentKinds& kinds);

}  // namespace Tolvar
