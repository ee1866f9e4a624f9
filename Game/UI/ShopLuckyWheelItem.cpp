/*
 * Shows one pack's ticket count and price, and turns a press into a sound followed by the owner's
 * PressedCallback. The setters store a value and then rewrite the matching label. What a press
 * buys is decided by whoever set the callback.
 */
#include "Game/UI/ShopLuckyWheelItem.h"

#include "Game/Services/Audio.h"
#include "Runtime/Core/Service.h"

namespace Tolvar {

ShopLuckyWheelItem::ShopLuckyWheelItem() { BindHandler("OnButtonBuyPressed", [this] { OnButtonBuyPressed(); }); }

void ShopLuckyWheelItem::Awake() { Initialize(); }

void ShopLuckyWheelItem::Initialize() {
    // Awake and the press handler both call this, so a repeated call must not resolve the service
    // again.
    if (_initialized) return;
    _audioManager = Ovra::ServiceLocator::Resolve<ICustomAudioManager>();
    _initialized = true;
}

void ShopLuckyWheelItem::SetAmount(int amount) {
    _amount = amount;
    UpdateAmount();
}

void ShopLuckyWheelItem::SetPrice(const std::string& price) {
    _price = price;
    UpdatePrice();
}

void ShopLuckyWheelItem::UpdateAmount() {
    if (Engine::Label* label = amountText.Get()) label->SetText(std::to_string(_amount));
}

void ShopLuckyWheelItem::UpdatePrice() {
    if (Engine::Label* label = priceText.Get()) label->SetText(_price);
}

void ShopLuckyWheelItem::OnButtonBuyPressed() {
    Initialize();
    _audioManager->PlaySound(Audio::Button);
    if (PressedCallback) PressedCallback();
}

}  // namespace Tolvar
