/*
 * Switches a tab button between its two looks and forwards presses to the callback. A press does
 * not change the selection itself; that happens through SetSelected.
 */
#include "Game/UI/SkillSkinTab.h"

#include "Game/Services/Audio.h"
#include "Runtime/Core/Service.h"

namespace Tolvar {

SkillSkinTab::SkillSkinTab() { BindHandler("ButtonPressed", [this] { ButtonPressed(); }); }

void SkillSkinTab::Initialize() {
    if (_initilized) return;
    _audioManager = Ovra::ServiceLocator::Resolve<ICustomAudioManager>();
    _initilized = true;
}

void SkillSkinTab::Awake() {
    Initialize();
    // Brings the template's objects in line with the flag, even if SetSelected was not called
    // before.
    UpdateLook();
}

void SkillSkinTab::SetSelected(bool selected) {
    _selected = selected;
    UpdateLook();
}

void SkillSkinTab::SetText(const std::string& text) {
    for (const auto& ref : texts)
        if (Engine::Label* label = ref.Get()) label->SetText(text);
}

void SkillSkinTab::UpdateLook() {
    // Both objects follow the same flag in opposite senses, and one that is missing is skipped.
    if (Engine::Object* on = enableLayer.Get()) on->SetActive(_selected);
    if (Engine::Object* off = disableLayer.Get()) off->SetActive(!_selected);
}

void SkillSkinTab::ButtonPressed() {
    Initialize();
    _audioManager->PlaySound(Audio::Button);
    // A copy: the callback may replace itself.
    if (auto callback = _pressedCallback) callback();
}

}  // namespace Tolvar
