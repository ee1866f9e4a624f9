#pragma once
// Stand-alone switches for music (MusicButton) and sound effects (SoundButton), wherever a
// template places them. They keep no state: each press flips the audio service's switch and
// each display reads it back.

#include <memory>
#include <string>

#include "Engine/Component.h"
#include "Engine/UI/HandlerHost.h"
#include "Engine/UI/Image.h"

namespace Ovra {
class IAnalyticsManager;
class ILogManager;
}  // namespace Ovra

namespace Tolvar {

class ICustomAudioManager;

class AudioToggleButton : public Engine::Component, public Engine::HandlerHost {
public:
    // Set in the template.
    std::string onBackgroundSprite;
    std::string offBackgroundSprite;
    std::string onIconSprite;
    std::string offIconSprite;
    Engine::ComponentHandle<Engine::Image> backgroundImage;
    Engine::ComponentHandle<Engine::Image> iconImage;

    AudioToggleButton();
    // The on or off pictures for the audio service's switch as it stands.
    void UpdateDisplay();
    // Bound to the button.
    virtual void OnPressed() = 0;

protected:
    void Awake() override;
    void Resolve();
    virtual bool IsOn() const = 0;

    std::shared_ptr<Ovra::IAnalyticsManager> _analyticsManager;
    std::shared_ptr<ICustomAudioManager> _audioManager;
    std::shared_ptr<Ovra::ILogManager> _logManager;
};

class MusicButton : public AudioToggleButton {
public:
    void OnPressed() override;

protected:
    bool IsOn() const override;
};

class SoundButton : public AudioToggleButton {
public:
    void OnPressed() override;

protected:
    bool IsOn() const override;
};

}  // namespace Tolvar
