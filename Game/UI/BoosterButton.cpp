/*
 * Keeps a booster's type, price, owned count and highlight, and mirrors each into its widget when
 * the template supplied one. Setters store the value first, so it survives a missing widget and
 * Awake can show it again. Presses play the button sound and then go to whichever callback the
 * holder has set.
 */
#include "Game/UI/BoosterButton.h"

#include "Engine/Log.h"
#include "Game/Services/Audio.h"
#include "Runtime/Core/Json.h"
#include "Runtime/Core/Service.h"

namespace Tolvar {

BoosterButton::BoosterButton() {
    BindHandler("OnPressed", [this] { OnPressed(); });
    BindHandler("OnBuyPressed", [this] { OnBuyPressed(); });
}

std::string BoosterButton::DefaultIcon(BoosterType type) {
    auto name = Ovra::Json::EnumName(type);
    // A type without an enum name falls back to its number, so value 3 would give
    // "Sprites/UI/Boosters/3".
    return "Sprites/UI/Boosters/" + (name ? std::string(*name) : std::to_string(static_cast<int>(type)));
}

// Safe to repeat. The press handlers call it too, so a press does not depend on Awake having
// resolved the audio manager.
void BoosterButton::Initialize() {
    if (_initialize) return;
    _audioManager = Ovra::ServiceLocator::Resolve<ICustomAudioManager>();
    _initialize = true;
}

void BoosterButton::Awake() {
    Initialize();
    SetCost(_cost);
    SetAmountInStore(_amountInStore);
    UpdateHighlight();
}

void BoosterButton::SetType(BoosterType type) {
    _type = type;
    std::string icon;
    for (const MapTypeIcon& entry : mapTypeIcon)
        if (entry.type == type) {
            icon = entry.icon;
            break;
        }
    // An entry whose icon is blank counts as missing too, because the search stops at the first
    // match.
    if (icon.empty()) {
        // A template that misses the type still shows the booster's own picture.
        icon = DefaultIcon(type);
        Engine::Log::Error("booster button '" + GetObject().Name() + "' has no icon for " + icon.substr(icon.rfind('/') + 1) +
                           "; using " + icon);
    }
    if (Engine::Image* image = iconImage.Get()) image->sprite = icon;
}

void BoosterButton::SetCost(int cost) {
    _cost = cost;
    if (Engine::Label* label = costText.Get()) label->SetText(std::to_string(cost));
}

void BoosterButton::SetAmountInStore(int amount) {
    _amountInStore = amount;
    if (Engine::Label* label = amountInStoreText.Get()) label->SetText(std::to_string(amount));
}

void BoosterButton::SetHighlight(bool highlight) {
    _highlight = highlight;
    UpdateHighlight();
}

void BoosterButton::UpdateHighlight() {
    if (Engine::Object* layer = highlightLayer.Get()) layer->SetActive(_highlight);
}

void BoosterButton::EnableBuy(bool enable) {
    if (Engine::Object* layer = buyLayer.Get()) layer->SetActive(enable);
    if (Engine::Object* layer = useLayer.Get()) layer->SetActive(!enable);
}

// Reads the buy layer's own active flag, so a button without that layer reports false even after
// EnableBuy(true).
bool BoosterButton::IsBuyEnabled() const {
    Engine::Object* layer = buyLayer.Get();
    return layer && layer->IsActiveSelf();
}

void BoosterButton::OnPressed() {
    Initialize();
    _audioManager->PlaySound(Audio::Button);
    if (PressedCallback) {
        // A copy: the callback may replace itself or remove the button.
        auto callback = PressedCallback;
        callback();
    }
}

void BoosterButton::OnBuyPressed() {
    Initialize();
    _audioManager->PlaySound(Audio::Button);
    if (ButtonBuyPressedCallback) {
        // Copied for the same reason as in OnPressed.
        auto callback = ButtonBuyPressedCallback;
        callback();
    }
}

}  // namespace Tolvar
