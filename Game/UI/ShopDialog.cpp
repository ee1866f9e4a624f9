/*
 * Runs the shop's tabs and passes its closing on to the opener. Show creates the dialog and sets
 * its canvas, which also gives the layers their canvas and owner; OnCreate wires the bars and
 * tabs. A change of tab ends in UpdateSelectedTab, which compares each tab's type with
 * _selectedTab. Show selects nothing itself, so an opener calls ShowTab afterwards to bring the
 * display in line.
 */
#include "Game/UI/ShopDialog.h"

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Game/Services/Audio.h"
#include "Game/Services/StoreIds.h"
#include "Game/Services/StoreManager.h"
#include "Game/UI/GemBar.h"
#include "Game/UI/GoldBar.h"
#include "Game/UI/ItemShopTab.h"
#include "Runtime/Core/Service.h"

namespace Tolvar {

ShopDialog::ShopDialog() { BindHandler("OnBtnMenuClicked", [this] { OnBtnMenuClicked(); }); }

ShopDialog* ShopDialog::Show(Engine::Object& canvas) {
    Engine::Component* c = InstantiateDialog(canvas, "ShopDialog");
    auto* shop = c ? dynamic_cast<ShopDialog*>(c) : nullptr;
    if (!shop) {
        if (c) Engine::Log::Error("Prefabs/UI/ShopDialog has no ShopDialog");
        return nullptr;
    }
    shop->SetCanvas(&canvas);
    return shop;
}

void ShopDialog::SetCanvas(Engine::Object* canvas) {
    if (canvas == Canvas()) return;
    Dialog::SetCanvas(canvas);
    for (auto& handle : layerShop) {
        if (ShopLayer* layer = handle.Get()) {
            layer->SetCanvas(canvas);
            layer->SetDialog(this);
        }
    }
}

void ShopDialog::OnCreate() {
    // The bars and tabs may keep these callbacks longer than the dialog lives, so they hold a
    // handle and do nothing once it is dead.
    auto self = HandleAs<ShopDialog>();
    if (GoldBar* bar = goldBar.Get()) {
        bar->PlusPressedCallback = [self] {
            if (ShopDialog* d = self.Get()) d->ShowTab(TabType::Gold);
        };
    }
    if (GemBar* bar = gemBar.Get()) {
        bar->PlusPressedCallback = [self] {
            if (ShopDialog* d = self.Get()) d->ShowTab(TabType::Gem);
        };
    }
    if (tabItems.size() != layerShop.size())
        Engine::Log::Error("ShopDialog: " + std::to_string(tabItems.size()) + " tabs for " +
                           std::to_string(layerShop.size()) + " layers; the extra ones stay hidden");
    for (std::size_t i = 0; i < tabItems.size(); ++i) {
        ItemShopTab* tab = tabItems[i].Get();
        if (!tab) continue;
        // The position decides the type: tab 0 is Gem, 1 is Gold, 2 is Booster. An empty handle is
        // skipped but keeps its number, so later tabs do not move up.
        tab->SetTabType(static_cast<TabType>(i));
        auto tabHandle = tabItems[i];
        tab->PressedCallback = [self, tabHandle] {
            ShopDialog* d = self.Get();
            ItemShopTab* t = tabHandle.Get();
            if (d && t) d->SetSelectedTab(t->TabType());
        };
    }
}

void ShopDialog::ShowTab(TabType tab) {
    _selectedTab = tab;
    UpdateSelectedTab();
}

void ShopDialog::SetSelectedTab(TabType tab) {
    if (tab == _selectedTab) return;
    ShowTab(tab);
}

void ShopDialog::UpdateSelectedTab() {
    // Runs to the end of the longer list: with 3 tabs and 4 layers, i = 3 has no tab and its layer
    // is switched off.
    for (std::size_t i = 0; i < tabItems.size() || i < layerShop.size(); ++i) {
        ItemShopTab* tab = i < tabItems.size() ? tabItems[i].Get() : nullptr;
        // A layer without a tab can never be chosen.
        bool active = tab && tab->TabType() == _selectedTab;
        if (tab) tab->SetIsSelected(active);
        if (i < layerShop.size())
            if (ShopLayer* layer = layerShop[i].Get()) layer->SetActive(active);
    }
}

void ShopDialog::Hide(Result result) {
    auto self = HandleAs<ShopDialog>();
    BeginHide([self, result] {
        if (ShopDialog* d = self.Get(); d && d->DidHideCallback) {
            // Copied first, because the callback may destroy the dialog that owns the original.
            auto callback = d->DidHideCallback;
            callback(result);
        }
    });
}

void ShopDialog::OnBtnMenuClicked() {
    Initialize();
    _audioManager->PlaySound(Audio::Button);
    Hide(Result::GoToMenu);
}

void ShopDialog::ClearData() {
    // Without a current host there is no storage to clear. DeleteAll is not limited to the shop's
    // own entries.
    if (!Engine::Host::HasCurrent()) return;
    Engine::Host::Current().Storage().DeleteAll();
}

void ShopDialog::SetCoin(int value) {
    // The value is an amount to add to the balance, not the new total.
    Ovra::ServiceLocator::Resolve<IStoreManager>()->AddBalance(StoreItemId::Gold, value);
}

void ShopDialog::SetGem(int value) {
    Ovra::ServiceLocator::Resolve<IStoreManager>()->AddBalance(StoreItemId::Gem, value);
}

}  // namespace Tolvar
