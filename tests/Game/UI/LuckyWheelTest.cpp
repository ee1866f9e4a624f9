/*
 * Drives the prize wheel through its buttons, ads and store, and compares what the dialog shows
 * with the player's balances. The fixture registers a wheel manager on a hand-moved clock, then
 * opens the dialog and fixes the draw so that a test can name its segment. A spin has a fixed
 * order: the press takes a ticket, the wheel turns, the prize waits for a single or doubled claim,
 * and it is paid after the result has played, or when the dialog goes early. Interface time comes
 * from RunFor and RunUntil, while the free-ticket window follows the manual clock alone.
 */
#include <SDL_keycode.h>

#include <cmath>
#include <functional>
#include <optional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Game/Services/LuckyWheelManager.h"
#include "Game/Services/ShopBoosterManager.h"
#include "Game/Services/StoreIds.h"
#include "Game/Services/StoreManager.h"
#include "Game/Services/UnixClock.h"
#include "Game/UI/GemShopLayer.h"
#include "Game/UI/LuckyWheelDialog.h"
#include "Game/UI/NotEnoughCoinDialog.h"
#include "Game/UI/ShopDialog.h"
#include "tests/Game/UI/ShopTestScreen.h"
#include "tests/Game/UI/UiFixture.h"

namespace TolvarTest {
namespace {

using Tolvar::BoosterType;
using Tolvar::LuckyWheelDialog;
using Tolvar::StoreItemId;
using Reward = LuckyWheelDialog::RewardType;

// The wait used after a dialog opens or closes, so that checks and presses do not fall into its
// animation.
constexpr double OpenSeconds = 0.3;
constexpr const char* Dialog = "LuckyWheelDialog";
constexpr const char* SpinButton = "LuckyWheelDialog/Panel/SpinLayer/FreeSpin";
constexpr const char* WatchAdsButton = "LuckyWheelDialog/Panel/SpinLayer/WatchAds";
constexpr const char* ClaimLayer = "LuckyWheelDialog/Panel/SpinLayer/Claim";
constexpr const char* ClaimButton = "LuckyWheelDialog/Panel/SpinLayer/Claim/ClaimButton";
constexpr const char* DoubleButton = "LuckyWheelDialog/Panel/SpinLayer/Claim/DoubleButton";
constexpr const char* ResultLayer = "LuckyWheelDialog/Panel/Result";
constexpr const char* TicketCount = "LuckyWheelDialog/Panel/SpinLayer/Tickets/Count";
constexpr const char* Countdown = "LuckyWheelDialog/Panel/SpinLayer/Countdown";
constexpr const char* Pointer = "LuckyWheelDialog/Panel/SpinLayer/WheelArea/Pointer";
constexpr const char* Highlight = "LuckyWheelDialog/Panel/SpinLayer/WheelArea/Highlight";
constexpr const char* SpinSound = "34.spin button";
constexpr const char* WheelSound = "33.prize-wheel";

// The index is the same as in the dialog's configs, so item i shows the prize of segment i.
std::string ItemPath(int i) { return "LuckyWheelDialog/Panel/SpinLayer/WheelArea/Disc/Item" + std::to_string(i); }

// What the player owns that a prize can change.
struct Holdings {
    // Tickets are not among the values. A spin always costs one, and leaving them out lets a
    // comparison before and after a claim show the prize alone.
    std::map<std::string, int> values;
    bool operator==(const Holdings&) const = default;
};

// gtest finds this overload by the type's namespace and uses it when a comparison fails, so the
// message lists names and amounts.
void PrintTo(const Holdings& h, std::ostream* os) {
    for (const auto& [name, value] : h.values) *os << name << "=" << value << " ";
}

class LuckyWheelTest : public UiFixture {
protected:
    LuckyWheelTest() {
        screen = &MakeScreen(*host);
        store = Service<Tolvar::IStoreManager>();
        boosters = Service<Tolvar::IShopBoosterManager>();
        // The free-ticket window on a clock the test moves.
        wheelClock = std::make_shared<Tolvar::ManualUnixClock>(1700000000);
        // Shares the platform's saved data and store with the rest of the game; only the clock is
        // the test's own.
        wheel = std::make_shared<Tolvar::DefaultLuckyWheelManager>(platform->Services().dataManager, store, wheelClock);
        // Loading is a task that finishes over several frames, so the interface has to run until
        // it is done before the manager is used.
        Engine::Task<bool> ready = wheel->Initialize();
        EXPECT_TRUE(ui->RunUntil([&] { return ready.IsDone(); }));
        // Takes the place of the manager registered so far. It has to happen before a dialog is
        // opened, so that the dialog works with the one whose clock the test moves.
        Ovra::ServiceLocator::Provide<Tolvar::ILuckyWheelManager>(wheel);
    }

    LuckyWheelDialog* Open() {
        dialog = LuckyWheelDialog::Show(*screen);
        EXPECT_NE(dialog, nullptr);
        // EXPECT_NE reports a failure but carries on, so this return keeps the next line from
        // using a null pointer.
        if (!dialog) return nullptr;
        // Every dialog opened in a test reports into the same list, so results adds up over
        // several openings.
        dialog->DidHideCallback = [this](LuckyWheelDialog::Result r) { results.push_back(r); };
        ui->RunFor(OpenSeconds);
        return dialog;
    }

    // The test networks load their first ads a moment after the start.
    void WaitForAds() { ui->RunFor(3.0);
    }

    int Tickets() { return store->GetBalance(StoreItemId::LuckyWheelTicket); }
    void SetTickets(int n) {
        // Adds the difference, which may be negative: going from 3 tickets to 1 adds -2. The half
        // second that follows lets the dialog react to the new balance.
        store->AddBalance(StoreItemId::LuckyWheelTicket, n - Tickets());
        ui->RunFor(0.5);
    }

    Holdings Owned() {
        Holdings h;
        h.values["gem"] = store->GetBalance(StoreItemId::Gem);
        h.values["gold"] = store->GetBalance(StoreItemId::Gold);
        h.values["BurningArrows"] = boosters->CountBooster(BoosterType::BurningArrows);
        h.values["FranticThunder"] = boosters->CountBooster(BoosterType::FranticThunder);
        h.values["StatueTurret"] = boosters->CountBooster(BoosterType::StatueTurret);
        h.values["Nightwing"] = boosters->CountBooster(BoosterType::Nightwing);
        return h;
    }

    // `before` with the prize of a segment paid `multiplier` times.
    static Holdings Paid(Holdings before, const LuckyWheelDialog::Config& config, int multiplier) {
        // A reward type that is not in this table makes at() throw, so a new kind of prize fails
        // the test loudly and is not counted as nothing.
        static const std::map<Reward, std::string> keys = {
            {Reward::Gem, "gem"},           {Reward::Gold, "gold"},           {Reward::BurnArrow, "BurningArrows"},
            {Reward::Thunder, "FranticThunder"}, {Reward::Statue, "StatueTurret"}, {Reward::Nightwing, "Nightwing"}};
        before.values[keys.at(config.type)] += config.amount * multiplier;
        return before;
    }

    // A draw that picks the segment by the template's weights.
    float DrawFor(int segment) const {
        // Aims at the middle of the segment's share, where rounding cannot tip the draw into a
        // neighbour. With weights 1, 2, 1 and segment 1, the weight before it is 1 and the total
        // 4, so the middle is 2 and the draw 0.5.
        double total = 0, before = 0;
        for (int i = 0; i < static_cast<int>(dialog->configs.size()); ++i) {
            if (i < segment) before += dialog->configs[i].weight;
            total += dialog->configs[i].weight;
        }
        double middle = before + dialog->configs[segment].weight / 2.0;
        return static_cast<float>(middle / total);
    }

    void SpinTo(int segment) {
        // The draw is worked out when the dialog asks for it, so it uses the weights the dialog
        // holds at that moment.
        dialog->randomDraw = [this, segment] { return DrawFor(segment); };
        Engine::UiCheck pressed = ui->Press(SpinButton);
        ASSERT_TRUE(pressed) << pressed.problem;
        ui->RunFor(LuckyWheelDialog::TurnSeconds + 0.1);
        // A failed ASSERT in a helper leaves only the helper, and the calling test goes on with
        // its next line.
        ASSERT_FALSE(dialog->IsSpinning());
    }

    // Closes whatever full-screen ad comes up; answers whether one came.
    bool CloseAdIfAny() {
        auto networks = Networks();
        // Waits up to eight seconds for an ad. None appearing is an answer here and not a failure.
        if (!ui->RunUntil([&] { return networks->Screen().fullScreen.has_value(); }, 8.0)) return false;
        // An ad may refuse to close at first, so closing is tried again until it succeeds or ten
        // seconds have passed.
        EXPECT_TRUE(ui->RunUntil([&] { return networks->CloseFullScreen(); }, 10.0));
        ui->Frames(3);
        return true;
    }

    void ClaimSingleAndWait() {
        Engine::UiCheck pressed = ui->Press(ClaimButton);
        ASSERT_TRUE(pressed) << pressed.problem;
        // The interstitial may be on screen, or answer at once (not loaded, capped).
        auto networks = Networks();
        // Waits for whichever comes first, the result or an ad, since waiting for only one of them
        // would hang when the other path is taken.
        ASSERT_TRUE(ui->RunUntil([&] { return ui->IsShown(ResultLayer) || networks->Screen().fullScreen.has_value(); }, 8.0));
        if (networks->Screen().fullScreen) {
            ASSERT_TRUE(ui->RunUntil([&] { return networks->CloseFullScreen(); }, 10.0));
        }
        ASSERT_TRUE(ui->RunUntil([&] { return ui->IsShown(ResultLayer); }, 5.0));
        // The result appears before the payment is made, so a balance read as soon as it shows
        // would still be the old one. Callers can compare holdings once this has passed.
        ASSERT_TRUE(ui->RunUntil([&] { return !dialog->HasUnpaidPrize(); }, 5.0));
        ui->Frames(2);
    }

    // The face nearest the pointer.
    int SegmentUnderPointer() {
        Engine::Vec2 pointer = ui->CenterOf(Pointer);
        int best = -1;
        // Starts above any distance on the screen, so the first face is always taken. On equal
        // distances the lower index stays.
        float bestDistance = 1e9f;
        for (int i = 0; i < LuckyWheelDialog::Segments; ++i) {
            Engine::Vec2 c = ui->CenterOf(ItemPath(i));
            float d = std::hypot(c.x - pointer.x, c.y - pointer.y);
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return best;
    }

    // The angle is not reduced to one turn: a stopped wheel reads 1800 or more, which lets the
    // tests check the full turns as well as the segment.
    float WheelAngle() { return ui->Find("LuckyWheelDialog/Panel/SpinLayer/WheelArea/Disc")->LocalRotation(); }

    std::shared_ptr<Tolvar::IStoreManager> store;
    std::shared_ptr<Tolvar::IShopBoosterManager> boosters;
    std::shared_ptr<Tolvar::ManualUnixClock> wheelClock;
    std::shared_ptr<Tolvar::DefaultLuckyWheelManager> wheel;
    // The screen the dialogs are shown on. The test that destroys it has to put a new one here
    // before it opens the next dialog.
    Engine::Object* screen = nullptr;
    // The dialog of the latest Open. It must not be used once that dialog has closed, until the
    // next Open sets it again.
    LuckyWheelDialog* dialog = nullptr;
    std::vector<LuckyWheelDialog::Result> results;
};

TEST_F(LuckyWheelTest, ANewPlayersFirstOpeningGrantsTheFreeTicketAndOffersASpin) {
    // Counts are compared with the value from before the opening, so only what this opening adds
    // is checked.
    int conversions = Events("conv_lucky_wheel");
    Open();
    EXPECT_EQ(Tickets(), 1);
    EXPECT_EQ(ui->Text(TicketCount), "1");
    EXPECT_EQ(ui->Text(Countdown), "");
    EXPECT_TRUE(ui->IsShown(SpinButton));
    EXPECT_FALSE(ui->IsShown(WatchAdsButton));
    EXPECT_FALSE(ui->IsShown(ClaimLayer));
    EXPECT_FALSE(ui->IsShown(ResultLayer));
    EXPECT_FALSE(ui->IsShown(Highlight));
    EXPECT_EQ(Events("conv_lucky_wheel"), conversions + 1);
    // The segments show the template's prizes.
    ASSERT_EQ(dialog->configs.size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ui->Text(ItemPath(i)), std::to_string(dialog->configs[i].amount)) << i;
    Shot("lucky_wheel_ready");
}

TEST_F(LuckyWheelTest, EverySegmentDrawnStopsUnderThePointerAndPaysThatPrize) {
    Open();
    for (int segment = 0; segment < LuckyWheelDialog::Segments; ++segment) {
        SCOPED_TRACE("segment " + std::to_string(segment));
        // Exactly one ticket per round, set while the dialog stays open, so all eight spins run in
        // the same dialog.
        SetTickets(1);
        Holdings before = Owned();
        SpinTo(segment);
        EXPECT_EQ(dialog->LastResult(), segment);
        // Five full turns make 1800 degrees, and each of the eight segments adds 45, so segment 3
        // stops at 1935. The same formula holds in every round, which shows that a turn does not
        // add to the angle of the one before.
        EXPECT_NEAR(WheelAngle(), 1800.0f + 45.0f * segment, 0.01f);
        // What the player sees under the pointer is the prize that is paid.
        EXPECT_EQ(SegmentUnderPointer(), segment);
        EXPECT_TRUE(ui->IsShown(Highlight));
        EXPECT_TRUE(ui->IsShown(ClaimLayer));
        EXPECT_FALSE(ui->IsShown(SpinButton));
        if (segment == 3) Shot("lucky_wheel_stopped");
        // The spin has already cost its ticket at this point, but the prize must still be
        // outstanding.
        EXPECT_EQ(Owned(), before) << "nothing is paid before the claim";
        ClaimSingleAndWait();
        EXPECT_EQ(Owned(), Paid(before, dialog->configs[segment], 1));
        EXPECT_FALSE(ui->IsShown(ResultLayer));
    }
}

TEST_F(LuckyWheelTest, TheWeightsDecideTheTurnAndADrawOfZeroTakesTheFirstReachedTotal) {
    struct Case {
        std::vector<int> weights;
        float draw;
        int segment;
    };
    // The draw times the total weight is the target, and the first segment whose running total
    // reaches it wins. A draw of 0.5 with a single weight of 5 gives 2.5; the running totals are
    // 0, 0, 0, 5, so segment 3 is taken.
    const Case cases[] = {
        {{1, 0, 0, 0, 0, 0, 0, 0}, 0.7f, 0},
        {{1, 0, 0, 0, 0, 0, 0, 0}, 1.0f, 0},
        {{0, 0, 0, 5, 0, 0, 0, 0}, 0.5f, 3},
        {{0, 0, 0, 5, 0, 0, 0, 0}, 1.0f, 3},
        // The first running total, 0, already reaches 0 times the total.
        {{0, 0, 0, 5, 0, 0, 0, 0}, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("draw " + std::to_string(c.draw) + " for segment " + std::to_string(c.segment));
        Open();
        SetTickets(1);
        for (int i = 0; i < 8; ++i) dialog->configs[i].weight = c.weights[i];
        // The segments are built again because the weights were changed after the dialog had
        // opened.
        dialog->BuildSegments();
        float draw = c.draw;
        dialog->randomDraw = [draw] { return draw; };
        ASSERT_TRUE(ui->Press(SpinButton));
        ui->RunFor(LuckyWheelDialog::TurnSeconds + 0.1);
        EXPECT_EQ(dialog->LastResult(), c.segment);
        EXPECT_NEAR(WheelAngle(), 1800.0f + 45.0f * c.segment, 0.01f);
        // Leaves the prize unclaimed and closes the dialog, so the next round starts with a new
        // one and unchanged template weights.
        ui->PressKey(SDLK_ESCAPE);
        ui->RunFor(OpenSeconds);
        ASSERT_FALSE(ui->Has(Dialog));
    }
}

TEST_F(LuckyWheelTest, ADoubledClaimShowsAndPaysTwiceTheAmount) {
    Open();
    // The rest of the test reads the gold balance, so it only makes sense while segment 1 of the
    // template pays gold.
    ASSERT_EQ(dialog->configs[1].type, Reward::Gold);
    int amount = dialog->configs[1].amount;
    int gold = store->GetBalance(StoreItemId::Gold);
    SpinTo(1);
    int doubled = Events("conv_lucky_wheel_ads_x2_reward");
    ASSERT_TRUE(ui->Press(DoubleButton));
    ASSERT_TRUE(WatchAd());
    ASSERT_TRUE(ui->RunUntil([&] { return ui->IsShown(ResultLayer); }, 2.0));
    EXPECT_EQ(ui->Text("LuckyWheelDialog/Panel/Result/Amount"), std::to_string(amount * 2));
    EXPECT_EQ(Events("conv_lucky_wheel_ads_x2_reward"), doubled + 1);
    Shot("lucky_wheel_result");
    EXPECT_EQ(store->GetBalance(StoreItemId::Gold), gold) << "paid when the celebration ends";
    // Runs just past the celebration, the moment at which the doubled amount is paid in one go.
    ui->RunFor(LuckyWheelDialog::ResultSeconds + 0.2);
    EXPECT_EQ(store->GetBalance(StoreItemId::Gold), gold + amount * 2);
    EXPECT_FALSE(ui->IsShown(ResultLayer));
}

TEST_F(LuckyWheelTest, TwoSpinsInOneOpeningPayEachPrizeOnce) {
    Open();
    Holdings start = Owned();
    SetTickets(2);
    SpinTo(1);
    ClaimSingleAndWait();
    SpinTo(3);
    ClaimSingleAndWait();
    // Three idle seconds in which a payment left over from either spin would still arrive and
    // spoil the sum below.
    ui->RunFor(3.0);
    EXPECT_EQ(Owned(), Paid(Paid(start, dialog->configs[1], 1), dialog->configs[3], 1));
    EXPECT_EQ(Tickets(), 0);
}

TEST_F(LuckyWheelTest, AFailedRewardedAdShowsItsMessageAndLeavesTheSingleClaim) {
    Open();
    SpinTo(1);
    Holdings before = Owned();
    auto networks = Networks();
    Native::Ads::AdSimSettings settings = networks->Settings();
    // The ad is still shown but ends without a reward, which is how a player who breaks it off
    // looks to the dialog.
    settings.defaults.rewardEarned = false;
    networks->SetSettings(settings);
    Engine::UiCheck pressed = ui->Press(DoubleButton);
    ASSERT_TRUE(pressed) << pressed.problem;
    CloseAdIfAny();
    ASSERT_TRUE(ui->RunUntil([&] { return ui->IsShown("InfoDialog"); }, 15.0));
    ui->RunFor(OpenSeconds);
    EXPECT_EQ(ui->Text("InfoDialog/Panel/Message"), "Canceled");
    EXPECT_FALSE(ui->IsShown(ResultLayer));
    EXPECT_EQ(Events("conv_lucky_wheel_ads_x2_reward"), 0);
    Shot("lucky_wheel_ad_failed");
    ASSERT_TRUE(ui->Press("InfoDialog/Panel/Buttons/Ok"));
    ui->RunFor(OpenSeconds);
    EXPECT_TRUE(ui->IsShown(ClaimLayer));
    EXPECT_FALSE(Networks()->Screen().fullScreen.has_value());
    EXPECT_EQ(Owned(), before);
    // After the failed ad the prize is still owed, and the ordinary claim pays it once and not
    // doubled.
    ClaimSingleAndWait();
    EXPECT_EQ(Owned(), Paid(before, dialog->configs[1], 1));
}

// A ticket buys one prize: no press spends one while a turn runs or a prize waits for its claim,
// even when the free-ticket window ends during the turn.
TEST_F(LuckyWheelTest, ATicketIsSpentOnlyWhenATurnReallyStarts) {
    // Starts the free-ticket window before the dialog opens, so the window can be made to end in
    // the middle of the turn.
    wheel->EarnReward();
    Open();
    SetTickets(3);
    int turns = Sounds(WheelSound);
    dialog->randomDraw = [this] { return DrawFor(2); };
    ASSERT_TRUE(ui->Press(SpinButton));
    // The ticket is gone right after the press and not when the wheel stops.
    EXPECT_EQ(Tickets(), 2);
    ui->RunFor(1.0);
    // The window ends mid-turn: its free ticket arrives, but no spin button comes back.
    wheelClock->Advance(Tolvar::Constant::LUCKY_WHEEL_DUR_FREE_TICKET);
    ui->RunFor(1.2);
    EXPECT_EQ(Tickets(), 3);
    EXPECT_FALSE(ui->IsShown(SpinButton));
    EXPECT_EQ(ui->Text(Countdown), "");
    // The button is hidden, so its handler is called directly; a press that slips through during
    // the turn must change nothing.
    dialog->OnSpinButtonPressed();
    EXPECT_EQ(Tickets(), 3);
    ui->RunFor(LuckyWheelDialog::TurnSeconds);
    ASSERT_FALSE(dialog->IsSpinning());
    EXPECT_NEAR(WheelAngle(), 1800.0f + 90.0f, 0.01f);
    // Stopped, with the prize waiting.
    dialog->OnSpinButtonPressed();
    // Spin is tried as well as the button handler, because both ways in must refuse while a prize
    // is waiting. The single wheel sound checked below confirms that no second turn began.
    dialog->Spin();
    EXPECT_EQ(Tickets(), 3);
    EXPECT_FALSE(dialog->IsSpinning());
    EXPECT_EQ(Sounds(WheelSound), turns + 1);
    Holdings before = Owned();
    ClaimSingleAndWait();
    EXPECT_EQ(Owned(), Paid(before, dialog->configs[2], 1));
    // Ready again: the next press spends the next ticket.
    EXPECT_TRUE(ui->IsShown(SpinButton));
    ASSERT_TRUE(ui->Press(SpinButton));
    EXPECT_EQ(Tickets(), 2);
}

TEST_F(LuckyWheelTest, APrizeStillOwedWhenTheDialogGoesIsPaidOnce) {
    enum class When { DuringTheTurn, BeforeTheClaim, DuringTheDoubledResult, WithItsScene };
    struct Case {
        const char* name;
        When when;
        int multiplier;
    };
    // The multiplier is what the player had secured when the dialog went: 2 only if the ad for
    // doubling had been watched to its end, otherwise 1.
    const Case cases[] = {
        {"closed during the turn", When::DuringTheTurn, 1},
        {"closed before the claim", When::BeforeTheClaim, 1},
        {"closed while the doubled result plays", When::DuringTheDoubledResult, 2},
        {"gone with its scene before the claim", When::WithItsScene, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        SetTickets(1);
        Holdings before = Owned();
        dialog->randomDraw = [this] { return DrawFor(1); };
        // Copied out of the dialog, because the payment is checked after the dialog is gone.
        LuckyWheelDialog::Config prize = dialog->configs[1];
        ASSERT_TRUE(ui->Press(SpinButton));
        if (c.when == When::DuringTheTurn) {
            ui->RunFor(2.0);
            ASSERT_TRUE(dialog->IsSpinning());
        } else {
            ui->RunFor(LuckyWheelDialog::TurnSeconds + 0.1);
        }
        if (c.when == When::DuringTheDoubledResult) {
            ASSERT_TRUE(ui->Press(DoubleButton));
            ASSERT_TRUE(WatchAd());
            ASSERT_TRUE(ui->RunUntil([&] { return ui->IsShown(ResultLayer); }, 2.0));
        }
        if (c.when == When::WithItsScene) {
            screen->Destroy();
            ui->Frames(2);
            // The old screen took the dialog with it, and later openings need a screen to be shown
            // on.
            screen = &MakeScreen(*host);
        } else {
            ui->PressKey(SDLK_ESCAPE);
        }
        // Waits as long as a whole turn and celebration would have taken. A timer that outlived
        // the dialog would pay a second time within that span.
        ui->RunFor(LuckyWheelDialog::TurnSeconds + LuckyWheelDialog::ResultSeconds);
        EXPECT_FALSE(ui->Has(Dialog));
        EXPECT_EQ(Owned(), Paid(before, prize, c.multiplier));
        // The spin was counted: the free-ticket window runs from it.
        EXPECT_EQ(wheel->GetData()._lastTimePoint, wheelClock->Now());
    }
    // Four dialogs were opened but only three report: the one destroyed with its scene never went
    // through hiding and so makes no call.
    EXPECT_EQ(results.size(), 3u);
}

TEST_F(LuckyWheelTest, AfterASpinTheCountdownRunsEightHoursFromTheResult) {
    Open();
    SpinTo(0);
    ClaimSingleAndWait();
    // Gives the label time to be refreshed. The manual clock stands still meanwhile, which is why
    // the text still shows the full eight hours.
    ui->RunFor(1.1);
    EXPECT_EQ(ui->Text(Countdown), "FREE SPIN IN 08:00:00");
    wheelClock->Advance(1);
    // Moving the clock does not redraw the label by itself; another second of interface time is
    // needed for the new value to appear.
    ui->RunFor(1.0);
    EXPECT_EQ(ui->Text(Countdown), "FREE SPIN IN 07:59:59");
    // No ticket and no spin left in the window: a ticket for an advertisement.
    EXPECT_FALSE(ui->IsShown(SpinButton));
    EXPECT_TRUE(ui->IsShown(WatchAdsButton));
    Shot("lucky_wheel_watch_ads");
}

TEST_F(LuckyWheelTest, AWatchedAdGivesATicketAndSwapsInTheSpinButton) {
    // With the window already running, the opening grants no free ticket, and with none left the
    // dialog offers the ad.
    wheel->EarnReward();
    Open();
    SetTickets(0);
    WaitForAds();
    ASSERT_TRUE(ui->IsShown(WatchAdsButton));
    ASSERT_FALSE(ui->IsShown(SpinButton));
    ASSERT_TRUE(ui->Press(WatchAdsButton));
    EXPECT_EQ(Events("track_click", "watch_ads_get_ticket"), 1);
    ASSERT_TRUE(WatchAd());
    ui->RunFor(0.5);
    EXPECT_EQ(Tickets(), 1);
    EXPECT_EQ(ui->Text(TicketCount), "1");
    EXPECT_TRUE(ui->IsShown(SpinButton));
    EXPECT_FALSE(ui->IsShown(WatchAdsButton));
    EXPECT_EQ(Events("conv_lucky_wheel_ads_get_ticket"), 1);
}

TEST_F(LuckyWheelTest, WithoutATicketTheSpinPressIsCountedAndTurnsNothing) {
    Open();
    SetTickets(0);
    // The opening granted the free ticket that is taken away here. The spin button stays in this
    // state, which makes a press without a ticket possible at all.
    ASSERT_TRUE(ui->IsShown(SpinButton));
    int sounds = Sounds(SpinSound);
    ASSERT_TRUE(ui->Press(SpinButton));
    EXPECT_EQ(Events("conv_lucky_wheel_spin_begin"), 1);
    EXPECT_EQ(Events("track_click", "spin"), 1);
    EXPECT_EQ(Sounds(SpinSound), sounds + 1);
    // Two events must be kept apart: the one for the press is logged even without a ticket, the
    // one for a spin only when the wheel turns.
    EXPECT_EQ(Events("conv_lucky_wheel_spin"), 0);
    ui->RunFor(1.0);
    EXPECT_FALSE(dialog->IsSpinning());
    EXPECT_EQ(WheelAngle(), 0.0f);
    EXPECT_EQ(Tickets(), 0);
}

TEST_F(LuckyWheelTest, TheTicketShopSellsPacksForGemsAndSwapsPagesBothWays) {
    Open();
    ASSERT_TRUE(ui->Press("LuckyWheelDialog/Panel/SpinLayer/Tickets/Shop"));
    ui->Frames(2);
    EXPECT_TRUE(ui->IsShown("LuckyWheelDialog/Panel/TicketShop"));
    EXPECT_FALSE(ui->IsShown("LuckyWheelDialog/Panel/SpinLayer"));
    const char* counts[] = {"5", "10", "25"};
    const char* prices[] = {"100", "200", "250"};
    for (int i = 0; i < 3; ++i) {
        std::string pack = "LuckyWheelDialog/Panel/TicketShop/Packs/Pack" + std::to_string(i);
        EXPECT_EQ(ui->Text(pack + "/Amount"), counts[i]);
        EXPECT_EQ(ui->Text(pack + "/Buy/Price"), prices[i]);
    }
    Shot("lucky_wheel_ticket_shop");
    // Sets the gems to exactly the price of the last pack, so the purchase must succeed with
    // nothing to spare and leave zero.
    store->AddBalance(StoreItemId::Gem, 250 - store->GetBalance(StoreItemId::Gem));
    int tickets = Tickets();
    ASSERT_TRUE(ui->Press("LuckyWheelDialog/Panel/TicketShop/Packs/Pack2/Buy"));
    EXPECT_EQ(Tickets(), tickets + 25);
    EXPECT_EQ(store->GetBalance(StoreItemId::Gem), 0);
    EXPECT_EQ(Events("conv_lucky_wheel_bought_ticket_gem"), 1);
    EXPECT_FALSE(ui->Has("BlockDialog"));
    // The balance is right at once, but the label counts up to it over this time.
    ui->RunFor(LuckyWheelDialog::TicketCountSeconds + 0.1);
    EXPECT_EQ(ui->Text(TicketCount), std::to_string(tickets + 25));
    // Escape on the ticket page goes back to the wheel, not out of the dialog.
    ui->PressKey(SDLK_ESCAPE);
    ui->Frames(2);
    EXPECT_TRUE(ui->IsShown("LuckyWheelDialog/Panel/SpinLayer"));
    EXPECT_FALSE(ui->IsShown("LuckyWheelDialog/Panel/TicketShop"));
    EXPECT_TRUE(ui->Has(Dialog));
    ASSERT_TRUE(ui->Press("LuckyWheelDialog/Panel/SpinLayer/Tickets/Shop"));
    ASSERT_TRUE(ui->Press("LuckyWheelDialog/Panel/TicketShop/Back"));
    EXPECT_TRUE(ui->IsShown("LuckyWheelDialog/Panel/SpinLayer"));
}

// Tickets that arrive while the wheel offers only an advertisement make a spin available at once.
TEST_F(LuckyWheelTest, TicketsBoughtWhileTheWheelOffersAnAdBringBackTheSpinButton) {
    wheel->EarnReward();
    Open();
    SetTickets(0);
    ASSERT_TRUE(ui->IsShown(WatchAdsButton));
    // Just enough for the smallest pack, which costs 100 gems and gives 5 tickets.
    store->AddBalance(StoreItemId::Gem, 100 - store->GetBalance(StoreItemId::Gem));
    ASSERT_TRUE(ui->Press("LuckyWheelDialog/Panel/SpinLayer/Tickets/Shop"));
    ASSERT_TRUE(ui->Press("LuckyWheelDialog/Panel/TicketShop/Packs/Pack0/Buy"));
    ASSERT_TRUE(ui->Press("LuckyWheelDialog/Panel/TicketShop/Back"));
    EXPECT_EQ(Tickets(), 5);
    EXPECT_TRUE(ui->IsShown(SpinButton));
    EXPECT_FALSE(ui->IsShown(WatchAdsButton));
    ASSERT_TRUE(ui->Press(SpinButton));
    EXPECT_EQ(Tickets(), 4);
    EXPECT_TRUE(dialog->IsSpinning());
}

TEST_F(LuckyWheelTest, ShortOfGemsTheTicketShopLeadsToTheShopsGemTab) {
    Open();
    // One gem short of the cheapest pack, the closest amount that still has to be refused. Neither
    // tickets nor gems may change.
    store->AddBalance(StoreItemId::Gem, 99 - store->GetBalance(StoreItemId::Gem));
    int tickets = Tickets();
    ASSERT_TRUE(ui->Press("LuckyWheelDialog/Panel/SpinLayer/Tickets/Shop"));
    ASSERT_TRUE(ui->Press("LuckyWheelDialog/Panel/TicketShop/Packs/Pack0/Buy"));
    ui->RunFor(OpenSeconds);
    auto* notEnough = ui->Find("NotEnoughCoinDialog")->GetComponent<Tolvar::NotEnoughCoinDialog>();
    ASSERT_NE(notEnough, nullptr);
    EXPECT_EQ(notEnough->Type(), Tolvar::NotEnoughCoinDialog::DialogType::NotEnoughGem);
    EXPECT_EQ(Tickets(), tickets);
    EXPECT_EQ(store->GetBalance(StoreItemId::Gem), 99);
    ASSERT_TRUE(ui->Press("NotEnoughCoinDialog/Panel/Buttons/Shop"));
    // Waits twice as long because one dialog closes and another opens.
    ui->RunFor(OpenSeconds * 2);
    ASSERT_TRUE(ui->Has("ShopDialog"));
    EXPECT_TRUE(ui->IsShown("ShopDialog/Panel/Content/GemLayer"));
    EXPECT_FALSE(ui->IsShown("ShopDialog/Panel/Content/GoldLayer"));
    EXPECT_TRUE(ui->Has(Dialog)) << "the shop opens over the wheel";
}

// A wheel template whose segments cannot be read opens, says what is wrong, and lands no ticket
// on a segment without a prize.
TEST_F(LuckyWheelTest, ABrokenWheelTemplateOpensAndSpendsNoTicketOnNothing) {
    std::optional<std::string> text = host->GetResources().LoadText("Prefabs/UI/LuckyWheelDialog");
    ASSERT_TRUE(text.has_value());
    // The real template is the starting point, so each case differs from a working wheel only in
    // its segments.
    nlohmann::json wheelTemplate = nlohmann::json::parse(*text);
    nlohmann::json* fields = nullptr;
    for (auto& c : wheelTemplate["components"])
        if (c["kind"] == "LuckyWheelDialog") fields = &c["fields"];
    ASSERT_NE(fields, nullptr);
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> breakIt;
        bool spins;
        int segment;
    };
    const Case cases[] = {
        // Only segment 5 keeps a prize: the broken ones get no chance.
        {"segments with unknown prizes and missing faces",
         [](nlohmann::json& configs) {
             for (int i = 0; i < 8; ++i)
                 if (i != 5) configs[i]["type"] = "Dragon";
             configs[6]["item"] = {{"ref", "Panel/Nowhere"}};
             configs[7] = "not a segment";
         },
         true, 5},
        {"no segments at all", [](nlohmann::json& configs) { configs = nlohmann::json::array(); }, false, 0},
        {"segments that are not a list", [](nlohmann::json& configs) { configs = 12; }, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case breaks its own copy, so the damage of one does not carry over into the next.
        nlohmann::json broken = wheelTemplate;
        for (auto& comp : broken["components"])
            if (comp["kind"] == "LuckyWheelDialog") c.breakIt(comp["fields"]["configs"]);
        // Registers the broken text under the dialog's usual name, so the next Open builds the
        // dialog from it.
        ASSERT_TRUE(host->GetWorld().Templates().Add("Prefabs/UI/LuckyWheelDialog", broken.dump()));
        Open();
        ASSERT_NE(dialog, nullptr);
        SetTickets(2);
        // In the first case segment 5 alone has a chance, so a draw of 0.3 has to skip the five
        // segments before it. In the other two there is nothing to draw from.
        dialog->randomDraw = [] { return 0.3f; };
        dialog->OnSpinButtonPressed();
        EXPECT_EQ(dialog->IsSpinning(), c.spins);
        // Of two tickets one is spent if the wheel turns, and both remain if it cannot.
        EXPECT_EQ(Tickets(), c.spins ? 1 : 2);
        if (c.spins) {
            ui->RunFor(LuckyWheelDialog::TurnSeconds + 0.1);
            EXPECT_EQ(dialog->LastResult(), c.segment);
        }
        ui->PressKey(SDLK_ESCAPE);
        ui->RunFor(OpenSeconds);
        EXPECT_FALSE(ui->Has(Dialog));
    }
}

TEST_F(LuckyWheelTest, CloseReportsCancelOnceWithItsEvent) {
    Open();
    ASSERT_TRUE(ui->Press("LuckyWheelDialog/Panel/Close"));
    // A second close before any frame has run, while the dialog is still on its way out. Result
    // and events must nevertheless be counted once.
    dialog->OnCloseButtonPressed();
    ui->RunFor(OpenSeconds);
    EXPECT_FALSE(ui->Has(Dialog));
    EXPECT_EQ(results, std::vector<LuckyWheelDialog::Result>{LuckyWheelDialog::Result::Cancel});
    EXPECT_EQ(Events("conv_lucky_wheel_close"), 1);
    EXPECT_EQ(Events("track_click", "close"), 1);
}

}  // namespace
}  // namespace TolvarTest
