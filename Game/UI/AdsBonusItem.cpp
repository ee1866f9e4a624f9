/*
 * Keeps a label in step with the bonus service: waking resolves the service and draws once, then a
 * loop timer redraws until destruction cancels it.
 */
#include "Game/UI/AdsBonusItem.h"

#include "Engine/Host.h"
#include "Game/Services/AdsBonusManager.h"
#include "Game/Services/TimeHelper.h"
#include "Runtime/Core/Service.h"

namespace Tolvar {

void AdsBonusItem::Initialize() {
    if (_initialized) return;
    _adsBonusManager = Ovra::ServiceLocator::Resolve<IAdsBonusManager>();
    _initialized = true;
}

void AdsBonusItem::Awake() {
    Initialize();
    UpdateTimeRemaining();
    // The timer keeps a handle instead of a raw pointer, so a tick after the component is gone
    // does nothing.
    auto self = HandleAs<AdsBonusItem>();
    _timer = Engine::CurrentLoop().InvokeRepeating(
        RefreshSeconds, RefreshSeconds,
        [self] {
            if (AdsBonusItem* item = self.Get()) item->UpdateTimeRemaining();
        },
        Lifetime());
}

void AdsBonusItem::OnDestroy() {
    // Without a current host there is no loop to cancel on.
    if (Engine::Host::HasCurrent()) Engine::CurrentLoop().Cancel(_timer);
}

void AdsBonusItem::UpdateTimeRemaining() {
    Initialize();
    Engine::Label* label = remainingText.Get();
    if (!label) return;
    if (_adsBonusManager->IsAvailable()) label->SetText("");
    else label->SetText(TimeHelper::GetTimeString(_adsBonusManager->GetRemainingTime()));
}

}  // namespace Tolvar
