/*
 * Sells the limited bundle: shows its store price and a countdown, runs the purchase and grants
 * the contents. Creation fills in the price once and starts a repeating tween that asks the offer
 * manager again for the countdown text and for whether the buy button reacts. A press on buy
 * starts a coroutine that waits for the store behind a blocker, then either grants the bundle or
 * shows the failure message. That coroutine holds the services itself and reaches the dialog
 * through a handle, since the dialog may close during the wait.
 */
#include "Game/UI/LimitedOfferDialog.h"

#include "Engine/UI/UiTweens.h"
#include "Game/Data/Constant.h"
#include "Game/Services/Audio.h"
#include "Game/Services/IapManager.h"
#include "Game/Services/LimitedOfferManager.h"
#include "Game/Services/ShopBoosterManager.h"
#include "Game/Services/StoreIds.h"
#include "Game/Services/StoreManager.h"
#include "Game/Services/TimeHelper.h"
#include "Game/UI/BlockDialog.h"
#include "Game/UI/InfoDialog.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Core/Utils.h"
#include "Runtime/Services/AnalyticsManager.h"

namespace Tolvar {

namespace {

// The bundle goes to the services, not the dialog: a paid purchase is granted even when the
// dialog is gone by the time the store answers.
void GrantBundle(IStoreManager& store, IShopBoosterManager& boosters, ILimitedOfferManager& offer) {
    store.AddBalance(StoreItemId::Gold, Constant::LIMITED_OFFER_COIN);
    for (const auto& [type, count] : Constant::LIMITED_OFFER_BOOSTERS) boosters.BuyBooster(type, count);
    offer.EarnReward();
}

}  // namespace

LimitedOfferDialog::LimitedOfferDialog() {
    BindHandler("OnButtonBuyPressed", [this] { OnButtonBuyPressed(); });
    BindHandler("OnReturnButtonPressed", [this] { OnReturnButtonPressed(); });
}

LimitedOfferDialog* LimitedOfferDialog::Show(Engine::Object& canvas) {
    return ShowDialog<LimitedOfferDialog>(canvas, "LimitedOfferDialog");
}

void LimitedOfferDialog::ResolveServices() {
    _iapManager = Ovra::ServiceLocator::Resolve<IIapManager>();
    _storeManager = Ovra::ServiceLocator::Resolve<IStoreManager>();
    _shopBoosterManager = Ovra::ServiceLocator::Resolve<IShopBoosterManager>();
    _limitedOfferManager = Ovra::ServiceLocator::Resolve<ILimitedOfferManager>();
}

void LimitedOfferDialog::OnCreate() {
    InitIapItem();
    _analyticsManager->LogEvent(std::string("conv_limited_offer"));
    UpdateTimeRemaining();
    // The sequence waits a full interval before its first callback, which is why the countdown is
    // filled once above. It loops until OnDestroy kills it, and the callback goes through a
    // handle, not a bare pointer.
    auto self = HandleAs<LimitedOfferDialog>();
    _refresh = Engine::Ui::Sequence(GetObject())
                   .AppendInterval(RefreshSeconds)
                   .AppendCallback([self] {
                       if (LimitedOfferDialog* d = self.Get()) d->UpdateTimeRemaining();
                   })
                   .SetLoops(-1);
}

void LimitedOfferDialog::OnDestroy() {
    _refresh.Kill();
    Dialog::OnDestroy();
}

void LimitedOfferDialog::InitIapItem() {
    if (auto* label = priceText.Get()) label->SetText(_iapManager->GetItemPrice(IapItemId::LimitedOffer));
}

void LimitedOfferDialog::UpdateTimeRemaining() {
    // One answer drives both the text and the button, so a closed offer shows zeros and cannot be
    // pressed.
    bool available = _limitedOfferManager->IsAvailable();
    if (auto* label = remainTimeText.Get())
        label->SetText(available ? TimeHelper::GetTimeString(_limitedOfferManager->GetRemainingTime()) : "00:00:00");
    if (auto* button = buyButton.Get()) button->SetInteractable(available);
}

void LimitedOfferDialog::ReceiveReward() { GrantBundle(*_storeManager, *_shopBoosterManager, *_limitedOfferManager); }

void LimitedOfferDialog::Hide(Result result) {
    auto self = HandleAs<LimitedOfferDialog>();
    BeginHide([self, result] {
        if (LimitedOfferDialog* d = self.Get(); d && d->DidHideCallback) {
            // Called through a copy, so the function being run survives if the callback replaces
            // DidHideCallback or destroys the dialog.
            auto callback = d->DidHideCallback;
            callback(result);
        }
    });
}

void LimitedOfferDialog::OnButtonBuyPressed() {
    if (!BeginHandler("buy", "conv_limited_offer_buy_begin")) return;
    Ovra::Utils::NoAwait([this] { return Buy(); });
}

void LimitedOfferDialog::OnReturnButtonPressed() {
    if (!BeginHandler("return", "conv_limited_offer_close")) return;
    Hide(Result::Return);
}

Engine::Task<void> LimitedOfferDialog::Buy() {
    // Whatever is needed after the wait is copied into the coroutine's frame first; members read
    // through the dialog would be invalid once it is destroyed.
    auto self = HandleAs<LimitedOfferDialog>();
    Engine::ObjectHandle canvas = _canvas;
    auto iapManager = _iapManager;
    auto analytics = _analyticsManager;
    auto audio = _audioManager;
    auto store = _storeManager;
    auto boosters = _shopBoosterManager;
    auto offer = _limitedOfferManager;
    IapPurchaseResult result;
    {
        Engine::Object* parent = canvas.Get();
        // The inner scope takes the blocker away as soon as the store answers, before a failure
        // message goes onto the same canvas. Without a canvas the purchase still runs, only
        // without a blocker.
        BlockerScope blocker(parent ? BlockDialog::Show(*parent) : nullptr);
        result = co_await iapManager->Purchase(IapItemId::LimitedOffer);
    }
    if (result.success) {
        analytics->LogEvent(std::string("conv_limited_offer_buy"));
        audio->PlaySound(Audio::ClaimReward);
        GrantBundle(*store, *boosters, *offer);
        // Refreshed at once, so the buy button does not wait up to a second for the next tick to
        // learn that the offer is bought.
        if (LimitedOfferDialog* d = self.Get()) d->UpdateTimeRemaining();
        co_return;
    }
    // Looked up again after the wait, since the canvas may have gone with its scene.
    if (Engine::Object* parent = canvas.Get())
        if (InfoDialog* box = InfoDialog::Show(*parent))
            box->SetContent(result.message.value_or(IIapManager::FailedToPurchase));
}

}  // namespace Tolvar
