/*
 * Decides which free bonus buttons are visible and reports presses by booster type. Awake joins
 * the template's buttons into `_buttons`, pairs them by position with Rows and hides the layer
 * until Show. A press goes from the button through PressCallback to the holder, which calls
 * EarnReward to float the success text and draw the next spawn bonus. ShowReinforcement swaps the
 * row for a single button, and `_reinforcementShowed` limits that to one time per layer.
 */
#include "Game/UI/FreeBonusLayer.h"

#include <random>

#include "Engine/Log.h"
#include "Game/UI/EffectCollect.h"
#include "Game/UI/FreeBonusButton.h"

namespace Tolvar {

namespace {

// Interface y grows down, so the text starts 100 units above the origin of the button's parent.
constexpr Engine::Vec2 FloatStart{0.0f, -100.0f};
// Rises: interface y grows down.
constexpr float FloatHeight = 150.0f;

}  // namespace

FreeBonusLayer::FreeBonusLayer() : _random(std::random_device{}()) {}

void FreeBonusLayer::Awake() {
    // The order must match Rows, because the index alone picks type and amount. With only two
    // spawn buttons, the reinforcement button would land at index 2 and be dressed as
    // Spawn3Archer.
    _buttons = bonusButtons;
    _buttons.push_back(reinforcementButton);
    _buttons.push_back(freeGoldButton);
    if (bonusButtons.size() != 3)
        Engine::Log::Error("FreeBonusLayer: " + std::to_string(bonusButtons.size()) +
                           " spawn bonus buttons; the bonuses no longer match their places");
    // Each button keeps its callback, so the callback holds a handle and does nothing once the
    // layer is gone.
    auto self = HandleAs<FreeBonusLayer>();
    for (std::size_t i = 0; i < _buttons.size() && i < Rows.size(); ++i) {
        FreeBonusButton* button = _buttons[i].Get();
        if (!button) {
            Engine::Log::Error("FreeBonusLayer: no button at place " + std::to_string(i));
            // A missing button still uses up its place, so the ones after it keep their own rows.
            continue;
        }
        const BoosterType type = Rows[i].type;
        button->SetType(type);
        button->SetAmount(Rows[i].amount);
        button->PressedCallback = [self, type] {
            FreeBonusLayer* layer = self.Get();
            if (!layer || !layer->PressCallback) return;
            auto callback = layer->PressCallback;
            callback(type);
        };
    }
    // Show returns early on an active layer, so the layer has to start inactive for the first Show
    // to draw a bonus.
    GetObject().SetActive(false);
}

void FreeBonusLayer::OnDestroy() {
    for (const auto& handle : _buttons)
        if (FreeBonusButton* button = handle.Get()) button->CleanupTween();
}

// Places without a live button come back as null, which keeps the indices in line with Rows;
// callers must check each entry.
std::vector<FreeBonusButton*> FreeBonusLayer::Buttons() const {
    std::vector<FreeBonusButton*> out;
    for (const auto& handle : _buttons) out.push_back(handle.Get());
    return out;
}

FreeBonusButton* FreeBonusLayer::ButtonOf(BoosterType type) const {
    for (const auto& handle : _buttons)
        if (FreeBonusButton* button = handle.Get(); button && button->Type() == type) return button;
    return nullptr;
}

void FreeBonusLayer::Show(bool forceAnim) {
    // Repeated calls while the layer is visible neither draw again nor undo a reinforcement on
    // display.
    if (GetObject().IsActiveSelf()) return;
    GetObject().SetActive(true);
    RandomBonus(forceAnim);
    if (FreeBonusButton* button = reinforcementButton.Get()) button->GetObject().SetActive(false);
    if (FreeBonusButton* button = freeGoldButton.Get()) button->GetObject().SetActive(true);
}

void FreeBonusLayer::RandomBonus(bool forceAnim) {
    // One index is drawn and every other spawn button is hidden: a draw of 1 leaves only the
    // second one. With `forceAnim` the hidden ones get the pulse too.
    int drawn = _random.Range(0, static_cast<int>(bonusButtons.size()));
    for (std::size_t i = 0; i < bonusButtons.size(); ++i) {
        FreeBonusButton* button = bonusButtons[i].Get();
        if (!button) continue;
        button->GetObject().SetActive(static_cast<int>(i) == drawn);
        if (forceAnim) button->AnimJump(1.1f, 1.0f);
    }
}

void FreeBonusLayer::ShowReinforcement() {
    // Nothing in this class clears the flag, so later calls leave the row as it is.
    if (_reinforcementShowed) return;
    _reinforcementShowed = true;
    for (const auto& handle : _buttons)
        if (FreeBonusButton* button = handle.Get()) button->GetObject().SetActive(false);
    if (FreeBonusButton* button = reinforcementButton.Get()) button->GetObject().SetActive(true);
}

void FreeBonusLayer::EarnReward(BoosterType type) {
    EffectBuySuccess(type);
    // The draw also brings a spawn button back after the reinforcement had hidden them all. It may
    // pick the same bonus again.
    RandomBonus(false);
    if (type == BoosterType::CallReinforcement) {
        if (FreeBonusButton* button = freeGoldButton.Get()) button->GetObject().SetActive(true);
        if (FreeBonusButton* button = reinforcementButton.Get()) button->GetObject().SetActive(false);
    }
}

void FreeBonusLayer::EffectBuySuccess(BoosterType type) {
    FreeBonusButton* button = ButtonOf(type);
    // The text hangs under the button's parent, not the button, so it stays visible when
    // EarnReward hides that button.
    Engine::Object* parent = button ? button->GetObject().Parent() : nullptr;
    if (!parent) return;
    EffectCollect* effect = EffectCollect::Create(*parent, true);
    if (!effect) return;
    effect->GetObject().SetLocalPosition(FloatStart);
    // Must be set before AnimFly, which reads the height while building its tween.
    effect->FlyHeight = FloatHeight;
    effect->SetContent(SuccessText);
    effect->AnimFly();
}

}  // namespace Tolvar
