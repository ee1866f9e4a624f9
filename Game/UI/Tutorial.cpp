/*
 * Leads the player through a list of steps on the battle screen while serving the left army's
 * purchase and order buttons. Awake subscribes to the battle, wires the buttons and hands this
 * tutorial to the steps; the first Update starts step 0. From there StartCurrentStep and
 * OnStepCompleted take turns until the index passes the end, and CompleteTutorial runs the
 * completion callback, at most once. Skipping goes to CompleteTutorial directly. Clicks change the
 * left faction, whose observers bring the new mode and counts back to the buttons.
 */
#include "Game/UI/Tutorial.h"

#include <string>

#include "Engine/Log.h"
#include "Game/Battle/Control/BuySoldierManager.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/LevelView.h"
#include "Game/Data/LevelConfig.h"
#include "Game/Services/Audio.h"
#include "Game/UI/BuyBonusLayer.h"
#include "Game/UI/ButtonBuySoldier.h"
#include "Game/UI/TutorialStep.h"
#include "Game/UI/ViewDrag.h"
#include "Runtime/Core/Service.h"

namespace Tolvar {

Tutorial::Tutorial() : _observerManager(std::make_unique<Ovra::ObserverManager<TutorialObserver>>()) {
    BindHandler("OnAttackClicked", [this] { OnAttackClicked(); });
    BindHandler("OnDefenseClicked", [this] { OnDefenseClicked(); });
    BindHandler("OnRetreatClicked", [this] { OnRetreatClicked(); });
    BindHandler("OnSkipPressed", [this] { OnSkipPressed(); });
}

ViewDrag* Tutorial::GetViewDrag() const { return viewDrag.Get(); }
LevelView* Tutorial::GetLevelView() const { return levelView.Get(); }

// Looked up through the view on each call, so a view that is gone gives null and the click
// handlers do nothing to the battle.
IFactionManager* Tutorial::Left() const {
    LevelView* view = levelView.Get();
    return view ? view->EntityManager().LeftFactionManager() : nullptr;
}

IBuySoldierManager* Tutorial::LeftBuyer() const {
    IFactionManager* left = Left();
    return left ? left->BuySoldierManager() : nullptr;
}

ButtonBuySoldier* Tutorial::ButtonOf(SoldierType type) const {
    for (const auto& handle : btnBuySoldiers)
        if (ButtonBuySoldier* button = handle.Get(); button && button->Type() == type) return button;
    return nullptr;
}

void Tutorial::Awake() {
    _audioManager = Ovra::ServiceLocator::Resolve<ICustomAudioManager>();
    IFactionManager* left = Left();
    IBuySoldierManager* buyer = LeftBuyer();
    if (!left || !buyer) Engine::Log::Error("Tutorial: no battle to teach; only skip works");
    // The callbacks below capture this handle instead of this, so one that fires after the
    // tutorial is gone finds null and returns.
    auto self = HandleAs<Tutorial>();
    if (left) {
        _handle.Bind(*left).AddObserver({.GameModeChanged = [self] {
            if (Tutorial* t = self.Get()) t->UpdateGameMode();
        }});
    }
    if (buyer) {
        _handle.Bind(*buyer).AddObserver({.OnProcessingCountChanged = [self](SoldierType type, int) {
            Tutorial* t = self.Get();
            if (!t) return;
            ButtonBuySoldier* button = t->ButtonOf(type);
            IBuySoldierManager* b = t->LeftBuyer();
            IBuySoldierStats* stats = b ? b->GetBuyer(type) : nullptr;
            if (button && stats) button->SetNumBuying(stats->ProcessingCount());
        }});
    }
    for (const auto& handle : btnBuySoldiers) {
        ButtonBuySoldier* button = handle.Get();
        if (!button) continue;
        button->BuyPressed = [self](SoldierType type) {
            if (Tutorial* t = self.Get()) t->Buy(type);
        };
        button->CancelBuyPressed = [self](SoldierType type) {
            if (Tutorial* t = self.Get()) t->CancelBuy(type);
        };
        if (IBuySoldierStats* stats = buyer ? buyer->GetBuyer(button->Type()) : nullptr) button->SetCost(stats->Cost());
        // The buttons start disabled; Start enables only the types the level has unlocked.
        button->SetInteractable(false);
    }
    if (BuyBonusLayer* bag = boosterLayer.Get()) {
        bag->CollapsedCallback = [self] {
            if (Tutorial* t = self.Get())
                t->_observerManager->DispatchEvent([](const TutorialObserver& o) {
                    // An observer may leave this function unset, so it is tested before the call.
                    if (o.BoosterCollapsed) o.BoosterCollapsed();
                });
        };
        bag->ExpandedCallback = [self] {
            if (Tutorial* t = self.Get())
                t->_observerManager->DispatchEvent([](const TutorialObserver& o) {
                    if (o.BoosterExpanded) o.BoosterExpanded();
                });
        };
    }
    UpdateGameMode();
    // Done last, so a step receives a tutorial whose buttons and observers are already wired.
    for (const auto& handle : tutorialSteps)
        if (TutorialStep* step = handle.Get()) step->SetTutorial(this);
}

void Tutorial::UpdateGameMode() {
    if (btnSelectGameMode.empty()) return;
    for (const auto& handle : btnSelectGameMode)
        if (Engine::Button* button = handle.Get()) button->SetInteractable(true);
    IFactionManager* left = Left();
    if (!left) return;
    // 3 stands for no button: with three buttons it is out of range, so BOSS leaves them all
    // enabled, while RETREAT gives 0 and turns off the first.
    size_t index = 3;
    switch (left->Mode()) {
        case AttackMode::RETREAT: index = 0; break;
        case AttackMode::DEFENSE: index = 1; break;
        case AttackMode::ATTACK: index = 2; break;
        case AttackMode::BOSS: break;
    }
    if (index < btnSelectGameMode.size())
        if (Engine::Button* button = btnSelectGameMode[index].Get()) button->SetInteractable(false);
}

// Locked types keep the disabled state from Awake. Without a view or a config no button is enabled
// here, yet the steps still start.
void Tutorial::Start() {
    _started = true;
    LevelView* view = levelView.Get();
    if (ILevelConfig* config = view ? view->LevelConfig() : nullptr)
        for (SoldierType type : config->UnlockedCharacters())
            if (ButtonBuySoldier* button = ButtonOf(type)) button->SetInteractable(true);
    _currentStep = 0;
    StartCurrentStep();
}

// An index past the last step means finished: with three steps, index 3 completes the tutorial. A
// missing step is reported as completed, so this method and OnStepCompleted call each other until
// a live step or the end is reached.
void Tutorial::StartCurrentStep() {
    if (_completed) return;
    if (_currentStep < 0 || _currentStep >= static_cast<int>(tutorialSteps.size())) {
        CompleteTutorial();
        return;
    }
    TutorialStep* step = tutorialSteps[static_cast<size_t>(_currentStep)].Get();
    if (!step) {
        Engine::Log::Error("Tutorial: step " + std::to_string(_currentStep) + " is missing; it is passed over");
        OnStepCompleted(_currentStep);
        return;
    }
    step->StartTutorial();
    auto self = HandleAs<Tutorial>();
    // The index is fixed here because _currentStep moves on. If step 1 reports twice, the second
    // call still carries 1 while _currentStep is 2, and OnStepCompleted drops it.
    const int index = _currentStep;
    step->SetOnStepComplete([self, index] {
        if (Tutorial* t = self.Get()) t->OnStepCompleted(index);
    });
}

void Tutorial::OnStepCompleted(int index) {
    // Only the running step may move the tutorial on, and only once.
    if (_completed || index != _currentStep) return;
    if (_currentStep >= 0 && _currentStep < static_cast<int>(tutorialSteps.size()))
        if (TutorialStep* step = tutorialSteps[static_cast<size_t>(_currentStep)].Get()) step->GetObject().SetActive(false);
    ++_currentStep;
    StartCurrentStep();
}

// _completed is set before the callback runs, so a skip or another call from inside it changes
// nothing. After the last step the index is past the list and no step is destroyed; a skip
// destroys the one still running.
void Tutorial::CompleteTutorial() {
    if (_completed) return;
    _completed = true;
    if (_currentStep >= 0 && _currentStep < static_cast<int>(tutorialSteps.size()))
        if (TutorialStep* step = tutorialSteps[static_cast<size_t>(_currentStep)].Get()) step->GetObject().Destroy();
    if (_onComplete) _onComplete();
}

void Tutorial::Update(double) {
    // Comes before the buyer check, so the steps start even when there is no battle.
    if (!_started) Start();
    IBuySoldierManager* buyer = LeftBuyer();
    if (!buyer) return;
    for (const auto& handle : btnBuySoldiers) {
        ButtonBuySoldier* button = handle.Get();
        if (!button) continue;
        if (IBuySoldierStats* stats = buyer->GetBuyer(button->Type()))
            button->UpdateProcess(stats->ElapsedBuyTime(), stats->BuyTime().Value());
    }
}

// The sound plays even when there is no buyer. _audioManager is set in Awake, so this must not be
// called earlier.
void Tutorial::Buy(SoldierType type) {
    _audioManager->PlaySound(Audio::Button);
    // A refusal (gold, room) is silent here.
    if (IBuySoldierManager* buyer = LeftBuyer()) buyer->Buy(type);
}

void Tutorial::CancelBuy(SoldierType type) {
    _audioManager->PlaySound(Audio::Button);
    if (IBuySoldierManager* buyer = LeftBuyer()) buyer->CancelBuy(type);
}

void Tutorial::OnAttackClicked() {
    _audioManager->PlaySound(Audio::Button);
    if (IFactionManager* left = Left()) left->SetMode(AttackMode::ATTACK);
}

void Tutorial::OnDefenseClicked() {
    _audioManager->PlaySound(Audio::Button);
    if (IFactionManager* left = Left()) left->SetMode(AttackMode::DEFENSE);
}

void Tutorial::OnRetreatClicked() {
    _audioManager->PlaySound(Audio::Button);
    if (IFactionManager* left = Left()) left->SetMode(AttackMode::RETREAT);
}

void Tutorial::OnSkipPressed() {
    _audioManager->PlaySound(Audio::Button);
    CompleteTutorial();
}

// Drops the faction and buyer observers together, as both were bound through _handle.
void Tutorial::OnDestroy() { _handle.Clear(); }

}  // namespace Tolvar
