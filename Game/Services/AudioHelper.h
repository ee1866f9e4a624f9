#pragma once
// Battle sounds fade with the distance from the main camera: full at the camera, silent from
// HearingDistance world units on.

#include <functional>
#include <optional>

#include "Engine/Transform.h"
#include "Game/Services/Audio.h"

namespace Tolvar {

class AudioHelper {
public:
    static constexpr float HearingDistance = 40.0f;

    // Where the scene's main camera is, or none when the scene has none. Set by the scene that
    // owns the camera; empty means no camera.
    static std::function<std::optional<Engine::Vec2>()>& MainCamera();

    // Plays through `manager` at (40 - min(d, 40)) / 40 of its volume, d being the distance
    // from the main camera; without a camera nothing plays.
    static void PLaySoundAtPoint(ICustomAudioManager& manager, Audio audio, Engine::Vec2 point);
    static void PLaySoundAtPoint(ICustomAudioManager& manager, Audio audio, Engine::Vec2 point,
                                 std::optional<Engine::Vec2> camera);
    static float VolumeAt(Engine::Vec2 camera, Engine::Vec2 point);
};

}  // namespace Tolvar
