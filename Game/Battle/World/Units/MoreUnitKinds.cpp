/*
 * Connects further unit, weapon and effect classes to the template fields that set them up.
 * RegisterMoreUnitKinds gives each class a small reader, and the helpers above it hold what
 * several readers share. The readers follow one rule: an absent field leaves the object's present
 * value, and a number out of range is reported through the fields object and replaced by that
 * value.
 */
#include "Game/Battle/World/Units/MoreUnitKinds.h"

#include "Engine/Object.h"
#include "Engine/Template.h"
#include "Game/Battle/World/Collider2D.h"
#include "Game/Battle/World/HealthBar.h"
#include "Game/Battle/World/PoolManager.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Units/ArcherTower.h"
#include "Game/Battle/World/Units/Bomb.h"
#include "Game/Battle/World/Units/Bombardier.h"
#include "Game/Battle/World/Units/BombardierWeapon.h"
#include "Game/Battle/World/Units/Giant.h"
#include "Game/Battle/World/Units/GiantWeapon.h"
#include "Game/Battle/World/Units/Wizard.h"
#include "Game/Battle/World/Units/WizardWeapon.h"

namespace Tolvar {

using Engine::TemplateFields;

namespace {
// Local to this file, so a change here does not reach the unit readers of other files.
void ReadUnit(Soldier& s, const TemplateFields& f) {
    if (f.Has("healthBar")) s.SetHealthBar(f.ComponentRef<HealthBar>("healthBar"));
    if (f.Has("animHelper")) s.SetAnimHelper(f.ComponentRef<SkeletonAnimHelper>("animHelper"));
    if (f.Has("centerPos")) s.SetCenterPos(f.Vector("centerPos", {0.0f, 0.5f}));
}

float Seconds(const TemplateFields& f, const char* key, float fallback) {
    const double value = f.Number(key, fallback);
    // Written as a negated comparison so that NaN fails it too. A value of -1 is reported and the
    // fallback returned, while 0 passes.
    if (!(value >= 0.0)) {
        f.Error(key, "is not a duration of 0 seconds or more");
        return fallback;
    }
    return static_cast<float>(value);
}

template <typename Effect>
void ReadEffect(Effect& e, const TemplateFields& f) {
    if (f.Has("animHelper")) e.SetAnimHelper(f.ComponentRef<SkeletonAnimHelper>("animHelper"));
    // The effect's own duration goes in as the fallback, so a missing or rejected value changes
    // nothing.
    e.FallbackDuration = Seconds(f, "fallbackDuration", e.FallbackDuration);
}

// A template, so that each weapon class needs only a SetCollider of its own and no common base.
template <typename Weapon>
void ReadCollider(Weapon& w, const TemplateFields& f) {
    if (f.Has("collider")) w.SetCollider(f.ComponentRef<Collider2D>("collider"));
}
}  // namespace

void RegisterMoreUnitKinds(Engine::ComponentKinds& kinds) {
    RegisterEntityKind<ArcherTower>(kinds, [](ArcherTower& s, const TemplateFields& f) {
        ReadUnit(s, f);
        if (f.Has("arrowPos")) s.SetArrowPoint(f.ObjectRef("arrowPos"));
    });
    RegisterEntityKind<Bombardier>(kinds, [](Bombardier& s, const TemplateFields& f) {
        ReadUnit(s, f);
        if (f.Has("bombPos")) s.SetBombPoint(f.ObjectRef("bombPos"));
    });
    RegisterEntityKind<Bomb>(kinds, [](Bomb& b, const TemplateFields& f) {
        if (f.Has("skins")) b.SetSkins(f.Strings("skins"));
    });
    RegisterEntityKind<BombardierWeapon>(kinds, [](BombardierWeapon& w, const TemplateFields& f) { ReadCollider(w, f); });
    RegisterEntityKind<EffectBombWeapon>(kinds, [](EffectBombWeapon& e, const TemplateFields& f) { ReadEffect(e, f); });
    RegisterEntityKind<Giant>(kinds, [](Giant& s, const TemplateFields& f) {
        ReadUnit(s, f);
        if (f.Has("dameArea")) {
            const Engine::Vec2 area = f.Vector("dameArea", s.DameArea());
            // Only the width is checked: (0, 2) is accepted, (-1, 2) is reported and the former
            // area stays. A NaN width also ends in the error branch.
            if (area.x >= 0.0f) s.SetDameArea(area);
            else f.Error("dameArea", "has a negative width");
        }
    });
    RegisterEntityKind<GiantWeapon>(kinds, [](GiantWeapon& w, const TemplateFields& f) {
        ReadCollider(w, f);
        if (f.Has("animator")) w.SetAnimator(f.ObjectRef("animator"));
        // Read at every setup, without a Has test, because Seconds already falls back to the
        // present duration.
        w.StrikeDuration = Seconds(f, "strikeDuration", w.StrikeDuration);
    });
    RegisterEntityKind<Wizard>(kinds, [](Wizard& s, const TemplateFields& f) { ReadUnit(s, f); });
    RegisterEntityKind<WizardWeapon>(kinds, [](WizardWeapon& w, const TemplateFields& f) { ReadCollider(w, f); });
    RegisterEntityKind<EffectWizardWeapon>(kinds,
                                           [](EffectWizardWeapon& e, const TemplateFields& f) { ReadEffect(e, f); });
}

}  // namespace Tolvar
