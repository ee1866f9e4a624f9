#pragma once
// The template kinds of the battle's units, each registered beside its unit, with the fields
// its template may set. Every unit reads "healthBar" (ref to a HealthBar), "animHelper" (ref,
// default: the same object's) and "centerPos".

namespace Engine {
class ComponentKinds;
}

namespace Tolvar {

// Swordmen and Hoplite: "weapon" (ref to a Sword, default: the first below), "strikes" (a list
// of {"animation", "duration": seconds}, one drawn at random per attack when there are more
// than one), "strikeSound" (an Audio name, played at the strike's "Attack" event); Sword.
void RegisterSwordmenKinds(Engine::ComponentKinds& kinds);
// Miner, GoldMine, EffectMinerCollectGold: "label" (ref to a DamageLabel).
void RegisterMinerKinds(Engine::ComponentKinds& kinds);
// Archer: "arrowPos" (ref to the bow point); Arrow.
void RegisterArcherKinds(Engine::ComponentKinds& kinds);
// Statue: "mapTypeCollider" (a list of {"type", "colliderLayer": path from the root, "animIdle",
// "animDie", "animBeginAttack", "animAttack", "animEndAttack"}); StatueLazeWeapon: "collider"
// (ref), "faction" (ref to the statue's HasFaction), "attackDamage".
void RegisterStatueKinds(Engine::ComponentKinds& kinds);
// ArcherTower: "arrowPos" (ref to the bow point).
void RegisterArcherTowerKinds(Engine::ComponentKinds& kinds);
// Bombardier: "bombPos" (ref to the hand point); Bomb: "skins" (sprite names by Bomb::Skin);
// BombardierWeapon: "collider" (ref, default: the first collider below); EffectBombWeapon:
// "animHelper", "fallbackDuration" (seconds, used when the animation cannot play).
void RegisterBombardierKinds(Engine::ComponentKinds& kinds);
// Giant: "dameArea" ([width, height] of the rectangle in front of it); GiantWeapon: "collider",
// "animator" (ref to the object whose AnimFrameBehaviour ends the strike, default: its own),
// "strikeDuration" (seconds).
void RegisterGiantKinds(Engine::ComponentKinds& kinds);
// Wizard; WizardWeapon: "collider"; EffectWizardWeapon: "animHelper", "fallbackDuration".
void RegisterWizardKinds(Engine::ComponentKinds& kinds);
// WalkerZombie, CreeperZombie, JumpZombie: "weapon" (ref to a Sword, default: the first below).
void RegisterMeleeZombieKinds(Engine::ComponentKinds& kinds);
// GroundZombie: "weapon"; GroundSpawnAnim: "animHelper".
void RegisterGroundZombieKinds(Engine::ComponentKinds& kinds);
// GiantZombie: "dameArea".
void RegisterGiantZombieKinds(Engine::ComponentKinds& kinds);
// BombardierZombie: "bombPos" (ref to the hand point).
void RegisterBombardierZombieKinds(Engine::ComponentKinds& kinds);
// EffectBloodOnGround: "animHelper".
void RegisterEffectBloodOnGroundKinds(Engine::ComponentKinds& kinds);
// DamageBooster: "mapTypeRenders" (a list of {"type": a booster type, "animHelper": path from
// the root, "animName"}).
void RegisterDamageBoosterKinds(Engine::ComponentKinds& kinds);
// Nightwing: "arrowPos" (ref to the muzzle); NightwingWeapon: "gravityScale", "linearDrag",
// "angularDrag" (its rigid body), "launchEffect" (ref to the object whose AnimFrameBehaviour
// ends the launch effect).
void RegisterNightwingKinds(Engine::ComponentKinds& kinds);
// Boss: "weapons" (refs to BossWeapon objects), "skinConfigs" (a list of {"skin": "Fire" | "Ice" |
// "Forest", "renderLayer", "colliderLayer", "weaponLayer", "animHelper": paths from the root,
// "animDie", "animIdle", "animRun", "durAnimAttacks": [seconds], "animAttacks": [names]});
// BossWeapon: "collider" (ref, default: the collider of the same object).
void RegisterBossKinds(Engine::ComponentKinds& kinds);

}  // namespace Tolvar
