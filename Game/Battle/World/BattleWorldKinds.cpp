/*
 * Makes the battle's components available to templates: each kind is registered under a name and,
 * where it has settings, with a function that copies the template's fields into the component.
 * Absent fields fall back to the defaults written here, and an unknown side or shape word is
 * reported as a field error with a default standing by. The core kinds come first, then each unit
 * family adds its own.
 */
#include "Game/Battle/World/BattleWorldKinds.h"

#include "Engine/Template.h"
#include "Game/Battle/World/Collider2D.h"
#include "Game/Battle/World/HasFaction.h"
#include "Game/Battle/World/HasHealth.h"
#include "Game/Battle/World/HasTarget.h"
#include "Game/Battle/World/HealthBar.h"
#include "Game/Battle/World/PoolManager.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Units/UnitKindRegistry.h"
#include "Game/Battle/World/Updater.h"

namespace Tolvar {

using Engine::TemplateFields;

void RegisterBattleWorldKinds(Engine::ComponentKinds& kinds) {
    kinds.Register<Updater>("Updater", [](Updater& u, const TemplateFields& f) {
        u.SetTimeMultiplier(static_cast<float>(f.Number("timeMultiplier", 1.0)));
    });
    kinds.Register<HasHealth>("HasHealth");
    kinds.Register<HasFaction>("HasFaction", [](HasFaction& h, const TemplateFields& f) {
        const std::string side = f.String("faction", "Ally");
        // An unknown word leaves this empty; after the error is reported, value_or supplies Ally
        // so that Configure still gets a valid side.
        auto faction = EnumFromText<Faction>(side);
        if (!faction) f.Error("faction", "is not Ally or Foe");
        h.Configure(faction.value_or(Faction::Ally), f.Bool("isProjectile"), f.ComponentRefs<Collider2D>("colliders"));
    });
    kinds.Register<HasTarget>("HasTarget");
    kinds.Register<IsFoot>("IsFoot");
    kinds.Register<Collider2D>("Collider2D", [](Collider2D& c, const TemplateFields& f) {
        Engine::ColliderDef def;
        const std::string shape = f.String("shape", "box");
        // A circle reads only "radius" and a box only "size". Any word other than "circle" ends up
        // as a box, with an error unless it was "box".
        if (shape == "circle") def = Engine::ColliderDef::Circle(static_cast<float>(f.Number("radius", 0.5)));
        else {
            if (shape != "box") f.Error("shape", "is not box or circle");
            def = Engine::ColliderDef::Box(f.Vector("size", {1.0f, 1.0f}));
        }
        // Set after the shape is chosen, because the assignments above replace the whole
        // definition and would wipe these two fields.
        def.offset = f.Vector("offset");
        def.isTrigger = f.Bool("isTrigger", true);
        // Replaces the stored definition, layer included, so a layer has to be set after this; the
        // physics sees the result at the next Bind.
        c.SetDefinition(def);
    });
    // "fill" and "damageText" refer to components of the two kinds registered just below.
    RegisterEntityKind<HealthBar>(kinds, [](HealthBar& bar, const TemplateFields& f) {
        bar.Configure(f.ComponentRef<HealthFill>("fill"), f.ComponentRef<DamageLabel>("damageText"));
    });
    kinds.Register<HealthFill>("HealthFill", [](HealthFill& fill, const TemplateFields& f) {
        fill.Size = f.Vector("size", {1.0f, 0.1f});
    });
    kinds.Register<DamageLabel>("DamageLabel");
    kinds.Register<HasBeAttackedAnimation>("HasBeAttackedAnimation", [](HasBeAttackedAnimation& a, const TemplateFields& f) {
        // Without the field the setter is not called at all, so the component keeps its initial
        // state.
        if (f.Has("particle")) a.SetParticle(f.ObjectRef("particle"));
    });
    kinds.Register<HasDyingAnimation>("HasDyingAnimation");
    kinds.Register<HasEffectBloodOnGround>("HasEffectBloodOnGround");
    kinds.Register<HasHealAnimation>("HasHealAnimation", [](HasHealAnimation& a, const TemplateFields& f) {
        if (f.Has("animator")) a.SetAnimator(f.ObjectRef("animator"));
    });
    kinds.Register<AnimFrameBehaviour>("AnimFrameBehaviour");
    kinds.Register<CanAttachArrow>("CanAttachArrow");
    kinds.Register<SkeletonAnimHelper>("SkeletonAnimHelper", [](SkeletonAnimHelper& s, const TemplateFields& f) {
        s.SetSkeletonName(f.String("skeleton"));
        s.SetFacingChildren(f.Strings("facingChildren"));
    });

    // A new unit family needs its call in this list, or templates cannot name its kinds.
    RegisterSwordmenKinds(kinds);
    RegisterMinerKinds(kinds);
    RegisterArcherKinds(kinds);
    RegisterStatueKinds(kinds);
    RegisterArcherTowerKinds(kinds);
    RegisterBombardierKinds(kinds);
    RegisterGiantKinds(kinds);
    RegisterWizardKinds(kinds);
    RegisterMeleeZombieKinds(kinds);
    RegisterGroundZombieKinds(kinds);
    RegisterGiantZombieKinds(kinds);
    RegisterBombardierZombieKinds(kinds);
    RegisterEffectBloodOnGroundKinds(kinds);
    RegisterDamageBoosterKinds(kinds);
    RegisterNightwingKinds(kinds);
    RegisterBossKinds(kinds);
}

}  // namespace Tolvar
