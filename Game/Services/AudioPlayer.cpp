/*
 * Holds the switches and volumes and passes them to the audio back end. Music settings go to the
 * music source at once, while sound settings take effect when the next one-shot starts.
 */
#include "Game/Services/AudioPlayer.h"

#include "Engine/Host.h"
#include "Runtime/Core/FloatUtils.h"

namespace Tolvar {

AudioPlayer::AudioPlayer(std::shared_ptr<Engine::IAudio> audio) : _audio(std::move(audio)) {
    // Music starts disabled, so the music source stays muted until the settings are applied.
    if (_audio || Engine::Host::HasCurrent()) Audio().SetMusicMuted(true);
}

// May be made before any host exists; the constructor then has no back end to mute, and PlayMusic
// brings the source in line later.
AudioPlayer& AudioPlayer::Instance() {
    static AudioPlayer player;
    return player;
}

Engine::IAudio& AudioPlayer::Audio() const { return _audio ? *_audio : Engine::CurrentAudio(); }

void AudioPlayer::SetMusicEnabled(bool value) {
    if (_isMusicEnabled == value) return;
    _isMusicEnabled = value;
    Audio().SetMusicMuted(!value);
}

// Only gates new sounds; those already started are not touched.
void AudioPlayer::SetSoundEnabled(bool value) { _isSoundEnabled = value; }

void AudioPlayer::SetMusicVolume(float value) {
    if (Ovra::Approximately(_bgmVolume, value)) return;
    _bgmVolume = value;
    Audio().SetMusicVolume(value);
}

void AudioPlayer::SetSoundVolume(float value) {
    if (Ovra::Approximately(_sfxVolume, value)) return;
    _sfxVolume = value;
}

void AudioPlayer::UpdateMusic() {
    auto& audio = Audio();
    audio.SetMusicMuted(!_isMusicEnabled);
    audio.SetMusicVolume(_bgmVolume);
}

void AudioPlayer::PlayMusic(const Engine::AudioClipPtr& clip) {
    auto& audio = Audio();
    // The back end may have been replaced since the settings were applied.
    if (audio.IsMusicMuted() == _isMusicEnabled) audio.SetMusicMuted(!_isMusicEnabled);
    if (!Ovra::Approximately(audio.MusicVolume(), _bgmVolume)) audio.SetMusicVolume(_bgmVolume);
    // An empty clip does not count as already playing and is handed to the back end.
    if (clip && audio.MusicClip() == clip && audio.IsMusicPlaying()) return;
    audio.PlayMusic(clip);
}

void AudioPlayer::PlaySound(const Engine::AudioClipPtr& clip, float volume) {
    if (!_isSoundEnabled || !clip) return;
    // A volume of 0.8 with a sound volume of 0.5 plays at 0.4.
    Audio().PlayOneShot(clip, volume * _sfxVolume);
}

}  // namespace Tolvar
