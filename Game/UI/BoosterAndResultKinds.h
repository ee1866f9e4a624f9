#pragma once
// Registers the kinds of the battle result dialogs, the booster dialog and the booster button
// with their template fields.

#include "Engine/Template.h"

namespace Tolvar {

void RegisterBoosterAndResultKinds(Engine::ComponentKinds& kinds);

}  // namespace Tolvar
