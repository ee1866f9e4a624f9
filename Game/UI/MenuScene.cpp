/*
 * Runs the menu: on waking it fetches its services, fills in the level label, starts the pulses
 * and sets two timers, then reacts to buttons, timer ticks and closing dialogs. A button handler
 * goes through BeginHandler first and then opens a dialog, starts an advertisement or leaves
 * through SceneSwitch. Dialogs answer through DidHideCallback, and an answer may lead to a further
 * dialog or to GotoLevelScene, where the play cost is taken. Dialog and timer callbacks hold a
 * component handle instead of this, and the coroutines copy what they use after a wait, because
 * the menu can be gone by then.
 */
#include "Game/UI/MenuScene.h"

#include <exception>
#include <string>

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Engine/UI/UiTweens.h"
#include "Game/Data/Constant.h"
#include "Game/Services/AdsBonusManager.h"
#include "Game/Services/AdsManager.h"
#include "Game/Services/Audio.h"
#include "Game/Services/LevelManager.h"
#include "Game/Services/LimitedOfferManager.h"
#include "Game/Services/LuckyWheelManager.h"
#include "Game/Services/PlayEvents.h"
#include "Game/Services/StoreManager.h"
#include "Game/UI/BlockDialog.h"
#include "Game/UI/BonusDialog.h"
#include "Game/UI/BoosterDialog.h"
#include "Game/UI/EffectCollect.h"
#include "Game/UI/GemBar.h"
#include "Game/UI/GoldBar.h"
#include "Game/UI/InfoDialog.h"
#include "Game/UI/LimitedOfferDialog.h"
#include "Game/UI/LiveService.h"
#include "Game/UI/LuckyWheelDialog.h"
#include "Game/UI/NewUserGiftDialog.h"
#include "Game/UI/NotEnoughCoinDialog.h"
#include "Game/UI/SceneSwitch.h"
#include "Game/UI/SettingsDialog.h"
#include "Game/UI/HandlerSteps.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Core/Utils.h"
#include "Runtime/Services/AnalyticsManager.h"
#include "Runtime/Services/LogManager.h"
#include "Runtime/Services/SceneLoader.h"

namespace Tolvar {

namespace {

// Logs a result that the calling switch has no case for; the menu then stays as it is.
void UnknownResult(const char* dialog, int value) {
    Engine::Log::Error(std::string("MenuScene: ") + dialog + " closed with an unknown result " + std::to_string(value));
}

}  // namespace

// The strings are independent of the method names: renaming a method does not rename its binding,
// and the compiler does not notice a mismatch.
MenuScene::MenuScene() {
    BindHandler("OnPlayButtonPressed", [this] { OnPlayButtonPressed(); });
    BindHandler("OnSettingsButtonPressed", [this] { OnSettingsButtonPressed(); });
    BindHandler("OnUpgradeButtonPressed", [this] { OnUpgradeButtonPressed(); });
    BindHandler("OnShopPressed", [this] { OnShopPressed(); });
    BindHandler("OnBossButtonPressed", [this] { OnBossButtonPressed(); });
    BindHandler("OnBoosterButtonPressed", [this] { OnBoosterButtonPressed(); });
    BindHandler("OnBonusButtonPressed", [this] { OnBonusButtonPressed(); });
    BindHandler("OnLimitedOfferButtonPressed", [this] { OnLimitedOfferButtonPressed(); });
    BindHandler("OnLuckyWheelButtonPressed", [this] { OnLuckyWheelButtonPressed(); });
}

// Awake calls this, and so do several of the other entry points, so those also work when reached
// before Awake. The flag is set last: if a Resolve throws, it stays false and the next call starts
// again from the top.
void MenuScene::Initialize() {
    if (_initialized) return;
    _adsManager = Ovra::ServiceLocator::Resolve<IAdsManager>();
    _analyticsManager = Ovra::ServiceLocator::Resolve<Ovra::IAnalyticsManager>();
    _audioManager = Ovra::ServiceLocator::Resolve<ICustomAudioManager>();
    _logManager = Ovra::ServiceLocator::Resolve<Ovra::ILogManager>();
    _sceneLoader = Ovra::ServiceLocator::Resolve<Ovra::ISceneLoader>();
    _storeManager = Ovra::ServiceLocator::Resolve<IStoreManager>();
    _levelManager = Ovra::ServiceLocator::Resolve<ILevelManager>();
    _limitedOfferManager = Ovra::ServiceLocator::Resolve<ILimitedOfferManager>();
    _luckyWheelManager = Ovra::ServiceLocator::Resolve<ILuckyWheelManager>();
    _initialized = true;
}

// Initialize has to come first, since nearly everything below goes through a resolved service.
void MenuScene::Awake() {
    Initialize();
    _adsManager->SetBannerAdVisible(false);
    _analyticsManager->PushScreen("menu_scene");
    _analyticsManager->LogEvent(std::string("conv_menu"));
    _audioManager->PlayMusic(Audio::MenuMusic);
    if (auto* label = txtLevel.Get()) label->SetText("Level " + std::to_string(_levelManager->CurrentCampaignLevel()));

    // The callbacks below are kept by other objects and may run later than the menu lives, so each
    // captures this handle and tests Get() before using the menu.
    auto self = HandleAs<MenuScene>();
    if (auto* bar = goldBar.Get())
        bar->PlusPressedCallback = [self] {
            if (MenuScene* menu = self.Get()) menu->ShowShop(ShopDialog::TabType::Gold);
        };
    if (auto* bar = gemBar.Get())
        bar->PlusPressedCallback = [self] {
            if (MenuScene* menu = self.Get()) menu->ShowShop(ShopDialog::TabType::Gem);
        };

    _tweens.clear();
    // Shrinks to 0.9 in one second and returns in another, so one beat lasts two seconds.
    if (Engine::Object* play = btnPlayLayer.Get()) _tweens.push_back(Pulse(*play, 0.9f, 1.0f));

    // With the flag on, both currencies are reset each time the menu wakes, whatever the player
    // had before.
    if (Constant::ENABLE_CHEAT_GEM) CheatGem();
    if (!Constant::ENABLE_CHEAT_MAP)
        if (Engine::Object* cheat = cheatMap.Get()) cheat->Destroy();

    // The offer's button layer follows availability here and again when the offer dialog closes.
    // The warning is not switched on or off here; it only gets a pulse, and only when there is an
    // offer.
    bool offer = _limitedOfferManager->IsAvailable();
    if (Engine::Object* layer = limitedOfferLayer.Get()) layer->SetActive(offer);
    if (Engine::Object* warning = limitedOfferWarningLayer.Get(); warning && offer)
        _tweens.push_back(Pulse(*warning, 1.2f, 0.3f));

    // Sets the state at opening; UpdateLuckyWheel keeps it current afterwards. The warning's beat
    // is quicker than the play button's: 0.3 seconds up to 1.2 and 0.3 back, 0.6 in all.
    bool spin = _luckyWheelManager->IsAvailable();
    if (Engine::Object* warning = warningLuckyWheel.Get()) {
        warning->SetActive(spin);
        if (spin) _tweens.push_back(Pulse(*warning, 1.2f, 0.3f));
    }

    auto& loop = Engine::CurrentLoop();
    // The warning has just been set above, so the first refresh can wait a full interval like the
    // later ones.
    _luckyWheelTimer = loop.InvokeRepeating(
        LuckyWheelRefreshSeconds, LuckyWheelRefreshSeconds,
        [self] {
            if (MenuScene* menu = self.Get()) menu->UpdateLuckyWheel();
        },
        Lifetime());
    // Runs once. Whether the gift is really offered is decided when the timer fires, not here.
    _newbieTimer = loop.Invoke(
        NewbieDelaySeconds,
        [self] {
            if (MenuScene* menu = self.Get()) menu->ShowNewbieDialog();
        },
        Lifetime());
}

void MenuScene::OnDestroy() {
    // CurrentLoop is asked for only while a host exists; without one there is no loop on which to
    // cancel the timers.
    if (Engine::Host::HasCurrent()) {
        Engine::CurrentLoop().Cancel(_luckyWheelTimer);
        Engine::CurrentLoop().Cancel(_newbieTimer);
    }
    // The pulses loop without an end of their own, so they are stopped here along with the menu
    // that started them.
    for (auto& tween : _tweens) tween.Kill();
    _tweens.clear();
    // The counterpart of PushScreen in Awake. The service may already have been shut down when the
    // menu goes, so it is checked before the call.
    if (IsLiveService(_analyticsManager)) _analyticsManager->PopAllScreens();
}

// One round goes to the given scale and back to 1, each way taking halfSeconds; ending at 1 lets
// the next round start without a jump. The caller must keep the returned tween, as OnDestroy can
// kill only those stored in _tweens.
Engine::Tween MenuScene::Pulse(Engine::Object& target, float scale, float halfSeconds) {
    return Engine::Ui::Sequence(target)
        .Append(Engine::Ui::ScaleTo(target, {scale, scale}, halfSeconds))
        .Append(Engine::Ui::ScaleTo(target, {1.0f, 1.0f}, halfSeconds))
        .SetLoops(-1)
        .SetEase(Engine::Ease::InSine);
}

// May return null, after logging the error, so a caller has to test the result before opening a
// dialog on it.
Engine::Object* MenuScene::CanvasObject() const {
    Engine::Object* c = canvas.Get();
    if (!c) Engine::Log::Error("MenuScene: no canvas to open a dialog over");
    return c;
}

// Initialize comes first because the steps dereference three services. The default for the
// location is evaluated at the call, so it names the button handler and not this method. The
// conversion may be null, as the bonus button passes it.
void MenuScene::BeginHandler(std::string_view click, const char* conversion, const std::source_location& where) {
    Initialize();
    RunHandlerSteps(*_logManager, *_analyticsManager, *_audioManager, click, conversion, where);
}

// Leads to the mode choice and costs nothing here, unlike the boss button. The check stands before
// BeginHandler, so an ignored press is not logged or counted as a click either.
void MenuScene::OnPlayButtonPressed() {
    // The way out is already under way; a second press must not start another.
    if (SceneSwitch::IsSwitching()) return;
    BeginHandler("play", "conv_menu_play");
    // The lambda captures nothing, so the switch does not depend on a menu that may be destroyed
    // while it runs.
    Ovra::Utils::NoAwait([] { return SceneSwitch::To("GameModeScene", SwitchSeconds); });
}

void MenuScene::OnSettingsButtonPressed() {
    BeginHandler("settings", "conv_menu_settings");
    if (Engine::Object* c = CanvasObject()) SettingsDialog::Show(*c);
}

void MenuScene::OnUpgradeButtonPressed() {
    if (SceneSwitch::IsSwitching()) return;
    BeginHandler("upgrade", "conv_menu_upgrade");
    Ovra::Utils::NoAwait([] { return SceneSwitch::To("UpgradeScene", SwitchSeconds); });
}

// The shop button opens the gem tab; the gold tab is reached from the gold bar's plus and from the
// dialog for missing gold.
void MenuScene::OnShopPressed() {
    BeginHandler("shop", "conv_menu_shop");
    ShowShop(ShopDialog::TabType::Gem);
}

// GotoLevelScene checks for a running switch too; the check here keeps an ignored press out of the
// click events. The boss battle is paid for like any other.
void MenuScene::OnBossButtonPressed() {
    if (SceneSwitch::IsSwitching()) return;
    BeginHandler("boss", "conv_menu_boss");
    GotoLevelScene(BossLevel);
}

void MenuScene::OnBoosterButtonPressed() {
    BeginHandler("booster", "conv_menu_booster");
    Engine::Object* c = CanvasObject();
    BoosterDialog* dialog = c ? BoosterDialog::Show(*c) : nullptr;
    // Covers both a missing canvas and a dialog that could not be shown.
    if (!dialog) return;
    auto self = HandleAs<MenuScene>();
    dialog->DidHideCallback = [self](BoosterDialog::Result result) {
        MenuScene* menu = self.Get();
        if (!menu) return;
        switch (result) {
            case BoosterDialog::Result::Play:
                // The level is read when the dialog closes, not when it opened, and the battle
                // still costs the play cost.
                menu->GotoLevelScene(menu->_levelManager->CurrentCampaignLevel());
                break;
            case BoosterDialog::Result::GoToMenu:
                break;
            default:
                UnknownResult("BoosterDialog", static_cast<int>(result));
        }
    };
}

// No conversion is passed to BeginHandler because the begin event is logged below, only once a
// bonus is known to be available. WatchBonusAd logs the completed one, so the two events can be
// compared.
void MenuScene::OnBonusButtonPressed() {
    BeginHandler("bonus", nullptr);
    auto bonus = Ovra::ServiceLocator::Resolve<IAdsBonusManager>();
    if (!bonus->IsAvailable()) return;
    _analyticsManager->LogEvent(std::string("conv_menu_bonus_begin"));
    Ovra::Utils::NoAwait([this] { return WatchBonusAd(); });
}

void MenuScene::OnLimitedOfferButtonPressed() {
    BeginHandler("limited_offer", "conv_menu_limited_offer");
    ShowLimitedOfferDialog();
}

void MenuScene::OnLuckyWheelButtonPressed() {
    BeginHandler("lucky_wheel", "conv_menu_lucky_wheel");
    ShowLuckyWheelDialog();
}

// Takes the cost before the switch starts, and PlayLevel returns it if no battle comes of it. A
// balance equal to the cost is enough and leaves 0; one gold less opens the dialog for missing
// gold and takes nothing.
void MenuScene::GotoLevelScene(int level) {
    Initialize();
    // A battle already on its way is not paid for twice.
    if (SceneSwitch::IsSwitching()) return;
    if (_storeManager->GetBalance("gold") < Constant::PLAY_COST) {
        ShowNotEnoughCoinDialog();
        return;
    }
    _storeManager->AddBalance("gold", -Constant::PLAY_COST);
    auto store = _storeManager;
    // A successful switch may destroy the menu, so the coroutine gets its own shared pointer to
    // the store and needs nothing from this.
    Ovra::Utils::NoAwait([level, store] { return PlayLevel(level, store); });
}

// Static, so it cannot touch the menu by mistake. The parameters are taken by value and live in
// the coroutine's frame across the wait.
Engine::Task<void> MenuScene::PlayLevel(int level, std::shared_ptr<IStoreManager> store) {
    // Stays false if the switch throws, so an exception and a plain failure both reach the refund
    // below.
    bool loaded = false;
    try {
        loaded = co_await SceneSwitch::ToLevel(level, SwitchSeconds);
    } catch (...) {
        // The exception is logged and goes no further; letting it out would skip the refund.
        Engine::Log::CurrentError("MenuScene: the switch to level " + std::to_string(level) + " failed");
    }
    if (loaded) co_return;
    // No battle came of the payment: the player gets it back.
    store->AddBalance("gold", Constant::PLAY_COST);
    Engine::Log::Error("MenuScene: level " + std::to_string(level) + " did not start; the play cost is returned");
}

// Shows a rewarded advertisement and pays gems if it succeeds. The payment depends only on the
// copied services, so it is made even if the player has left the menu meanwhile; only the flying
// text needs the gem bar.
Engine::Task<void> MenuScene::WatchBonusAd() {
    // Only what outlives the menu is used after the wait.
    Engine::ObjectHandle canvasRef = canvas;
    Engine::ComponentHandle<GemBar> gemBarRef = gemBar;
    auto ads = _adsManager;
    auto analytics = _analyticsManager;
    auto audio = _audioManager;
    auto store = _storeManager;
    auto bonus = Ovra::ServiceLocator::Resolve<IAdsBonusManager>();
    IAdsManager::ShowResult result;
    {
        Engine::Object* parent = canvasRef.Get();
        // The inner braces end the blocker's scope before the result is handled, also when the
        // wait throws. Without a canvas the advertisement is still shown, just with no blocker.
        BlockerScope blocker(parent ? BlockDialog::Show(*parent) : nullptr);
        result = co_await ads->ShowRewardedAd();
    }
    if (result.first) {
        analytics->LogEvent(std::string("conv_menu_bonus"));
        audio->PlaySound(Audio::ClaimReward);
        store->AddBalance("gem", Constant::REWARD_GEM_WATCH_ADS);
        if (GemBar* bar = gemBarRef.Get())
            if (EffectCollect* effect = EffectCollect::Create(bar->GetObject(), false)) {
                effect->SetContent("+" + std::to_string(Constant::REWARD_GEM_WATCH_ADS));
                // Sinks from the bar into the screen (interface y grows downwards).
                effect->FlyHeight = -100.0f;
                effect->AnimFly();
            }
        // Reached only on success, after the gems are paid; a failed advertisement leaves the
        // bonus unearned.
        bonus->EarnReward();
        co_return;
    }
    if (Engine::Object* parent = canvasRef.Get())
        if (InfoDialog* box = InfoDialog::Show(*parent)) box->SetContent(result.second.value_or(""));
}

// Run by the timer from Awake. It relies on the services being resolved already, since it does not
// call Initialize itself.
void MenuScene::ShowNewbieDialog() {
    if (!CanShowNewbieDialog()) return;
    Engine::Object* c = CanvasObject();
    if (!c) return;
    // Counted as soon as there is a canvas to show on; a visit without one does not use up a
    // showing.
    _levelManager->SetCountShowNewbieDialog(_levelManager->CountShowNewbieDialog() + 1);
    NewUserGiftDialog* dialog = NewUserGiftDialog::Show(*c);
    if (!dialog) return;
    auto self = HandleAs<MenuScene>();
    dialog->DidHideCallback = [self](NewUserGiftDialog::Result result) {
        MenuScene* menu = self.Get();
        if (!menu) return;
        switch (result) {
            case NewUserGiftDialog::Result::WatchAdsSuccess:
                // The dialog has already paid the gift when it reports this result. The menu only
                // records it, which keeps the gift from being offered again.
                menu->_levelManager->SetNewbieRewarded(true);
                menu->ShowLimitedOfferDialog();
                break;
            case NewUserGiftDialog::Result::Return:
                menu->ShowLimitedOfferDialog();
                break;
            default:
                UnknownResult("NewUserGiftDialog", static_cast<int>(result));
        }
    };
}

// The comparison is strict: with a limit of 3, counts 0, 1 and 2 pass and 3 does not, giving three
// showings. Taking the reward ends the offers earlier, whatever the count.
bool MenuScene::CanShowNewbieDialog() const {
    if (_levelManager->IsNewbieRewarded()) return false;
    return _levelManager->CountShowNewbieDialog() < Constant::MAX_TIME_SHOW_NEWBIE_DIALOG;
}

// Reached from the button and after the new player's gift. Availability is tested again because it
// can have changed since Awake.
void MenuScene::ShowLimitedOfferDialog() {
    Initialize();
    if (!_limitedOfferManager->IsAvailable()) return;
    Engine::Object* c = CanvasObject();
    LimitedOfferDialog* dialog = c ? LimitedOfferDialog::Show(*c) : nullptr;
    if (!dialog) return;
    auto self = HandleAs<MenuScene>();
    // The result does not matter here: however the dialog was closed, the button layer is set from
    // the offer's present availability.
    dialog->DidHideCallback = [self](LimitedOfferDialog::Result) {
        MenuScene* menu = self.Get();
        if (!menu) return;
        if (Engine::Object* layer = menu->limitedOfferLayer.Get())
            layer->SetActive(menu->_limitedOfferManager->IsAvailable());
    };
    // Set only once the dialog is really open; the early returns above leave it untouched.
    _limitedOfferManager->SetFirstShow(true);
}

void MenuScene::ShowLuckyWheelDialog() {
    Initialize();
    Engine::Object* c = CanvasObject();
    LuckyWheelDialog* dialog = c ? LuckyWheelDialog::Show(*c) : nullptr;
    if (!dialog) return;
    auto self = HandleAs<MenuScene>();
    dialog->DidHideCallback = [self](LuckyWheelDialog::Result) {
        // Refreshes the warning at once instead of leaving it stale until the next timer tick.
        if (MenuScene* menu = self.Get()) menu->UpdateLuckyWheel();
    };
}

// Nothing sets a type on this dialog, so it keeps its default and its advertisements pay gold.
void MenuScene::ShowNotEnoughCoinDialog() {
    Engine::Object* c = CanvasObject();
    NotEnoughCoinDialog* dialog = c ? NotEnoughCoinDialog::Show(*c) : nullptr;
    if (!dialog) return;
    auto self = HandleAs<MenuScene>();
    dialog->DidHideCallback = [self](NotEnoughCoinDialog::Result result) {
        MenuScene* menu = self.Get();
        if (!menu) return;
        switch (result) {
            case NotEnoughCoinDialog::Result::Shop:
                menu->ShowShop(ShopDialog::TabType::Gold);
                break;
            case NotEnoughCoinDialog::Result::Close:
                // Advertisements watched in the dialog may have filled the gap, so the balance is
                // read again; the bonus dialog is offered only to a player who still cannot pay.
                if (menu->_storeManager->GetBalance("gold") < Constant::PLAY_COST) menu->ShowBonusDialog();
                break;
            default:
                UnknownResult("NotEnoughCoinDialog", static_cast<int>(result));
        }
    };
}

void MenuScene::ShowBonusDialog() {
    Engine::Object* c = CanvasObject();
    BonusDialog* dialog = c ? BonusDialog::Show(*c) : nullptr;
    if (!dialog) return;
    auto self = HandleAs<MenuScene>();
    dialog->DidHideCallback = [self](BonusDialog::Result result) {
        MenuScene* menu = self.Get();
        if (!menu) return;
        switch (result) {
            case BonusDialog::Result::PlayAgain:
                // Goes through the cost check again, so a player who is still short returns to the
                // dialog for missing gold.
                menu->GotoLevelScene(menu->_levelManager->CurrentCampaignLevel());
                break;
            case BonusDialog::Result::Close:
                break;
            default:
                UnknownResult("BonusDialog", static_cast<int>(result));
        }
    };
}

// Runs on each timer tick and after the wheel dialog closes. It changes only whether the warning
// is active and leaves its pulse alone.
void MenuScene::UpdateLuckyWheel() {
    Initialize();
    if (Engine::Object* warning = warningLuckyWheel.Get()) warning->SetActive(_luckyWheelManager->IsAvailable());
}

void MenuScene::CheatGem() {
    Initialize();
    for (const char* id : {"gem", "gold"}) {
        // Balances are changed by differences, so the present amount is taken off first: 250
        // becomes 0, then 99999. The outcome does not depend on what was there.
        _storeManager->AddBalance(id, -_storeManager->GetBalance(id));
        _storeManager->AddBalance(id, 99999);
    }
}

// Returns null when there is no canvas or the shop could not be shown. The tab is chosen after
// Show, as it needs the open dialog.
ShopDialog* MenuScene::ShowShop(ShopDialog::TabType tab) {
    Engine::Object* c = CanvasObject();
    ShopDialog* shop = c ? ShopDialog::Show(*c) : nullptr;
    if (shop) shop->ShowTab(tab);
    return shop;
}

}  // namespace Tolvar
