/*
 * The setters store their value and redraw the parts that depend on it, taking pictures from the
 * entry of configs for the current game mode. Mode and lock share one redraw, and the selection is
 * painted after it because both write the same background image. A press goes back to the owner
 * through PressedCallback, which a locked node does not call.
 */
#include "Game/UI/MapButton.h"

#include <string>

#include "Engine/Log.h"
#include "Engine/UI/UiTweens.h"
#include "Game/Services/Audio.h"
#include "Runtime/Core/Service.h"

namespace Tolvar {

MapButton::MapButton() { BindHandler("OnPressed", [this] { OnPressed(); }); }

void MapButton::Initialize() {
    if (_initialized) return;
    _audioManager = Ovra::ServiceLocator::Resolve<ICustomAudioManager>();
    _initialized = true;
}

void MapButton::Awake() { Initialize(); }

void MapButton::OnDestroy() { _pulse.Kill(); }

void MapButton::SetGameMode(GameMode mode) {
    _gameMode = mode;
    UpdateGameMode();
}

void MapButton::SetIsLocked(bool locked) {
    _isLocked = locked;
    UpdateGameMode();
}

void MapButton::SetLevel(int level) {
    _level = level;
    UpdateLevel();
}

void MapButton::SetHighLight(bool highlight) {
    _highlight = highlight;
    UpdateHighlight();
}

// The first entry with the current mode wins; on null the callers leave the pictures as they are.
const MapButton::Config* MapButton::FindConfig() const {
    for (const Config& config : configs)
        if (config._gameMode == _gameMode) return &config;
    return nullptr;
}

void MapButton::UpdateGameMode() {
    const Config* config = FindConfig();
    if (!config) {
        Engine::Log::Error("MapButton " + std::to_string(_level) + ": no pictures for game mode " +
                           std::to_string(static_cast<int>(_gameMode)));
    } else {
        // While the node is selected, UpdateHighlight below replaces this background with the
        // highlight picture.
        if (auto* image = bg.Get()) image->sprite = _isLocked ? config->_lockedBgSprite : config->_unlockBgSprite;
        if (auto* image = stage.Get()) image->sprite = _isLocked ? config->_lockedStageSprite : config->_unlockedStageSprite;
    }
    // The tint and the text colour need no config, so they are set even when no pictures were
    // found.
    if (auto* image = stage.Get()) image->color = _isLocked ? LockedStageTint : OpenStageTint;
    UpdateLevelColor(_gameMode);
    // A selected node that was locked meanwhile takes its locked picture.
    if (_highlight) UpdateHighlight();
}

void MapButton::UpdateLevel() {
    if (auto* label = levelText.Get()) label->SetText(std::to_string(_level));
    // The boss levels keep their name instead of the number.
    if (_gameMode == GameMode::Boss) UpdateLevelColor(_gameMode);
}

void MapButton::UpdateLevelColor(GameMode mode) {
    Engine::Label* label = levelText.Get();
    if (!label) return;
    switch (mode) {
        case GameMode::Boss:
            label->color = SpecialLevelColor;
            label->SetText("Boss");
            return;
        case GameMode::Defense:
            label->color = SpecialLevelColor;
            return;
        case GameMode::Dual:
            label->color = DualLevelColor;
            return;
    }
}

void MapButton::UpdateHighlight() {
    if (const Config* config = FindConfig())
        if (auto* image = bg.Get())
            image->sprite = _highlight ? config->_highlightBgSprite
                                       : (_isLocked ? config->_lockedBgSprite : config->_unlockBgSprite);
    if (Engine::Object* m = marker.Get()) m->SetActive(_highlight);
    // The old tween is killed before the scale is reset, otherwise a node deselected in mid-pulse
    // could stay enlarged.
    _pulse.Kill();
    if (Engine::Image* image = bg.Get()) {
        Engine::Object& node = image->GetObject();
        node.SetLocalScale({1.0f, 1.0f});
        // One loop takes 1.2 seconds, 0.6 up to 1.12 and 0.6 back; -1 repeats it until Kill, so
        // OnDestroy has to end it too.
        if (_highlight)
            _pulse = Engine::Ui::Sequence(node)
                         .Append(Engine::Ui::ScaleTo(node, {PulseScale, PulseScale}, PulseHalfSeconds))
                         .Append(Engine::Ui::ScaleTo(node, {1.0f, 1.0f}, PulseHalfSeconds))
                         .SetLoops(-1)
                         .SetEase(Engine::Ease::InOutSine);
    }
}

void MapButton::OnPressed() {
    Initialize();
    _audioManager->PlaySound(Audio::Button);
    if (_isLocked) return;
    if (PressedCallback) {
        // The call runs on a copy, so a callback that replaces or clears PressedCallback does not
        // destroy the function being executed.
        auto callback = PressedCallback;
        callback();
    }
}

}  // namespace Tolvar
