#pragma once
// One card of the game-mode screen, dressed for its mode (picture and caption from its config
// rows); a press reports to whoever holds it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Object.h"
#include "Engine/UI/HandlerHost.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Label.h"
#include "Game/Services/LevelManager.h"

namespace Ovra {
class IAnalyticsManager;
class ILogManager;
}  // namespace Ovra

namespace Tolvar {

class ICustomAudioManager;

class GameModeButton : public Engine::Component, public Engine::HandlerHost {
public:
    struct Config {
        PlayMode _mode = PlayMode::Campaign;
        std::string _bgSprite;
        std::string _contentStr;
    };

    // Set in the template.
    Engine::ComponentHandle<Engine::Image> bgImage;
    Engine::ComponentHandle<Engine::Label> modeText;
    std::vector<Config> configs;

    std::function<void()> PressedCallback;

    GameModeButton();

    PlayMode Mode() const { return _mode; }
    void SetMode(PlayMode mode);
    // A mode without a config row keeps the picture and caption it has.
    void UpdateMode();
    // Resolves the services once.
    void Initialize();
    void ButtonPressed();

protected:
    void Awake() override { Initialize(); }

private:
    PlayMode _mode = PlayMode::Campaign;
    bool _initialized = false;
    std::shared_ptr<ICustomAudioManager> _audioManager;
    std::shared_ptr<Ovra::ILogManager> _logManager;
    std::shared_ptr<Ovra::IAnalyticsManager> _analyticsManager;
};

}  // namespace Tolvar
