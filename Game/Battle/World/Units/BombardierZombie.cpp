/*
 * Registers the bomb-throwing zombie's template kind, which reads the common unit fields and an
 * optional throw point.
 */
#include "Game/Battle/World/Units/BombardierZombie.h"

#include "Engine/Template.h"
#include "Game/Battle/World/PoolManager.h"
#include "Game/Battle/World/Units/UnitKindRegistry.h"
#include "Game/Battle/World/Units/UnitTemplateFields.h"

namespace Tolvar {

// ---- template kinds ------------------------------------------------------------------------

void RegisterBombardierZombieKinds(Engine::ComponentKinds& kinds) {
    RegisterEntityKind<BombardierZombie>(kinds, [](BombardierZombie& s, const Engine::TemplateFields& f) {
        ReadUnit(s, f);
        // Without this field BombPos falls back to the unit's position plus _centerPos.
        if (f.Has("bombPos")) s.SetBombPoint(f.ObjectRef("bombPos"));
    });
}

}  // namespace Tolvar
