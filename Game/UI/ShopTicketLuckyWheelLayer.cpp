/*
 * Fills the ticket items from the store's pack definitions and carries out a purchase when one is
 * pressed. Awake resolves the services first, because InitItems asks the store for each pack's
 * gains and costs. Each item gets a callback holding its pack name, cost id and price, which leads
 * back into Buy. Buy either takes the gems and logs the event, or opens the not-enough dialog,
 * which can lead on to the shop.
 */
#include "Game/UI/ShopTicketLuckyWheelLayer.h"

#include "Engine/Log.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/UiCanvas.h"
#include "Game/Services/Audio.h"
#include "Game/Services/StoreIds.h"
#include "Game/Services/StoreManager.h"
#include "Game/UI/BlockDialog.h"
#include "Game/UI/NotEnoughCoinDialog.h"
#include "Game/UI/ShopDialog.h"
#include "Game/UI/ShopLuckyWheelItem.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Services/AnalyticsManager.h"

namespace Tolvar {

ShopTicketLuckyWheelLayer::ShopTicketLuckyWheelLayer() { BindHandler("OnClosePressed", [this] { OnClosePressed(); }); }

void ShopTicketLuckyWheelLayer::Awake() {
    Initialize();
    InitItems();
}

void ShopTicketLuckyWheelLayer::Initialize() {
    if (_initialized) return;
    _storeManager = Ovra::ServiceLocator::Resolve<IStoreManager>();
    _audioManager = Ovra::ServiceLocator::Resolve<ICustomAudioManager>();
    _analyticsManager = Ovra::ServiceLocator::Resolve<Ovra::IAnalyticsManager>();
    _initialized = true;
}

void ShopTicketLuckyWheelLayer::InitItems() {
    // The items are filled once, so prices and callbacks stay as they were read on the first call.
    if (_itemsReady) return;
    _itemsReady = true;
    if (packs.size() != items.size())
        Engine::Log::Error("ShopTicketLuckyWheelLayer: " + std::to_string(packs.size()) + " packs for " +
                           std::to_string(items.size()) + " entries");
    auto self = HandleAs<ShopTicketLuckyWheelLayer>();
    // The shorter list sets the limit. With 3 packs and 2 items, the mismatch is logged, two packs
    // are shown and the third is left out.
    for (std::size_t i = 0; i < items.size() && i < packs.size(); ++i) {
        ShopLuckyWheelItem* item = items[i].Get();
        const StoreItemPairs* gains = _storeManager->GetGains(packs[i]);
        const StoreItemPairs* costs = _storeManager->GetCosts(packs[i]);
        // An item that is gone, or a pack for which the store returns no gains or costs, is passed
        // over and its callback is left unset.
        if (!item || !gains || !costs) continue;
        int tickets = 0;
        for (const auto& [id, amount] : *gains)
            if (id == StoreItemId::LuckyWheelTicket) tickets = amount;
        // A pack without a gem cost keeps the empty id and price 0. Its label then reads 0, and
        // Buy skips the balance change.
        std::string costId;
        int price = 0;
        for (const auto& [id, amount] : *costs)
            if (id == StoreItemId::Gem) {
                costId = id;
                price = amount;
            }
        item->SetAmount(tickets);
        item->SetPrice(std::to_string(price));
        std::string storeItem = packs[i];
        // The callback owns copies of the pack name, cost id and price, and reaches the layer
        // through a handle, so a press after the layer is gone does nothing.
        item->PressedCallback = [self, storeItem, costId, price] {
            if (ShopTicketLuckyWheelLayer* layer = self.Get()) layer->Buy(storeItem, costId, price);
        };
    }
}

void ShopTicketLuckyWheelLayer::Buy(const std::string& storeItem, const std::string& costId, int cost) {
    Initialize();
    Engine::Object* canvas = Canvas();
    // When no canvas was given through SetCanvas, the canvas this object sits under is used
    // instead.
    if (!canvas) {
        Engine::UiCanvas* own = Engine::CanvasOf(GetObject());
        canvas = own ? &own->GetObject() : nullptr;
    }
    // Without a canvas there is no block dialog, but the purchase still goes ahead.
    BlockerScope blocker(canvas ? BlockDialog::Show(*canvas) : nullptr);
    bool bought = _storeManager->Purchase(storeItem);
    // The blocker is let go as soon as the store has answered, rather than at the end of the
    // scope, so it is not held while the not-enough dialog opens.
    blocker.Release();
    if (bought) {
        _audioManager->PlaySound(Audio::ClaimReward);
        // The store only checked the gems; they are taken here.
        if (!costId.empty()) _storeManager->AddBalance(costId, -cost);
        _analyticsManager->LogEvent(std::string(BoughtEventPrefix) + costId);
        return;
    }
    if (!canvas) {
        Engine::Log::Error("ShopTicketLuckyWheelLayer: no canvas for the not-enough dialog");
        return;
    }
    NotEnoughCoinDialog* dialog = NotEnoughCoinDialog::Show(*canvas);
    if (!dialog) return;
    dialog->SetType(NotEnoughCoinDialog::DialogType::NotEnoughGem);
    // The dialog's callback runs later, so it keeps a handle and looks the canvas up again instead
    // of holding the raw pointer.
    Engine::ObjectHandle canvasHandle = canvas->Handle();
    dialog->DidHideCallback = [canvasHandle](NotEnoughCoinDialog::Result result) {
        if (result != NotEnoughCoinDialog::Result::Shop) return;
        if (Engine::Object* c = canvasHandle.Get())
            if (ShopDialog* shop = ShopDialog::Show(*c)) shop->ShowTab(ShopDialog::TabType::Gem);
    };
}

void ShopTicketLuckyWheelLayer::OnClosePressed() {
    Initialize();
    _audioManager->PlaySound(Audio::Button);
    if (CloseCallback) CloseCallback();
}

}  // namespace Tolvar
