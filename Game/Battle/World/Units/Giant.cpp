/*
 * Supplies the giant's skin choice and teaches the template system to build both the giant and its
 * weapon. The reading functions run per component and fill in the values that GiantUnit and
 * GiantWeapon later use in their strikes.
 */
#include "Game/Battle/World/Units/Giant.h"

#include "Engine/Template.h"
#include "Game/Battle/World/PoolManager.h"
#include "Game/Battle/World/Units/GiantWeapon.h"
#include "Game/Battle/World/Units/UnitKindRegistry.h"
#include "Game/Battle/World/Units/UnitTemplateFields.h"
#include "Game/Data/SkinHelper.h"

namespace Tolvar {

namespace {
const std::vector<SkinConfigRow>& GiantSkins() {
    // Fetched on the first call and kept, so later calls do not fetch the rows again.
    static const std::vector<SkinConfigRow> rows = SkinHelper::GetConfigSkinGiant();
    return rows;
}
}  // namespace

void Giant::UpdateSkin() {
    // With no matching row the present skin stays.
    if (auto name = SkinHelper::Find(GiantSkins(), _skin, Faction())) SetSkin(*name);
}

// ---- template kinds ------------------------------------------------------------------------

void RegisterGiantKinds(Engine::ComponentKinds& kinds) {
    using Engine::TemplateFields;
    RegisterEntityKind<Giant>(kinds, [](Giant& s, const TemplateFields& f) {
        ReadUnit(s, f);
        s.SetDameArea(ReadDameArea(f, s.DameArea()));
    });
    RegisterEntityKind<GiantWeapon>(kinds, [](GiantWeapon& w, const TemplateFields& f) {
        ReadCollider(w, f);
        if (f.Has("animator")) w.SetAnimator(f.ObjectRef("animator"));
        w.StrikeDuration = Seconds(f, "strikeDuration", w.StrikeDuration);
    });
}

}  // namespace Tolvar
