/*
 * Shows one play mode as a card and reports presses on it. SetMode stores the mode and UpdateMode
 * copies the picture and caption from the first matching config row. A press is logged, sent to
 * analytics and given a sound before PressedCallback runs, so the records exist before the holder
 * starts to leave the screen.
 */
#include "Game/UI/GameModeButton.h"

#include "Game/Services/Audio.h"
#include "Game/Services/PlayEvents.h"
#include "Game/UI/GameModeScene.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Services/AnalyticsManager.h"
#include "Runtime/Services/LogManager.h"

namespace Tolvar {

GameModeButton::GameModeButton() { BindHandler("ButtonPressed", [this] { ButtonPressed(); }); }

void GameModeButton::Initialize() {
    if (_initialized) return;
    _audioManager = Ovra::ServiceLocator::Resolve<ICustomAudioManager>();
    _logManager = Ovra::ServiceLocator::Resolve<Ovra::ILogManager>();
    _analyticsManager = Ovra::ServiceLocator::Resolve<Ovra::IAnalyticsManager>();
    _initialized = true;
}

void GameModeButton::SetMode(PlayMode mode) {
    _mode = mode;
    UpdateMode();
}

void GameModeButton::UpdateMode() {
    for (const Config& config : configs) {
        if (config._mode != _mode) continue;
        if (auto* image = bgImage.Get()) image->sprite = config._bgSprite;
        if (auto* label = modeText.Get()) label->SetText(config._contentStr);
        return;
    }
}

void GameModeButton::ButtonPressed() {
    // Awake normally resolves the services; this call covers a press that comes earlier.
    Initialize();
    _logManager->Log({});
    // The lower-case name goes into both events: Zombie gives "conv_mode_zombie" and the button
    // "mode_zombie".
    std::string name = GameModeScene::LowerName(_mode);
    _analyticsManager->LogEvent("conv_mode_" + name);
    ClickEvent event;
    event.Button = "mode_" + name;
    _analyticsManager->LogEvent(std::move(event));
    _audioManager->PlaySound(Audio::Button);
    if (PressedCallback) {
        // A copy is called, so the holder may replace the callback while it runs.
        auto callback = PressedCallback;
        callback();
    }
}

}  // namespace Tolvar
