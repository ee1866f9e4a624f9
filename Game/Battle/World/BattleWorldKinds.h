#pragma once
// Registers the battle's components as template kinds, with their template fields: the core
// ones below, then every unit kind (UnitKindRegistry.h).

namespace Engine {
class ComponentKinds;
}

namespace Tolvar {

// Updater ("timeMultiplier"), HasHealth, HasFaction ("faction", "isProjectile", "colliders"),
// HasTarget, IsFoot, Collider2D ("shape": "box" | "circle", "size", "radius", "offset",
// "isTrigger"), HealthBar ("fill", "damageText"), HealthFill ("size"), DamageLabel,
// HasBeAttackedAnimation ("particle"), HasDyingAnimation, HasEffectBloodOnGround,
// HasHealAnimation ("animator"), AnimFrameBehaviour, CanAttachArrow, SkeletonAnimHelper
// ("skeleton").
void RegisterBattleWorldKinds(Engine::ComponentKinds& kinds);

}  // namespace Tolvar
