#pragma once
// The template kinds of the tutorial overlays, their steps and the speech bubble.

#include "Engine/Template.h"

namespace Tolvar {

void RegisterTutorialKinds(Engine::ComponentKinds& kinds);

}  // namespace Tolvar
