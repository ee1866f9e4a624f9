#pragma once
// The audio service proper: clips loaded once at start-up by the table's paths, one looping
// music track and overlapping one-shots, and the switches and volumes saved under "ovra_audio"
// (the same record as the library's audio service). The saved volumes are applied: music plays
// at the music volume times the track's table volume, a sound at its table volume times the
// requested share times the sound volume.

#include <map>
#include <memory>

#include "Engine/Audio.h"
#include "Game/Services/Audio.h"
#include "Game/Services/AudioPlayer.h"
#include "Runtime/Core/DataManager.h"
#include "Runtime/Services/AudioManager.h"

namespace Tolvar {

class DefaultCustomAudioManager : public ICustomAudioManager {
public:
    static constexpr const char* Key = "ovra_audio";
    using Data = Ovra::DefaultAudioManager::Data;

    // Without a player, the process-wide one.
    DefaultCustomAudioManager(std::shared_ptr<Ovra::IDataManager> dataManager, CustomAudioTable infos,
                              std::shared_ptr<AudioPlayer> player = nullptr);

    bool IsMusicEnabled() const override { return _data.music_enabled; }
    void SetMusicEnabled(bool value) override;
    bool IsSoundEnabled() const override { return _data.sound_enabled; }
    void SetSoundEnabled(bool value) override;
    float MusicVolume() const override { return _data.music_volume; }
    void SetMusicVolume(float value) override;
    float SoundVolume() const override { return _data.sound_volume; }
    void SetSoundVolume(float value) override;
    // Plays are ignored until every clip has loaded; an id without an entry plays nothing.
    void PlayMusic(Audio id) override;
    void PlaySound(Audio id) override;
    void PlaySound(Audio id, float volumePercent) override;
    // Loads the settings and every clip; the same task on every call.
    Engine::Task<bool> Initialize() override;
    void Destroy() override {}

    bool IsInitialized() const { return _initialized; }
    AudioPlayer& Player() { return *_player; }
    // The loaded clip of an id, or none.
    Engine::AudioClipPtr Clip(Audio id) const;

private:
    Engine::Task<bool> RunInitialize();
    void ApplyMusic();
    void ApplySound();
    void Save();

    std::shared_ptr<Ovra::IDataManager> _dataManager;
    CustomAudioTable _infos;
    std::map<Audio, Engine::AudioClipPtr> _clips;
    Engine::Task<bool> _initializer;
    bool _initialized = false;
    Data _data;
    float _bgmVolume = 1.0f;
    std::shared_ptr<AudioPlayer> _player;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace Tolvar
