/*
 * Keeps one buy button's picture, count badge, cancel button and fill in step with the values its
 * owner pushes in, and turns presses into callbacks that carry its kind. Awake has to find the
 * Cooldown before it sets the count to zero, because SetNumBuying drives the fill as well as the
 * badge. The picture is not changed by events: LateUpdate works it out again from the Button's
 * current state. The queue count has no field of its own; it lives in the label's text, and
 * NumBuying reads it back from there.
 */
#include "Game/UI/ButtonBuySoldier.h"

#include <charconv>

#include "Engine/Log.h"
#include "Engine/UI/Button.h"
#include "Game/Services/Audio.h"
#include "Game/UI/Cooldown.h"
#include "Runtime/Core/Service.h"

namespace Tolvar {

ButtonBuySoldier::ButtonBuySoldier() {
    BindHandler("OnBuyPressed", [this] { OnBuyPressed(); });
    BindHandler("OnCancelBuyPressed", [this] { OnCancelBuyPressed(); });
}

void ButtonBuySoldier::Initialize() {
    if (_initialized) return;
    _audioManager = Ovra::ServiceLocator::Resolve<ICustomAudioManager>();
    _initialized = true;
}

void ButtonBuySoldier::Awake() {
    Initialize();
    // Kept as a handle, so later uses go through GetCooldown and its null test. A button without
    // this component simply has no fill.
    if (Cooldown* cooldown = GetComponent<Cooldown>()) _cooldown = cooldown->HandleAs<Cooldown>();
    SetNumBuying(0);
    ApplySprite();
}

Cooldown* ButtonBuySoldier::GetCooldown() const { return _cooldown.Get(); }

Engine::Button* ButtonBuySoldier::GetButton() const { return GetComponent<Engine::Button>(); }

Engine::Image* ButtonBuySoldier::Icon() const {
    if (Engine::Image* image = icon.Get()) return image;
    return GetComponent<Engine::Image>();
}

std::string ButtonBuySoldier::SpriteOf(const std::vector<std::string>& sprites) const {
    // A negative kind turns into a huge index here, so the single range check below covers both
    // ends and the answer is an empty name.
    const auto index = static_cast<size_t>(type);
    if (index < sprites.size()) return sprites[index];
    return {};
}

void ButtonBuySoldier::ApplySprite() {
    Engine::Image* image = Icon();
    if (!image) return;
    const Engine::Button* button = GetButton();
    // Pressed and disabled show the disabled picture, every other state the normal one.
    const bool dim = button && (!button->IsInteractable() || button->IsPressed());
    std::string sprite = SpriteOf(dim ? disabledSprite : normalSprite);
    // A kind without a disabled picture falls back to its normal one: with 7 normal and 3 disabled
    // sprites, a disabled kind 6 still gets normalSprite[6].
    if (sprite.empty()) sprite = SpriteOf(normalSprite);
    if (sprite.empty()) {
        // Two empty lists count as a button that sets no sprites, so nothing is logged and the
        // image keeps its picture. The flag limits the error to one per button, as this code runs
        // again on each LateUpdate.
        if (!_reportedSprites && (!normalSprite.empty() || !disabledSprite.empty())) {
            Engine::Log::Error("ButtonBuySoldier '" + GetObject().Name() + "': no sprite for kind " +
                               std::to_string(static_cast<int>(type)));
            _reportedSprites = true;
        }
        return;
    }
    image->sprite = sprite;
}

void ButtonBuySoldier::LateUpdate(double) { ApplySprite(); }

void ButtonBuySoldier::SetCost(int cost) {
    _cost = cost;
    if (Engine::Label* label = txtCost.Get()) label->SetText(std::to_string(cost));
}

int ButtonBuySoldier::NumBuying() const {
    Engine::Label* label = numBuying.Get();
    if (!label) return 0;
    const std::string& text = label->Text();
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "12" gives 12, while "12x" stops early and an empty text
    // fails to parse, so both give 0.
    if (error != std::errc{} || end != text.data() + text.size()) return 0;
    return value;
}

void ButtonBuySoldier::SetNumBuying(int count) {
    Engine::Label* label = numBuying.Get();
    // The text is written even when the badge is about to be hidden, because NumBuying reads it:
    // after a count of 0 it must find "0", not the previous number.
    if (label) label->SetText(std::to_string(count));
    const bool shown = count > 0;
    if (label)
        if (Engine::Object* badge = label->GetObject().Parent()) badge->SetActive(shown);
    if (Engine::Object* cancel = btnCancelBuy.Get()) cancel->SetActive(shown);
    if (Cooldown* cooldown = GetCooldown()) {
        // Any count above 0 refills the image, so going from 3 orders to 2 shows a full fill until
        // the next UpdateProcess.
        if (shown) cooldown->SetFillAmount(1.0f);
        else cooldown->Reset();
    }
}

void ButtonBuySoldier::UpdateProcess(float elapsedTime, float maxTime) {
    if (Cooldown* cooldown = GetCooldown()) cooldown->UpdateProcess(elapsedTime, maxTime);
}

void ButtonBuySoldier::SetTimeScale(float timeScale) {
    if (Cooldown* cooldown = GetCooldown()) cooldown->TimeScale = timeScale;
}

void ButtonBuySoldier::EnableBooster(bool enable) {
    if (Engine::Object* layer = boosterAnimLayer.Get()) layer->SetActive(enable);
}

bool ButtonBuySoldier::IsBoosterShown() const {
    Engine::Object* layer = boosterAnimLayer.Get();
    return layer && layer->IsActiveSelf();
}

bool ButtonBuySoldier::IsInteractable() const {
    const Engine::Button* button = GetButton();
    return button && button->IsInteractable();
}

void ButtonBuySoldier::SetInteractable(bool interactable) {
    if (Engine::Button* button = GetButton()) button->SetInteractable(interactable);
    // Applied at once, so the picture matches the new state without waiting for LateUpdate.
    ApplySprite();
}

void ButtonBuySoldier::OnBuyPressed() {
    // Does nothing after the first call; it covers a press that arrives before Awake has resolved
    // the audio service.
    Initialize();
    _audioManager->PlaySound(Audio::ButtonBuySoldier);
    if (BuyPressed) BuyPressed(type);
}

void ButtonBuySoldier::OnCancelBuyPressed() {
    if (CancelBuyPressed) CancelBuyPressed(type);
}

}  // namespace Tolvar
