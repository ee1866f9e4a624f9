/*
 * Draws one gem shop entry from its stored state and passes presses on to PressedCallback. The
 * setters store a value and redraw the parts it affects, doing nothing when the value is
 * unchanged. Awake draws the whole entry once, because the starting values never pass through a
 * setter. The removal flag outranks the free flag when the bottom is chosen.
 */
#include "Game/UI/GemShopItem.h"

#include <algorithm>

#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Game/Services/Audio.h"
#include "Runtime/Core/Service.h"

namespace Tolvar {

GemShopItem::GemShopItem() { BindHandler("OnPressed", [this] { OnPressed(); }); }

void GemShopItem::Awake() {
    Initialize();
    UpdateLook();
    UpdateAmount();
    UpdateCost();
}

void GemShopItem::Initialize() {
    if (_initialized) return;
    _audioManager = Ovra::ServiceLocator::Resolve<ICustomAudioManager>();
    _initialized = true;
}

void GemShopItem::SetIsNoAds(bool noAds) {
    if (noAds == _isNoAds) return;
    _isNoAds = noAds;
    UpdateLook();
}

void GemShopItem::SetIsFree(bool free) {
    if (free == _isFree) return;
    Initialize();
    _isFree = free;
    UpdateLook();
}

void GemShopItem::SetIconIndex(int index) {
    // With no icons, size - 1 would be -1 and the clamp range would be invalid, so last stays at
    // 0. With six icons, an index of 9 becomes 5.
    int last = std::max(0, static_cast<int>(icons.size()) - 1);
    index = std::clamp(index, 0, last);
    if (index == _iconIndex) return;
    Initialize();
    _iconIndex = index;
    UpdateIcons();
}

void GemShopItem::SetAmount(int amount) {
    if (amount == _amount) return;
    _amount = amount;
    UpdateAmount();
}

void GemShopItem::SetCost(const std::string& cost) {
    if (cost == _cost) return;
    _cost = cost;
    UpdateCost();
}

void GemShopItem::SetIsOwned(bool owned) {
    if (owned == _isOwned) return;
    _isOwned = owned;
    UpdateCost();
    // Bought for good: nothing left to press, and it looks so.
    if (auto* button = GetObject().GetComponent<Engine::Button>()) button->SetInteractable(!owned);
}

void GemShopItem::UpdateLook() {
    bool noAds = _isNoAds;
    bool free = !noAds && _isFree;
    if (Engine::Object* layer = costLayer.Get()) layer->SetActive(!noAds && !free);
    if (Engine::Object* layer = freeLayer.Get()) layer->SetActive(free);
    if (Engine::Object* layer = noAdsLayer.Get()) layer->SetActive(noAds);
    UpdateIcons();
    auto* button = GetObject().GetComponent<Engine::Button>();
    if (!button) return;
    // The button's image follows the visible bottom. A free entry has no face here, so the button
    // keeps the image it had.
    Engine::Object* face = noAds ? noAdsLayer.Get() : (free ? nullptr : costLayer.Get());
    Engine::Image* image = face ? face->GetComponent<Engine::Image>() : nullptr;
    if (image) button->image = image->HandleAs<Engine::Image>();
}

// A removal entry hides the pack pictures whatever its index.
void GemShopItem::UpdateIcons() {
    for (std::size_t i = 0; i < icons.size(); ++i)
        if (Engine::Object* icon = icons[i].Get())
            icon->SetActive(!_isNoAds && static_cast<int>(i) == _iconIndex);
}

void GemShopItem::UpdateAmount() {
    if (Engine::Label* label = amountText.Get()) label->SetText(_amount == 0 ? std::string() : "x" + std::to_string(_amount));
}

void GemShopItem::UpdateCost() {
    if (Engine::Label* label = costText.Get()) label->SetText(_cost);
    // The price stays in _cost while the owned text is shown, so clearing the flag brings it back.
    if (Engine::Label* label = noAdsCostText.Get()) label->SetText(_isOwned ? std::string(OwnedText) : _cost);
}

void GemShopItem::OnPressed() {
    // A press may come before Awake; without this _audioManager would still be null.
    Initialize();
    _audioManager->PlaySound(Audio::Button);
    if (PressedCallback) PressedCallback();
}

}  // namespace Tolvar
