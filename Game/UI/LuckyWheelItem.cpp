/*
 * Each setter stores its value and pushes it at once to the linked image or label; without that
 * component the value is only kept.
 */
#include "Game/UI/LuckyWheelItem.h"

namespace Tolvar {

void LuckyWheelItem::SetIcon(const std::string& sprite) {
    _icon = sprite;
    UpdateIcon();
}

void LuckyWheelItem::SetAmount(int amount) {
    _amount = amount;
    UpdateAmount();
}

void LuckyWheelItem::UpdateIcon() {
    if (Engine::Image* image = iconImage.Get()) image->sprite = _icon;
}

void LuckyWheelItem::UpdateAmount() {
    if (Engine::Label* label = amountText.Get()) label->SetText(std::to_string(_amount));
}

}  // namespace Tolvar
