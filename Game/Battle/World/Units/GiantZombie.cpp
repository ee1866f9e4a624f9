/*
 * Registers the giant zombie with a template reader that takes the common unit fields first and
 * then the strike area, handing in the area the unit already has.
 */
#include "Game/Battle/World/Units/GiantZombie.h"

#include "Engine/Template.h"
#include "Game/Battle/World/PoolManager.h"
#include "Game/Battle/World/Units/UnitKindRegistry.h"
#include "Game/Battle/World/Units/UnitTemplateFields.h"

namespace Tolvar {

// ---- template kinds ------------------------------------------------------------------------

void RegisterGiantZombieKinds(Engine::ComponentKinds& kinds) {
    RegisterEntityKind<GiantZombie>(kinds, [](GiantZombie& s, const Engine::TemplateFields& f) {
        ReadUnit(s, f);
        s.SetDameArea(ReadDameArea(f, s.DameArea()));
    });
}

}  // namespace Tolvar
