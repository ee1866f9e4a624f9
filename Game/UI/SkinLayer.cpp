/*
 * Shows the army skins on a chosen unit kind and handles buying and equipping them. Stepping to
 * another kind goes through ShowSelectedKind, which picks the large preview and then calls
 * RefreshItems. RefreshItems reads the skin service afresh and gives the items callbacks that lead
 * back to Purchase and Equip. Those two change the service's state and refresh again, so the items
 * follow the service rather than a copy kept here.
 */
#include "Game/UI/SkinLayer.h"

#include <stdexcept>

#include "Engine/Log.h"
#include "Game/Data/SkinHelper.h"
#include "Game/Data/SkinManager.h"
#include "Game/Services/Audio.h"
#include "Game/Services/StoreManager.h"
#include "Game/UI/NotEnoughCoinDialog.h"
#include "Game/UI/ShopDialog.h"
#include "Game/UI/SoldierSkinItem.h"
#include "Runtime/Core/Service.h"

namespace Tolvar {

SkinLayer::SkinLayer() : UpgradeLayer(UpgradeTabType::Skin) {
    BindHandler("NextButtonPressed", [this] { NextButtonPressed(); });
    BindHandler("PreviousButtonPressed", [this] { PreviousButtonPressed(); });
}

void SkinLayer::Initialize() {
    if (_initialized) return;
    _skinManager = Ovra::ServiceLocator::Resolve<ISkinManager>();
    _audioManager = Ovra::ServiceLocator::Resolve<ICustomAudioManager>();
    _storeManager = Ovra::ServiceLocator::Resolve<IStoreManager>();
    _initialized = true;
}

void SkinLayer::Awake() {
    Initialize();
    _soldierTypes = {SoldierType::Miner, SoldierType::Swordmen};
    _selectedIndex = 0;
    ShowSelectedKind();
}

SoldierType SkinLayer::SelectedType() const {
    // Before Awake has filled the list there is nothing to index, so Miner stands in; this also
    // avoids a modulo by zero.
    if (_soldierTypes.empty()) return SoldierType::Miner;
    return _soldierTypes[static_cast<std::size_t>(_selectedIndex) % _soldierTypes.size()];
}

void SkinLayer::ShowSelectedKind() {
    const SoldierType kind = SelectedType();
    // Cleared first, so that a kind without a preview leaves no handle to the previous kind's
    // animation.
    _animation = {};
    for (const auto& ref : mapTypeAnimations) {
        MapTypeAnimation* entry = ref.Get();
        if (!entry) continue;
        const bool match = entry->type == kind;
        entry->GetObject().SetActive(match);
        // Every matching entry is switched on, but the first one that yields an animation becomes
        // the large preview.
        if (match && _animation.IsNull())
            if (Engine::SkeletonView* view = entry->Animation()) _animation = view->HandleAs<Engine::SkeletonView>();
    }
    RefreshItems();
}

void SkinLayer::RefreshItems() {
    Initialize();
    const SoldierType kind = SelectedType();
    // The large preview wears what the army wears.
    if (Engine::SkeletonView* view = _animation.Get()) {
        // GetSkin can throw for a kind it does not cover. Catching it here lets the items below
        // still be filled.
        try {
            if (auto name = SkinHelper::GetSkin(kind, _skinManager->CurrentSkin(), Faction::Ally)) view->SetSkin(*name);
        } catch (const std::out_of_range&) {
            Engine::Log::Error("SkinLayer: " + EnumLabel(kind) + " wears no army skin");
        }
    }
    const auto& skins = _skinManager->AllSkins();
    if (items.size() < skins.size())
        Engine::Log::Error("SkinLayer: " + std::to_string(items.size()) + " items for " + std::to_string(skins.size()) +
                           " skins; the rest are not shown");
    auto self = HandleAs<SkinLayer>();
    // Stops at the shorter list, so surplus skins are logged above and surplus items are left
    // untouched.
    for (std::size_t i = 0; i < skins.size() && i < items.size(); ++i) {
        SoldierSkinItem* item = items[i].Get();
        if (!item) continue;
        const SoldierSkin skin = skins[i];
        auto info = _skinManager->GetInfo(skin);
        // The kind must be set before the skin: SetSoldierType picks the preview that
        // SetSoldierSkin then dresses.
        item->SetSoldierType(kind);
        item->SetSoldierSkin(skin);
        // A skin the service does not know is shown as coming soon, and the callbacks below are
        // not set for it.
        if (!info) {
            Engine::Log::Error("SkinLayer: the skin service knows nothing of " + EnumLabel(skin));
            item->SetState(SoldierSkinItem::SkinState::ComingSoon);
            continue;
        }
        const int cost = info->Cost();
        if (cost <= 0) {
            item->SetState(SoldierSkinItem::SkinState::Free);
        } else {
            item->SetCost(cost);
            item->SetState(SoldierSkinItem::SkinState::Cost);
        }
        // Later states override earlier ones. A skin that costs 50 and is owned and selected goes
        // from Cost to Owned to Equipped, and ends as Equipped.
        if (info->IsOwned()) item->SetState(SoldierSkinItem::SkinState::Owned);
        if (info->IsSelected()) item->SetState(SoldierSkinItem::SkinState::Equipped);
        // The skin and cost are captured by value and the layer by handle, so the callback depends
        // neither on this loop's variables nor on the layer still existing.
        item->PressedBuyCallback = [self, skin, cost] {
            if (SkinLayer* layer = self.Get()) layer->Purchase(skin, cost);
        };
        item->PressedBtnWatchAdsCallback = [] {};
        item->PressBtnEquipCallback = [self, skin] {
            if (SkinLayer* layer = self.Get()) layer->Equip(skin);
        };
    }
}

void SkinLayer::Purchase(SoldierSkin skin, int cost) {
    Initialize();
    // A negative price would pay the player for taking the skin.
    const int price = cost < 0 ? 0 : cost;
    // A balance equal to the price is enough: 50 gems buy a skin for 50 and leave 0. With price 0,
    // any balance that is not negative passes.
    if (_storeManager->GetBalance("gem") >= price) {
        _storeManager->AddBalance("gem", -price);
        _skinManager->SetOwned(skin, true);
        // Buying does not equip. The refresh reads the new ownership, so the item can move on from
        // its price.
        RefreshItems();
        return;
    }
    Engine::Object* parent = Canvas();
    if (!parent) {
        Engine::Log::Error("SkinLayer: no canvas to open the shortage dialog over");
        return;
    }
    NotEnoughCoinDialog* dialog = NotEnoughCoinDialog::Show(*parent);
    if (!dialog) return;
    dialog->SetType(NotEnoughCoinDialog::DialogType::NotEnoughGem);
    // The dialog closes later, so its callback holds a handle and opens the shop only if the
    // canvas still exists.
    Engine::ObjectHandle canvasRef = parent->Handle();
    dialog->DidHideCallback = [canvasRef](NotEnoughCoinDialog::Result result) {
        if (result != NotEnoughCoinDialog::Result::Shop) return;
        if (Engine::Object* c = canvasRef.Get())
            if (ShopDialog* shop = ShopDialog::Show(*c)) shop->ShowTab(ShopDialog::TabType::Gem);
    };
}

void SkinLayer::Equip(SoldierSkin skin) {
    Initialize();
    auto info = _skinManager->GetInfo(skin);
    // An unknown or unowned skin is ignored, whatever state the item was showing when it was
    // pressed.
    if (!info || !info->IsOwned()) return;
    _skinManager->SetCurrentSkin(skin);
    RefreshItems();
}

void SkinLayer::NextButtonPressed() {
    Initialize();
    _audioManager->PlaySound(Audio::Button);
    if (_soldierTypes.empty()) return;
    // Wraps past the end: with two kinds the index goes 0, 1, 0.
    _selectedIndex = (_selectedIndex + 1) % static_cast<int>(_soldierTypes.size());
    ShowSelectedKind();
}

void SkinLayer::PreviousButtonPressed() {
    Initialize();
    _audioManager->PlaySound(Audio::Button);
    if (_soldierTypes.empty()) return;
    // Going back from index 0 lands on the last kind. The case is tested explicitly because % in
    // C++ gives -1 for -1 % 2.
    _selectedIndex = _selectedIndex - 1 < 0 ? static_cast<int>(_soldierTypes.size()) - 1 : _selectedIndex - 1;
    ShowSelectedKind();
}

}  // namespace Tolvar
