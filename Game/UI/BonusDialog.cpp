/*
 * Pays out gold as soon as the dialog opens, then waits for one of two buttons. Both buttons end
 * in Hide, which reports the chosen result through DidHideCallback.
 */
#include "Game/UI/BonusDialog.h"

#include "Game/Data/Constant.h"
#include "Game/Services/Audio.h"
#include "Game/Services/StoreIds.h"
#include "Game/Services/StoreManager.h"
#include "Runtime/Core/Service.h"

namespace Tolvar {

BonusDialog::BonusDialog() {
    BindHandler("OnPlayAgainButtonPressed", [this] { OnPlayAgainButtonPressed(); });
    BindHandler("OnCloseButtonPressed", [this] { OnCloseButtonPressed(); });
}

BonusDialog* BonusDialog::Show(Engine::Object& canvas) { return ShowDialog<BonusDialog>(canvas, "BonusDialog"); }

void BonusDialog::ResolveServices() { _storeManager = Ovra::ServiceLocator::Resolve<IStoreManager>(); }

void BonusDialog::OnOpened() {
    // Granted on every opening, before any button can answer.
    _audioManager->PlaySound(Audio::ClaimReward);
    _storeManager->AddBalance(StoreItemId::Gold, Constant::REWARD_END_LEVEL);
}

void BonusDialog::Hide(Result result) {
    auto self = HandleAs<BonusDialog>();
    // The callback runs later, from BeginHide, so the dialog is looked up again through its
    // handle.
    BeginHide([self, result] {
        if (BonusDialog* d = self.Get(); d && d->DidHideCallback) {
            // Calling a copy lets the callback replace DidHideCallback or destroy the dialog while
            // it runs.
            auto callback = d->DidHideCallback;
            callback(result);
        }
    });
}

void BonusDialog::OnPlayAgainButtonPressed() {
    if (!BeginHandler("play-again")) return;
    Hide(Result::PlayAgain);
}

void BonusDialog::OnCloseButtonPressed() {
    if (!BeginHandler("close")) return;
    Hide(Result::Close);
}

}  // namespace Tolvar
