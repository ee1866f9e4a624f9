#pragma once
// Registers the battle screen's own kinds with their template fields: the screen controller,
// the unit buy buttons and their fill, the battlefield drag, camera, viewport, backdrop and
// touch area.

#include "Engine/Template.h"

namespace Tolvar {

void RegisterBattleScreenKinds(Engine::ComponentKinds& kinds);

}  // namespace Tolvar
