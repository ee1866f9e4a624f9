/*
 * Folds and unfolds a row of booster buttons by tweening its horizontal scale, and hands presses
 * to callbacks set by the owner. Awake ties each button to the entry of Rows at the same index, so
 * the order of boosterButtons decides which booster and price a button gets. From then on buttons
 * are found by type instead. Results come back through UpdateAmount and the Effect methods, which
 * change a count or float a text over the button concerned.
 */
#include "Game/UI/BuyBonusLayer.h"

#include <cmath>
#include <source_location>

#include "Engine/Log.h"
#include "Engine/UI/UiTweens.h"
#include "Game/Services/Audio.h"
#include "Game/Services/PlayEvents.h"
#include "Game/Services/ShopBoosterManager.h"
#include "Game/UI/BoosterButton.h"
#include "Game/UI/EffectCollect.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Services/AnalyticsManager.h"
#include "Runtime/Services/LogManager.h"

namespace Tolvar {

namespace {

// Floating texts start a little above what they confirm and rise (interface y grows down).
constexpr Engine::Vec2 FloatStart{0.0f, -100.0f};
constexpr float FloatHeight = 150.0f;

}  // namespace

BuyBonusLayer::BuyBonusLayer() {
    BindHandler("ButtonBonusPressed", [this] { ButtonBonusPressed(); });
    BindHandler("ButtonFreeGemPressed", [this] { ButtonFreeGemPressed(); });
    BindHandler("ButtonBoosterPressed", [this] { ButtonBoosterPressed(); });
}

void BuyBonusLayer::Initialize() {
    if (_initialized) return;
    _logManager = Ovra::ServiceLocator::Resolve<Ovra::ILogManager>();
    _analyticsManager = Ovra::ServiceLocator::Resolve<Ovra::IAnalyticsManager>();
    _audioManager = Ovra::ServiceLocator::Resolve<ICustomAudioManager>();
    _shopBoosterManager = Ovra::ServiceLocator::Resolve<IShopBoosterManager>();
    _initialized = true;
}

void BuyBonusLayer::Awake() {
    Initialize();
    // Only x goes to 0; y keeps its value, so the row unfolds sideways at its own height. This
    // matches _expanded, which starts out false.
    if (Engine::Object* row = buttonsLayer.Get()) row->SetLocalScale({0.0f, row->LocalScale().y});
    else Engine::Log::Error("BuyBonusLayer '" + GetObject().Name() + "' has no row of buttons");
    if (boosterButtons.size() > Rows.size())
        Engine::Log::Error("BuyBonusLayer: " + std::to_string(boosterButtons.size()) + " buttons for " +
                           std::to_string(Rows.size()) + " boosters; the extra ones stay unbound");
    auto self = HandleAs<BuyBonusLayer>();
    // Both limits matter: 10 handles bind the first 8, and 5 handles leave the last three rows
    // without a button. An empty handle is skipped but keeps its index, so the buttons after it
    // still get their own rows.
    for (std::size_t i = 0; i < boosterButtons.size() && i < Rows.size(); ++i) {
        BoosterButton* button = boosterButtons[i].Get();
        if (!button) continue;
        const Row row = Rows[i];
        button->SetType(row.type);
        button->SetCost(row.price);
        button->SetAmountInStore(_shopBoosterManager->CountBooster(row.type));
        button->EnableBuy(false);
        // The row is captured by value because the local ends with each pass of the loop. The
        // layer is captured as a handle, so a press after its removal finds null and does nothing.
        button->PressedCallback = [self, row] {
            BuyBonusLayer* bag = self.Get();
            if (!bag || !bag->PressCallback) return;
            // The copy keeps the function alive while it runs, even if the callee replaces
            // PressCallback or removes the layer.
            auto callback = bag->PressCallback;
            callback(row.type, row.price);
        };
    }
}

void BuyBonusLayer::OnDestroy() { _tween.Kill(); }

float BuyBonusLayer::RowScale() const {
    Engine::Object* row = buttonsLayer.Get();
    return row ? row->LocalScale().x : 0.0f;
}

void BuyBonusLayer::Expand() { AnimateTo(1.0f, true); }

void BuyBonusLayer::Collapse() { AnimateTo(0.0f, false); }

void BuyBonusLayer::AnimateTo(float target, bool expand) {
    // Set before the early return below, so IsExpanded follows the request even when there is
    // nothing to animate.
    _expanded = expand;
    // Stopped before the scale is read, so a reversal is judged from where the row stands: a
    // Collapse at x = 0.6 moves on towards 0 and takes the full 0.3 s.
    _tween.Kill();
    Engine::Object* row = buttonsLayer.Get();
    // A row already within 0.001 of the target starts no tween, so neither ExpandedCallback nor
    // CollapsedCallback runs for that request.
    if (!row || std::fabs(row->LocalScale().x - target) < 1e-3f) return;
    auto self = HandleAs<BuyBonusLayer>();
    _tween = Engine::Ui::ScaleXTo(*row, target, AnimSeconds)
                 .SetEase(expand ? Engine::Ease::OutSine : Engine::Ease::InSine)
                 .OnComplete([self, expand] {
                     BuyBonusLayer* bag = self.Get();
                     if (!bag) return;
                     auto callback = expand ? bag->ExpandedCallback : bag->CollapsedCallback;
                     if (callback) callback();
                 });
}

void BuyBonusLayer::ButtonBonusPressed() {
    Initialize();
    _audioManager->PlaySound(Audio::Button);
    // Goes by the last request, not by the scale, so a press during the animation turns the row
    // around.
    if (_expanded) Collapse();
    else Expand();
}

void BuyBonusLayer::ButtonFreeGemPressed() {
    Initialize();
    // The location is taken here, so the log entry names this handler.
    _logManager->Log({}, std::source_location::current());
    ClickEvent event;
    event.Button = "free_game";
    _analyticsManager->LogEvent(std::move(event));
    _audioManager->PlaySound(Audio::Button);
    if (PressFreeGemCallback) {
        auto callback = PressFreeGemCallback;
        callback();
    }
}

void BuyBonusLayer::ButtonBoosterPressed() {
    Initialize();
    _audioManager->PlaySound(Audio::Button);
    if (PressShopCallback) {
        auto callback = PressShopCallback;
        callback();
    }
}

BoosterButton* BuyBonusLayer::ButtonOf(BoosterType type) const {
    // Empty handles are passed over. A type without a button yields null, which the callers below
    // treat as nothing to update or show.
    for (const auto& handle : boosterButtons)
        if (BoosterButton* button = handle.Get(); button && button->Type() == type) return button;
    return nullptr;
}

void BuyBonusLayer::UpdateAmount(BoosterType type, int amount) {
    if (BoosterButton* button = ButtonOf(type)) button->SetAmountInStore(amount);
}

void BuyBonusLayer::Float(Engine::Object* over, const std::string& text, float duration) {
    if (!over) return;
    EffectCollect* effect = EffectCollect::Create(*over, false);
    if (!effect) return;
    effect->GetObject().SetLocalPosition(FloatStart);
    effect->FlyHeight = FloatHeight;
    // A duration of 0 keeps the effect's own Duration. Position, height, duration and text are all
    // set before AnimFly starts the flight.
    if (duration > 0) effect->Duration = duration;
    effect->SetContent(text);
    effect->AnimFly();
}

// Shows "+40" from FreeGemAmount; this is feedback only and changes no balance.
void BuyBonusLayer::EffectCollectGem() { Float(freeGemButton.Get(), "+" + std::to_string(FreeGemAmount), 0.0f); }

void BuyBonusLayer::EffectBuySuccess(BoosterType type) {
    if (BoosterButton* button = ButtonOf(type)) Float(&button->GetObject(), "+1", 0.0f);
}

void BuyBonusLayer::EffectBuyFailed(BoosterType type, const std::string& message) {
    if (BoosterButton* button = ButtonOf(type)) Float(&button->GetObject(), message, FailedSeconds);
}

}  // namespace Tolvar
