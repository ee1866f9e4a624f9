/*
 * Offers a one-time gift for watching an advertisement and reports through DidHideCallback whether
 * it was taken. The watch button starts WatchAds, which pays the gift and then hides the dialog
 * with WatchAdsSuccess; the return button hides it with Return and pays nothing. Recording that
 * the gift was given is left to the opener.
 */
#include "Game/UI/NewUserGiftDialog.h"

#include "Engine/UI/UiTweens.h"
#include "Game/Data/Constant.h"
#include "Game/Services/AdsManager.h"
#include "Game/Services/Audio.h"
#include "Game/Services/ShopBoosterManager.h"
#include "Game/Services/StoreIds.h"
#include "Game/Services/StoreManager.h"
#include "Game/UI/BlockDialog.h"
#include "Game/UI/InfoDialog.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Core/Utils.h"
#include "Runtime/Services/AnalyticsManager.h"

namespace Tolvar {

NewUserGiftDialog::NewUserGiftDialog() {
    BindHandler("OnWatchAdsButtonPressed", [this] { OnWatchAdsButtonPressed(); });
    BindHandler("OnReturnButtonPressed", [this] { OnReturnButtonPressed(); });
}

NewUserGiftDialog* NewUserGiftDialog::Show(Engine::Object& canvas) {
    return ShowDialog<NewUserGiftDialog>(canvas, "NewUserGiftDialog");
}

void NewUserGiftDialog::ResolveServices() {
    _adsManager = Ovra::ServiceLocator::Resolve<IAdsManager>();
    _storeManager = Ovra::ServiceLocator::Resolve<IStoreManager>();
    _shopBoosterManager = Ovra::ServiceLocator::Resolve<IShopBoosterManager>();
}

// Needs the analytics service resolved beforehand. The button's pulse is optional and is skipped
// if the template has no layer; one round takes a second, half of it down to 0.9 and half back.
void NewUserGiftDialog::OnCreate() {
    _analyticsManager->LogEvent(std::string("conv_newbie_gift"));
    Engine::Object* layer = btnFreeLayer.Get();
    if (!layer) return;
    _pulse = Engine::Ui::Sequence(*layer)
                 .Append(Engine::Ui::ScaleTo(*layer, {0.9f, 0.9f}, 0.5f))
                 .Append(Engine::Ui::ScaleTo(*layer, {1.0f, 1.0f}, 0.5f))
                 .SetEase(Engine::Ease::InSine)
                 .SetLoops(-1, Engine::LoopType::Restart);
}

void NewUserGiftDialog::OnDestroy() {
    // The pulse loops endlessly on a child of this dialog, so it is stopped before the base class
    // tears down.
    _pulse.Kill();
    Dialog::OnDestroy();
}

// The result travels with the closure, and the callback runs only if the dialog still exists when
// hiding is done. It is copied first so that it survives being replaced during its own call.
void NewUserGiftDialog::Hide(Result result) {
    auto self = HandleAs<NewUserGiftDialog>();
    BeginHide([self, result] {
        if (NewUserGiftDialog* d = self.Get(); d && d->DidHideCallback) {
            auto callback = d->DidHideCallback;
            callback(result);
        }
    });
}

void NewUserGiftDialog::OnWatchAdsButtonPressed() {
    if (!BeginHandler("newbie_gift_ads", "conv_newbie_gift_ads_begin")) return;
    Ovra::Utils::NoAwait([this] { return WatchAds(); });
}

void NewUserGiftDialog::OnReturnButtonPressed() {
    if (!BeginHandler("return", "conv_newbie_gift_close")) return;
    Hide(Result::Return);
}

// Everything used after the wait is copied into locals first, because the dialog may be destroyed
// while the advertisement runs.
Engine::Task<void> NewUserGiftDialog::WatchAds() {
    auto self = HandleAs<NewUserGiftDialog>();
    Engine::ObjectHandle canvas = _canvas;
    auto ads = _adsManager;
    auto analytics = _analyticsManager;
    auto audio = _audioManager;
    auto store = _storeManager;
    auto boosters = _shopBoosterManager;
    IAdsManager::ShowResult result;
    {
        Engine::Object* parent = canvas.Get();
        BlockerScope blocker(parent ? BlockDialog::Show(*parent) : nullptr);
        result = co_await ads->ShowRewardedAd();
    }
    // The gifts are paid through the copied services, whether or not the dialog is still there.
    if (result.first) {
        analytics->LogEvent(std::string("conv_newbie_gift_ads"));
        audio->PlaySound(Audio::ClaimReward);
        store->AddBalance(StoreItemId::Gem, Constant::REWARD_GEM_NEWBIE);
        store->AddBalance(StoreItemId::Gold, Constant::REWARD_COIN_NEWBIE);
        boosters->BuyBooster(BoosterType::MineHarder, Constant::REWARD_MINE_HARDER_NEWBIE);
        // Hiding comes after the payments, so an opener that hears WatchAdsSuccess can rely on the
        // gift having been paid.
        if (NewUserGiftDialog* d = self.Get()) d->Hide(Result::WatchAdsSuccess);
        co_return;
    }
    // A failure does not hide the dialog, so the player can still choose. The fallback text is
    // used when the result carries no message.
    if (Engine::Object* parent = canvas.Get())
        if (InfoDialog* box = InfoDialog::Show(*parent)) box->SetContent(result.second.value_or("Failed to watch ad"));
}

}  // namespace Tolvar
