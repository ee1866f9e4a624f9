/*
 * Tells the player that gold or gems are short and offers an advertisement, the shop or closing.
 * The type decides which content is visible and what an advertisement pays. Watching one pays but
 * leaves the dialog open; the shop and close buttons hide it and pass their result to
 * DidHideCallback, and the opener acts on it.
 */
#include "Game/UI/NotEnoughCoinDialog.h"

#include "Game/Data/Constant.h"
#include "Game/Services/AdsManager.h"
#include "Game/Services/Audio.h"
#include "Game/Services/StoreIds.h"
#include "Game/Services/StoreManager.h"
#include "Game/UI/BlockDialog.h"
#include "Game/UI/EffectCollect.h"
#include "Game/UI/InfoDialog.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Core/Utils.h"

namespace Tolvar {

NotEnoughCoinDialog::NotEnoughCoinDialog() {
    BindHandler("OnAdsButtonPressed", [this] { OnAdsButtonPressed(); });
    BindHandler("OnCloseButtonPressed", [this] { OnCloseButtonPressed(); });
    BindHandler("OnShopButtonPressed", [this] { OnShopButtonPressed(); });
}

NotEnoughCoinDialog* NotEnoughCoinDialog::Show(Engine::Object& canvas) {
    return ShowDialog<NotEnoughCoinDialog>(canvas, "NotEnoughCoinDialog");
}

void NotEnoughCoinDialog::ResolveServices() {
    _storeManager = Ovra::ServiceLocator::Resolve<IStoreManager>();
    _adsManager = Ovra::ServiceLocator::Resolve<IAdsManager>();
}

// The content is set up here as well, so a dialog whose type is never set still shows exactly one
// layer, the one for gold.
void NotEnoughCoinDialog::OnCreate() {
    _audioManager->PlaySound(Audio::NotEnoughCoin);
    UpdateType();
}

void NotEnoughCoinDialog::SetType(DialogType type) {
    _type = type;
    UpdateType();
}

// Sets both layers each time, so switching from one type to the other cannot leave the old content
// visible.
void NotEnoughCoinDialog::UpdateType() {
    if (Engine::Object* layer = notEnoughGemLayer.Get()) layer->SetActive(_type == DialogType::NotEnoughGem);
    if (Engine::Object* layer = notEnoughCoinLayer.Get()) layer->SetActive(_type == DialogType::NotEnoughCoin);
}

// Gems are paid for the gem type alone; any other value falls through to gold.
std::pair<const char*, int> NotEnoughCoinDialog::Reward() const {
    if (_type == DialogType::NotEnoughGem) return {StoreItemId::Gem, Constant::REWARD_GEM_WATCH_ADS};
    return {StoreItemId::Gold, Constant::REWARD_COIN_WATCH_ADS};
}

void NotEnoughCoinDialog::Hide(Result result) {
    auto self = HandleAs<NotEnoughCoinDialog>();
    BeginHide([self, result] {
        if (NotEnoughCoinDialog* d = self.Get(); d && d->DidHideCallback) {
            // Copied so that the function outlives its own call even if it changes
            // DidHideCallback.
            auto callback = d->DidHideCallback;
            callback(result);
        }
    });
}

void NotEnoughCoinDialog::OnAdsButtonPressed() {
    if (!BeginHandler("not_enough_coin_ads")) return;
    Ovra::Utils::NoAwait([this] { return WatchAds(); });
}

void NotEnoughCoinDialog::OnCloseButtonPressed() {
    if (!BeginHandler("close")) return;
    Hide(Result::Close);
}

void NotEnoughCoinDialog::OnShopButtonPressed() {
    if (!BeginHandler("shop")) return;
    Hide(Result::Shop);
}

// Copies the services, the canvas and the reward before waiting. A type changed during the
// advertisement therefore alters neither the currency nor the amount paid.
Engine::Task<void> NotEnoughCoinDialog::WatchAds() {
    auto self = HandleAs<NotEnoughCoinDialog>();
    Engine::ObjectHandle canvas = _canvas;
    auto ads = _adsManager;
    auto audio = _audioManager;
    auto store = _storeManager;
    // The reward is the one of the type shown when the player asked for it.
    const std::pair<const char*, int> reward = Reward();
    IAdsManager::ShowResult result;
    {
        Engine::Object* parent = canvas.Get();
        BlockerScope blocker(parent ? BlockDialog::Show(*parent) : nullptr);
        result = co_await ads->ShowRewardedAd();
    }
    if (result.first) {
        audio->PlaySound(Audio::ClaimReward);
        // The payment needs only the store and is made even if the dialog has gone; the flying
        // amount below is shown only if it still exists.
        store->AddBalance(reward.first, reward.second);
        if (NotEnoughCoinDialog* d = self.Get())
            if (EffectCollect* effect = EffectCollect::Create(d->GetObject(), false)) {
                // Between the title and the currency's picture, clear of the message.
                effect->GetObject().SetLocalPosition(RewardTextOffset);
                effect->SetContent("+" + std::to_string(reward.second));
                effect->AnimFly();
            }
        // Ends without calling Hide, so the player may watch another or close. The menu reads the
        // balance again after a close, which is how this payment counts there.
        co_return;
    }
    // Nothing is paid on this path; the message goes over the canvas and does not need the dialog
    // to be alive.
    if (Engine::Object* parent = canvas.Get())
        if (InfoDialog* box = InfoDialog::Show(*parent)) box->SetContent(result.second.value_or("Failed to watch ad"));
}

}  // namespace Tolvar
