#pragma once
// The game's player on the engine's audio back end: one looping music source, muted while
// music is disabled, and one-shot sounds that play only while sound is enabled. The music
// volume is the music source's volume; each one-shot plays at its own volume times the sound
// volume.

#include <memory>

#include "Engine/Audio.h"

namespace Tolvar {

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

    // The clip already on the music source goes on without restarting.
    void PlayMusic(const Engine::AudioClipPtr& clip);
    void PlaySound(const Engine::AudioClipPtr& clip, float volume);
    // Sets the music source's mute and volume from the player's state.
    void UpdateMusic();
    void UpdateSound() {}

    Engine::IAudio& Audio() const;

private:
    std::shared_ptr<Engine::IAudio> _audio;
    bool _isMusicEnabled = false;
    bool _isSoundEnabled = false;
    float _bgmVolume = 0.0f;
    float _sfxVolume = 0.0f;
};

}  // namespace Tolvar
