/*
 * Shows one store balance and follows it through an observer. Initialize subscribes and takes the
 * current balance; after that, each event for this id starts a tween that passes the values in
 * between to SetAmount. OnDestroy ends both the subscription and the tween.
 */
#include "Game/UI/CurrencyBar.h"

#include "Engine/UI/UiTweens.h"
#include "Game/Services/Audio.h"
#include "Game/Services/StoreManager.h"
#include "Runtime/Core/Service.h"

namespace Tolvar {

CurrencyBar::CurrencyBar(std::string itemId) : _itemId(std::move(itemId)) {
    BindHandler("OnPlusButtonPressed", [this] { OnPlusButtonPressed(); });
}

void CurrencyBar::Initialize() {
    if (_initialized) return;
    _audioManager = Ovra::ServiceLocator::Resolve<ICustomAudioManager>();
    _storeManager = Ovra::ServiceLocator::Resolve<IStoreManager>();
    // Must be set before the SetAmount call below, which calls Initialize itself and would
    // otherwise recurse without end.
    _initialized = true;
    auto self = HandleAs<CurrencyBar>();
    _handle.Bind(*_storeManager)
        .AddObserver(StoreObserver{[self](const std::string& itemId, int balance, int amount) {
                                       if (CurrencyBar* bar = self.Get()) bar->OnItemBalanceChanged(itemId, balance, amount);
                                   },
                                   nullptr, nullptr, nullptr});
    SetAmount(_storeManager->GetBalance(_itemId));
}

void CurrencyBar::Awake() {
    Initialize();
    // Needed for a balance of 0: _amount already starts at 0, so SetAmount returns early and the
    // label would keep its template text.
    UpdateAmount();
}

void CurrencyBar::OnDestroy() {
    _handle.Clear();
    _tween.Kill();
}

void CurrencyBar::SetAmount(int amount) {
    Initialize();
    if (amount == _amount) return;
    _amount = amount;
    UpdateAmount();
}

void CurrencyBar::UpdateAmount() {
    if (Engine::Label* label = amountText.Get()) label->SetText(std::to_string(_amount));
}

void CurrencyBar::OnItemBalanceChanged(const std::string& itemId, int balance, int amount) {
    (void)amount;
    if (itemId != _itemId) return;
    // A new event takes over from the number reached so far: if 150 is showing on the way from 100
    // to 200 and 300 arrives, the bar counts from 150 to 300 over a full second.
    _tween.Kill();
    auto self = HandleAs<CurrencyBar>();
    // The new balance comes with the event, whenever the store keeps it.
    _tween = Engine::Ui::Count(GetObject(), _amount, balance, CountSeconds,
                               [self](int value) {
                                   if (CurrencyBar* bar = self.Get()) {
                                       bar->SetAmount(value);
                                       bar->UpdateAmount();
                                   }
                               })
                 .SetEase(Engine::Ease::OutQuad)
                 .OnComplete([self] {
                     if (CurrencyBar* bar = self.Get()) bar->UpdateAmount();
                 });
}

void CurrencyBar::OnPlusButtonPressed() {
    Initialize();
    _audioManager->PlaySound(Audio::Button);
    // The default is an empty action, but a holder can still assign an empty function, and calling
    // that would throw.
    if (PlusPressedCallback) PlusPressedCallback();
}

}  // namespace Tolvar
