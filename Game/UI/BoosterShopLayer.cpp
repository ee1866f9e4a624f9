/*
 * Runs the shop's booster tab on the same table as the booster dialog. Initialize resolves the
 * services, gives each button its row's type and price, and subscribes to booster changes. A buy
 * press goes to BuyBooster, which takes gems and adds a booster; the owned counts are redrawn by
 * the observer, not by the purchase code. When gems are short, the not-enough dialog can send the
 * player to the gem tab of the shop already open.
 */
#include "Game/UI/BoosterShopLayer.h"

#include "Engine/Log.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/UiCanvas.h"
#include "Game/Services/Audio.h"
#include "Game/Services/ShopBoosterManager.h"
#include "Game/Services/StoreIds.h"
#include "Game/Services/StoreManager.h"
#include "Game/UI/BoosterButton.h"
#include "Game/UI/BoosterDialog.h"
#include "Game/UI/EffectCollect.h"
#include "Game/UI/NotEnoughCoinDialog.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Services/AnalyticsManager.h"

namespace Tolvar {

void BoosterShopLayer::Initialize() {
    // Awake and BuyBooster both call this; the guard keeps the buttons from being wired and the
    // observer from being added twice.
    if (_initialized) return;
    _storeManager = Ovra::ServiceLocator::Resolve<IStoreManager>();
    _shopBoosterManager = Ovra::ServiceLocator::Resolve<IShopBoosterManager>();
    _audioManager = Ovra::ServiceLocator::Resolve<ICustomAudioManager>();
    _analyticsManager = Ovra::ServiceLocator::Resolve<Ovra::IAnalyticsManager>();
    _initialized = true;
    const auto& rows = BoosterDialog::Rows();
    if (boosterButtons.size() > rows.size())
        Engine::Log::Error("BoosterShopLayer: " + std::to_string(boosterButtons.size()) + " buttons for " +
                           std::to_string(rows.size()) + " boosters; the extra ones sell nothing");
    // Pairs button i with row i. Buttons past the last row get no callback, which is why they sell
    // nothing.
    for (std::size_t i = 0; i < boosterButtons.size() && i < rows.size(); ++i) {
        BoosterButton* button = boosterButtons[i].Get();
        if (!button) continue;
        button->SetType(rows[i].type);
        button->SetCost(rows[i].gems);
        button->EnableBuy(true);
        auto self = HandleAs<BoosterShopLayer>();
        auto handle = boosterButtons[i];
        // Both handles are checked at the press, since either the layer or the button may be gone
        // by then.
        button->ButtonBuyPressedCallback = [self, handle] {
            BoosterShopLayer* layer = self.Get();
            if (BoosterButton* b = handle.Get(); layer && b) layer->BuyBooster(b);
        };
    }
    auto self = HandleAs<BoosterShopLayer>();
    // The changed type is ignored and all counts are refreshed. OnDestroy clears the handle to end
    // the subscription.
    _handle.Bind(*_shopBoosterManager).AddObserver(ShopBoosterObserver{[self](BoosterType) {
        if (BoosterShopLayer* layer = self.Get()) layer->UpdateOwned();
    }});
    // Fills in the counts once, as the observer reports later changes.
    UpdateOwned();
}

void BoosterShopLayer::UpdateOwned() {
    // A count needs both a button and a label at its index: with 8 buttons and 6 labels, buttons 6
    // and 7 get no owned amount.
    for (std::size_t i = 0; i < ownedTexts.size() && i < boosterButtons.size(); ++i) {
        BoosterButton* button = boosterButtons[i].Get();
        Engine::Label* label = ownedTexts[i].Get();
        if (!button || !label) continue;
        int owned = _shopBoosterManager->CountBooster(button->Type());
        button->SetAmountInStore(owned);
        label->SetText("Owned: " + std::to_string(owned));
    }
}

void BoosterShopLayer::BuyBooster(BoosterButton* button) {
    if (!button) return;
    Initialize();
    int cost = button->Cost();
    // Having exactly the price is enough: 40 gems buy a booster priced at 40 and leave 0.
    if (_storeManager->GetBalance(StoreItemId::Gem) >= cost) {
        _analyticsManager->LogEvent("conv_booster_buy_" + std::to_string(static_cast<int>(button->Type())));
        _storeManager->AddBalance(StoreItemId::Gem, -cost);
        _audioManager->PlaySound(Audio::ClaimReward);
        _shopBoosterManager->BuyBooster(button->Type(), 1);
        if (EffectCollect* effect = EffectCollect::Create(button->GetObject(), false)) {
            effect->SetContent("+1");
            effect->AnimFly();
        }
        return;
    }
    Engine::Object* canvas = Canvas();
    if (!canvas) {
        // Falls back to the canvas found from this layer's own object when Canvas() gives none.
        Engine::UiCanvas* own = Engine::CanvasOf(GetObject());
        canvas = own ? &own->GetObject() : nullptr;
    }
    if (!canvas) {
        Engine::Log::Error("BoosterShopLayer: no canvas for the not-enough dialog");
        return;
    }
    NotEnoughCoinDialog* dialog = NotEnoughCoinDialog::Show(*canvas);
    if (!dialog) return;
    dialog->SetType(NotEnoughCoinDialog::DialogType::NotEnoughGem);
    // Copied so the callback needs the shop alone and not this layer. It switches that shop's tab,
    // where BoosterDialog opens a new shop.
    auto shop = _dialog;
    dialog->DidHideCallback = [shop](NotEnoughCoinDialog::Result result) {
        if (result != NotEnoughCoinDialog::Result::Shop) return;
        if (ShopDialog* d = shop.Get()) d->SetSelectedTab(ShopDialog::TabType::Gem);
    };
}

}  // namespace Tolvar
