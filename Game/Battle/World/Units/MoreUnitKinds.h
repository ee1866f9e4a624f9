#pragma once
// Registers the archer tower, the bombardier, the giant and the wizard with their projectiles,
// strike areas and effects as template kinds, with their template fields:
// ArcherTower, Bombardier, Giant, Wizard: "healthBar" (ref to a HealthBar), "animHelper" (ref,
// default: the same object's), "centerPos"; ArcherTower: "arrowPos" (ref to the bow point);
// Bombardier: "bombPos" (ref to the hand point); Giant: "dameArea" ([width, height] of the
// rectangle in front of it); Bomb: "skins" (sprite names by Bomb::Skin); BombardierWeapon,
// WizardWeapon: "collider" (ref, default: the first collider below); GiantWeapon: "collider",
// "animator" (ref to the object whose AnimFrameBehaviour ends the strike, default: its own),
// "strikeDuration" (seconds); EffectBombWeapon, EffectWizardWeapon: "animHelper" (ref, default:
// the same object's), "fallbackDuration" (seconds, used when the animation cannot play).

namespace Engine {
class ComponentKinds;
}

namespace Tolvar {

void RegisterMoreUnitKinds(Engine::ComponentKinds& kinds);

}  // namespace Tolvar
