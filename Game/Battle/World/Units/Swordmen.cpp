/*
 * Binds the swordsman, the hoplite and their sword to the template kinds; both soldiers take their
 * fields through ReadTemplate, while the sword registers without a field reader.
 */
#include "Game/Battle/World/Units/Swordmen.h"

#include "Engine/Template.h"
#include "Game/Battle/World/PoolManager.h"
#include "Game/Battle/World/Units/Sword.h"
#include "Game/Battle/World/Units/UnitKindRegistry.h"

namespace Tolvar {

void RegisterSwordmenKinds(Engine::ComponentKinds& kinds) {
    using Engine::TemplateFields;
    RegisterEntityKind<Swordmen>(kinds, [](Swordmen& s, const TemplateFields& f) { s.ReadTemplate(f); });
    RegisterEntityKind<Hoplite>(kinds, [](Hoplite& s, const TemplateFields& f) { s.ReadTemplate(f); });
    RegisterEntityKind<Sword>(kinds);
}

}  // namespace Tolvar
