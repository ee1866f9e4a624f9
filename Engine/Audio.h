#pragma once
// Sound output: one looping music source and any number of overlapping one-shot effects.
// Clips are loaded by resource path under the assets folder ("Audio/32.sfx-click" is
// Assets/Audio/32.sfx-click.wav or .ogg). Back ends: SdlAudio (SDL2_mixer) and SilentAudio
// (plays nothing, records every call; for headless runs and tests). The game reaches the
// current back end through Host::Current().GetAudio() or Engine::CurrentAudio().

#include <memory>
#include <string>

#include "Engine/Task.h"

namespace Engine {

// A loaded sound. Owned by shared pointers; a back end only plays clips it loaded itself.
class AudioClip {
public:
    explicit AudioClip(std::string path) : _path(std::move(path)) {}
    virtual ~AudioClip() = default;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The resource path it was loaded by.
    const std::string& Path() const { return _path; }

private:
    std::string _path;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

class IAudio {
public:
    virtual ~IAudio() = default;

    // Loads a clip by resource path (without extension). A missing or unreadable file answers
    // none and logs an error. Loading the same path twice answers the same clip.
    virtual AudioClipPtr LoadClip(const std::string& path) = 0;
    // The same as a task; completes on the engine thread (today: at once).
    virtual Task<AudioClipPtr> LoadClipAsync(const std::string& path) { return FromResult(LoadClip(path)); }

    // Puts `clip` on the music source and plays it looping from the beginning; none stops the music.
    virtual void PlayMusic(AudioClipPtr clip) = 0;
    virtual void StopMusic() = 0;
    // The clip on the music source (kept after StopMusic until another is played), or none.
    virtual AudioClipPtr MusicClip() const = 0;
    virtual bool IsMusicPlaying() const = 0;
    // The music source's volume, 0 to 1 (clamped).
    virtual void SetMusicVolume(float volume) = 0;
    virtual float MusicVolume() const = 0;
    // A muted music source goes on playing silently, so unmuting resumes where it has got to.
    virtual void SetMusicMuted(bool muted) = 0;
    virtual bool IsMusicMuted() const = 0;

    // Plays `clip` once at `volume` (0 to 1, clamped), overlapping whatever else plays.
    // None plays nothing.
    virtual void PlayOneShot(AudioClipPtr clip, float volume) = 0;
};

}  // namespace Engine
