#pragma once
// The menu, the hub of the game: the campaign level and the currencies, the ways on (play,
// upgrade, a paid boss battle, the booster bag), the shop, settings, the free gem bonus, the
// limited offer and the lucky wheel. Two seconds after it shows it may offer the new player's
// gift, then the limited offer. It keeps nothing between visits.

#include <memory>
#include <source_location>
#include <string_view>
#include <vector>

#include "Engine/Loop.h"
#include "Engine/Object.h"
#include "Engine/Task.h"
#include "Engine/Tween/TweenManager.h"
#include "Engine/UI/HandlerHost.h"
#include "Engine/UI/Label.h"
#include "Game/UI/ShopDialog.h"

namespace Ovra {
class IAnalyticsManager;
class ILogManager;
class ISceneLoader;
}  // namespace Ovra

namespace Tolvar {

class IAdsManager;
class ICustomAudioManager;
class IStoreManager;
class ILevelManager;
class ILimitedOfferManager;
class ILuckyWheelManager;
class GoldBar;
class GemBar;

class MenuScene : public Engine::Component, public Engine::HandlerHost {
public:
    // The boss button's battle; nothing checks that it is a boss level.
    static constexpr int BossLevel = 14;
    static constexpr float SwitchSeconds = 0.5f;
    static constexpr double NewbieDelaySeconds = 2.0;
    static constexpr double LuckyWheelRefreshSeconds = 1.0;

    // Set in the template.
    Engine::ObjectHandle canvas;
    Engine::ComponentHandle<Engine::Label> txtLevel;
    Engine::ObjectHandle btnPlayLayer;
    Engine::ComponentHandle<GoldBar> goldBar;
    Engine::ComponentHandle<GemBar> gemBar;
    // The developer level picker; may be absent.
    Engine::ObjectHandle cheatMap;
    Engine::ObjectHandle limitedOfferLayer;
    Engine::ObjectHandle limitedOfferWarningLayer;
    Engine::ObjectHandle warningLuckyWheel;

    MenuScene();

    // Resolves the services once.
    void Initialize();

    void OnPlayButtonPressed();
    void OnSettingsButtonPressed();
    void OnUpgradeButtonPressed();
    void OnShopPressed();
    void OnBossButtonPressed();
    void OnBoosterButtonPressed();
    void OnBonusButtonPressed();
    void OnLimitedOfferButtonPressed();
    void OnLuckyWheelButtonPressed();

    // The paid way into a battle: takes the play cost and switches; a switch that fails gives
    // the cost back. Does nothing while another switch runs.
    void GotoLevelScene(int level);

    void ShowNewbieDialog();
    bool CanShowNewbieDialog() const;
    void ShowLimitedOfferDialog();
    void ShowLuckyWheelDialog();
    void ShowNotEnoughCoinDialog();
    void ShowBonusDialog();
    void UpdateLuckyWheel();
    void CheatGem();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Object* CanvasObject() const;
    // The shared first steps of a handler: log line, conversion event, click event, sound.
    void BeginHandler(std::string_view click, const char* conversion,
                      const std::source_location& where = std::source_location::current());
    ShopDialog* ShowShop(ShopDialog::TabType tab);
    Engine::Tween Pulse(Engine::Object& target, float scale, float halfSeconds);
    static Engine::Task<void> PlayLevel(int level, std::shared_ptr<IStoreManager> store);
    Engine::Task<void> WatchBonusAd();

    bool _initialized = false;
    std::shared_ptr<IAdsManager> _adsManager;
    std::shared_ptr<Ovra::IAnalyticsManager> _analyticsManager;
    std::shared_ptr<ICustomAudioManager> _audioManager;
    std::shared_ptr<Ovra::ILogManager> _logManager;
    std::shared_ptr<Ovra::ISceneLoader> _sceneLoader;
    std::shared_ptr<IStoreManager> _storeManager;
    std::shared_ptr<ILevelManager> _levelManager;
    std::shared_ptr<ILimitedOfferManager> _limitedOfferManager;
    std::shared_ptr<ILuckyWheelManager> _luckyWheelManager;
    std::vector<Engine::Tween> _tweens;
    Engine::TimerId _luckyWheelTimer = 0;
    Engine::TimerId _newbieTimer = 0;
};

}  // namespace Tolvar
