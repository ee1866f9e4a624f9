/*
 * Chooses the bombardier's skin from the configured rows and registers the template kinds its
 * attack needs: the unit, the bomb, the blast and the explosion effect.
 */
#include "Game/Battle/World/Units/Bombardier.h"

#include "Engine/Template.h"
#include "Game/Battle/World/PoolManager.h"
#include "Game/Battle/World/Units/BombardierWeapon.h"
#include "Game/Battle/World/Units/UnitKindRegistry.h"
#include "Game/Battle/World/Units/UnitTemplateFields.h"
#include "Game/Data/SkinHelper.h"

namespace Tolvar {

namespace {
const std::vector<SkinConfigRow>& BombardierSkins() {
    // Read once, at the first call, and then shared by every bombardier.
    static const std::vector<SkinConfigRow> rows = SkinHelper::GetConfigSkinBombardier();
    return rows;
}
}  // namespace

void Bombardier::UpdateSkin() {
    // Without a row for this skin and side the unit keeps the skin it has.
    if (auto name = SkinHelper::Find(BombardierSkins(), _skin, Faction())) SetSkin(*name);
}

// ---- template kinds ------------------------------------------------------------------------

void RegisterBombardierKinds(Engine::ComponentKinds& kinds) {
    using Engine::TemplateFields;
    RegisterEntityKind<Bombardier>(kinds, [](Bombardier& s, const TemplateFields& f) {
        ReadUnit(s, f);
        // A template without this field leaves the point null, and BombPos then starts the throw
        // at the unit's position plus _centerPos.
        if (f.Has("bombPos")) s.SetBombPoint(f.ObjectRef("bombPos"));
    });
    RegisterEntityKind<Bomb>(kinds, [](Bomb& b, const TemplateFields& f) {
        if (f.Has("skins")) b.SetSkins(f.Strings("skins"));
    });
    RegisterEntityKind<BombardierWeapon>(kinds, [](BombardierWeapon& w, const TemplateFields& f) { ReadCollider(w, f); });
    RegisterEntityKind<EffectBombWeapon>(kinds, [](EffectBombWeapon& e, const TemplateFields& f) { ReadEffect(e, f); });
}

}  // namespace Tolvar
