/*
 * Dresses one bonus button for its booster type and passes presses on to its holder. SetType picks
 * the icon and the face and may start the pulse, which lives in `_tween` until CleanupTween ends
 * it. OnPressed plays the click and then runs PressedCallback; the button itself grants nothing.
 */
#include "Game/UI/FreeBonusButton.h"

#include "Engine/Log.h"
#include "Engine/UI/UiTweens.h"
#include "Game/Services/Audio.h"
#include "Game/UI/BoosterButton.h"
#include "Runtime/Core/Service.h"

namespace Tolvar {

FreeBonusButton::FreeBonusButton() { BindHandler("OnPressed", [this] { OnPressed(); }); }

void FreeBonusButton::Initialize() {
    if (_initialize) return;
    _audioManager = Ovra::ServiceLocator::Resolve<ICustomAudioManager>();
    _initialize = true;
}

void FreeBonusButton::Awake() { Initialize(); }

void FreeBonusButton::OnDestroy() { CleanupTween(); }

void FreeBonusButton::SetType(BoosterType type) {
    _type = type;
    std::string icon;
    // The first row for the type wins. If that row has an empty icon, the search still stops and
    // the default picture is used, even if a later row has one.
    for (const MapTypeIcon& entry : mapTypeIcon)
        if (entry.type == type) {
            icon = entry.icon;
            break;
        }
    if (icon.empty()) {
        // A template that misses the type still shows the booster's own picture.
        icon = BoosterButton::DefaultIcon(type);
        Engine::Log::Error("free bonus button '" + GetObject().Name() + "' has no icon for its type; using " + icon);
    }
    if (Engine::Image* image = iconImage.Get()) image->sprite = icon;
    bool reinforcement = type == BoosterType::CallReinforcement;
    if (Engine::Object* layer = reinforcementLayer.Get()) layer->SetActive(reinforcement);
    if (Engine::Object* layer = defaultLayer.Get()) layer->SetActive(!reinforcement);
    // The scale goes from 1.0 to 1.1 in 0.35 s and back in 0.35 s, without end.
    if (reinforcement) AnimJump(1.1f, 0.7f);
}

void FreeBonusButton::SetAmount(int amount) {
    _amount = amount;
    if (Engine::Label* label = amountText.Get()) label->SetText("+" + std::to_string(amount));
}

void FreeBonusButton::AnimJump(float scaleTo, float duration) {
    // A new pulse replaces the old one, so two endless sequences never fight over the scale.
    _tween.Kill();
    Engine::Object& self = GetObject();
    _tween = Engine::Ui::Sequence(self)
                 .Append(Engine::Ui::ScaleTo(self, {scaleTo, scaleTo}, duration / 2))
                 .Append(Engine::Ui::ScaleTo(self, {1.0f, 1.0f}, duration / 2))
                 .SetLoops(-1)
                 .SetEase(Engine::Ease::OutSine);
}

bool FreeBonusButton::IsJumping() const { return _tween.IsActive(); }

void FreeBonusButton::CleanupTween() {
    _tween.Kill(true);
    _tween = {};
}

void FreeBonusButton::OnPressed() {
    // `_audioManager` is set only in Initialize, so a press that comes before Awake would
    // otherwise use a null pointer.
    Initialize();
    _audioManager->PlaySound(Audio::Button);
    if (PressedCallback) {
        // The copy keeps the running function alive if the holder reassigns PressedCallback from
        // inside it.
        auto callback = PressedCallback;
        callback();
    }
}

}  // namespace Tolvar
