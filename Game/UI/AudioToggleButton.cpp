/*
 * Flips one switch of the audio service per press, then redraws from what the service answers. The
 * base class binds the press, resolves the services and picks the pictures, while the subclasses
 * say which switch is read and turned. A press reads the old value first, because the log line,
 * the analytics event and the new setting are all derived from it.
 */
#include "Game/UI/AudioToggleButton.h"

#include "Game/Services/Audio.h"
#include "Game/Services/PlayEvents.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Services/AnalyticsManager.h"
#include "Runtime/Services/LogManager.h"

namespace Tolvar {

namespace {
// As the log line writes a switch: "True" or "False".
const char* FlagText(bool value) { return value ? "True" : "False"; }
}  // namespace

// The lambda makes a virtual call at press time, so the subclass's override runs although the
// binding is made in the base constructor.
AudioToggleButton::AudioToggleButton() { BindHandler("OnPressed", [this] { OnPressed(); }); }

void AudioToggleButton::Awake() {
    Resolve();
    UpdateDisplay();
}

void AudioToggleButton::Resolve() {
    if (_audioManager) return;
    _analyticsManager = Ovra::ServiceLocator::Resolve<Ovra::IAnalyticsManager>();
    _audioManager = Ovra::ServiceLocator::Resolve<ICustomAudioManager>();
    _logManager = Ovra::ServiceLocator::Resolve<Ovra::ILogManager>();
}

void AudioToggleButton::UpdateDisplay() {
    // IsOn dereferences the audio service, so a display asked for before Resolve leaves the
    // pictures alone.
    if (!_audioManager) return;
    bool on = IsOn();
    if (auto* background = backgroundImage.Get()) background->sprite = on ? onBackgroundSprite : offBackgroundSprite;
    if (auto* icon = iconImage.Get()) icon->sprite = on ? onIconSprite : offIconSprite;
}

bool MusicButton::IsOn() const { return _audioManager->IsMusicEnabled(); }

void MusicButton::OnPressed() {
    Resolve();
    bool old = _audioManager->IsMusicEnabled();
    _audioManager->SetMusicEnabled(!old);
    _logManager->Log(std::string("isEnabled = ") + FlagText(!old));
    ClickEvent event;
    // Names the state being entered: music that was on reports "music_off".
    event.Button = old ? "music_off" : "music_on";
    _analyticsManager->LogEvent(std::move(event));
    _audioManager->PlaySound(Audio::Button);
    UpdateDisplay();
}

bool SoundButton::IsOn() const { return _audioManager->IsSoundEnabled(); }

void SoundButton::OnPressed() {
    Resolve();
    bool old = _audioManager->IsSoundEnabled();
    _audioManager->SetSoundEnabled(!old);
    _logManager->Log(std::string("isEnabled = ") + FlagText(!old));
    ClickEvent event;
    event.Button = old ? "sound_off" : "sound_on";
    _analyticsManager->LogEvent(std::move(event));
    // After the switch: switching effects off is silent, switching them on is heard.
    _audioManager->PlaySound(Audio::Button);
    UpdateDisplay();
}

}  // namespace Tolvar
