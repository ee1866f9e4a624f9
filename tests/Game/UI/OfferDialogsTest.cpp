/*
 * Drives the limited offer, new-player gift and not-enough-currency dialogs through simulated
 * presses and keys, and checks what they leave behind in balances, boosters, analytics events,
 * sounds and on-screen text. A test opens a dialog on a shared backdrop, hooks its hide callback,
 * presses a control, waits for the blocking overlay to go while an ad or purchase answers, and
 * then compares the counters with values taken beforehand. Store, ad and network behaviour is set
 * through the fixture's platform before the press it should affect. The limited offer group also
 * swaps in its own offer manager, whose clock moves only when a test sets it.
 */
#include <SDL_keycode.h>

#include <algorithm>
#include <vector>

#include "Engine/UI/Button.h"
#include "Game/Data/Constant.h"
#include "Game/Services/IapManager.h"
#include "Game/Services/LimitedOfferManager.h"
#include "Game/Services/ShopBoosterManager.h"
#include "Game/Services/StoreManager.h"
#include "Game/Services/UnixClock.h"
#include "Game/UI/EffectCollect.h"
#include "Game/UI/LimitedOfferDialog.h"
#include "Game/UI/NewUserGiftDialog.h"
#include "Game/UI/NotEnoughCoinDialog.h"
#include "Native/Store/TestStore.h"
#include "Runtime/Core/DataManager.h"
#include "tests/Game/UI/UiFixture.h"

namespace TolvarTest {
namespace {

using Tolvar::BoosterType;
using Tolvar::Constant;
using Tolvar::LimitedOfferDialog;
using Tolvar::NewUserGiftDialog;
using Tolvar::NotEnoughCoinDialog;

constexpr const char* ClaimReward = "18.claim-reward";
constexpr const char* NotEnoughSound = "20.not-enough-gold";

class OfferDialogsTest : public UiFixture {
protected:
    // The backdrop needs the host from UiFixture, which is already built because base constructors
    // run first.
    OfferDialogsTest() { screen = MakeBackdrop(*host); }

    // The dialogs' canvas.
    Engine::Object& Canvas() { return *screen.Get(); }
    Engine::ObjectHandle screen;

    // Shows the dialog, then lets 0.3 s of interface time pass so that tests start pressing after
    // the opening. The null check is an EXPECT, so it records a failure but still returns the
    // pointer.
    template <typename D>
    D* Open() {
        D* dialog = D::Show(Canvas());
        EXPECT_NE(dialog, nullptr);
        ui->RunFor(0.3);
        return dialog;
    }

    // Reports the path and the reason when a press is refused, and returns the outcome so that
    // callers can stop with ASSERT_TRUE. Tests that expect or tolerate a refusal call ui->Press
    // directly, since this helper would fail them.
    bool Press(const std::string& path) {
        Engine::UiCheck check = ui->Press(path);
        EXPECT_TRUE(check) << path << ": " << check.problem;
        return static_cast<bool>(check);
    }

    std::shared_ptr<Tolvar::IStoreManager> Store() { return Service<Tolvar::IStoreManager>(); }
    std::shared_ptr<Tolvar::IShopBoosterManager> Boosters() { return Service<Tolvar::IShopBoosterManager>(); }
    // Balances are read from the store on each call, so a value saved before an action stays a
    // valid baseline for the difference afterwards.
    int Gold() { return Store()->GetBalance("gold"); }
    int Gems() { return Store()->GetBalance("gem"); }

    // Waits for the blocker to go once the pending ad or purchase has answered.
    bool Settled(double maxSeconds = 5.0) {
        // The result is false when the blocker is still up after maxSeconds, which lets the caller
        // stop before it reads balances that are not final.
        return ui->RunUntil([&] { return !ui->Has("BlockDialog"); }, maxSeconds);
    }
};

// --- limited offer -----------------------------------------------------------------------------

// The offer's window runs on a clock the test moves.
class LimitedOfferDialogTest : public OfferDialogsTest {
protected:
    // Members are initialised in declaration order: the clock goes into the manager and the
    // manager into the swap, so reordering the fields below would break this list. The dialog is
    // opened later, in the test bodies, when the swapped manager is already in place.
    LimitedOfferDialogTest()
        : clock(std::make_shared<Tolvar::ManualUnixClock>(1700000000)),
          offer(std::make_shared<Tolvar::DefaultLimitedOfferManager>(Service<Ovra::IDataManager>(), clock)),
          swap(offer) {
        // Initialisation finishes asynchronously, so frames are run for up to 2 s until it is
        // done; otherwise a test could open the dialog on an offer that has no state yet.
        auto started = offer->Initialize();
        EXPECT_TRUE(ui->RunUntil([&] { return started.IsDone(); }, 2.0));
    }

    std::string Countdown() { return ui->Text("LimitedOfferDialog/Panel/Timer/Time"); }
    bool CanBuy() { return ui->IsInteractable("LimitedOfferDialog/Panel/Buy"); }

    std::shared_ptr<Tolvar::ManualUnixClock> clock;
    std::shared_ptr<Tolvar::DefaultLimitedOfferManager> offer;
    // Declared last and therefore destroyed first, while the manager and its clock are still
    // alive.
    SwappedService<Tolvar::ILimitedOfferManager> swap;
};

TEST_F(LimitedOfferDialogTest, OpensWithTheStorePriceAndTheWholeWindowInHours) {
    Open<LimitedOfferDialog>();
    EXPECT_EQ(Events("conv_limited_offer"), 1);
    EXPECT_EQ(ScreenViews(*platform, "limited_offer_dialog"), 1);
    // The expected caption comes from the purchase service instead of a literal, and the check
    // that it is not empty keeps two empty strings from passing as a match.
    std::string price = Service<Tolvar::IIapManager>()->GetItemPrice("limited_offer");
    EXPECT_FALSE(price.empty());
    EXPECT_EQ(ui->Text("LimitedOfferDialog/Panel/Buy/Caption"), price);
    EXPECT_EQ(Countdown(), "48:00:00");
    EXPECT_TRUE(CanBuy());
    Shot("limited_offer_dialog");
}

TEST_F(LimitedOfferDialogTest, TheCountdownFollowsTheClockOncePerSecond) {
    Open<LimitedOfferDialog>();
    struct Case {
        int elapsed;  // since the window opened
        const char* text;
    };
    // The window lasts 48 hours, 172800 s. After 1 s there are 172799 s left, or 47:59:59; after
    // 86401 s there are 86399 left, or 23:59:59. With 59 s left the hours part is dropped and the
    // text is 00:59.
    const Case cases[] = {{1, "47:59:59"}, {86400, "24:00:00"}, {86401, "23:59:59"}, {172800 - 59, "00:59"}};
    for (const Case& c : cases) {
        // The clock is set to an absolute time counted from the start, so the cases do not add up.
        clock->Set(1700000000 + c.elapsed);
        // Refreshed on the next whole second of the dialog's life, not before.
        std::string before = Countdown();
        // Slightly more than one second, so that a whole-second boundary is crossed wherever in
        // the second the dialog currently stands.
        ui->RunFor(1.02);
        EXPECT_EQ(Countdown(), c.text) << c.elapsed;
        // The text read straight after the clock moved must still be the old one, which shows that
        // the change came with the refresh.
        EXPECT_NE(before, Countdown()) << c.elapsed;
    }
    // A run-out window opens the next one, whole again.
    clock->Set(1700000000 + 172800);
    ui->RunFor(1.02);
    // At exactly 172800 s nothing is left of the first window, yet the full 48 hours are expected:
    // the boundary second already belongs to the next window.
    EXPECT_EQ(Countdown(), "48:00:00");
    EXPECT_TRUE(CanBuy());
}

TEST_F(LimitedOfferDialogTest, BuyingGrantsTheBundleAndEndsTheOffer) {
    LimitedOfferDialog* dialog = Open<LimitedOfferDialog>();
    std::vector<LimitedOfferDialog::Result> results;
    dialog->DidHideCallback = [&](LimitedOfferDialog::Result r) { results.push_back(r); };
    // Gold and sounds are compared as differences, whereas the booster checks below use absolute
    // counts and so rely on the player starting with none.
    int gold = Gold();
    int rewards = Sounds(ClaimReward);
    ASSERT_TRUE(Press("LimitedOfferDialog/Panel/Buy"));
    EXPECT_EQ(Events("conv_limited_offer_buy_begin"), 1);
    EXPECT_EQ(Events("track_click", "buy"), 1);
    // The blocker is checked before waiting, so that Settled cannot succeed merely because no
    // purchase was ever started.
    EXPECT_TRUE(ui->IsShown("BlockDialog"));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Events("conv_limited_offer_buy"), 1);
    EXPECT_EQ(Sounds(ClaimReward) - rewards, 1);
    EXPECT_EQ(Gold() - gold, Constant::LIMITED_OFFER_COIN);
    for (const auto& [type, count] : Constant::LIMITED_OFFER_BOOSTERS)
        EXPECT_EQ(Boosters()->CountBooster(type), count) << static_cast<int>(type);
    // A booster outside the bundle must stay at zero, which catches a grant that hands out more
    // than the listed types.
    EXPECT_EQ(Boosters()->CountBooster(BoosterType::HealAll50), 0);
    EXPECT_FALSE(offer->IsAvailable());
    EXPECT_EQ(Store()->GetBalance("limited_offer"), 1);
    // The countdown text is refreshed once per second, so the bought state needs this time to
    // reach the label.
    ui->RunFor(1.0);
    EXPECT_EQ(Countdown(), "00:00:00");
    EXPECT_FALSE(CanBuy());
    // The direct call is deliberate, because here a refused press is the expected outcome.
    EXPECT_FALSE(ui->Press("LimitedOfferDialog/Panel/Buy"));
    Shot("limited_offer_dialog_bought");
    // It stays open until the player leaves.
    EXPECT_TRUE(results.empty());
    ASSERT_TRUE(Press("LimitedOfferDialog/Panel/Close"));
    ui->RunFor(0.5);
    // Comparing the whole list checks the result and also that the callback ran exactly once.
    EXPECT_EQ(results, std::vector<LimitedOfferDialog::Result>{LimitedOfferDialog::Result::Return});
    EXPECT_EQ(Events("conv_limited_offer_close"), 1);
    EXPECT_EQ(Events("track_click", "return"), 1);
}

TEST_F(LimitedOfferDialogTest, AFailedPurchaseShowsTheStoresReasonAndGrantsNothing) {
    // Has to be set before Buy is pressed, since it decides how the test store answers that
    // purchase.
    platform->Store()->Settings().purchaseFailure = Native::Store::PurchaseFailureReason::UserCancelled;
    Open<LimitedOfferDialog>();
    int gold = Gold();
    ASSERT_TRUE(Press("LimitedOfferDialog/Panel/Buy"));
    ASSERT_TRUE(Settled());
    ASSERT_TRUE(ui->Has("InfoDialog"));
    // The message is the name of the failure reason chosen above.
    EXPECT_EQ(ui->Text("InfoDialog/Panel/Message"), "UserCancelled");
    EXPECT_EQ(Gold(), gold);
    EXPECT_EQ(Boosters()->CountBooster(BoosterType::MineHarder), 0);
    EXPECT_EQ(Events("conv_limited_offer_buy"), 0);
    EXPECT_TRUE(offer->IsAvailable());
    ui->RunFor(0.3);
    ASSERT_TRUE(Press("InfoDialog/Panel/Buttons/Ok"));
    ui->RunFor(0.3);
    EXPECT_TRUE(CanBuy());
    // CanBuy looks only at the button's interactable state; this also asks whether a press would
    // be accepted now that the info dialog has been dismissed.
    EXPECT_TRUE(ui->CanPress(*ui->Find("LimitedOfferDialog/Panel/Buy")));
}

TEST_F(LimitedOfferDialogTest, ReturnAndEscapeCloseItOnce) {
    for (bool escape : {false, true}) {
        LimitedOfferDialog* dialog = Open<LimitedOfferDialog>();
        int calls = 0;
        dialog->DidHideCallback = [&](LimitedOfferDialog::Result r) {
            EXPECT_EQ(r, LimitedOfferDialog::Result::Return);
            ++calls;
        };
        // The second input arrives when the dialog is already on its way out. Its outcome is
        // ignored; what matters is that it causes neither another callback nor another close
        // event, so four inputs over both passes give two events.
        for (int i = 0; i < 2; ++i) {
            if (escape) ui->PressKey(SDLK_ESCAPE);
            else ui->Press("LimitedOfferDialog/Panel/Close");
        }
        ui->RunFor(0.5);
        EXPECT_EQ(calls, 1) << escape;
        EXPECT_FALSE(ui->Has("LimitedOfferDialog"));
    }
    EXPECT_EQ(Events("conv_limited_offer_close"), 2);
}

// --- new-player gift ---------------------------------------------------------------------------

class NewUserGiftDialogTest : public OfferDialogsTest {};

TEST_F(NewUserGiftDialogTest, OpensAnnouncedAndItsWatchButtonPulses) {
    Open<NewUserGiftDialog>();
    EXPECT_EQ(Events("conv_newbie_gift"), 1);
    EXPECT_EQ(ScreenViews(*platform, "newbie_gift_dialog"), 1);
    Shot("newbie_gift_dialog");
    // The pulse is measured on the Free layer, the parent of the WatchAds button, and not on the
    // button itself.
    Engine::Object* layer = ui->Find("NewUserGiftDialog/Panel/Free");
    ASSERT_NE(layer, nullptr);
    // Over two cycles it shrinks to 0.9 and comes back, again and again.
    for (int cycle = 0; cycle < 2; ++cycle) {
        // The extremes start at opposite ends and are reset for each run of 60 frames, so each run
        // must show both the shrink to 0.9 and the return to 1.0 on its own.
        float least = 1.0f, most = 0.0f;
        for (int frame = 0; frame < 60; ++frame) {
            ui->Frames(1);
            least = std::min(least, layer->LocalScale().x);
            most = std::max(most, layer->LocalScale().x);
        }
        EXPECT_NEAR(least, 0.9f, 0.01f) << cycle;
        EXPECT_NEAR(most, 1.0f, 0.01f) << cycle;
    }
}

TEST_F(NewUserGiftDialogTest, AWatchedAdGrantsTheGiftAndClosesWithSuccess) {
    NewUserGiftDialog* dialog = Open<NewUserGiftDialog>();
    std::vector<NewUserGiftDialog::Result> results;
    dialog->DidHideCallback = [&](NewUserGiftDialog::Result r) { results.push_back(r); };
    // A rewarded ad has to be ready before the button is pressed, or the press would take the
    // failure path.
    ASSERT_TRUE(LetRewardedAdLoad(*ui, *platform));
    int gold = Gold(), gems = Gems();
    ASSERT_TRUE(Press("NewUserGiftDialog/Panel/Free/WatchAds"));
    EXPECT_EQ(Events("conv_newbie_gift_ads_begin"), 1);
    EXPECT_EQ(Events("track_click", "newbie_gift_ads"), 1);
    ASSERT_TRUE(WatchAd());
    ASSERT_TRUE(Settled());
    // Gives the dialog time to hide, because the result is reported through the hide callback.
    ui->RunFor(0.5);
    EXPECT_EQ(results, std::vector<NewUserGiftDialog::Result>{NewUserGiftDialog::Result::WatchAdsSuccess});
    EXPECT_EQ(Gems() - gems, Constant::REWARD_GEM_NEWBIE);
    EXPECT_EQ(Gold() - gold, Constant::REWARD_COIN_NEWBIE);
    EXPECT_EQ(Boosters()->CountBooster(BoosterType::MineHarder), Constant::REWARD_MINE_HARDER_NEWBIE);
    EXPECT_EQ(Events("conv_newbie_gift_ads"), 1);
    // Only a lower bound, so the test does not fix how many times the reward sound plays for a
    // gift of several items.
    EXPECT_GE(Sounds(ClaimReward), 1);
    EXPECT_FALSE(ui->Has("NewUserGiftDialog"));
}

TEST_F(NewUserGiftDialogTest, AFailedAdLeavesItOpenWithTheMessage) {
    NewUserGiftDialog* dialog = Open<NewUserGiftDialog>();
    bool closed = false;
    dialog->DidHideCallback = [&](NewUserGiftDialog::Result) { closed = true; };
    // Going offline before the press is what makes the ad fail; no ad has been loaded in this
    // test.
    platform->SetOnline(false);
    int gold = Gold(), gems = Gems();
    ASSERT_TRUE(Press("NewUserGiftDialog/Panel/Free/WatchAds"));
    // The failing request gets 15 s instead of the default 5 to give its answer.
    ASSERT_TRUE(Settled(15.0));
    ASSERT_TRUE(ui->Has("InfoDialog"));
    EXPECT_FALSE(ui->Text("InfoDialog/Panel/Message").empty());
    EXPECT_EQ(Gold(), gold);
    EXPECT_EQ(Gems(), gems);
    EXPECT_EQ(Boosters()->CountBooster(BoosterType::MineHarder), 0);
    EXPECT_EQ(Events("conv_newbie_gift_ads"), 0);
    // The same half second in which the closing tests see their callback, so a late close would be
    // noticed here.
    ui->RunFor(0.5);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(dialog->IsActive());
}

TEST_F(NewUserGiftDialogTest, ReturnAndEscapeCloseItOnceWithReturn) {
    for (bool escape : {false, true}) {
        NewUserGiftDialog* dialog = Open<NewUserGiftDialog>();
        std::vector<NewUserGiftDialog::Result> results;
        dialog->DidHideCallback = [&](NewUserGiftDialog::Result r) { results.push_back(r); };
        for (int i = 0; i < 2; ++i) {
            if (escape) ui->PressKey(SDLK_ESCAPE);
            else ui->Press("NewUserGiftDialog/Panel/Close");
        }
        ui->RunFor(0.5);
        EXPECT_EQ(results, std::vector<NewUserGiftDialog::Result>{NewUserGiftDialog::Result::Return}) << escape;
    }
    EXPECT_EQ(Events("conv_newbie_gift_close"), 2);
    EXPECT_EQ(Events("track_click", "return"), 2);
}

// --- not enough --------------------------------------------------------------------------------

class NotEnoughCoinDialogTest : public OfferDialogsTest {
protected:
    bool ShowsCoin() { return ui->IsShown("NotEnoughCoinDialog/Panel/Content/Coin"); }
    bool ShowsGem() { return ui->IsShown("NotEnoughCoinDialog/Panel/Content/Gem"); }
};

TEST_F(NotEnoughCoinDialogTest, OpensWithItsSoundOnTheGoldContent) {
    // Read before opening, because the sound plays as part of the opening.
    int before = Sounds(NotEnoughSound);
    NotEnoughCoinDialog* dialog = Open<NotEnoughCoinDialog>();
    EXPECT_EQ(Sounds(NotEnoughSound) - before, 1);
    EXPECT_EQ(dialog->Type(), NotEnoughCoinDialog::DialogType::NotEnoughCoin);
    EXPECT_TRUE(ShowsCoin());
    EXPECT_FALSE(ShowsGem());
    EXPECT_EQ(ScreenViews(*platform, "not_enough_coin_dialog"), 1);
    Shot("not_enough_coin_dialog");
    ui->RunFor(5.0);
}

TEST_F(NotEnoughCoinDialogTest, ItsTypeShowsOnlyItsOwnContent) {
    using T = NotEnoughCoinDialog::DialogType;
    NotEnoughCoinDialog* dialog = Open<NotEnoughCoinDialog>();
    // The sequence sets the same type twice in a row and then switches both ways, covering the
    // repeated call as well as each change.
    for (T type : {T::NotEnoughGem, T::NotEnoughGem, T::NotEnoughCoin, T::NotEnoughGem}) {
        dialog->SetType(type);
        EXPECT_EQ(ShowsGem(), type == T::NotEnoughGem);
        EXPECT_EQ(ShowsCoin(), type == T::NotEnoughCoin);
    }
    // Also when something else changed the layers behind its back.
    ui->Find("NotEnoughCoinDialog/Panel/Content/Coin")->SetActive(true);
    // The type is already NotEnoughGem, so this passes only if SetType applies the layers again
    // even when the value has not changed.
    dialog->SetType(T::NotEnoughGem);
    EXPECT_FALSE(ShowsCoin());
}

TEST_F(NotEnoughCoinDialogTest, EachAdWatchedPaysAgainWithAFlyingAmount) {
    using T = NotEnoughCoinDialog::DialogType;
    struct Case {
        T type;
        const char* item;
        int amount;
        const char* text;
    };
    // The amounts come from the constants but the texts are literals, so a changed reward needs
    // its text changed here too.
    const Case cases[] = {{T::NotEnoughGem, "gem", Constant::REWARD_GEM_WATCH_ADS, "+40"},
                          {T::NotEnoughCoin, "gold", Constant::REWARD_COIN_WATCH_ADS, "+1000"}};
    for (const Case& c : cases) {
        NotEnoughCoinDialog* dialog = Open<NotEnoughCoinDialog>();
        dialog->SetType(c.type);
        bool closed = false;
        dialog->DidHideCallback = [&](NotEnoughCoinDialog::Result) { closed = true; };
        const char* other = c.type == T::NotEnoughGem ? "gold" : "gem";
        int start = Store()->GetBalance(c.item);
        int otherStart = Store()->GetBalance(other);
        int rewards = Sounds(ClaimReward);
        for (int watched = 1; watched <= 2; ++watched) {
            ASSERT_TRUE(LetRewardedAdLoad(*ui, *platform)) << c.item;
            ASSERT_TRUE(Press("NotEnoughCoinDialog/Panel/Buttons/Ads")) << c.item;
            ASSERT_TRUE(WatchAd()) << c.item;
            ASSERT_TRUE(Settled()) << c.item;
            // Measured from the balance before the first ad, so after the second one the gain must
            // be twice the amount.
            EXPECT_EQ(Store()->GetBalance(c.item) - start, watched * c.amount) << c.item;
            // Looked up as soon as the blocker is gone, since the flying amount lives only briefly
            // under the dialog.
            auto* effect = dialog->GetObject().GetComponentInChildren<Tolvar::EffectCollect>();
            ASSERT_NE(effect, nullptr) << c.item;
            EXPECT_EQ(effect->txt.Get()->Text(), c.text);
            if (watched == 1 && c.type == T::NotEnoughGem) {
                ui->RunFor(0.3);
                Shot("not_enough_gem_dialog_reward");
            }
            // The flight ends off the dialog.
            ui->RunFor(1.6);
            EXPECT_EQ(dialog->GetObject().GetComponentInChildren<Tolvar::EffectCollect>(), nullptr);
        }
        EXPECT_EQ(Sounds(ClaimReward) - rewards, 2);
        EXPECT_FALSE(closed);
        EXPECT_TRUE(dialog->IsActive());
        // Only its own currency.
        EXPECT_EQ(Store()->GetBalance(other), otherStart) << c.item;
        // A reward does not close this dialog, so the test removes it itself and runs a frame
        // before the next case opens a new one under the same name.
        dialog->GetObject().Destroy();
        ui->Frames(1);
    }
    // Two currencies with two ads each.
    EXPECT_EQ(Events("track_click", "not_enough_coin_ads"), 4);
}

TEST_F(NotEnoughCoinDialogTest, AFailedAdShowsTheMessageAndPaysNothing) {
    NotEnoughCoinDialog* dialog = Open<NotEnoughCoinDialog>();
    platform->SetOnline(false);
    int gold = Gold();
    ASSERT_TRUE(Press("NotEnoughCoinDialog/Panel/Buttons/Ads"));
    ASSERT_TRUE(Settled(15.0));
    ASSERT_TRUE(ui->Has("InfoDialog"));
    EXPECT_FALSE(ui->Text("InfoDialog/Panel/Message").empty());
    EXPECT_EQ(Gold(), gold);
    // No flying amount may appear when nothing was paid.
    EXPECT_EQ(dialog->GetObject().GetComponentInChildren<Tolvar::EffectCollect>(), nullptr);
    EXPECT_TRUE(dialog->IsActive());
}

TEST_F(NotEnoughCoinDialogTest, CloseShopAndEscapeEachCloseOnceWithTheirResult) {
    using R = NotEnoughCoinDialog::Result;
    struct Case {
        const char* button;  // none: Escape
        R result;
        const char* click;
    };
    // Escape shares both the result and the click label of the Close button, so the totals below
    // are two for close and one for shop.
    const Case cases[] = {{"Close", R::Close, "close"}, {"Buttons/Shop", R::Shop, "shop"}, {nullptr, R::Close, "close"}};
    for (const Case& c : cases) {
        NotEnoughCoinDialog* dialog = Open<NotEnoughCoinDialog>();
        std::vector<R> results;
        dialog->DidHideCallback = [&](R r) { results.push_back(r); };
        int gold = Gold();
        for (int i = 0; i < 2; ++i) {
            if (c.button) ui->Press(std::string("NotEnoughCoinDialog/Panel/") + c.button);
            else ui->PressKey(SDLK_ESCAPE);
        }
        ui->RunFor(0.5);
        EXPECT_EQ(results, std::vector<R>{c.result}) << (c.button ? c.button : "Escape");
        EXPECT_EQ(Gold(), gold);
        EXPECT_FALSE(ui->Has("NotEnoughCoinDialog"));
    }
    EXPECT_EQ(Events("track_click", "close"), 2);
    EXPECT_EQ(Events("track_click", "shop"), 1);
}

}  // namespace
}  // namespace TolvarTest
