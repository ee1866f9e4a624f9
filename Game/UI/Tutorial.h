#pragma once
// A tutorial overlay of level 1 or 2: its own buy and attack-mode buttons wired to the player's
// side, a skip button, and a list of steps it runs one after the other. It reports completion
// once, when the last step ends or the player skips; the battle screen then removes it.

#include <functional>
#include <memory>
#include <vector>

#include "Engine/Component.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/HandlerHost.h"
#include "Game/Data/BattleEnums.h"
#include "Game/UI/LevelTutorial.h"
#include "Runtime/Core/Observer.h"

namespace Tolvar {

class BuyBonusLayer;
class ButtonBuySoldier;
class ICustomAudioManager;
class IFactionManager;
class IBuySoldierManager;
class LevelView;
class TutorialStep;
class ViewDrag;

// The booster bag's opening and closing, relayed to the steps.
struct TutorialObserver {
    std::function<void()> BoosterExpanded;
    std::function<void()> BoosterCollapsed;
};

class Tutorial : public Engine::Component, public Engine::HandlerHost, public ILevelTutorial {
public:
    // Set in the template.
    Engine::ObjectHandle canvas;
    Engine::ComponentHandle<ViewDrag> viewDrag;
    std::vector<Engine::ComponentHandle<ButtonBuySoldier>> btnBuySoldiers;
    Engine::ComponentHandle<LevelView> levelView;
    // May be absent.
    Engine::ComponentHandle<BuyBonusLayer> boosterLayer;
    // Retreat, defence, attack.
    std::vector<Engine::ComponentHandle<Engine::Button>> btnSelectGameMode;
    std::vector<Engine::ComponentHandle<TutorialStep>> tutorialSteps;

    Tutorial();

    Engine::Object* Canvas() const { return canvas.Get(); }
    ViewDrag* GetViewDrag() const;
    LevelView* GetLevelView() const;
    const std::vector<Engine::ComponentHandle<Engine::Button>>& GameModeButtons() const { return btnSelectGameMode; }
    const std::vector<Engine::ComponentHandle<ButtonBuySoldier>>& BuySoldierButtons() const { return btnBuySoldiers; }
    Ovra::IObserverManager<TutorialObserver>& ObserverManager() { return *_observerManager; }

    const std::function<void()>& OnComplete() const { return _onComplete; }
    void SetOnComplete(std::function<void()> onComplete) override { _onComplete = std::move(onComplete); }

    // The player's side (none before the battle is loaded).
    IFactionManager* Left() const;
    IBuySoldierManager* LeftBuyer() const;

    void Buy(SoldierType type);
    void CancelBuy(SoldierType type);
    void OnAttackClicked();
    void OnDefenseClicked();
    void OnRetreatClicked();
    void OnSkipPressed();

    int CurrentStep() const { return _currentStep; }
    bool IsCompleted() const { return _completed; }

protected:
    void Awake() override;
    void Start();
    void Update(double deltaTime) override;
    void OnDestroy() override;

private:
    void UpdateGameMode();
    void StartCurrentStep();
    void OnStepCompleted(int index);
    void CompleteTutorial();
    ButtonBuySoldier* ButtonOf(SoldierType type) const;

    Ovra::ObserverHandle _handle;
    int _currentStep = 0;
    bool _started = false;
    bool _completed = false;
    std::shared_ptr<ICustomAudioManager> _audioManager;
    std::function<void()> _onComplete;
    std::unique_ptr<Ovra::ObserverManager<TutorialObserver>> _observerManager;
};

}  // namespace Tolvar
