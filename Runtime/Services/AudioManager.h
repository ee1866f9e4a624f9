#pragma once
// The library's audio service: a table of sound ids (clip path and volume), clips loaded once
// at start-up, one looping music track, overlapping one-shot sounds, and two switches and two
// volumes persisted under "ovra_audio". Ids are values of any enumeration of the game.

#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "Engine/Audio.h"
#include "Runtime/Core/DataManager.h"
#include "Runtime/Core/Service.h"

namespace Ovra {

class IAudioInfo {
public:
    virtual ~IAudioInfo() = default;
    // Resource path of the clip, e.g. "Audio/32.sfx-click".
    virtual const std::string& Path() const = 0;
    // Playback volume of the clip, 0 to 1.
    virtual float Volume() const = 0;
};

class AudioInfo : public IAudioInfo {
public:
    AudioInfo(std::string path, float volume) : _path(std::move(path)), _volume(volume) {}
    const std::string& Path() const override { return _path; }
    float Volume() const override { return _volume; }

private:
    std::string _path;
    float _volume;
};

using AudioInfoTable = std::map<int, std::shared_ptr<const IAudioInfo>>;

class IAudioManager : public IService {
public:
    static constexpr const char* ServiceName = "OvraIAudioManager";

    virtual bool IsMusicEnabled() const = 0;
    virtual void SetMusicEnabled(bool value) = 0;
    virtual bool IsSoundEnabled() const = 0;
    virtual void SetSoundEnabled(bool value) = 0;
    virtual float MusicVolume() const = 0;
    virtual void SetMusicVolume(float value) = 0;
    virtual float SoundVolume() const = 0;
    virtual void SetSoundVolume(float value) = 0;
    // Throw std::out_of_range for an id without a table entry.
    virtual void PlayMusic(int id) = 0;
    virtual void PlaySound(int id) = 0;

    template <typename E>
        requires std::is_enum_v<E>
    void PlayMusic(E id) {
        PlayMusic(static_cast<int>(id));
    }
    template <typename E>
        requires std::is_enum_v<E>
    void PlaySound(E id) {
        PlaySound(static_cast<int>(id));
    }
};

namespace Internal {

// The player on the engine's audio back end: a looping music source (muted while music is
// disabled) and one-shot sounds. The volumes are kept for reading back only: music plays at
// the source's full volume and a one-shot at the volume passed with it.
class AudioPlayer {
public:
    // None: the current host's audio back end, looked up on each use.
    explicit AudioPlayer(std::shared_ptr<Engine::IAudio> audio = nullptr);

    // The process-wide player, made on first use.
    static AudioPlayer& Instance();

    bool IsMusicEnabled() const { return _isMusicEnabled; }
    void SetMusicEnabled(bool value);
    bool IsSoundEnabled() const { return _isSoundEnabled; }
    void SetSoundEnabled(bool value);
    float MusicVolume() const { return _bgmVolume; }
    void SetMusicVolume(float value);
    float SoundVolume() const { return _sfxVolume; }
    void SetSoundVolume(float value);

    // The same clip as the one on the music source goes on without restarting.
    void PlayMusic(const Engine::AudioClipPtr& clip);
    void PlaySound(const Engine::AudioClipPtr& clip, float volume);
    // Sets the music source's mute from the music switch.
    void UpdateMusic();
    void UpdateSound() {}

private:
    Engine::IAudio& Audio() const;

    std::shared_ptr<Engine::IAudio> _audio;
    bool _isMusicEnabled = false;
    bool _isSoundEnabled = false;
    float _bgmVolume = 0.0f;
    float _sfxVolume = 0.0f;
};

}  // namespace Internal

class DefaultAudioManager : public IAudioManager {
public:
    static constexpr const char* DataKey = "ovra_audio";

    struct Data {
        bool music_enabled = true;
        bool sound_enabled = true;
        float music_volume = 1.0f;
        float sound_volume = 1.0f;
        OVRA_JSON_FIELDS(Data, music_enabled, sound_enabled, music_volume, sound_volume)

        // Volumes read back from under `key` into 0 to 1, with a warning for each one moved.
        void KeepInRange(const std::string& key);
    };

    // Without a player, the process-wide one; without a back end, the current host's.
    DefaultAudioManager(std::shared_ptr<IDataManager> dataManager, AudioInfoTable infos,
                        std::shared_ptr<Internal::AudioPlayer> player = nullptr,
                        std::shared_ptr<Engine::IAudio> audio = nullptr);

    using IAudioManager::PlayMusic;
    using IAudioManager::PlaySound;

    bool IsMusicEnabled() const override { return _core->data.music_enabled; }
    void SetMusicEnabled(bool value) override;
    bool IsSoundEnabled() const override { return _core->data.sound_enabled; }
    void SetSoundEnabled(bool value) override;
    float MusicVolume() const override { return _core->data.music_volume; }
    void SetMusicVolume(float value) override;
    float SoundVolume() const override { return _core->data.sound_volume; }
    void SetSoundVolume(float value) override;
    // Both are ignored until every clip has loaded.
    void PlayMusic(int id) override;
    void PlaySound(int id) override;
    // Loads the settings and every clip; the same task on every call.
    Engine::Task<bool> Initialize() override;
    void Destroy() override {}

    bool IsInitialized() const { return _core->initialized; }

private:
    struct Core {
        std::shared_ptr<IDataManager> dataManager;
        AudioInfoTable infos;
        std::map<int, Engine::AudioClipPtr> clips;
        bool initialized = false;
        Data data;
        float bgmVolume = 1.0f;
        Internal::AudioPlayer* player = nullptr;
        std::shared_ptr<Internal::AudioPlayer> ownedPlayer;
        std::shared_ptr<Engine::IAudio> audio;
        void ApplyMusic();
        void ApplySound();
        void Save();
    };
    static Engine::Task<bool> InitializeImpl(std::weak_ptr<Core> core);
    const std::shared_ptr<const IAudioInfo>& InfoOf(int id) const;

    std::shared_ptr<Core> _core = std::make_shared<Core>();
    Engine::Task<bool> _initializer;
};

}  // namespace Ovra
