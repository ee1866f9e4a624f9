#pragma once
// One step of a tutorial overlay: it points a hand at a control, shows speech bubbles and ends
// on a battle event. Starting it shows its object; its set-up runs when the object is first
// shown. Once it has reported completion its handlers no longer act.

#include <functional>

#include "Engine/Component.h"
#include "Engine/Object.h"
#include "Game/Data/BattleEnums.h"

namespace Tolvar {

class Tutorial;

class TutorialStep : public Engine::Component {
public:
    // Set in the template.
    Engine::ObjectHandle hand;
    Engine::ObjectHandle targetHand;

    Tutorial* GetTutorial() const;
    void SetTutorial(Tutorial* tutorial);
    const std::function<void()>& OnStepComplete() const { return _onStepComplete; }
    void SetOnStepComplete(std::function<void()> callback) { _onStepComplete = std::move(callback); }

    virtual void StartTutorial();
    // Started and not yet completed.
    bool IsRunning() const { return _running; }
    bool IsCompleted() const { return _completed; }

protected:
    virtual void HandleAwake() {}
    virtual void HandleDestroy() {}

    void Awake() override;
    void OnDestroy() override;

    // Shows or hides the hand while the step's object is active.
    void EnableHand(bool enable);
    // Reports completion, once.
    void Complete();
    // Shows exactly the overlay buy buttons whose kind passes.
    void ShowOnlyButtons(const std::function<bool(SoldierType)>& shown);
    void HideModeButtons();

private:
    Engine::ComponentHandle<Tutorial> _tutorial;
    std::function<void()> _onStepComplete;
    bool _running = false;
    bool _completed = false;
};

}  // namespace Tolvar
