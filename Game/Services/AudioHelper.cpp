/*
 * Turns the distance between a sound and the camera into a volume factor and plays the sound with
 * it.
 */
#include "Game/Services/AudioHelper.h"

#include <algorithm>

namespace Tolvar {

std::function<std::optional<Engine::Vec2>()>& AudioHelper::MainCamera() {
    static std::function<std::optional<Engine::Vec2>()> camera;
    return camera;
}

// The distance is capped first, so the factor cannot drop below 0: 10 units give 30 / 40 = 0.75,
// while 40 and 100 both give 0.
float AudioHelper::VolumeAt(Engine::Vec2 camera, Engine::Vec2 point) {
    float distance = Engine::Distance(camera, point);
    return (HearingDistance - std::min(distance, HearingDistance)) / HearingDistance;
}

void AudioHelper::PLaySoundAtPoint(ICustomAudioManager& manager, Audio audio, Engine::Vec2 point) {
    auto& camera = MainCamera();
    PLaySoundAtPoint(manager, audio, point, camera ? camera() : std::nullopt);
}

void AudioHelper::PLaySoundAtPoint(ICustomAudioManager& manager, Audio audio, Engine::Vec2 point,
                                   std::optional<Engine::Vec2> camera) {
    if (!camera) return;
    manager.PlaySound(audio, VolumeAt(*camera, point));
}

}  // namespace Tolvar
