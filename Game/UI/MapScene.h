#pragma once
// The campaign map: the 50 levels as nodes along a path on a sideways-scrolling view. Levels
// up to the current campaign level are open; a tap on an open one selects it and the play
// button starts it (a level already won after an interstitial). Playing from the map is free.

#include <memory>
#include <source_location>
#include <string_view>
#include <vector>

#include "Engine/Object.h"
#include "Engine/Task.h"
#include "Engine/UI/HandlerHost.h"
#include "Engine/UI/ScrollView.h"

namespace Ovra {
class IAnalyticsManager;
class ILogManager;
class ISceneLoader;
}  // namespace Ovra

namespace Tolvar {

class IAdsManager;
class ICustomAudioManager;
class ILevelManager;
class MapButton;

class MapScene : public Engine::Component, public Engine::HandlerHost {
public:
    static constexpr int MAX_LEVEL = 50;
    static constexpr float LevelSwitchSeconds = 0.5f;
    static constexpr float MenuSwitchSeconds = 0.25f;
    static constexpr float UpgradeSwitchSeconds = 0.5f;

    // Set in the template: entry i - 1 is level i; path piece i - 2 leads to level i.
    Engine::ObjectHandle canvas;
    std::vector<Engine::ComponentHandle<MapButton>> mapButtons;
    std::vector<Engine::ObjectHandle> pathTransforms;
    Engine::ComponentHandle<Engine::ScrollView> scrollRect;

    MapScene();

    // Resolves the services once.
    void Initialize();
    // Opens levels 1 to curLevel, selects curLevel and scrolls it into view.
    void InitButtons(int curLevel);
    // Centres the item in the view, as far as the map's ends allow.
    void ScrollToItem(MapButton& item);
    // Selects that level's button and no other.
    void Highlight(int level);
    // A level already won is preceded by an interstitial.
    bool CanShowInterstitialAds(int level) const;
    // Does nothing while a switch (or this map's own start of a level) runs.
    void PlayLevel(int level);
    // The selected level, or 0.
    int HighlightedLevel() const;

    void MenuButtonPressed();
    void PlayButtonPressed();
    void UpgradeButtonPressed();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Task<void> RunLevel(int level);
    // The shared first steps of a handler: log line, conversion event, click event, sound.
    void BeginHandler(std::string_view click, const char* conversion,
                      const std::source_location& where = std::source_location::current());

    bool _initialized = false;
    bool _starting = false;
    std::shared_ptr<ILevelManager> _levelManager;
    std::shared_ptr<Ovra::ISceneLoader> _sceneLoader;
    std::shared_ptr<ICustomAudioManager> _audioManager;
    std::shared_ptr<Ovra::ILogManager> _logManager;
    std::shared_ptr<Ovra::IAnalyticsManager> _analyticsManager;
    std::shared_ptr<IAdsManager> _adsManager;
};

}  // namespace Tolvar
