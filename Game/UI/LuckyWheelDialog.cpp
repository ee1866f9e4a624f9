/*
 * Runs a prize wheel: spends a ticket, draws a weighted segment, turns the wheel to it, and pays
 * the prize after a plain or doubled claim. The prize is fixed before the wheel moves and kept in
 * _unpaid until it is paid, so closing at any stage can still settle it. _spinning, _claiming and
 * _unpaid together decide whether a new turn may start and whether the buttons may change. A
 * repeating countdown and an observer of the ticket balance switch between the spin button and the
 * advertisement button while the wheel waits.
 */
#include "Game/UI/LuckyWheelDialog.h"

#include <algorithm>

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Engine/UI/UiTweens.h"
#include "Game/Services/AdsManager.h"
#include "Game/Services/Audio.h"
#include "Game/Services/LuckyWheelManager.h"
#include "Game/Services/PlayEvents.h"
#include "Game/Services/ShopBoosterManager.h"
#include "Game/Services/StoreIds.h"
#include "Game/Services/StoreManager.h"
#include "Game/Services/TimeHelper.h"
#include "Game/UI/BlockDialog.h"
#include "Game/UI/InfoDialog.h"
#include "Game/UI/LuckyWheelItem.h"
#include "Game/UI/ShopTicketLuckyWheelLayer.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Core/Utils.h"
#include "Runtime/Services/AnalyticsManager.h"
#include "Runtime/Services/LogManager.h"

namespace Tolvar {

namespace {

// Template parts may be unset or already destroyed; such a handle is skipped.
void SetShown(const Engine::ObjectHandle& handle, bool shown) {
    if (Engine::Object* o = handle.Get()) o->SetActive(shown);
}

}  // namespace

LuckyWheelDialog::LuckyWheelDialog() {
    BindHandler("OnSpinButtonPressed", [this] { OnSpinButtonPressed(); });
    BindHandler("OnClaimButtonPressed", [this] { OnClaimButtonPressed(); });
    BindHandler("OnWatchAdsX2RewardButtonPressed", [this] { OnWatchAdsX2RewardButtonPressed(); });
    BindHandler("OnWatchAdsGetTicketButtonPressed", [this] { OnWatchAdsGetTicketButtonPressed(); });
    BindHandler("OnLuckyWheelShopPressed", [this] { OnLuckyWheelShopPressed(); });
    BindHandler("OnCloseButtonPressed", [this] { OnCloseButtonPressed(); });
}

LuckyWheelDialog* LuckyWheelDialog::Show(Engine::Object& canvas) {
    Engine::Component* c = InstantiateDialog(canvas, "LuckyWheelDialog");
    // A null component is returned without a log here; the error below is for a template that was
    // created but lacks this class.
    auto* dialog = c ? dynamic_cast<LuckyWheelDialog*>(c) : nullptr;
    if (!dialog) {
        if (c) Engine::Log::Error("Prefabs/UI/LuckyWheelDialog has no LuckyWheelDialog");
        return nullptr;
    }
    dialog->SetCanvas(&canvas);
    return dialog;
}

void LuckyWheelDialog::SetCanvas(Engine::Object* canvas) {
    Dialog::SetCanvas(canvas);
    // The ticket shop is a layer inside this dialog and needs the same canvas, so the override
    // passes it on.
    if (ShopTicketLuckyWheelLayer* shop = shopTicketLayer.Get()) shop->SetCanvas(canvas);
}

void LuckyWheelDialog::ResolveServices() {
    _storeManager = Ovra::ServiceLocator::Resolve<IStoreManager>();
    _shopBoosterManager = Ovra::ServiceLocator::Resolve<IShopBoosterManager>();
    _luckyWheelManager = Ovra::ServiceLocator::Resolve<ILuckyWheelManager>();
    _adsManager = Ovra::ServiceLocator::Resolve<IAdsManager>();
    auto self = HandleAs<LuckyWheelDialog>();
    // The observer hears changes of all store items, hence the filter on the ticket's id. It stays
    // bound until OnDestroy clears the handle.
    _handle.Bind(*_storeManager)
        .AddObserver(StoreObserver{[self](const std::string& itemId, int balance, int) {
                                       if (itemId != StoreItemId::LuckyWheelTicket) return;
                                       if (LuckyWheelDialog* d = self.Get()) d->OnTicketBalanceChanged(balance);
                                   },
                                   nullptr, nullptr, nullptr});
    BuildSegments();
}

void LuckyWheelDialog::BuildSegments() {
    // Starts from an empty list, so building again does not enter the segments twice.
    _randomItemWeight = WeightedRandomList<int>();
    if (configs.size() != static_cast<std::size_t>(Segments))
        Engine::Log::Error("LuckyWheelDialog: the wheel has " + std::to_string(configs.size()) + " segments, not " +
                           std::to_string(Segments));
    for (std::size_t i = 0; i < configs.size(); ++i) {
        const Config& config = configs[i];
        if (LuckyWheelItem* item = config.item.Get()) {
            item->SetIcon(config.sprite);
            item->SetAmount(config.amount);
        }
        // The entry's value is the index in configs, so a draw gives the segment number that both
        // the prize and the wheel's angle are taken from.
        _randomItemWeight.AddEntry(static_cast<int>(i), config.weight);
    }
}

void LuckyWheelDialog::OnCreate() {
    _analyticsManager->LogEvent(std::string("conv_lucky_wheel"));
    // Comes before the claim layer is turned off: this may grant the free ticket, and turning that
    // layer off picks the spin or advertisement button by what is available then.
    RefreshCountdown();
    SetEnableClaimLayer(false);
    SetShown(highlightLayer, false);
    SetShown(resultLayer, false);
    ShowTicketShop(false);
    auto self = HandleAs<LuckyWheelDialog>();
    _countdown = Engine::CurrentLoop().InvokeRepeating(
        CountdownInterval, CountdownInterval,
        [self] {
            if (LuckyWheelDialog* d = self.Get()) d->RefreshCountdown();
        },
        Lifetime());
    if (ShopTicketLuckyWheelLayer* shop = shopTicketLayer.Get()) {
        shop->CloseCallback = [self] {
            if (LuckyWheelDialog* d = self.Get()) d->ShowTicketShop(false);
        };
    }
    SetTicketAmount(_storeManager->GetBalance(StoreItemId::LuckyWheelTicket));
}

void LuckyWheelDialog::OnDestroy() {
    // Gone with its scene, or at the end of its close: whatever the ticket bought is paid.
    SettleUnpaid();
    // The loop can already be gone when the whole game is torn down, so it is asked for only while
    // a host exists.
    if (_countdown && Engine::Host::HasCurrent()) Engine::CurrentLoop().Cancel(_countdown);
    _countdown = 0;
    _handle.Clear();
    _ticketTween.Kill();
    _turnTween.Kill();
    _resultTween.Kill();
    Dialog::OnDestroy();
}

// --- Countdown and tickets -----------------------------------------------------------------

void LuckyWheelDialog::RefreshCountdown() {
    // Past the window this grants the free ticket, once.
    int seconds = _luckyWheelManager->GetRemainingTime();
    Engine::Label* label = remainTimeText.Get();
    if (seconds > 0) {
        if (label) label->SetText(std::string(FreeSpinPrefix) + TimeHelper::GetTimeString(seconds));
        // Rearms the step below, so the next time the window runs out the buttons are switched
        // again.
        _isTimeOut = false;
        return;
    }
    if (label) label->SetText("");
    if (_isTimeOut) return;
    // Set before the readiness check, so the switch is tried on the first tick past the window and
    // not on each later one.
    _isTimeOut = true;
    // Mid-turn or with a prize to claim the buttons stay as they are; the ready state that
    // follows picks them by availability.
    if (!IsReady()) return;
    SetEnableWatchAdsLayer(false);
    SetEnableSpinButtonLayer(true);
}

void LuckyWheelDialog::OnTicketBalanceChanged(int balance) {
    // Tickets bought or given while the wheel waits make a spin available at once.
    if (IsReady() && !_enableClaimLayer) {
        // The new balance counts by itself, without waiting for the manager to report a spin as
        // available.
        bool available = balance > 0 || _luckyWheelManager->IsAvailable();
        SetEnableSpinButtonLayer(available);
        SetEnableWatchAdsLayer(!available);
    }
    // Stops a count still running, so that two do not write the label in turn. The new one starts
    // from _ticketAmount, which follows the number on show: a count from 1 to 3 interrupted at 2
    // by a balance of 5 goes on from 2 to 5.
    _ticketTween.Kill();
    auto self = HandleAs<LuckyWheelDialog>();
    _ticketTween = Engine::Ui::Count(GetObject(), _ticketAmount, balance, TicketCountSeconds,
                                     [self](int value) {
                                         if (LuckyWheelDialog* d = self.Get()) {
                                             d->SetTicketAmount(value);
                                             d->UpdateTicketAmount();
                                         }
                                     })
                       .SetEase(Engine::Ease::OutQuad)
                       .OnComplete([self] {
                           if (LuckyWheelDialog* d = self.Get()) d->UpdateTicketAmount();
                       });
}

void LuckyWheelDialog::SetTicketAmount(int amount) {
    Initialize();
    // An unchanged amount leaves the label alone; a running count may report the same whole number
    // several times.
    if (amount == _ticketAmount) return;
    _ticketAmount = amount;
    UpdateTicketAmount();
}

void LuckyWheelDialog::UpdateTicketAmount() {
    if (Engine::Label* label = ticketText.Get()) label->SetText(std::to_string(_ticketAmount));
}

// --- Button layers --------------------------------------------------------------------------

void LuckyWheelDialog::SetEnableClaimLayer(bool enable) {
    _enableClaimLayer = enable;
    UpdateClaimLayer();
    // Claiming shuts out both other choices. Turning it off goes the other way and brings back one
    // of them, so a caller that wants neither must hide them afterwards.
    if (enable) {
        SetEnableSpinButtonLayer(false);
        SetEnableWatchAdsLayer(false);
        return;
    }
    ShowReadyButtons();
}

void LuckyWheelDialog::ShowReadyButtons() {
    // The two layers take opposite values from one answer, so exactly one of them is on: spin with
    // a spin available, otherwise the advertisement that earns a ticket.
    bool available = _luckyWheelManager->IsAvailable();
    SetEnableSpinButtonLayer(available);
    SetEnableWatchAdsLayer(!available);
}

void LuckyWheelDialog::SetEnableSpinButtonLayer(bool enable) {
    _enableSpinButtonLayer = enable;
    UpdateFreeLayer();
}

void LuckyWheelDialog::SetEnableWatchAdsLayer(bool enable) {
    _enableWatchAdsLayer = enable;
    UpdateWatchAdsLayer();
}

void LuckyWheelDialog::UpdateClaimLayer() { SetShown(claimLayer, _enableClaimLayer); }
void LuckyWheelDialog::UpdateFreeLayer() { SetShown(freeSpinLayer, _enableSpinButtonLayer); }
void LuckyWheelDialog::UpdateWatchAdsLayer() { SetShown(watchAdsLayer, _enableWatchAdsLayer); }

void LuckyWheelDialog::ShowTicketShop(bool show) {
    // The shop and the wheel's own layer take each other's place; opening one hides the other.
    if (ShopTicketLuckyWheelLayer* shop = shopTicketLayer.Get()) shop->GetObject().SetActive(show);
    SetShown(spinLayer, !show);
}

// --- The turn -------------------------------------------------------------------------------

bool LuckyWheelDialog::IsReady() const {
    bool resultShowing = resultLayer.Get() && resultLayer.Get()->IsActiveSelf();
    // _unpaid covers the whole way from the draw to the payment, while _claiming covers the wait
    // for a claim's advertisement. An empty wheel is not ready either, as there would be nothing
    // to draw.
    return !_spinning && !_unpaid && !_claiming && !resultShowing && !configs.empty();
}

int LuckyWheelDialog::PickSegment() {
    // A draw function set from outside replaces the list's own random source; its value is clamped
    // to 0 to 1 before the list turns it into a segment.
    int picked = randomDraw ? _randomItemWeight.Pick(std::clamp(randomDraw(), 0.0f, 1.0f))
                            : _randomItemWeight.GetRandom();
    if (picked < 0 || picked >= static_cast<int>(configs.size())) {
        Engine::Log::Error("LuckyWheelDialog: drew segment " + std::to_string(picked) + " of " +
                           std::to_string(configs.size()) + "; taking the first");
        // Index 0 exists because Spin, the caller, has already turned away an empty wheel.
        picked = 0;
    }
    return picked;
}

void LuckyWheelDialog::Spin() {
    // One turn at a time, and none while the last one's prize is owed.
    if (_spinning || _unpaid || configs.empty()) return;
    Initialize();
    _audioManager->PlaySound(Audio::LuckyWheel);
    _enableClaimLayer = false;
    UpdateClaimLayer();
    SetEnableSpinButtonLayer(false);
    SetEnableWatchAdsLayer(false);
    SetShown(highlightLayer, false);
    _spinning = true;
    // Drawn before the turn; the animation only shows a result that is already settled.
    int segment = PickSegment();
    // Owed from this moment at single value. While turned is false the prize cannot be claimed,
    // but SettleUnpaid can already pay it.
    _unpaid = Unpaid{configs[segment], 1, false};
    Engine::Object* wheel = wheelLayer.Get();
    auto self = HandleAs<LuckyWheelDialog>();
    auto ended = [self, segment] {
        if (LuckyWheelDialog* d = self.Get()) d->OnTurnEnded(segment);
    };
    if (!wheel) {
        Engine::Log::Error("LuckyWheelDialog: no wheel to turn");
        // Without a wheel object the turn ends at once, so the player still reaches the claim
        // buttons.
        ended();
        return;
    }
    // Back to the start first, because the angle is counted from zero; otherwise the last turn's
    // rest position would shift the result.
    wheel->SetLocalRotation(0.0f);
    // Segment i lies 45 * i degrees clockwise of the pointer: turning the wheel that far
    // counter-clockwise, after five whole turns, stops it under the pointer.
    float degrees = FullTurnsDegrees + SegmentDegrees * static_cast<float>(segment);
    // Segment 3 turns 5 * 360 + 45 * 3 = 1935 degrees, which leaves the wheel at 135.
    _turnTween = Engine::Ui::RotateBy(*wheel, degrees, TurnSeconds).SetEase(Engine::Ease::OutQuad).OnComplete(ended);
}

void LuckyWheelDialog::OnTurnEnded(int segment) {
    // SettleUnpaid clears _spinning, so the end of a turn it has already paid for does nothing
    // here.
    if (!_spinning) return;
    SetShown(highlightLayer, true);
    _spinning = false;
    SetEnableClaimLayer(true);
    _result = segment;
    // Opens the prize to both claims, and tells SettleUnpaid that this turn has been counted,
    // which the next line does.
    if (_unpaid) _unpaid->turned = true;
    _luckyWheelManager->EarnReward();
}

// --- Claims and the result page ---------------------------------------------------------------

void LuckyWheelDialog::ShowResultLayer(const Config& config, int multiplier) {
    Initialize();
    _audioManager->PlaySound(Audio::ClaimReward);
    SetEnableClaimLayer(false);
    SetEnableSpinButtonLayer(false);
    SetShown(resultLayer, true);
    if (Engine::Image* icon = resultIconImage.Get()) icon->sprite = config.sprite;
    // The same product that ClaimReward pays: a segment of 50 claimed doubled shows 100.
    if (Engine::Label* label = resultAmountText.Get()) label->SetText(std::to_string(config.amount * multiplier));
    // Counted again, as the wheel always has: the free-ticket window starts now.
    _luckyWheelManager->EarnReward();
    // This showing pays this prize, once.
    _unpaid = Unpaid{config, multiplier, true};
    // Each showing takes a new number, and the callback carries it, so OnResultShown can tell a
    // late callback of an earlier page from the current one.
    int payout = ++_payoutSerial;
    auto self = HandleAs<LuckyWheelDialog>();
    _resultTween.Kill();
    Engine::Tween sequence = Engine::Ui::Sequence(GetObject());
    if (Engine::Object* celebration = resultAnimation.Get()) {
        celebration->SetLocalScale({0.3f, 0.3f});
        sequence.Append(Engine::Ui::ScaleTo(*celebration, {1, 1}, 0.45f).SetEase(Engine::Ease::OutBack));
        // The celebration takes the first 0.45 seconds and the pause the rest, so the page stands
        // for ResultSeconds with or without it.
        sequence.AppendInterval(ResultSeconds - 0.45f);
    } else {
        sequence.AppendInterval(ResultSeconds);
    }
    sequence.AppendCallback([self, payout] {
        if (LuckyWheelDialog* d = self.Get()) d->OnResultShown(payout);
    });
    _resultTween = sequence;
}

void LuckyWheelDialog::OnResultShown(int payout) {
    if (payout != _payoutSerial) return;
    SetShown(resultLayer, false);
    if (_unpaid) {
        // Taken out and cleared before paying, so whatever runs during the payment finds nothing
        // owed and cannot pay the prize again.
        Unpaid owed = std::move(*_unpaid);
        _unpaid.reset();
        ClaimReward(owed.config, owed.multiplier);
    }
    _enableClaimLayer = false;
    UpdateClaimLayer();
    SetEnableSpinButtonLayer(false);
    SetEnableWatchAdsLayer(false);
    // Runs after _unpaid is cleared and the page hidden, when the wheel is ready again;
    // availability decides which button returns.
    ShowReadyButtons();
}

void LuckyWheelDialog::ClaimReward(const Config& config, int multiplier) {
    Initialize();
    int n = config.amount * multiplier;
    // Each known type returns from its case, so the error after the switch is reached only by a
    // value outside the list, for which nothing is paid.
    switch (config.type) {
        case RewardType::Gem: _storeManager->AddBalance(StoreItemId::Gem, n); return;
        case RewardType::Gold: _storeManager->AddBalance(StoreItemId::Gold, n); return;
        case RewardType::BurnArrow: _shopBoosterManager->BuyBooster(BoosterType::BurningArrows, n); return;
        case RewardType::Thunder: _shopBoosterManager->BuyBooster(BoosterType::FranticThunder, n); return;
        case RewardType::Statue: _shopBoosterManager->BuyBooster(BoosterType::StatueTurret, n); return;
        case RewardType::Nightwing: _shopBoosterManager->BuyBooster(BoosterType::Nightwing, n); return;
    }
    Engine::Log::Error("LuckyWheelDialog: unknown prize type " + std::to_string(static_cast<int>(config.type)));
}

void LuckyWheelDialog::SettleUnpaid() {
    // Hide and OnDestroy both come here; the first call clears _unpaid, so the second pays
    // nothing.
    if (!_unpaid || !_initialized) return;
    Unpaid owed = std::move(*_unpaid);
    _unpaid.reset();
    // Both animations are stopped, since their callbacks would otherwise go on to open the claim
    // or finish the result page for a prize already paid.
    _turnTween.Kill();
    _resultTween.Kill();
    _spinning = false;
    // A turn cut short still was a spin.
    if (!owed.turned) _luckyWheelManager->EarnReward();
    Engine::Log::Info("LuckyWheelDialog: paying the prize left unclaimed at close");
    // Pays at the recorded multiplier: 1 until a result page opens, including while the doubling
    // advertisement is still running, and 2 once the doubled page is up.
    ClaimReward(owed.config, owed.multiplier);
}

void LuckyWheelDialog::ShowMessage(const std::string& message) {
    Engine::Object* canvas = Canvas();
    if (!canvas) {
        Engine::Log::Error("LuckyWheelDialog: no canvas for the message \"" + message + "\"");
        return;
    }
    if (InfoDialog* box = InfoDialog::Show(*canvas)) box->SetContent(message);
}

// The coroutines keep their services in their frames and reach the dialog only by its handle.

Engine::Task<void> LuckyWheelDialog::ClaimSingle() {
    // Needs a prize whose turn has ended and no other claim under way.
    if (!_unpaid || !_unpaid->turned || _claiming) co_return;
    auto self = HandleAs<LuckyWheelDialog>();
    auto ads = _adsManager;
    // Set before the wait, so a second press on either claim button ends at the check above.
    _claiming = true;
    Engine::Object* canvas = Canvas();
    BlockerScope blocker(canvas ? BlockDialog::Show(*canvas) : nullptr);
    // What the advertisement reports is not read; a single claim goes on to the result page either
    // way.
    co_await ads->ShowInterstitialAd();
    blocker.Release();
    LuckyWheelDialog* d = self.Get();
    if (!d) co_return;
    d->_claiming = false;
    // Paid meanwhile (the dialog went): nothing more to show.
    if (!d->_unpaid) co_return;
    // A copy, because ShowResultLayer takes the config by reference and overwrites _unpaid.
    Config config = d->_unpaid->config;
    d->ShowResultLayer(config, 1);
}

Engine::Task<void> LuckyWheelDialog::ClaimDoubled() {
    if (!_unpaid || !_unpaid->turned || _claiming) co_return;
    auto self = HandleAs<LuckyWheelDialog>();
    auto ads = _adsManager;
    auto analytics = _analyticsManager;
    _claiming = true;
    Engine::Object* canvas = Canvas();
    BlockerScope blocker(canvas ? BlockDialog::Show(*canvas) : nullptr);
    IAdsManager::ShowResult result = co_await ads->ShowRewardedAd();
    blocker.Release();
    LuckyWheelDialog* d = self.Get();
    if (!d) co_return;
    d->_claiming = false;
    // _claiming is already cleared and _unpaid untouched, so the player can try either claim
    // again.
    if (!result.first) {
        // The claim buttons stay: a single claim is still open.
        d->ShowMessage(result.second.value_or("Failed to watch ad"));
        co_return;
    }
    // Logged before looking at the prize: the advertisement was watched even if the prize has been
    // settled in the meantime.
    analytics->LogEvent(std::string("conv_lucky_wheel_ads_x2_reward"));
    if (!d->_unpaid) co_return;
    Config config = d->_unpaid->config;
    d->ShowResultLayer(config, 2);
}

Engine::Task<void> LuckyWheelDialog::WatchAdsForTicket() {
    auto self = HandleAs<LuckyWheelDialog>();
    auto ads = _adsManager;
    auto analytics = _analyticsManager;
    // Held in the frame, so the ticket can be credited after the dialog and its members are gone.
    auto store = _storeManager;
    Engine::Object* canvas = Canvas();
    BlockerScope blocker(canvas ? BlockDialog::Show(*canvas) : nullptr);
    IAdsManager::ShowResult result = co_await ads->ShowRewardedAd();
    blocker.Release();
    LuckyWheelDialog* d = self.Get();
    if (!result.first) {
        if (d) d->ShowMessage(result.second.value_or("Failed to watch ad"));
        co_return;
    }
    // Watched: the ticket is the player's even if the dialog has gone.
    analytics->LogEvent(std::string("conv_lucky_wheel_ads_get_ticket"));
    store->AddBalance(StoreItemId::LuckyWheelTicket, 1);
    // If a turn or claim began during the wait, the buttons are left to it; they are picked again
    // when its result page closes.
    if (!d || !d->IsReady()) co_return;
    // Set directly, without asking for availability, because the ticket just added already allows
    // a spin.
    d->SetEnableSpinButtonLayer(true);
    d->SetEnableWatchAdsLayer(false);
}

// --- Handlers ---------------------------------------------------------------------------------

void LuckyWheelDialog::OnSpinButtonPressed() {
    if (!_isActive) return;
    // The shared handler steps, with the spin's own sound.
    _logManager->Log({}, std::source_location::current());
    // The begin event and the click go out before any check, so they also count presses that turn
    // nothing; the later spin event counts turns that start.
    _analyticsManager->LogEvent(std::string("conv_lucky_wheel_spin_begin"));
    _audioManager->PlaySound(Audio::SpinButton);
    ClickEvent event;
    event.Button = std::string("spin");
    _analyticsManager->LogEvent(std::move(event));

    if (_storeManager->GetBalance(StoreItemId::LuckyWheelTicket) <= 0) return;
    // A ticket is spent only on a turn that really starts.
    if (!IsReady()) return;
    _storeManager->AddBalance(StoreItemId::LuckyWheelTicket, -1);
    _analyticsManager->LogEvent(std::string("conv_lucky_wheel_spin"));
    // IsReady has ruled out each of Spin's own early exits, so the ticket just taken is not lost
    // to one of them.
    Spin();
}

void LuckyWheelDialog::OnClaimButtonPressed() {
    if (!BeginHandler("claim", "conv_lucky_wheel_claim")) return;
    auto self = HandleAs<LuckyWheelDialog>();
    // The dialog is looked up when the task starts; if it has gone, a finished task takes the
    // claim's place.
    Ovra::Utils::NoAwait([self] {
        LuckyWheelDialog* d = self.Get();
        return d ? d->ClaimSingle() : Engine::CompletedTask();
    });
}

void LuckyWheelDialog::OnWatchAdsX2RewardButtonPressed() {
    if (!BeginHandler("watch_ads_x2_reward", "conv_lucky_wheel_ads_x2_reward_begin")) return;
    auto self = HandleAs<LuckyWheelDialog>();
    Ovra::Utils::NoAwait([self] {
        LuckyWheelDialog* d = self.Get();
        return d ? d->ClaimDoubled() : Engine::CompletedTask();
    });
}

void LuckyWheelDialog::OnWatchAdsGetTicketButtonPressed() {
    if (!BeginHandler("watch_ads_get_ticket", "conv_lucky_wheel_ads_get_ticket_begin")) return;
    auto self = HandleAs<LuckyWheelDialog>();
    Ovra::Utils::NoAwait([self] {
        LuckyWheelDialog* d = self.Get();
        return d ? d->WatchAdsForTicket() : Engine::CompletedTask();
    });
}

void LuckyWheelDialog::OnLuckyWheelShopPressed() {
    if (!BeginHandler("shop", "conv_lucky_wheel_shop")) return;
    ShowTicketShop(true);
}

void LuckyWheelDialog::OnCloseButtonPressed() {
    if (!BeginHandler("close", "conv_lucky_wheel_close")) return;
    Hide(Result::Cancel);
}

void LuckyWheelDialog::Hide(Result result) {
    auto self = HandleAs<LuckyWheelDialog>();
    bool closing = BeginHide([self, result] {
        if (LuckyWheelDialog* d = self.Get(); d && d->DidHideCallback) {
            auto callback = d->DidHideCallback;
            callback(result);
        }
    });
    // Settled only by the call that really began the close, and right away, without waiting for
    // the dialog's destruction.
    if (closing) SettleUnpaid();
}

}  // namespace Tolvar
