/*
 * Declares steps that differ in the event that ends them: a fixed delay after the first miner is
 * bought, the second swordsman bought, no living swordsman left on the player's side, the next
 * swordsman order begun, or one booster fewer in stock. Each keeps its subscriptions in an
 * observer handle. Bubbles that a step closes later are held as component handles, because a
 * bubble is removed after closing.
 */
#pragma once
// The five steps of the tutorials of levels 1 and 2: train a miner, train two swordsmen, attack,
// train more swordsmen (level 1) and use a booster (level 2).

#include <memory>

#include "Engine/Tween/TweenManager.h"
#include "Game/UI/TutorialStep.h"
#include "Runtime/Core/Observer.h"

namespace Tolvar {

class IShopBoosterManager;
class TutorialDialog;

class TutorialTrainMinerStep : public TutorialStep {
public:
    // Both intervals run in sequence from the first purchase: the bubble closes after 4 seconds
    // and the step completes 2 seconds later, at 6.
    static constexpr float HideBubbleSeconds = 4.0f;
    static constexpr float CompleteSeconds = 2.0f;
    void StartTutorial() override;

protected:
    void HandleAwake() override;
    void HandleDestroy() override;

private:
    void OnBuyBegin(SoldierType type);
    void OnCancelOrder(SoldierType type);
    void OnBuySuccess(SoldierType type);

    int _boughtMiner = 0;
    // Orders begun minus orders cancelled; a finished purchase does not lower it.
    int _buyMiner = 0;
    Ovra::ObserverHandle _handle;
    Engine::ComponentHandle<TutorialDialog> _dialog;
    Engine::Tween _tween;
};

class TutorialTrainSwordmanStep : public TutorialStep {
public:
    static constexpr int MAX_SWORDMEN = 2;
    void StartTutorial() override;

protected:
    void HandleAwake() override;
    void HandleDestroy() override;

private:
    void OnRegisterOrder(SoldierType type);
    void OnCancelOrder(SoldierType type);
    void OnBuySuccess(SoldierType type);

    int _boughtSwordman = 0;
    // Orders registered less those cancelled; reaching 2 hides the hand, while completion waits
    // for _boughtSwordman.
    int _buySwordman = 0;
    Ovra::ObserverHandle _handle;
    Engine::ComponentHandle<TutorialDialog> _dialog;
};

class TutorialTrainAttackStep : public TutorialStep {
public:
    static constexpr int Sweeps = 3;
    static constexpr float SweepSeconds = 1.2f;
    // Set in the template.
    Engine::ObjectHandle arrow;
    Engine::ObjectHandle leftPos;
    Engine::ObjectHandle rightPos;

    void StartTutorial() override;

protected:
    void HandleAwake() override;
    void HandleDestroy() override;
    void Update(double deltaTime) override;

private:
    void OnGameModeChanged();
    void ShowSwipeHint();
    void StartArrow();
    void OnCountSoldierChanged();

    Ovra::ObserverHandle _handle;
    Engine::Tween _tween;
    Engine::ComponentHandle<TutorialDialog> _dialog;
    // Pointer state of the previous update, which tells a new press from a drag.
    bool _touching = false;
};

class TutorialTrainMoreSwordmanStep : public TutorialStep {
public:
    void StartTutorial() override;

protected:
    void HandleAwake() override;
    void HandleDestroy() override;

private:
    Ovra::ObserverHandle _handle;
};

class TutorialTrainPressButtonBoosterStep : public TutorialStep {
public:
    static constexpr float PauseAfterSeconds = 5.0f;
    // Set in the template.
    Engine::ObjectHandle targetHandButtonBooster;
    Engine::ObjectHandle targetHandButtonMineHarder;

    void StartTutorial() override;
    int CountBoosterMineHarder() const { return _countBoosterMineHarder; }
    bool KeepsPause() const { return _keepPauseGame; }

protected:
    void HandleAwake() override;
    void HandleDestroy() override;
    void Update(double deltaTime) override;

private:
    void OnBoosterCollapsed();
    void OnBoosterExpanded();
    void OnNumBoosterChanged(BoosterType type);
    void SetPaused(bool paused);

    // The second bubble is made only after this one has closed.
    Engine::ComponentHandle<TutorialDialog> _dialogPressButtonBooster;
    Engine::ComponentHandle<TutorialDialog> _dialogPressTrainingHasty;
    Ovra::ObserverHandle _handle;
    std::shared_ptr<IShopBoosterManager> _shopBoosterManager;
    // Stock at set-up, after any grant; the step ends when the stock is one below it.
    int _countBoosterMineHarder = 0;
    Engine::Tween _tween;
    // While set, every update pauses the battle again.
    bool _keepPauseGame = false;
};

}  // namespace Tolvar
