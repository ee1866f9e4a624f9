/*
 * Fills the gold tab from the store's gains and costs and carries out its purchases. Initialize
 * resolves the services and sets up the entries, whose callbacks lead to Buy with the item, the
 * currency and the price found at setup. Buy finishes within the press: it either takes the gems
 * and plays the reward sound, or opens the not-enough dialog, which can lead to the gem tab.
 */
#include "Game/UI/GoldShopLayer.h"

#include "Engine/Log.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/UiCanvas.h"
#include "Game/Services/Audio.h"
#include "Game/Services/StoreIds.h"
#include "Game/Services/StoreManager.h"
#include "Game/UI/BlockDialog.h"
#include "Game/UI/GoldShopItem.h"
#include "Game/UI/NotEnoughCoinDialog.h"
#include "Runtime/Core/Service.h"

namespace Tolvar {

void GoldShopLayer::Initialize() {
    if (_initialized) return;
    _storeManager = Ovra::ServiceLocator::Resolve<IStoreManager>();
    _audioManager = Ovra::ServiceLocator::Resolve<ICustomAudioManager>();
    _initialized = true;
    InitItems();
}

void GoldShopLayer::InitItems() {
    if (packs.size() != items.size())
        Engine::Log::Error("GoldShopLayer: " + std::to_string(packs.size()) + " packs for " +
                           std::to_string(items.size()) + " entries");
    auto self = HandleAs<GoldShopLayer>();
    for (std::size_t i = 0; i < items.size() && i < packs.size(); ++i) {
        GoldShopItem* item = items[i].Get();
        const StoreItemPairs* gains = _storeManager->GetGains(packs[i]);
        const StoreItemPairs* costs = _storeManager->GetCosts(packs[i]);
        // An entry missing its component, gains or costs is left as the template made it and gets
        // no callback here.
        if (!item || !gains || !costs) continue;
        int gold = 0;
        for (const auto& [id, amount] : *gains)
            if (id == StoreItemId::Gold) gold = amount;
        // Both stay empty and 0 if the pack has no gem cost; Buy then takes nothing from the
        // balance.
        std::string costId;
        int cost = 0;
        for (const auto& [id, amount] : *costs)
            if (id == StoreItemId::Gem) {
                costId = id;
                cost = amount;
            }
        item->SetIconIndex(static_cast<int>(i));
        item->SetAmount(gold);
        item->SetCost(std::to_string(cost));
        std::string storeItem = packs[i];
        // The captured cost is the number shown on the entry, so a pack labelled 20 takes 20 gems.
        item->PressedCallback = [self, storeItem, costId, cost] {
            if (GoldShopLayer* layer = self.Get()) layer->Buy(storeItem, costId, cost);
        };
    }
}

void GoldShopLayer::Buy(const std::string& storeItem, const std::string& costId, int cost) {
    // The canvas given by the shop comes first, then the one the layer lies in. With neither, the
    // purchase still runs and only the blocker and the dialog are left out.
    Engine::Object* canvas = Canvas();
    if (!canvas) {
        Engine::UiCanvas* own = Engine::CanvasOf(GetObject());
        canvas = own ? &own->GetObject() : nullptr;
    }
    // The purchase is synchronous: the blocker stands only for the length of the press.
    BlockerScope blocker(canvas ? BlockDialog::Show(*canvas) : nullptr);
    bool bought = _storeManager->Purchase(storeItem);
    // Released early so that the not-enough dialog does not open while the blocker is up.
    blocker.Release();
    if (bought) {
        _audioManager->PlaySound(Audio::ClaimReward);
        // The store only checked the gems; they are taken here.
        if (!costId.empty()) _storeManager->AddBalance(costId, -cost);
        return;
    }
    if (!canvas) {
        Engine::Log::Error("GoldShopLayer: no canvas for the not-enough dialog");
        return;
    }
    NotEnoughCoinDialog* dialog = NotEnoughCoinDialog::Show(*canvas);
    if (!dialog) return;
    dialog->SetType(NotEnoughCoinDialog::DialogType::NotEnoughGem);
    // The dialog may outlast the shop, so its callback keeps a handle and switches the tab only if
    // the shop still exists.
    auto shop = _dialog;
    dialog->DidHideCallback = [shop](NotEnoughCoinDialog::Result result) {
        if (result != NotEnoughCoinDialog::Result::Shop) return;
        if (ShopDialog* d = shop.Get()) d->SetSelectedTab(ShopDialog::TabType::Gem);
    };
}

}  // namespace Tolvar
