#pragma once
// The audio back end that plays nothing: it keeps the music source's state, checks that clip
// files exist, and records every call so tests and headless runs can see what would be heard.

#include <map>
#include <string>
#include <vector>

#include "Engine/Audio.h"
#include "Engine/Resources.h"

namespace Engine {

struct AudioCall {
    enum class Kind { PlayMusic, StopMusic, OneShot, MusicVolume, MusicMute };
    Kind kind;
    // The clip's path for PlayMusic and OneShot (empty for none).
    std::string path;
    // The volume for OneShot and MusicVolume; 1 for a mute, 0 for an unmute.
    float value = 0.0f;
};

class SilentAudio : public IAudio {
public:
    explicit SilentAudio(Resources resources);

    AudioClipPtr LoadClip(const std::string& path) override;
    void PlayMusic(AudioClipPtr clip) override;
    void StopMusic() override;
    AudioClipPtr MusicClip() const override { return _music; }
    bool IsMusicPlaying() const override { return _playing; }
    void SetMusicVolume(float volume) override;
    float MusicVolume() const override { return _volume; }
    void SetMusicMuted(bool muted) override;
    bool IsMusicMuted() const override { return _muted; }
    void PlayOneShot(AudioClipPtr clip, float volume) override;

    const std::vector<AudioCall>& Calls() const { return _calls; }
    void ClearCalls() { _calls.clear(); }
    // Clips are made without a file on disk when set (for tests that have no sound files).
    void SetAcceptMissingFiles(bool accept) { _acceptMissing = accept; }

private:
    Resources _resources;
    std::map<std::string, AudioClipPtr> _clips;
    std::vector<AudioCall> _calls;
    AudioClipPtr _music;
    bool _playing = false;
    bool _muted = false;
    bool _acceptMissing = false;
    float _volume = 1.0f;
};

// The extensions a clip file may have, in the order they are tried.
const std::vector<std::string>& AudioClipExtensions();

}  // namespace Engine
