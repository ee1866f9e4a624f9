/*
 * Plays sound through SDL_mixer, or falls back to the silent back end when the device cannot be
 * opened. Open starts SDL's audio subsystem and the device, and the shared Mixer closes them once
 * the last back end or clip lets go. LoadClip only finds and caches a file; decoding waits until
 * PlayMusic or PlayOneShot asks the clip for its stream or its chunk. Volume and mute are kept
 * apart and meet in ApplyMusicVolume.
 */
#include "Engine/Audio/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "Engine/Audio/SilentAudio.h"
#include "Engine/Log.h"

namespace Engine {

// Open while any back end or clip still needs it: clips may outlive the back end.
struct SdlAudio::Mixer {
    // Undoes the steps of Open in reverse; playback is halted first so nothing is sounding when
    // the device closes.
    ~Mixer() {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

namespace {

constexpr int MaxChannels = 64;

class SdlClip final : public AudioClip {
public:
    SdlClip(std::string path, std::filesystem::path file, std::shared_ptr<SdlAudio::Mixer> mixer)
        : AudioClip(std::move(path)), _file(std::move(file)), _mixer(std::move(mixer)) {}
    // This body runs before the _mixer member is released, so the sound data is freed while the
    // device is still open, even when this clip is its last owner.
    ~SdlClip() override {
        if (_chunk) Mix_FreeChunk(_chunk);
        if (_musicStream) Mix_FreeMusic(_musicStream);
    }

    // Decoded on first play, so a table of long tracks loaded at start-up costs little.
    Mix_Chunk* Chunk() const {
        if (!_chunk && !_failed) {
            _chunk = Mix_LoadWAV(_file.string().c_str());
            if (!_chunk) Fail();
        }
        return _chunk;
    }
    Mix_Music* Music() const {
        if (!_musicStream && !_failed) {
            _musicStream = Mix_LoadMUS(_file.string().c_str());
            if (!_musicStream) Fail();
        }
        return _musicStream;
    }

private:
    // Sets the flag that Chunk and Music both test, so a bad file is tried and logged once instead
    // of at each play.
    void Fail() const {
        _failed = true;
        Log::Error("audio: cannot decode " + _file.string() + ": " + Mix_GetError());
    }
    std::filesystem::path _file;
    std::shared_ptr<SdlAudio::Mixer> _mixer;
    mutable Mix_Chunk* _chunk = nullptr;
    mutable Mix_Music* _musicStream = nullptr;
    mutable bool _failed = false;
};

// Rounds to the nearest mixer step: with a maximum of 128, a volume of 0.7 gives 89.6 + 0.5, cut
// to 90.
int ToMixVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open(Resources resources, std::string* error) {
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("no audio driver");
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail("cannot open the audio device");
    }
    Mix_AllocateChannels(16);
    return std::unique_ptr<SdlAudio>(new SdlAudio(std::move(resources), std::make_shared<Mixer>()));
}

SdlAudio::SdlAudio(Resources resources, std::shared_ptr<Mixer> mixer)
    : _resources(std::move(resources)), _mixer(std::move(mixer)) {}

SdlAudio::~SdlAudio() {
    Mix_HaltMusic();
    _music.reset();
}

AudioClipPtr SdlAudio::LoadClip(const std::string& path) {
    if (auto found = _clips.find(path); found != _clips.end()) return found->second;
    auto file = _resources.Find(path, AudioClipExtensions());
    if (!file) {
        Log::Error("Audio clip not found: " + path);
        return nullptr;
    }
    auto clip = std::make_shared<const SdlClip>(path, *file, _mixer);
    _clips.emplace(path, clip);
    return clip;
}

void SdlAudio::PlayMusic(AudioClipPtr clip) {
    // None, or a clip made by another kind of back end, fails this cast and stops the music.
    auto* sdl = dynamic_cast<const SdlClip*>(clip.get());
    if (!sdl) {
        StopMusic();
        _music = nullptr;
        return;
    }
    // Storing the clip first keeps sdl alive, and keeps its stream from being freed while it
    // plays.
    _music = std::move(clip);
    Mix_Music* stream = sdl->Music();
    _playing = stream && Mix_PlayMusic(stream, -1) == 0;
    ApplyMusicVolume();
}

void SdlAudio::StopMusic() {
    Mix_HaltMusic();
    _playing = false;
}

bool SdlAudio::IsMusicPlaying() const { return _playing && Mix_PlayingMusic() != 0; }

void SdlAudio::SetMusicVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyMusicVolume();
}

void SdlAudio::SetMusicMuted(bool muted) {
    _muted = muted;
    ApplyMusicVolume();
}

// Muting leaves _volume alone, so unmuting brings back the last volume set, even one set while
// muted.
void SdlAudio::ApplyMusicVolume() { Mix_VolumeMusic(_muted ? 0 : ToMixVolume(_volume)); }

void SdlAudio::PlayOneShot(AudioClipPtr clip, float volume) {
    auto* sdl = dynamic_cast<const SdlClip*>(clip.get());
    if (!sdl) return;
    Mix_Chunk* chunk = sdl->Chunk();
    if (!chunk) return;
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) {
        // Passing -1 only reports the count. From 16 channels the pool grows to 32 and then 64;
        // with 64 effects playing, the next one is dropped.
        int count = Mix_AllocateChannels(-1);
        if (count >= MaxChannels) return;  // everything is busy: this one is dropped
        Mix_AllocateChannels(std::min(MaxChannels, count * 2));
        channel = Mix_GroupAvailable(-1);
        if (channel < 0) return;
    }
    // The volume is set before starting so the first samples are not too loud.
    Mix_Volume(channel, ToMixVolume(volume));
    Mix_PlayChannel(channel, chunk, 0);
}

std::shared_ptr<IAudio> CreateAudio(Resources resources) {
    std::string error;
    if (auto audio = SdlAudio::Open(resources, &error)) return audio;
    Log::Warning("audio: " + error + "; playing silently");
    return std::make_shared<SilentAudio>(std::move(resources));
}

}  // namespace Engine
