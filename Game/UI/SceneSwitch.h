#pragma once
// Every change of scene: fade the transition layer in, load the scene through the scene loader,
// give the battle its level, fade out. One switch at a time: while one runs, another is
// refused, so a second press on a way out does nothing.

#include <string>

#include "Engine/Task.h"

namespace Tolvar {

class SceneSwitch {
public:
    // Whether a switch is under way (screens check it before paying for one).
    static bool IsSwitching();
    // Answers whether the scene was loaded; false when refused or when the load failed.
    static Engine::Task<bool> To(std::string scene, float duration);
    // "LevelScene" with LevelScene.LoadLevel(level).
    static Engine::Task<bool> ToLevel(int level, float duration);
};

}  // namespace Tolvar
