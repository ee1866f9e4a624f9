/*
 * Keeps the player's audio settings in the saved data and plays table entries through an
 * AudioPlayer. Initialize loads the settings, applies them, then loads the clips, and until all
 * are done play requests are dropped. A setter that changes a value saves the record and then
 * updates the player.
 */
#include "Game/Services/CustomAudioManager.h"

#include <vector>

#include "Runtime/Core/FloatUtils.h"

namespace Tolvar {

namespace {
// The process-wide player, shared without being owned.
std::shared_ptr<AudioPlayer> SharedPlayer() {
    // The player is a static object, so the deleter does nothing; deleting it would be an error.
    return std::shared_ptr<AudioPlayer>(&AudioPlayer::Instance(), [](AudioPlayer*) {});
}
}  // namespace

DefaultCustomAudioManager::DefaultCustomAudioManager(std::shared_ptr<Ovra::IDataManager> dataManager,
                                                     CustomAudioTable infos, std::shared_ptr<AudioPlayer> player)
    : _dataManager(std::move(dataManager)),
      _infos(std::move(infos)),
      _player(player ? std::move(player) : SharedPlayer()) {}

Engine::Task<bool> DefaultCustomAudioManager::Initialize() {
    if (!_initializer.IsValid()) _initializer = RunInitialize();
    return _initializer;
}

Engine::Task<bool> DefaultCustomAudioManager::RunInitialize() {
    std::weak_ptr<int> life = _life;
    // A local copy keeps the data manager alive through the wait, even if this object goes
    // meanwhile.
    auto dataManager = _dataManager;
    co_await dataManager->Initialize();
    // Settings changed before this point are replaced by the loaded record.
    if (life.expired()) co_return false;
    // An unreadable record is logged and kept aside by the data manager; the defaults stand in.
    _data = _dataManager->Get<Data>(Key, Data{});
    _data.KeepInRange(Key);
    ApplyMusic();
    ApplySound();

    // All clips are requested before the first is awaited, so the loads can overlap.
    std::vector<std::pair<Audio, Engine::Task<Engine::AudioClipPtr>>> loads;
    for (const auto& [id, info] : _infos) {
        if (!info) continue;
        loads.emplace_back(id, _player->Audio().LoadClipAsync(info->Path()));
    }
    for (auto& [id, load] : loads) {
        Engine::AudioClipPtr clip;
        try {
            clip = co_await load;
        } catch (...) {
            clip = nullptr;  // plays as silence
        }
        // Checked after each clip, as the object may have gone during any of these waits.
        if (life.expired()) co_return false;
        _clips[id] = clip;
    }
    // Set last, so nothing plays from a half-filled clip map.
    _initialized = true;
    co_return true;
}

Engine::AudioClipPtr DefaultCustomAudioManager::Clip(Audio id) const {
    auto it = _clips.find(id);
    return it == _clips.end() ? nullptr : it->second;
}

void DefaultCustomAudioManager::Save() { _dataManager->Set(Key, _data); }

void DefaultCustomAudioManager::ApplyMusic() {
    _player->SetMusicEnabled(_data.music_enabled);
    // The saved setting and the current track's volume stay apart: 0.5 times 0.8 gives 0.4, and a
    // new track changes only the second factor.
    _player->SetMusicVolume(_data.music_volume * _bgmVolume);
}

void DefaultCustomAudioManager::ApplySound() {
    _player->SetSoundEnabled(_data.sound_enabled);
    _player->SetSoundVolume(_data.sound_volume);
}

void DefaultCustomAudioManager::SetMusicEnabled(bool value) {
    // An unchanged value causes no write to the saved data.
    if (_data.music_enabled == value) return;
    _data.music_enabled = value;
    Save();
    ApplyMusic();
}

void DefaultCustomAudioManager::SetSoundEnabled(bool value) {
    if (_data.sound_enabled == value) return;
    _data.sound_enabled = value;
    Save();
    ApplySound();
}

void DefaultCustomAudioManager::SetMusicVolume(float value) {
    if (Ovra::Approximately(_data.music_volume, value)) return;
    _data.music_volume = value;
    Save();
    ApplyMusic();
}

void DefaultCustomAudioManager::SetSoundVolume(float value) {
    if (Ovra::Approximately(_data.sound_volume, value)) return;
    _data.sound_volume = value;
    Save();
    ApplySound();
}

void DefaultCustomAudioManager::PlayMusic(Audio id) {
    if (!_initialized) return;
    auto info = _infos.find(id);
    // An id without an entry leaves the current music as it is.
    if (info == _infos.end() || !info->second) return;
    // Must precede ApplyMusic, or the new track would start at the previous track's volume.
    _bgmVolume = info->second->Volume();
    ApplyMusic();
    _player->PlayMusic(Clip(id));
}

void DefaultCustomAudioManager::PlaySound(Audio id) { PlaySound(id, 1.0f); }

void DefaultCustomAudioManager::PlaySound(Audio id, float volumePercent) {
    if (!_initialized || !_player->IsSoundEnabled()) return;
    auto info = _infos.find(id);
    if (info == _infos.end() || !info->second) return;
    // A clip that failed to load is null here, and the player ignores it.
    _player->PlaySound(Clip(id), info->second->Volume() * volumePercent);
}

}  // namespace Tolvar
