/*
 * Leads from the mode cards to the map, a battle or the menu. Awake resolves the services, gives
 * each card its mode and shows the banner; OnDestroy takes the banner and the analytics screens
 * down again. A card press enters SelectMap, which saves the campaign mode at once but sends the
 * boss and zombie modes through PlayOnline. That coroutine may outlive the screen, so it works on
 * copies and a canvas handle. SceneSwitch::IsSwitching guards the ways out, so a second press
 * cannot start another switch.
 */
#include "Game/UI/GameModeScene.h"

#include <algorithm>
#include <string>

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Game/Data/LevelConfig.h"
#include "Game/Services/AdsManager.h"
#include "Game/Services/Audio.h"
#include "Game/Services/PlayEvents.h"
#include "Game/UI/BlockDialog.h"
#include "Game/UI/GameModeButton.h"
#include "Game/UI/LiveService.h"
#include "Game/UI/SceneSwitch.h"
#include "Game/UI/Utilities.h"
#include "Game/UI/HandlerSteps.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Core/Utils.h"
#include "Runtime/Services/AnalyticsManager.h"
#include "Runtime/Services/LogManager.h"
#include "Runtime/Services/SceneLoader.h"

namespace Tolvar {

const char* GameModeScene::LowerName(Mode mode) {
    switch (mode) {
        case Mode::Campaign: return "campaign";
        case Mode::Boss: return "boss";
        case Mode::Zombie: return "zombie";
    }
    // Reached only by a value outside the enum, such as a bad cast; the switch has no default, so
    // compilers can warn when a new mode lacks a case.
    return "unknown";
}

// Loads up to 49 configs on each call and keeps no result, so avoid calling it often.
std::vector<int> GameModeScene::BossLevels(const Engine::Resources& resources) {
    std::vector<int> levels;
    for (int n = 1; n <= LastBossCandidate; ++n) {
        auto config = LevelConfig::LoadOrTest(resources, false, n);
        if (config && config->Mode() == ILevelConfig::GameMode::Boss) levels.push_back(n);
    }
    return levels;
}

int GameModeScene::PickBossLevel(const std::vector<int>& bossLevels, int currentBossLevel) {
    // This must come before the clamp: an empty list would make `last` -1, and std::clamp is
    // undefined when the upper bound is below the lower.
    if (bossLevels.empty()) return 0;
    int last = static_cast<int>(bossLevels.size()) - 1;
    // A counter below 1 (a damaged save) starts from the first boss level.
    int index = std::clamp(currentBossLevel - 1, 0, last);
    // For levels {10, 20, 30}, counter 2 gives index 1 and level 20, counter 7 is held at index 2
    // and gives 30, and counter 0 gives 10.
    return bossLevels[static_cast<std::size_t>(index)];
}

GameModeScene::GameModeScene() { BindHandler("MenuButtonPressed", [this] { MenuButtonPressed(); }); }

void GameModeScene::Initialize() {
    if (_initialized) return;
    _sceneLoader = Ovra::ServiceLocator::Resolve<Ovra::ISceneLoader>();
    _audioManager = Ovra::ServiceLocator::Resolve<ICustomAudioManager>();
    _logManager = Ovra::ServiceLocator::Resolve<Ovra::ILogManager>();
    _analyticsManager = Ovra::ServiceLocator::Resolve<Ovra::IAnalyticsManager>();
    _levelManager = Ovra::ServiceLocator::Resolve<ILevelManager>();
    _adsManager = Ovra::ServiceLocator::Resolve<IAdsManager>();
    _initialized = true;
}

void GameModeScene::Awake() {
    Initialize();
    _analyticsManager->PushScreen("game_mode_scene");
    InitButtons();
    _adsManager->SetBannerPosition(IAdsManager::Position::CenterBottom);
    _adsManager->SetBannerAdVisible(true);
}

void GameModeScene::OnDestroy() {
    // At teardown each service is tested first, since the scene's pointers may refer to services
    // that are no longer usable.
    if (IsLiveService(_analyticsManager)) _analyticsManager->PopAllScreens();
    if (IsLiveService(_adsManager)) _adsManager->SetBannerAdVisible(false);
}

void GameModeScene::InitButtons() {
    constexpr std::size_t modeCount = std::size(ButtonModes);
    if (buttons.size() > modeCount)
        Engine::Log::Error("GameModeScene: " + std::to_string(buttons.size()) + " mode buttons; only the first " +
                           std::to_string(modeCount) + " get a mode");
    auto self = HandleAs<GameModeScene>();
    // Modes go by position, so the second button gets Zombie. An empty handle is skipped but keeps
    // its place, and buttons past the third get neither mode nor callback.
    for (std::size_t i = 0; i < buttons.size() && i < modeCount; ++i) {
        GameModeButton* button = buttons[i].Get();
        if (!button) continue;
        Mode mode = ButtonModes[i];
        button->SetMode(mode);
        // The handle guards against a press that arrives after the scene is destroyed.
        button->PressedCallback = [self, mode] {
            if (GameModeScene* scene = self.Get()) scene->SelectMap(mode);
        };
    }
}

void GameModeScene::SelectMap(Mode mode) {
    Initialize();
    if (SceneSwitch::IsSwitching()) return;
    switch (mode) {
        case Mode::Campaign:
            // The map needs no internet check, so the mode can be saved before the switch starts.
            _levelManager->SetMode(mode);
            OpenMapScene();
            return;
        case Mode::Boss:
            PlayBossLevel();
            return;
        case Mode::Zombie:
            PlayZombieLevel();
            return;
    }
    Engine::Log::Error("GameModeScene: no such mode " + std::to_string(static_cast<int>(mode)));
}

void GameModeScene::OpenMapScene() {
    Ovra::Utils::NoAwait([] { return SceneSwitch::To("MapScene", MapSwitchSeconds); });
}

void GameModeScene::PlayBossLevel() {
    Initialize();
    // Built on the press itself, before the check.
    std::vector<int> levels = BossLevels(Engine::Host::Current().GetResources());
    // Without this exit PickBossLevel would return 0, which is not a level number.
    if (levels.empty()) {
        Engine::Log::Warning("GameModeScene: no boss level among levels 1 to 49");
        return;
    }
    int level = PickBossLevel(levels, _levelManager->CurrentBossLevel());
    // The level is fixed before the wait and passed by value, so a later change of the counter
    // does not affect this start.
    Ovra::Utils::NoAwait([this, level] { return PlayOnline(Mode::Boss, level, BossOfflineMessage); });
}

void GameModeScene::PlayZombieLevel() {
    Initialize();
    int level = _levelManager->CurrentZombieLevel();
    Ovra::Utils::NoAwait([this, level] { return PlayOnline(Mode::Zombie, level, ZombieOfflineMessage); });
}

Engine::Task<void> GameModeScene::PlayOnline(Mode mode, int level, const char* offlineMessage) {
    // Only what outlives the screen is used after the wait.
    Engine::ObjectHandle canvasRef = canvas;
    // Copying the shared pointer into the coroutine keeps the level manager alive even if the
    // scene is destroyed during the wait.
    auto levelManager = _levelManager;
    bool online = false;
    {
        Engine::Object* parent = canvasRef.Get();
        // The blocker covers the canvas while the check runs. The inner braces end its scope
        // before the error box or the switch; with the canvas gone there is no blocker, but the
        // check still runs.
        BlockerScope blocker(parent ? BlockDialog::Show(*parent) : nullptr);
        online = co_await Utilities::HasInternetConnection();
    }
    if (!online) {
        // The canvas is looked up again because it may have gone during the wait; then no message
        // is shown. The text pointer stays valid, as the callers pass string constants.
        if (Engine::Object* parent = canvasRef.Get()) Utilities::ShowNetworkError(*parent, offlineMessage);
        co_return;
    }
    // SelectMap tested this before the wait, but another switch, such as the way back to the menu,
    // may have begun since. Leaving here also keeps the saved mode unchanged.
    if (SceneSwitch::IsSwitching()) co_return;
    // Saved only now: a mode that could not start leaves the one played before.
    levelManager->SetMode(mode);
    co_await SceneSwitch::ToLevel(level, LevelSwitchSeconds);
}

void GameModeScene::BeginHandler(std::string_view click, const char* conversion, const std::source_location& where) {
    Initialize();
    // `where` is filled in by the default argument at the call site, so the log line names the
    // handler, not this helper.
    RunHandlerSteps(*_logManager, *_analyticsManager, *_audioManager, click, conversion, where);
}

void GameModeScene::MenuButtonPressed() {
    // Tested before BeginHandler, so an ignored press leaves no log line, event or sound.
    if (SceneSwitch::IsSwitching()) return;
    BeginHandler("back", "conv_mode_back");
    Ovra::Utils::NoAwait([] { return SceneSwitch::To("MenuScene", MenuSwitchSeconds); });
}

}  // namespace Tolvar
