#pragma once
// The game-mode screen: the campaign (on to the map), the zombie survival and the boss
// challenge (both online only, straight into a battle), and the way back to the menu. The
// chosen mode is saved in the level progress, where the battle reads it.

#include <memory>
#include <source_location>
#include <string_view>
#include <vector>

#include "Engine/Object.h"
#include "Engine/Task.h"
#include "Engine/UI/HandlerHost.h"
#include "Game/Services/LevelManager.h"

namespace Ovra {
class IAnalyticsManager;
class ILogManager;
class ISceneLoader;
}  // namespace Ovra

namespace Engine {
class Resources;
}

namespace Tolvar {

class IAdsManager;
class ICustomAudioManager;
class GameModeButton;

class GameModeScene : public Engine::Component, public Engine::HandlerHost {
public:
    using Mode = PlayMode;

    static constexpr float MapSwitchSeconds = 0.25f;
    static constexpr float MenuSwitchSeconds = 0.25f;
    static constexpr float LevelSwitchSeconds = 0.5f;
    // Levels 1 to 49 may be boss levels; 50 never is.
    static constexpr int LastBossCandidate = 49;
    static constexpr const char* BossOfflineMessage = "Boss Challenge need an Internet connection to work!";
    static constexpr const char* ZombieOfflineMessage = "Zombie Survival mode need an Internet connection to work!";

    // Set in the template: the canvas for the blocker and the error box, and the mode buttons.
    Engine::ObjectHandle canvas;
    std::vector<Engine::ComponentHandle<GameModeButton>> buttons;

    // The order the buttons of the list take.
    static constexpr Mode ButtonModes[] = {Mode::Campaign, Mode::Zombie, Mode::Boss};
    // "campaign", "boss", "zombie".
    static const char* LowerName(Mode mode);
    // The campaign levels among 1 to 49 whose asset is in boss mode, ascending (a missing asset
    // reads as the test level).
    static std::vector<int> BossLevels(const Engine::Resources& resources);
    // The boss counter walks through the list and stays on its last entry; 0 for an empty list.
    static int PickBossLevel(const std::vector<int>& bossLevels, int currentBossLevel);

    GameModeScene();

    // Resolves the services once.
    void Initialize();
    void InitButtons();
    // Starts the mode; the mode is saved once the way on is sure (after the internet check of
    // the online modes). Does nothing while a switch runs.
    void SelectMap(Mode mode);
    void OpenMapScene();
    void PlayBossLevel();
    void PlayZombieLevel();
    void MenuButtonPressed();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Task<void> PlayOnline(Mode mode, int level, const char* offlineMessage);
    // The shared first steps of a handler: log line, conversion event, click event, sound.
    void BeginHandler(std::string_view click, const char* conversion,
                      const std::source_location& where = std::source_location::current());

    bool _initialized = false;
    std::shared_ptr<Ovra::ISceneLoader> _sceneLoader;
    std::shared_ptr<ICustomAudioManager> _audioManager;
    std::shared_ptr<Ovra::ILogManager> _logManager;
    std::shared_ptr<Ovra::IAnalyticsManager> _analyticsManager;
    std::shared_ptr<ILevelManager> _levelManager;
    std::shared_ptr<IAdsManager> _adsManager;
};

}  // namespace Tolvar
