/*
 * Fills the gem tab's entries from the store and purchase services and runs what their presses
 * start. Initialize resolves the services and then sets up the packs, the free gems and the
 * advertisement removal, giving each usable entry a callback that starts a coroutine. A coroutine
 * logs the click, puts up a blocker, waits for the purchase or advertisement, and ends with a
 * sound or a message box. Whether the removal is owned is read from the store balance, once at
 * setup and again through an observer.
 */
#include "Game/UI/GemShopLayer.h"

#include "Engine/Log.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/UiCanvas.h"
#include "Game/Services/AdsBonusManager.h"
#include "Game/Services/AdsManager.h"
#include "Game/Services/Audio.h"
#include "Game/Services/IapManager.h"
#include "Game/Services/PlayEvents.h"
#include "Game/Services/StoreIds.h"
#include "Game/Services/StoreManager.h"
#include "Game/UI/BlockDialog.h"
#include "Game/UI/GemShopItem.h"
#include "Game/UI/InfoDialog.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Core/Utils.h"
#include "Runtime/Services/AnalyticsManager.h"
#include "Runtime/Services/LogManager.h"

namespace Tolvar {

namespace {

// The first match counts. An id that is not listed gives 0, which the entry shows as an empty
// amount.
int GainOf(const StoreItemPairs& pairs, const std::string& id) {
    for (const auto& [itemId, amount] : pairs)
        if (itemId == id) return amount;
    return 0;
}

void SendClick(Ovra::IAnalyticsManager& analytics, std::string button) {
    ClickEvent event;
    event.Button = std::move(button);
    analytics.LogEvent(std::move(event));
}

// The canvas the layer opens its dialogs on: the one the shop gave, else the one it lies in.
Engine::Object* DialogCanvas(const ShopDialog::ShopLayer& layer) {
    if (Engine::Object* canvas = layer.Canvas()) return canvas;
    Engine::UiCanvas* own = Engine::CanvasOf(layer.GetObject());
    return own ? &own->GetObject() : nullptr;
}

}  // namespace

std::vector<GemShopLayer::Pack> GemShopLayer::DefaultPacks() {
    return {{StoreItemId::GemPack0, IapItemId::GemPack0}, {StoreItemId::GemPack1, IapItemId::GemPack1},
            {StoreItemId::GemPack2, IapItemId::GemPack2}, {StoreItemId::GemPack3, IapItemId::GemPack3},
            {StoreItemId::GemPack4, IapItemId::GemPack4}, {StoreItemId::GemPack5, IapItemId::GemPack5}};
}

void GemShopLayer::Initialize() {
    if (_initialized) return;
    _storeManager = Ovra::ServiceLocator::Resolve<IStoreManager>();
    _iapManager = Ovra::ServiceLocator::Resolve<IIapManager>();
    _adsManager = Ovra::ServiceLocator::Resolve<IAdsManager>();
    _adsBonusManager = Ovra::ServiceLocator::Resolve<IAdsBonusManager>();
    _audioManager = Ovra::ServiceLocator::Resolve<ICustomAudioManager>();
    _logManager = Ovra::ServiceLocator::Resolve<Ovra::ILogManager>();
    _analyticsManager = Ovra::ServiceLocator::Resolve<Ovra::IAnalyticsManager>();
    _initialized = true;
    // The three setup steps use the services at once, so they must stay below the resolving lines.
    InitIapItems();
    InitWatchAdsItem();
    InitNoAdsItem();
}

void GemShopLayer::InitIapItems() {
    if (packs.size() != iapItems.size())
        Engine::Log::Error("GemShopLayer: " + std::to_string(packs.size()) + " packs for " +
                           std::to_string(iapItems.size()) + " entries");
    auto self = HandleAs<GemShopLayer>();
    // Stops at the shorter list: with 6 packs and 4 entries, packs 4 and 5 are not offered.
    for (std::size_t i = 0; i < iapItems.size() && i < packs.size(); ++i) {
        GemShopItem* item = iapItems[i].Get();
        const StoreItemPairs* gains = _storeManager->GetGains(packs[i].storeItem);
        // A skipped entry keeps its template look and gets no callback here.
        if (!item || !gains) continue;
        item->SetIsFree(false);
        item->SetIconIndex(static_cast<int>(i));
        item->SetItemName("Pack " + std::to_string(i));
        item->SetAmount(GainOf(*gains, StoreItemId::Gem));
        item->SetCost(_iapManager->GetItemPrice(packs[i].iapItem));
        std::string product = packs[i].iapItem;
        // The entry keeps this callback after the loop has ended, so the product is captured by
        // value and the layer by a handle that is looked up again at each press.
        item->PressedCallback = [self, product] {
            if (GemShopLayer* layer = self.Get())
                Ovra::Utils::NoAwait([layer, product] { return layer->BuyPack(product); });
        };
    }
}

void GemShopLayer::InitWatchAdsItem() {
    GemShopItem* item = watchAdsItems.Get();
    const StoreItemPairs* gains = _storeManager->GetGains(freeGemItem);
    // Without gains there is nothing to give for the advertisement, so the entry stays as the
    // template made it.
    if (!item || !gains || gains->empty()) return;
    item->SetItemName("Free Gem");
    item->SetIsFree(true);
    item->SetAmount(GainOf(*gains, StoreItemId::Gem));
    auto self = HandleAs<GemShopLayer>();
    item->PressedCallback = [self] {
        if (GemShopLayer* layer = self.Get()) Ovra::Utils::NoAwait([layer] { return layer->WatchAdsForGems(); });
    };
}

void GemShopLayer::InitNoAdsItem() {
    GemShopItem* item = noAdsItems.Get();
    if (!item) return;
    item->SetItemName("No Ads");
    // Switches the entry to its removal bottom, where the cost set next is shown by noAdsCostText.
    item->SetIsNoAds(true);
    item->SetCost(_iapManager->GetItemPrice(noAdsProduct));
    auto self = HandleAs<GemShopLayer>();
    item->PressedCallback = [self] {
        if (GemShopLayer* layer = self.Get()) Ovra::Utils::NoAwait([layer] { return layer->BuyNoAds(); });
    };
    // A bought removal shows at once, from wherever it comes (this shop, a restore).
    _handle.Bind(*_storeManager)
        .AddObserver(StoreObserver{[self](const std::string& itemId, int balance, int) {
                                       if (itemId != StoreItemId::RemoveAds) return;
                                       if (GemShopLayer* layer = self.Get())
                                           if (GemShopItem* row = layer->noAdsItems.Get()) row->SetIsOwned(balance > 0);
                                   },
                                   nullptr, nullptr, nullptr});
    // The observer hears of later changes; a removal already owned has to be read from the balance
    // here.
    UpdateNoAdsOwned();
}

// Owned means a balance above 0: a balance of 1 shows the owned text and disables the button, 0
// shows the price and enables it.
void GemShopLayer::UpdateNoAdsOwned() {
    if (GemShopItem* item = noAdsItems.Get()) item->SetIsOwned(_storeManager->GetBalance(StoreItemId::RemoveAds) > 0);
}

// Needs a canvas to open on. Without one the message goes to the error log instead of the player.
void GemShopLayer::ShowMessage(const std::string& message) {
    Engine::Object* canvas = DialogCanvas(*this);
    if (!canvas) {
        Engine::Log::Error("GemShopLayer: no canvas for the message \"" + message + "\"");
        return;
    }
    if (InfoDialog* box = InfoDialog::Show(*canvas)) box->SetContent(message);
}

// The coroutines below keep the services in their frames and reach the layer only through its
// handle: the shop may be gone when an answer arrives.

Engine::Task<void> GemShopLayer::BuyPack(std::string iapItem) {
    auto self = HandleAs<GemShopLayer>();
    auto iap = _iapManager;
    auto audio = _audioManager;
    _logManager->Log("", "InitIapItems", __FILE__, __LINE__);
    SendClick(*_analyticsManager, "purchase_" + iapItem);
    Engine::Object* canvas = DialogCanvas(*this);
    // Stands while the app store is asked. Without a canvas there is no blocker, but the purchase
    // still goes ahead.
    BlockerScope blocker(canvas ? BlockDialog::Show(*canvas) : nullptr);
    IapPurchaseResult result = co_await iap->Purchase(iapItem);
    // Released before the result is handled, so the message box does not open while the blocker is
    // still up.
    blocker.Release();
    if (result.success) {
        // The gems come with the purchase service's grant of the linked store item.
        audio->PlaySound(Audio::ClaimReward);
        co_return;
    }
    // The service's own message is preferred; the general failure text stands in when it gave
    // none.
    if (GemShopLayer* layer = self.Get()) layer->ShowMessage(result.message.value_or(IIapManager::FailedToPurchase));
}

Engine::Task<void> GemShopLayer::WatchAdsForGems() {
    auto self = HandleAs<GemShopLayer>();
    auto ads = _adsManager;
    auto bonus = _adsBonusManager;
    auto store = _storeManager;
    auto audio = _audioManager;
    // Copied into the frame because it is needed after the wait, when the layer's own member may
    // be gone.
    std::string freeGem = freeGemItem;
    _logManager->Log("", "InitWatchAdsItem", __FILE__, __LINE__);
    SendClick(*_analyticsManager, "shop_ads");
    // The click above is logged even if no reward is available; the advertisement is then not
    // started and no message appears.
    if (!bonus->IsAvailable()) co_return;
    Engine::Object* canvas = DialogCanvas(*this);
    BlockerScope blocker(canvas ? BlockDialog::Show(*canvas) : nullptr);
    IAdsManager::ShowResult result = co_await ads->ShowRewardedAd();
    blocker.Release();
    if (result.first) {
        // Watched: the gems are the player's even if the shop has gone meanwhile.
        audio->PlaySound(Audio::ClaimReward);
        // Both calls depend on a successful result: a failed advertisement neither buys the free
        // item nor reaches EarnReward.
        store->Purchase(freeGem);
        bonus->EarnReward();
        co_return;
    }
    if (GemShopLayer* layer = self.Get()) layer->ShowMessage(result.second.value_or("Failed to watch ad"));
}

Engine::Task<void> GemShopLayer::BuyNoAds() {
    auto self = HandleAs<GemShopLayer>();
    auto iap = _iapManager;
    auto audio = _audioManager;
    // Copied like the services, so the purchase does not refer to a string inside the layer while
    // it waits.
    std::string product = noAdsProduct;
    _logManager->Log("", "InitNoAdsItem", __FILE__, __LINE__);
    SendClick(*_analyticsManager, "buy_no_ads");
    // Bought already: the app store would only refuse a second one.
    if (_storeManager->GetBalance(StoreItemId::RemoveAds) > 0) co_return;
    Engine::Object* canvas = DialogCanvas(*this);
    BlockerScope blocker(canvas ? BlockDialog::Show(*canvas) : nullptr);
    IapPurchaseResult result = co_await iap->Purchase(product);
    blocker.Release();
    if (result.success) {
        // The entry is not touched here. The observer set in InitNoAdsItem marks it as owned once
        // the store reports the new balance.
        audio->PlaySound(Audio::ClaimReward);
        co_return;
    }
    if (GemShopLayer* layer = self.Get()) layer->ShowMessage(result.message.value_or(IIapManager::FailedToPurchase));
}

}  // namespace Tolvar
