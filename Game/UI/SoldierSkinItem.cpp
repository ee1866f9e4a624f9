/*
 * Shows one army skin on the chosen unit kind, with the layer that fits its state, and passes
 * button presses to its owner. SetSoldierType selects the preview animation and SetSoldierSkin
 * dresses it, so the type has to be set first. SetState only changes which layer is visible;
 * ownership and payment are left to the callbacks. The labels, layers and previews are handles
 * that are checked at each use, so a missing one is skipped.
 */
#include "Game/UI/SoldierSkinItem.h"

#include <stdexcept>

#include "Engine/Log.h"
#include "Game/Data/SkinHelper.h"
#include "Game/Services/Audio.h"
#include "Runtime/Core/Service.h"

namespace Tolvar {

const char* SoldierSkinItem::StateName(SkinState state) {
    switch (state) {
        case SkinState::ComingSoon: return "ComingSoon";
        case SkinState::Owned: return "Owned";
        case SkinState::Equipped: return "Equipped";
        case SkinState::Free: return "Free";
        case SkinState::Cost: return "Cost";
    }
    // Reached only for a value outside the enum. With no default case above, the compiler can warn
    // when a new state has no name.
    return "Unknown";
}

SoldierSkinItem::SoldierSkinItem() {
    BindHandler("OnBtnBuyPressed", [this] { OnBtnBuyPressed(); });
    BindHandler("OnBtnWatchAdsPressed", [this] { OnBtnWatchAdsPressed(); });
    BindHandler("OnBtnEquipPressed", [this] { OnBtnEquipPressed(); });
}

void SoldierSkinItem::Initialize() {
    if (_initialized) return;
    _audioManager = Ovra::ServiceLocator::Resolve<ICustomAudioManager>();
    _initialized = true;
}

void SoldierSkinItem::Awake() {
    Initialize();
    // Applies the state and cost already stored, so values set before Awake are not lost from the
    // display.
    UpdateLooks();
    if (Engine::Label* label = costText.Get()) label->SetText(std::to_string(_cost));
}

void SoldierSkinItem::SetSoldierType(SoldierType type) {
    _type = type;
    ShowKind();
}

void SoldierSkinItem::ShowKind() {
    // Dropped first, so that a kind without an entry leaves no preview to dress.
    _animation = {};
    for (const auto& ref : mapTypeSkins) {
        MapTypeAnimation* entry = ref.Get();
        if (!entry) continue;
        const bool match = entry->type == _type;
        entry->GetObject().SetActive(match);
        // The first matching entry with an animation is kept; later matches are still shown but do
        // not replace it.
        if (match && _animation.IsNull())
            if (Engine::SkeletonView* view = entry->Animation()) _animation = view->HandleAs<Engine::SkeletonView>();
    }
}

void SoldierSkinItem::SetSoldierSkin(Tolvar::SoldierSkin skin) {
    _skin = skin;
    // The skin is stored before dressing and is kept even when there is no preview to put it on.
    DressPreview();
}

void SoldierSkinItem::DressPreview() {
    Engine::SkeletonView* view = _animation.Get();
    if (!view) return;
    try {
        // There are two ways to fail: an empty result means no name for this pair, and an
        // exception means the kind has no army skins. Both are logged and leave the preview's skin
        // unchanged.
        if (auto name = SkinHelper::GetSkin(_type, _skin, Faction::Ally)) view->SetSkin(*name);
        else Engine::Log::Error("SoldierSkinItem: no skin name for " + EnumLabel(_type) + " in " + EnumLabel(_skin));
    } catch (const std::out_of_range&) {
        Engine::Log::Error("SoldierSkinItem: " + EnumLabel(_type) + " wears no army skin");
    }
}

void SoldierSkinItem::SetState(SkinState state) {
    _state = state;
    UpdateLooks();
}

void SoldierSkinItem::UpdateLooks() {
    Engine::Log::Info(std::string("==>> update state ") + StateName(_state));
    auto show = [](const Engine::ObjectHandle& layer, bool on) {
        if (Engine::Object* o = layer.Get()) o->SetActive(on);
    };
    // Each layer is tied to one state, so setting all five on every update also hides the layer of
    // the previous state.
    show(layerEquipped, _state == SkinState::Equipped);
    show(layerOwned, _state == SkinState::Owned);
    show(layerBuySkin, _state == SkinState::Cost);
    show(layerFreeSkin, _state == SkinState::Free);
    show(layerComingSoon, _state == SkinState::ComingSoon);
}

void SoldierSkinItem::SetCost(int cost) {
    // An unchanged cost needs no new text, since Awake writes the stored value into the label.
    if (cost == _cost) return;
    _cost = cost;
    Initialize();
    if (Engine::Label* label = costText.Get()) label->SetText(std::to_string(cost));
}

void SoldierSkinItem::OnBtnBuyPressed() {
    Initialize();
    // Runs a copy, because the owner may assign a new callback during the call: a purchase in
    // SkinLayer refreshes the items, which replaces this very member while it is running.
    if (auto callback = PressedBuyCallback) callback();
    _audioManager->PlaySound(Audio::Button);
}

void SoldierSkinItem::OnBtnWatchAdsPressed() {
    Initialize();
    if (auto callback = PressedBtnWatchAdsCallback) callback();
    _audioManager->PlaySound(Audio::Button);
}

void SoldierSkinItem::OnBtnEquipPressed() {
    Initialize();
    // The same copy is needed here, as equipping also refreshes the items. The sound follows once
    // the callback has returned.
    if (auto callback = PressBtnEquipCallback) callback();
    _audioManager->PlaySound(Audio::Button);
}

}  // namespace Tolvar
