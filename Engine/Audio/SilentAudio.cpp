/*
 * Keeps the state a player would have and appends calls to a list instead of making sound. A clip
 * here holds only its path; the first load of a path checks for its file, and later loads are
 * answered from the map.
 */
#include "Engine/Audio/SilentAudio.h"

#include <algorithm>

#include "Engine/Log.h"

namespace Engine {

const std::vector<std::string>& AudioClipExtensions() {
    static const std::vector<std::string> extensions{".wav", ".ogg"};
    return extensions;
}

SilentAudio::SilentAudio(Resources resources) : _resources(std::move(resources)) {}

AudioClipPtr SilentAudio::LoadClip(const std::string& path) {
    if (auto found = _clips.find(path); found != _clips.end()) return found->second;
    if (!_acceptMissing && !_resources.Find(path, AudioClipExtensions())) {
        Log::Error("Audio clip not found: " + path);
        return nullptr;
    }
    auto clip = std::make_shared<const AudioClip>(path);
    _clips.emplace(path, clip);
    return clip;
}

void SilentAudio::PlayMusic(AudioClipPtr clip) {
    // Recorded before the move below, which empties clip. None is recorded as a PlayMusic with an
    // empty path, not as a StopMusic.
    _calls.push_back({AudioCall::Kind::PlayMusic, clip ? clip->Path() : std::string(), 0.0f});
    _music = std::move(clip);
    _playing = _music != nullptr;
}

void SilentAudio::StopMusic() {
    _calls.push_back({AudioCall::Kind::StopMusic, {}, 0.0f});
    _playing = false;
}

void SilentAudio::SetMusicVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    // The clamped value is what gets recorded, so a request for 1.5 appears as 1.
    _calls.push_back({AudioCall::Kind::MusicVolume, {}, _volume});
}

void SilentAudio::SetMusicMuted(bool muted) {
    _muted = muted;
    _calls.push_back({AudioCall::Kind::MusicMute, {}, muted ? 1.0f : 0.0f});
}

void SilentAudio::PlayOneShot(AudioClipPtr clip, float volume) {
    if (!clip) return;
    _calls.push_back({AudioCall::Kind::OneShot, clip->Path(), std::clamp(volume, 0.0f, 1.0f)});
}

}  // namespace Engine
