/*
 * Offers the ways on after a defeat and reports the choice through OnDidHide. Paying gold and
 * watching an advertisement both report RetryLevel, and the gold is taken here, so the receiver
 * must not charge again. Too little gold or a failed advertisement leaves the dialog open for
 * another choice.
 */
#include "Game/UI/LevelFailedDialog.h"

#include "Game/Data/Constant.h"
#include "Game/Services/AdsManager.h"
#include "Game/Services/Audio.h"
#include "Game/Services/StoreIds.h"
#include "Game/Services/StoreManager.h"
#include "Game/UI/BlockDialog.h"
#include "Game/UI/InfoDialog.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Core/Utils.h"

namespace Tolvar {

LevelFailedDialog::LevelFailedDialog() {
    BindHandler("OnWatchAdsButtonPressed", [this] { OnWatchAdsButtonPressed(); });
    BindHandler("OnBuyNextLevelButtonPressed", [this] { OnBuyNextLevelButtonPressed(); });
    BindHandler("OnHomeButtonPressed", [this] { OnHomeButtonPressed(); });
    BindHandler("OnEndLevelButtonPressed", [this] { OnEndLevelButtonPressed(); });
}

LevelFailedDialog* LevelFailedDialog::Show(Engine::Object& canvas) {
    return ShowDialog<LevelFailedDialog>(canvas, "LevelFailedDialog");
}

void LevelFailedDialog::ResolveServices() {
    _storeManager = Ovra::ServiceLocator::Resolve<IStoreManager>();
    _adsManager = Ovra::ServiceLocator::Resolve<IAdsManager>();
}

void LevelFailedDialog::OnCreate() { _audioManager->PlaySound(Audio::LevelFail); }

void LevelFailedDialog::Hide(Result result) {
    // The handle covers a dialog that is gone before the closure runs, and the copied callback
    // survives the dialog's destruction during the call.
    auto self = HandleAs<LevelFailedDialog>();
    BeginHide([self, result] {
        if (LevelFailedDialog* d = self.Get(); d && d->OnDidHide) {
            auto callback = d->OnDidHide;
            callback(result);
        }
    });
}

void LevelFailedDialog::OnWatchAdsButtonPressed() {
    if (!BeginHandler("level_fail_ads")) return;
    Ovra::Utils::NoAwait([this] { return WatchAds(); });
}

void LevelFailedDialog::OnBuyNextLevelButtonPressed() {
    if (!BeginHandler("next-level")) return;
    // A balance equal to the cost is enough and leaves zero. The check comes before the charge, so
    // a refused retry changes no balance.
    if (_storeManager->GetBalance(StoreItemId::Gold) < Constant::PLAY_COST) {
        if (Engine::Object* canvas = Canvas())
            if (InfoDialog* box = InfoDialog::Show(*canvas)) box->SetContent("Not enough coin");
        return;
    }
    // The gold is taken before Hide, so the new balance stands when the callback starts the level
    // again.
    _storeManager->AddBalance(StoreItemId::Gold, -Constant::PLAY_COST);
    Hide(Result::RetryLevel);
}

void LevelFailedDialog::OnHomeButtonPressed() {
    if (!BeginHandler("home")) return;
    Hide(Result::Menu);
}

void LevelFailedDialog::OnEndLevelButtonPressed() {
    if (!BeginHandler("end-level")) return;
    Hide(Result::EndLevel);
}

Engine::Task<void> LevelFailedDialog::WatchAds() {
    // After the wait only these locals may be used without a check, since the dialog can be
    // destroyed while the advertisement plays.
    auto self = HandleAs<LevelFailedDialog>();
    Engine::ObjectHandle canvas = _canvas;
    auto ads = _adsManager;
    IAdsManager::ShowResult result;
    {
        Engine::Object* parent = canvas.Get();
        // The blocker covers the canvas just for the advertisement. Without a canvas there is no
        // blocker, but the advertisement is still requested.
        BlockerScope blocker(parent ? BlockDialog::Show(*parent) : nullptr);
        result = co_await ads->ShowRewardedAd();
    }
    if (result.first) {
        // A free retry: nothing is charged and nothing claimed.
        if (LevelFailedDialog* d = self.Get()) d->Hide(Result::RetryLevel);
        co_return;
    }
    // The message opens over the canvas, which may still exist when the dialog does not.
    if (Engine::Object* parent = canvas.Get())
        if (InfoDialog* box = InfoDialog::Show(*parent)) box->SetContent(result.second.value_or("Failed to watch ad"));
}

}  // namespace Tolvar
