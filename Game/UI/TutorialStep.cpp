/*
 * Carries a step from start to completion on behalf of the concrete steps. StartTutorial marks it
 * running and shows its object, whose Awake places the hand and then calls HandleAwake; Complete
 * ends the run and calls the owner back once. The button helpers act on the overlay and do nothing
 * without one.
 */
#include "Game/UI/TutorialStep.h"

#include "Engine/Log.h"
#include "Game/UI/ButtonBuySoldier.h"
#include "Game/UI/Tutorial.h"

namespace Tolvar {

Tutorial* TutorialStep::GetTutorial() const { return _tutorial.Get(); }

void TutorialStep::SetTutorial(Tutorial* tutorial) {
    _tutorial = tutorial ? tutorial->HandleAs<Tutorial>() : Engine::ComponentHandle<Tutorial>{};
}

void TutorialStep::StartTutorial() {
    if (_running || _completed) return;
    // Set before the object is shown, so that set-up triggered by showing it already finds the
    // step running.
    _running = true;
    GetObject().SetActive(true);
}

void TutorialStep::Awake() {
    Engine::Object* h = hand.Get();
    Engine::Object* target = targetHand.Get();
    if (h && target) h->SetWorldPosition(target->WorldPosition());
    if (h) h->SetActive(true);
    if (!GetTutorial()) Engine::Log::Error("TutorialStep '" + GetObject().Name() + "' runs without its overlay");
    HandleAwake();
}

void TutorialStep::OnDestroy() {
    // A step destroyed midway can no longer report completion.
    _running = false;
    HandleDestroy();
}

void TutorialStep::EnableHand(bool enable) {
    if (!GetObject().IsActiveInHierarchy()) return;
    if (Engine::Object* h = hand.Get()) h->SetActive(enable);
}

void TutorialStep::Complete() {
    // Later events reach the step's handlers still; they must change nothing any more.
    if (!_running || _completed) return;
    // Both flags change before the callback, so a nested call to Complete returns at once.
    _running = false;
    _completed = true;
    if (_onStepComplete) _onStepComplete();
}

void TutorialStep::ShowOnlyButtons(const std::function<bool(SoldierType)>& shown) {
    Tutorial* tutorial = GetTutorial();
    if (!tutorial) return;
    for (const auto& handle : tutorial->BuySoldierButtons())
        if (ButtonBuySoldier* button = handle.Get()) button->GetObject().SetActive(shown(button->Type()));
}

void TutorialStep::HideModeButtons() {
    Tutorial* tutorial = GetTutorial();
    if (!tutorial) return;
    for (const auto& handle : tutorial->GameModeButtons())
        if (Engine::Button* button = handle.Get()) button->GetObject().SetActive(false);
}

}  // namespace Tolvar
