#pragma once
// One level node of the campaign map, dressed from its level's game mode, its lock and its
// selection: open nodes wear a gold rim, locked ones are grey with a lock, the selected one
// pulses under the player's marker. A locked node only clicks.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Object.h"
#include "Engine/Tween/TweenManager.h"
#include "Engine/UI/HandlerHost.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Label.h"
#include "Game/Data/LevelConfig.h"

namespace Tolvar {

class ICustomAudioManager;

class MapButton : public Engine::Component, public Engine::HandlerHost {
public:
    using GameMode = ILevelConfig::GameMode;

    struct Config {
        GameMode _gameMode = GameMode::Dual;
        std::string _unlockBgSprite;
        std::string _lockedBgSprite;
        std::string _highlightBgSprite;
        std::string _unlockedStageSprite;
        std::string _lockedStageSprite;
    };

    static constexpr Engine::Color LockedStageTint{128, 128, 128, 255};
    static constexpr Engine::Color OpenStageTint{255, 0, 0, 255};
    static constexpr Engine::Color SpecialLevelColor{255, 220, 30, 255};
    static constexpr Engine::Color DualLevelColor{255, 255, 255, 255};
    static constexpr float PulseScale = 1.12f;
    static constexpr float PulseHalfSeconds = 0.6f;

    // Set in the template.
    Engine::ComponentHandle<Engine::Image> bg;
    Engine::ComponentHandle<Engine::Image> stage;
    Engine::ComponentHandle<Engine::Label> levelText;
    std::vector<Config> configs;
    // Shown over the selected node; may be absent.
    Engine::ObjectHandle marker;

    std::function<void()> PressedCallback;

    MapButton();

    GameMode GetGameMode() const { return _gameMode; }
    void SetGameMode(GameMode mode);
    bool IsLocked() const { return _isLocked; }
    void SetIsLocked(bool locked);
    int Level() const { return _level; }
    void SetLevel(int level);
    bool HighLight() const { return _highlight; }
    void SetHighLight(bool highlight);

    void UpdateGameMode();
    void UpdateIsLocked() { UpdateGameMode(); }
    void UpdateLevel();
    void UpdateHighlight();
    void UpdateLevelColor(GameMode mode);

    // Resolves the audio service once.
    void Initialize();
    void OnPressed();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    const Config* FindConfig() const;

    bool _initialized = false;
    GameMode _gameMode = GameMode::Dual;
    bool _isLocked = false;
    int _level = 0;
    bool _highlight = false;
    std::shared_ptr<ICustomAudioManager> _audioManager;
    Engine::Tween _pulse;
};

}  // namespace Tolvar
