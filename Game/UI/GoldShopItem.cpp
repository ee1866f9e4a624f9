/*
 * Draws one gold shop entry and passes its presses on to PressedCallback. Each setter ignores an
 * unchanged value, otherwise stores it and redraws its own part; Awake draws all parts once so
 * that the starting values show too.
 */
#include "Game/UI/GoldShopItem.h"

#include <algorithm>

#include "Game/Services/Audio.h"
#include "Runtime/Core/Service.h"

namespace Tolvar {

GoldShopItem::GoldShopItem() { BindHandler("OnPressed", [this] { OnPressed(); }); }

void GoldShopItem::Awake() {
    Initialize();
    UpdateIcons();
    UpdateAmount();
    UpdateCost();
}

void GoldShopItem::Initialize() {
    if (_initialized) return;
    _audioManager = Ovra::ServiceLocator::Resolve<ICustomAudioManager>();
    _initialized = true;
}

void GoldShopItem::SetIconIndex(int index) {
    // An empty icon list gives 0 here instead of -1, which keeps the clamp range valid.
    int last = std::max(0, static_cast<int>(icons.size()) - 1);
    index = std::clamp(index, 0, last);
    if (index == _iconIndex) return;
    Initialize();
    _iconIndex = index;
    UpdateIcons();
}

void GoldShopItem::SetAmount(int amount) {
    if (amount == _amount) return;
    _amount = amount;
    UpdateAmount();
}

void GoldShopItem::SetCost(const std::string& cost) {
    if (cost == _cost) return;
    _cost = cost;
    UpdateCost();
}

void GoldShopItem::UpdateIcons() {
    for (std::size_t i = 0; i < icons.size(); ++i)
        if (Engine::Object* icon = icons[i].Get()) icon->SetActive(static_cast<int>(i) == _iconIndex);
    // The limit itself counts: with six icons, 4 and 5 glow and 3 does not.
    if (Engine::Object* g = glow.Get()) g->SetActive(_iconIndex >= GlowFromIndex);
}

void GoldShopItem::UpdateAmount() {
    // An amount of 0 clears the label; 500 is shown as "x500".
    if (Engine::Label* label = amountText.Get()) label->SetText(_amount == 0 ? std::string() : "x" + std::to_string(_amount));
}

void GoldShopItem::UpdateCost() {
    if (Engine::Label* label = costText.Get()) label->SetText(_cost);
}

void GoldShopItem::OnPressed() {
    // Makes sure the audio service is there even if the press comes before Awake.
    Initialize();
    _audioManager->PlaySound(Audio::Button);
    if (PressedCallback) PressedCallback();
}

}  // namespace Tolvar
