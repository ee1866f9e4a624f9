#pragma once
// The audio back end over SDL2_mixer: the music source is the mixer's streamed music (looping),
// one-shots are decoded clips on free mixing channels.

#include <map>
#include <memory>
#include <string>

#include "Engine/Audio.h"
#include "Engine/Resources.h"

namespace Engine {

class SdlAudio : public IAudio {
public:
    // Opens the audio device; none (and `error` set) when there is none to open.
    static std::unique_ptr<SdlAudio> Open(Resources resources, std::string* error);
    ~SdlAudio() override;

    AudioClipPtr LoadClip(const std::string& path) override;
    void PlayMusic(AudioClipPtr clip) override;
    void StopMusic() override;
    AudioClipPtr MusicClip() const override { return _music; }
    bool IsMusicPlaying() const override;
    void SetMusicVolume(float volume) override;
    float MusicVolume() const override { return _volume; }
    void SetMusicMuted(bool muted) override;
    bool IsMusicMuted() const override { return _muted; }
    void PlayOneShot(AudioClipPtr clip, float volume) override;

    struct Mixer;

private:
    SdlAudio(Resources resources, std::shared_ptr<Mixer> mixer);
    void ApplyMusicVolume();

    Resources _resources;
    std::shared_ptr<Mixer> _mixer;
    std::map<std::string, AudioClipPtr> _clips;
    AudioClipPtr _music;
    bool _playing = false;
    bool _muted = false;
    float _volume = 1.0f;
};

// The mixer back end, or SilentAudio with a logged warning when no device can be opened.
std::shared_ptr<IAudio> CreateAudio(Resources resources);

}  // namespace Engine
