/*
 * Pays out a won level and reports how the player left through DidHideCallback. Returning pays the
 * shown amounts, a watched advertisement pays twice as much, and going home pays nothing. These
 * three end in Hide, while the shop button leaves the dialog open. Money is credited here before
 * the callback runs, so the receiver only has to choose the next scene.
 */
#include "Game/UI/LevelCompleteDialog.h"

#include "Engine/UI/UiTweens.h"
#include "Game/Data/Constant.h"
#include "Game/Services/AdsManager.h"
#include "Game/Services/Audio.h"
#include "Game/Services/StoreIds.h"
#include "Game/Services/StoreManager.h"
#include "Game/UI/BlockDialog.h"
#include "Game/UI/InfoDialog.h"
#include "Game/UI/ShopDialog.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Core/Utils.h"

namespace Tolvar {

LevelCompleteDialog::LevelCompleteDialog() {
    BindHandler("OnWatchAdsButtonPressed", [this] { OnWatchAdsButtonPressed(); });
    BindHandler("OnReturnButtonPressed", [this] { OnReturnButtonPressed(); });
    BindHandler("OnHomeButtonPressed", [this] { OnHomeButtonPressed(); });
    BindHandler("OnShopButtonPressed", [this] { OnShopButtonPressed(); });
    BindHandler("OnUpgradeButtonPressed", [this] { OnUpgradeButtonPressed(); });
}

LevelCompleteDialog* LevelCompleteDialog::Show(Engine::Object& canvas) {
    return ShowDialog<LevelCompleteDialog>(canvas, "LevelCompleteDialog");
}

void LevelCompleteDialog::ResolveServices() {
    _storeManager = Ovra::ServiceLocator::Resolve<IStoreManager>();
    _adsManager = Ovra::ServiceLocator::Resolve<IAdsManager>();
}

void LevelCompleteDialog::OnCreate() {
    _audioManager->PlaySound(Audio::LevelComplete);
    // Shows the amounts for whatever the boss flag holds now. SetIsBossLevel refreshes them again,
    // so it may be called after the dialog is shown.
    UpdateUI();
    Engine::Object* layer = btnFreeLayer.Get();
    if (!layer) return;
    // One beat takes a second: half a second down to 0.9 and half a second back. Ending at full
    // size lets the Restart loop begin again without a jump.
    _pulse = Engine::Ui::Sequence(*layer)
                 .Append(Engine::Ui::ScaleTo(*layer, {PulseScale, PulseScale}, PulseSeconds))
                 .Append(Engine::Ui::ScaleTo(*layer, {1.0f, 1.0f}, PulseSeconds))
                 .SetEase(Engine::Ease::InSine)
                 .SetLoops(-1, Engine::LoopType::Restart);
}

void LevelCompleteDialog::OnDestroy() {
    _pulse.Kill();
    Dialog::OnDestroy();
}

void LevelCompleteDialog::SetIsBossLevel(bool isBossLevel) {
    _isBossLevel = isBossLevel;
    UpdateUI();
}

int LevelCompleteDialog::CoinReward() const {
    return _isBossLevel ? Constant::REWARD_COIN_BOSS_LEVEL_COMPLETE : Constant::REWARD_COIN_LEVEL_COMPLETE;
}

int LevelCompleteDialog::GemReward() const {
    return _isBossLevel ? Constant::REWARD_GEM_BOSS_LEVEL_COMPLETE : Constant::REWARD_GEM_LEVEL_COMPLETE;
}

void LevelCompleteDialog::UpdateUI() {
    if (Engine::Label* label = coinReward.Get()) label->SetText(std::to_string(CoinReward()));
    if (Engine::Label* label = gemReward.Get()) label->SetText(std::to_string(GemReward()));
}

void LevelCompleteDialog::Hide(Result result) {
    // The closure holds a handle because the dialog may be gone when it runs. The callback is
    // copied first, so it stays valid even if it destroys the dialog that owns it.
    auto self = HandleAs<LevelCompleteDialog>();
    BeginHide([self, result] {
        if (LevelCompleteDialog* d = self.Get(); d && d->DidHideCallback) {
            auto callback = d->DidHideCallback;
            callback(result);
        }
    });
}

void LevelCompleteDialog::OnWatchAdsButtonPressed() {
    if (!BeginHandler("level_complete_ads")) return;
    Ovra::Utils::NoAwait([this] { return WatchAds(); });
}

void LevelCompleteDialog::OnReturnButtonPressed() {
    // A press that BeginHandler refuses must stop here, before anything is paid, or a repeated
    // press could credit the reward again.
    if (!BeginHandler("return")) return;
    _storeManager->AddBalance(StoreItemId::Gold, CoinReward());
    _storeManager->AddBalance(StoreItemId::Gem, GemReward());
    Hide(Result::Return);
}

void LevelCompleteDialog::OnHomeButtonPressed() {
    if (!BeginHandler("home")) return;
    Hide(Result::Home);
}

void LevelCompleteDialog::OnShopButtonPressed() {
    if (!_isActive) return;
    _audioManager->PlaySound(Audio::Button);
    Engine::Object* canvas = Canvas();
    if (!canvas) return;
    if (ShopDialog* shop = ShopDialog::Show(*canvas)) shop->ShowTab(ShopDialog::TabType::Gold);
}

void LevelCompleteDialog::OnUpgradeButtonPressed() {
    if (!_isActive) return;
    _audioManager->PlaySound(Audio::Button);
}

Engine::Task<void> LevelCompleteDialog::WatchAds() {
    // Everything needed after the wait is copied into the coroutine first, because the dialog may
    // be destroyed while the advertisement plays. The shared pointers keep the services alive, and
    // the handles show whether the dialog and canvas still exist.
    auto self = HandleAs<LevelCompleteDialog>();
    Engine::ObjectHandle canvas = _canvas;
    auto ads = _adsManager;
    auto audio = _audioManager;
    auto store = _storeManager;
    // The amounts of the level as it stood when the player chose to watch.
    int coins = 2 * CoinReward();
    int gems = 2 * GemReward();
    IAdsManager::ShowResult result;
    {
        Engine::Object* parent = canvas.Get();
        // The inner scope removes the blocker as soon as the advertisement ends, before this
        // dialog hides or a message opens.
        BlockerScope blocker(parent ? BlockDialog::Show(*parent) : nullptr);
        result = co_await ads->ShowRewardedAd();
    }
    if (result.first) {
        // A watched advertisement pays even if the dialog went with its scene meanwhile.
        audio->PlaySound(Audio::ClaimReward);
        store->AddBalance(StoreItemId::Gold, coins);
        store->AddBalance(StoreItemId::Gem, gems);
        if (LevelCompleteDialog* d = self.Get()) d->Hide(Result::WatchAdsSuccess);
        co_return;
    }
    // A failed advertisement pays nothing and leaves the dialog open, so the player can try again
    // or take the ordinary amounts. The default text is used only when the result carries no
    // message.
    if (Engine::Object* parent = canvas.Get())
        if (InfoDialog* box = InfoDialog::Show(*parent)) box->SetContent(result.second.value_or("Failed to watch ad"));
}

}  // namespace Tolvar
