/*
 * Shows one shop tab's label and selection and passes presses on to PressedCallback. A press does
 * not select the tab by itself; that takes a call to SetIsSelected. The setters redraw only on a
 * change, and Awake draws the starting state.
 */
#include "Game/UI/ItemShopTab.h"

#include "Game/Services/Audio.h"
#include "Runtime/Core/Service.h"

namespace Tolvar {

ItemShopTab::ItemShopTab()
    : _tabParser{{ShopDialog::TabType::Gem, LabelOf(ShopDialog::TabType::Gem)},
                 {ShopDialog::TabType::Gold, LabelOf(ShopDialog::TabType::Gold)},
                 {ShopDialog::TabType::Booster, LabelOf(ShopDialog::TabType::Booster)}} {
    BindHandler("OnPressed", [this] { OnPressed(); });
}

std::string ItemShopTab::LabelOf(ShopDialog::TabType type) {
    switch (type) {
        case ShopDialog::TabType::Gem: return "GEM PACK";
        case ShopDialog::TabType::Gold: return "COIN PACK";
        case ShopDialog::TabType::Booster: return "BOOSTER PACK";
    }
    // Reached only by a value outside the three named types, which gets an empty label.
    return {};
}

void ItemShopTab::Awake() {
    Initialize();
    // Both colors must be set before UpdateSelected, which copies one of them into the label.
    // Values given earlier are overwritten here.
    normalColor = Engine::Color{0, 255, 255, 255};
    selectedColor = Engine::Color{255, 255, 255, 255};
    UpdateTabType();
    UpdateSelected();
}

void ItemShopTab::Initialize() {
    if (_initialized) return;
    _audioManager = Ovra::ServiceLocator::Resolve<ICustomAudioManager>();
    _initialized = true;
}

void ItemShopTab::SetTabType(ShopDialog::TabType type) {
    if (type == _tabType) return;
    _tabType = type;
    UpdateTabType();
}

void ItemShopTab::UpdateTabType() {
    auto it = _tabParser.find(_tabType);
    // A type missing from the map clears the label, so the previous tab's text does not remain.
    if (Engine::Label* label = text.Get()) label->SetText(it != _tabParser.end() ? it->second : std::string());
}

void ItemShopTab::SetIsSelected(bool selected) {
    if (selected == _isSelected) return;
    _isSelected = selected;
    UpdateSelected();
}

void ItemShopTab::UpdateSelected() {
    if (Engine::Object* highlight = highlightBackground.Get()) highlight->SetActive(_isSelected);
    if (Engine::Label* label = text.Get()) label->color = _isSelected ? selectedColor : normalColor;
}

void ItemShopTab::OnPressed() {
    // Resolves the audio service if the press comes before Awake.
    Initialize();
    _audioManager->PlaySound(Audio::Button);
    if (PressedCallback) PressedCallback();
}

}  // namespace Tolvar
