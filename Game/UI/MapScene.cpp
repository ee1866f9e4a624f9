/*
 * Awake resolves the services, dresses the nodes from the current campaign level and shows the
 * banner that OnDestroy hides again. A tap on an open node comes back through its PressedCallback
 * to Highlight. The selection lives in the buttons themselves: play looks up the highlighted one
 * and passes its level to PlayLevel, which starts the coroutine RunLevel. That may wait for an
 * interstitial before it switches the scene, and _starting marks the whole span.
 */
#include "Game/UI/MapScene.h"

#include <string>

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Game/Data/LevelConfig.h"
#include "Game/Services/AdsManager.h"
#include "Game/Services/Audio.h"
#include "Game/Services/LevelManager.h"
#include "Game/Services/PlayEvents.h"
#include "Game/UI/BlockDialog.h"
#include "Game/UI/LiveService.h"
#include "Game/UI/MapButton.h"
#include "Game/UI/SceneSwitch.h"
#include "Game/UI/HandlerSteps.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Core/Utils.h"
#include "Runtime/Services/AnalyticsManager.h"
#include "Runtime/Services/LogManager.h"
#include "Runtime/Services/SceneLoader.h"

namespace Tolvar {

MapScene::MapScene() {
    BindHandler("MenuButtonPressed", [this] { MenuButtonPressed(); });
    BindHandler("PlayButtonPressed", [this] { PlayButtonPressed(); });
    BindHandler("UpgradeButtonPressed", [this] { UpgradeButtonPressed(); });
}

void MapScene::Initialize() {
    if (_initialized) return;
    _levelManager = Ovra::ServiceLocator::Resolve<ILevelManager>();
    _sceneLoader = Ovra::ServiceLocator::Resolve<Ovra::ISceneLoader>();
    _audioManager = Ovra::ServiceLocator::Resolve<ICustomAudioManager>();
    _logManager = Ovra::ServiceLocator::Resolve<Ovra::ILogManager>();
    _analyticsManager = Ovra::ServiceLocator::Resolve<Ovra::IAnalyticsManager>();
    _adsManager = Ovra::ServiceLocator::Resolve<IAdsManager>();
    _initialized = true;
}

void MapScene::Awake() {
    Initialize();
    _analyticsManager->PushScreen("map_scene");
    InitButtons(_levelManager->CurrentCampaignLevel());
    _adsManager->SetBannerPosition(IAdsManager::Position::CenterBottom);
    _adsManager->SetBannerAdVisible(true);
}

void MapScene::OnDestroy() {
    if (IsLiveService(_adsManager)) _adsManager->SetBannerAdVisible(false);
    if (IsLiveService(_analyticsManager)) _analyticsManager->PopAllScreens();
}

void MapScene::InitButtons(int curLevel) {
    // A wrong count is only logged: 50 levels need 50 buttons and 49 path pieces, and the index
    // checks in the loop let a shorter list through.
    if (static_cast<int>(mapButtons.size()) != MAX_LEVEL || static_cast<int>(pathTransforms.size()) != MAX_LEVEL - 1)
        Engine::Log::Error("MapScene: the map has " + std::to_string(mapButtons.size()) + " level buttons and " +
                           std::to_string(pathTransforms.size()) + " path pieces");
    const Engine::Resources& resources = Engine::Host::Current().GetResources();
    // The callbacks hold this handle instead of a raw pointer, so a press after the map is gone
    // does nothing.
    auto self = HandleAs<MapScene>();
    for (int i = 1; i <= MAX_LEVEL; ++i) {
        if (i > static_cast<int>(mapButtons.size())) break;
        MapButton* button = mapButtons[static_cast<std::size_t>(i - 1)].Get();
        if (!button) continue;
        // Only the asset's own mode: remote overrides do not reach the map.
        auto config = LevelConfig::LoadOrTest(resources, false, i);
        button->SetLevel(i);
        button->SetGameMode(config ? config->Mode() : ILevelConfig::GameMode::Dual);
        // With curLevel 7, levels 1 to 7 open and 8 to 50 are locked. This comes before the path
        // piece, which reads IsLocked.
        button->SetIsLocked(curLevel < i);
        button->PressedCallback = [self, i] {
            if (MapScene* map = self.Get()) map->Highlight(i);
        };
        // Level 1 has no piece leading to it; level 5 uses index 3.
        if (i > 1 && i - 2 < static_cast<int>(pathTransforms.size()))
            if (Engine::Object* piece = pathTransforms[static_cast<std::size_t>(i - 2)].Get())
                piece->SetActive(!button->IsLocked());
        if (i == curLevel) {
            button->SetHighLight(true);
            ScrollToItem(*button);
        }
    }
}

void MapScene::ScrollToItem(MapButton& item) {
    if (Engine::ScrollView* view = scrollRect.Get()) view->CenterOn(item.GetObject());
}

void MapScene::Highlight(int level) {
    // Each button is set, not just the chosen one, so the former selection is cleared.
    for (std::size_t k = 0; k < mapButtons.size(); ++k)
        if (MapButton* button = mapButtons[k].Get()) button->SetHighLight(level == static_cast<int>(k) + 1);
}

int MapScene::HighlightedLevel() const {
    for (const auto& ref : mapButtons)
        if (MapButton* button = ref.Get(); button && button->HighLight()) return button->Level();
    return 0;
}

// Strictly below: with current level 7, level 6 gets an interstitial and level 7 does not.
bool MapScene::CanShowInterstitialAds(int level) const { return level < _levelManager->CurrentCampaignLevel(); }

void MapScene::PlayLevel(int level) {
    Initialize();
    // One start at a time: a second press while the interstitial or the switch runs does nothing.
    if (_starting || SceneSwitch::IsSwitching()) return;
    // Set before the coroutine is launched, so a press during its waits is turned away; Done in
    // RunLevel clears it.
    _starting = true;
    Ovra::Utils::NoAwait([this, level] { return RunLevel(level); });
}

Engine::Task<void> MapScene::RunLevel(int level) {
    // Only what outlives the map is used after a wait, and the map itself through its handle.
    auto self = HandleAs<MapScene>();
    Engine::ObjectHandle canvasRef = canvas;
    auto ads = _adsManager;
    // Clears _starting whichever way the coroutine ends, an exception included; the handle makes
    // it do nothing if the map was destroyed during a wait.
    struct Done {
        Engine::ComponentHandle<MapScene> map;
        ~Done() {
            if (MapScene* m = map.Get()) m->_starting = false;
        }
    } done{self};
    if (CanShowInterstitialAds(level)) {
        Engine::Object* parent = canvasRef.Get();
        // The blocker's scope ends once the advertisement has answered, before the level switch
        // begins; without a canvas it holds null.
        BlockerScope blocker(parent ? BlockDialog::Show(*parent) : nullptr);
        // The answer does not matter: a missing advertisement only delays the level.
        co_await ads->ShowInterstitialAd();
    }
    co_await SceneSwitch::ToLevel(level, LevelSwitchSeconds);
}

// The default for where is evaluated at the call, so the location passed on is that of the button
// handler, not of this function.
void MapScene::BeginHandler(std::string_view click, const char* conversion, const std::source_location& where) {
    Initialize();
    RunHandlerSteps(*_logManager, *_analyticsManager, *_audioManager, click, conversion, where);
}

void MapScene::MenuButtonPressed() {
    // Tested before BeginHandler, so an ignored press leaves no log line, event or sound.
    if (SceneSwitch::IsSwitching()) return;
    BeginHandler("return", "conv_map_return");
    Ovra::Utils::NoAwait([] { return SceneSwitch::To("MenuScene", MenuSwitchSeconds); });
}

void MapScene::PlayButtonPressed() {
    if (_starting || SceneSwitch::IsSwitching()) return;
    BeginHandler("play", "conv_map_play");
    // The lock is not tested here: a press on a locked node does not reach Highlight, and
    // InitButtons selects an open level. With nothing selected, no level starts.
    for (const auto& ref : mapButtons)
        if (MapButton* button = ref.Get(); button && button->HighLight()) {
            PlayLevel(button->Level());
            return;
        }
}

void MapScene::UpgradeButtonPressed() {
    if (SceneSwitch::IsSwitching()) return;
    BeginHandler("upgrade", "conv_map_upgrade");
    Ovra::Utils::NoAwait([] { return SceneSwitch::To("UpgradeScene", UpgradeSwitchSeconds); });
}

}  // namespace Tolvar
