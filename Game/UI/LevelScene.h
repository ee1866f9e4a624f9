#pragma once
// The battle screen's controller. The battle view runs the battle; this stands around it: it
// starts the level the switching screen asks for, shows the mission card and, on levels 1 and 2,
// the tutorial, keeps the HUD in step with the player's side through observers, forwards
// touches to the battlefield drag, turns the player's presses into commands on the battle,
// counts what the player used for analytics, pauses, and ends the battle with the result flows
// and the ways out.
//
// Leaving by any way (menu, upgrade, retry, restart) while an advertisement, a dialog or a
// switch is pending leaves nothing behind: every late continuation and callback reaches the
// screen through a handle and stops when it is gone.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Component.h"
#include "Engine/Task.h"
#include "Engine/Transform.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/HandlerHost.h"
#include "Engine/UI/Label.h"
#include "Engine/Video/Canvas.h"
#include "Game/Data/BattleEnums.h"
#include "Game/Services/LevelManager.h"
#include "Runtime/Core/Observer.h"

namespace Ovra {
class IAnalyticsManager;
class IDataManager;
class ILogManager;
class ISceneLoader;
}  // namespace Ovra

namespace Tolvar {

class BattleCamera;
class ButtonBuySoldier;
class BuyBonusLayer;
class FreeBonusLayer;
class IAdsManager;
class IBuySoldierManager;
class IBuySoldierStats;
class ICustomAudioManager;
class IFactionManager;
class ILevelConfig;
class IShopBoosterManager;
class IStoreManager;
class LevelBackground;
class LevelView;
class SkillManager;
class ViewDrag;

class LevelScene : public Engine::Component, public Engine::HandlerHost {
public:
    // Levels above it send no conversion events.
    static constexpr int MaxTrackingLevel = 50;
    // The share of a statue's health at or below which reinforcements are offered or called.
    static constexpr float ReinforcementHealthRatio = 0.7f;
    static constexpr int PopulationLimit = 50;
    static constexpr float FlashStepSeconds = 0.2f;
    static constexpr float MenuSwitchSeconds = 0.5f;
    static constexpr float UpgradeSwitchSeconds = 0.5f;
    static constexpr float LevelSwitchSeconds = 0.3f;
    static constexpr float PlayAgainFadeSeconds = 0.5f;
    static constexpr float ResetSwitchSeconds = 0.5f;

    // Set in the template.
    Engine::ObjectHandle canvas;
    Engine::ComponentHandle<LevelView> levelView;
    Engine::ComponentHandle<Engine::Label> moneyText;
    Engine::ComponentHandle<Engine::Label> countSolderText;
    std::vector<Engine::ComponentHandle<ButtonBuySoldier>> btnBuySoldiers;
    Engine::ComponentHandle<ViewDrag> viewDrag;
    // Retreat, defence, attack.
    std::vector<Engine::ComponentHandle<Engine::Button>> btnSelectGameMode;
    // The lit faces of the three mode buttons, same order: the current mode's is shown.
    std::vector<Engine::ObjectHandle> modeLights;
    Engine::ComponentHandle<LevelBackground> background;
    // The tutorial overlays: entry 0 for level 1, entry 1 for level 2; hidden until shown.
    std::vector<Engine::ObjectHandle> tutorial;
    Engine::ComponentHandle<FreeBonusLayer> freeBoosterLayer;
    Engine::ComponentHandle<BuyBonusLayer> buyBoosterLayer;
    // Scroll-left, scroll-right.
    std::vector<Engine::ObjectHandle> buttonScrollLeftRight;
    Engine::ComponentHandle<Engine::Label> countdownText;
    Engine::ObjectHandle countdownLayer;
    Engine::ComponentHandle<BattleCamera> camera;

    LevelScene();

    // Resolves the services once.
    void Initialize();

    // Starts `level` on a freshly loaded screen, in the saved play mode.
    void LoadLevel(int level);
    int Level() const { return _level; }
    // The play mode the level was started in.
    PlayMode Mode() const { return _mode; }
    bool IsPlaying() const { return _isPlaying; }
    void SetIsPlaying(bool playing) { _isPlaying = playing; }
    // The battle view's pause (every battle timer stands still while it is set).
    bool IsPaused() const;
    void SetIsPaused(bool paused);
    int Money() const;
    int CountSoldier() const;

    // Touches on the battlefield (screen points).
    void OnTouchBegan(Engine::Vec2 screen);
    void OnTouchMoved(Engine::Vec2 screen);
    void OnTouchEnded(Engine::Vec2 screen);
    void ScrollToLeftSideButtonPressed();
    void ScrollToRightSideButtonPressed();
    // From level 3 on: the banner at the top, shown or hidden; below, the banner is left alone.
    void ShowBannerAds(bool visible);

    void InitBuySoldier();
    void LoadBackground();
    void ShowFreeBonus();
    void ShowMissionDialog();
    void ShowTutorialDialog();
    void UpdateMoney();
    void UpdateCountSolider();
    void UpdateGameMode();
    void UpdateBuyTimeScale(float timeScale);
    void UpdateBoosterTrainingHasty(bool enable);
    void UpdateBuyCountChanged(SoldierType type);
    void UpdateTimer();

    // The player's commands.
    void Buy(SoldierType type);
    void CancelBuy(SoldierType type);
    void OnAttackClicked();
    void OnDefenseClicked();
    void OnRetreatClicked();
    void BoosterPressedCallback(BoosterType type, int cost);
    // Uses one booster of the stock on the player's side; the stock loses it only when the
    // battle took it. Answers whether it did.
    bool ApplyBooster(BoosterType type);
    void FreeBoosterPressedCallback(BoosterType type);
    void FreeGemButtonPressed();
    // The bag's shop button.
    void ShopButtonPressed();
    void UpdateNotEnoughCoinToBuy();
    void UpdateNotEnoughSpaceToBuy();
    ButtonBuySoldier* GetButtonBuy(SoldierType type) const;
    bool CallReinforcement(Faction faction);

    // Pause, results and the ways out.
    void OnPauseButtonPressed();
    // The battle view's end of the battle: at most one result flow per screen.
    void OnLevelCompleted(bool isWin);
    void ShowLevelCompleteDialog();
    void ShowLevelFailDialog();
    void ShowBonusDialog();
    void GoToMenu();
    void GoToUpgrade();
    void GoToLevel(int level);
    void ResetLevel();
    void ShowRateDialog(std::function<void()> onComplete);

    // What the play-end events report.
    float Elapsed() const { return _elapsed; }
    const std::map<BoosterType, int>& UsedBoosters() const { return _usedBoosters; }
    const std::map<SoldierType, int>& BoughtUnits() const { return _boughtUnits; }
    bool ShowsTimer() const { return _showTimer; }
    float DurZombieMode() const { return _durZombieMode; }
    // A result flow has begun (the battle was decided); a second end is ignored.
    bool HasResult() const { return _resultStarted; }
    // A way out has begun; the screen takes no further way out.
    bool IsLeaving() const { return _leaving; }
    // The mode name of the analytics events: "campaign", "boss", "zombie".
    static std::string ModeName(PlayMode mode);

protected:
    void Awake() override;
    void Update(double deltaTime) override;
    void OnDestroy() override;

private:
    void Bind();
    // The buttons' prices from the player's training queue (set once a level is loaded).
    void UpdateCosts();
    void FirstFrame();
    LevelView* View() const;
    IFactionManager* Left() const;
    IFactionManager* Right() const;
    IBuySoldierManager* LeftBuyer() const;
    IBuySoldierStats* LeftStats(SoldierType type) const;
    ILevelConfig* LevelConfig() const;
    Engine::Object* CanvasObject() const;
    void SendClick(const std::string& button);
    void Flash(Engine::Label* label);
    void SendPlayEnd(bool win);
    void SetScrollButtons(bool left, bool right);
    bool BeginLeaving();
    void OnLeftStatueHealth(float health);
    void OnRightStatueHealth(float health);

    static Engine::Task<void> ResultFlow(Engine::ComponentHandle<LevelScene> self, bool isWin);
    // A rewarded advertisement behind the blocker; none when the screen is gone once it ends.
    // (The advertising service's ShowResult: shown, else the failure's message.)
    using RewardedResult = std::pair<bool, std::optional<std::string>>;
    static Engine::Task<std::optional<RewardedResult>> ShowRewardedAdBlocked(
        Engine::ComponentHandle<LevelScene> self);
    static Engine::Task<void> WatchFreeBooster(Engine::ComponentHandle<LevelScene> self, BoosterType type);
    static Engine::Task<void> WatchFreeGem(Engine::ComponentHandle<LevelScene> self);
    // A failed rewarded advertisement's message; the battle goes on once it is closed.
    void ShowAdFailureThenResume(const std::string& message);
    static Engine::Task<void> MenuFlow(Engine::ComponentHandle<LevelScene> self);
    static Engine::Task<void> LevelFlow(Engine::ComponentHandle<LevelScene> self, int level, PlayMode mode, float seconds);
    static Engine::Task<void> PlayAgainFlow(Engine::ComponentHandle<LevelScene> self);

    bool _initialized = false;
    std::shared_ptr<IAdsManager> _adsManager;
    std::shared_ptr<Ovra::IAnalyticsManager> _analyticsManager;
    std::shared_ptr<ICustomAudioManager> _audioManager;
    std::shared_ptr<Ovra::IDataManager> _dataManager;
    std::shared_ptr<ILevelManager> _levelManager;
    std::shared_ptr<Ovra::ILogManager> _logManager;
    std::shared_ptr<Ovra::ISceneLoader> _sceneLoader;
    std::shared_ptr<SkillManager> _skillManager;
    std::shared_ptr<IStoreManager> _storeManager;
    std::shared_ptr<IShopBoosterManager> _shopBoosterManager;
    Ovra::ObserverHandle _handle;

    int _level = 0;
    PlayMode _mode = PlayMode::Campaign;
    bool _isPlaying = false;
    bool _loaded = false;
    bool _started = false;
    float _elapsed = 0.0f;
    std::map<SoldierType, Engine::ComponentHandle<ButtonBuySoldier>> _mapButtons;
    std::map<BoosterType, int> _usedBoosters;
    std::map<SoldierType, int> _boughtUnits;
    bool _showTimer = false;
    float _durZombieMode = 0.0f;
    bool _resultStarted = false;
    bool _resultShown = false;
    bool _leaving = false;
    // The camera frame of the touch under way, so that a camera following the drag does not
    // move the points the drag is measured in.
    Engine::Camera2D _touchCamera;
    bool _touching = false;
};

}  // namespace Tolvar
