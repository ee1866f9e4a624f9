#pragma once
// The placeholder title scene shown until the game's own scenes take over.

#include "Engine/World.h"

namespace Tolvar {

inline constexpr const char* TitleSceneName = "TitleScene";

// Registers the title scene with the world.
void RegisterTitleScene(Engine::World& world);

}  // namespace Tolvar
