#pragma once
// Registers the kinds of the battle HUD's booster bag, free bonus row, pause, mission and
// reinforcement dialogs and the developer tools, with their template fields.

#include "Engine/Template.h"

namespace Tolvar {

void RegisterBattleHudKinds(Engine::ComponentKinds& kinds);

}  // namespace Tolvar
