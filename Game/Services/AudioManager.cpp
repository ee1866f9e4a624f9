/*
 * Puts random variants and a short repeat guard in front of the manager that holds settings and
 * clips. A pair id is first replaced by one of its concrete ids, and a concrete sound picked this
 * way is dropped while its guard runs.
 */
#include "Game/Services/AudioManager.h"

#include "Engine/Host.h"
#include "Runtime/Core/Utils.h"

namespace Tolvar {

DefaultAudioManager::DefaultAudioManager(std::shared_ptr<Ovra::IDataManager> dataManager, CustomAudioTable infos,
                                         std::shared_ptr<AudioPlayer> player, Engine::Random* random)
    : _internal(std::make_shared<DefaultCustomAudioManager>(std::move(dataManager), std::move(infos),
                                                            std::move(player))),
      _random(random) {}

Audio DefaultAudioManager::Pick(Audio first, Audio second) {
    Engine::Random& random = _random ? *_random : Engine::CurrentRandom();
    return random.Range(0, 2) == 0 ? first : second;
}

void DefaultAudioManager::PlayMusic(Audio id) {
    // Picks anew on each call, so asking again may change the track.
    if (id == Audio::GameMusic) id = Pick(Audio::GameMusic1, Audio::GameMusic2);
    _internal->PlayMusic(id);
}

// Only the pair ids are guarded. A concrete id such as Hit0, passed in directly, takes the default
// branch and neither checks nor sets a guard.
void DefaultAudioManager::PlaySound(Audio id, float volumePercent) {
    switch (id) {
        case Audio::Hit: PlayGuarded(Pick(Audio::Hit0, Audio::Hit1), volumePercent); return;
        case Audio::GiantAttack: PlayGuarded(Pick(Audio::GiantAttack1, Audio::GiantAttack2), volumePercent); return;
        case Audio::SoldierDie: PlayGuarded(Pick(Audio::SoldierDie1, Audio::SoldierDie2), volumePercent); return;
        default: _internal->PlaySound(id, volumePercent); return;
    }
}

// A variant that has not been played yet has no entry and counts as free.
bool DefaultAudioManager::IsVariantFree(Audio variant) const {
    auto it = _status->find(variant);
    return it == _status->end() || it->second;
}

// If two hits 0.02 seconds apart both pick Hit0, the second is dropped, not delayed or turned into
// Hit1.
void DefaultAudioManager::PlayGuarded(Audio variant, float volumePercent) {
    if (!IsVariantFree(variant)) return;
    (*_status)[variant] = false;
    // The release is started first so that a failing play cannot leave the variant blocked.
    std::weak_ptr<Status> status = _status;
    Ovra::Utils::NoAwait([status, variant] { return Release(status, variant); });
    _internal->PlaySound(variant, volumePercent);
}

// Static with a weak pointer, since the manager may be gone when the delay ends.
Engine::Task<void> DefaultAudioManager::Release(std::weak_ptr<Status> status, Audio variant) {
    // Real time: the guard runs out also while a battle is paused.
    co_await Engine::Delay(VariantGuardSeconds);
    if (auto live = status.lock()) (*live)[variant] = true;
}

}  // namespace Tolvar
