/*
 * Shows the victory, defeat, bonus and countdown dialogs on a bare canvas and checks what each way
 * out of them pays, reports, plays and records. A test usually shows a dialog, hooks its hide
 * callback, runs the UI until the opening is over, presses a button by its path and runs on until
 * the dialog has closed. That order matters, because presses made during the opening are ignored.
 * Gold, gems, sounds and click events pile up in the fixture's services while a test loops over
 * its cases, so a looping test mostly takes a count just before the action and compares the
 * difference.
 */
#include <SDL_keycode.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Game/Services/StoreIds.h"
#include "Game/Services/StoreManager.h"
#include "Game/UI/BonusDialog.h"
#include "Game/UI/InfoDialog.h"
#include "Game/UI/LevelCompleteDialog.h"
#include "Game/UI/LevelFailedDialog.h"
#include "Game/UI/ShopDialog.h"
#include "Game/UI/TimeOutDialog.h"
#include "tests/Game/UI/UiFixture.h"

namespace TolvarTest {
namespace {

using Tolvar::BonusDialog;
using Tolvar::LevelCompleteDialog;
using Tolvar::LevelFailedDialog;
using Tolvar::StoreItemId;
using Tolvar::TimeOutDialog;

constexpr double OpenSeconds = 0.3;   // the scale-in, and a frame or two
constexpr double CloseSeconds = 0.3;  // the scale-out
constexpr const char* ClickSound = "32.sfx-click";
constexpr const char* ClaimSound = "18.claim-reward";

// The battle screen opens these dialogs; here they stand over a canvas of their own.
class ResultDialogsTest : public UiFixture {
protected:
    // The canvas comes first, then the store is looked up once and kept, since the gold and gem
    // helpers below all read through it.
    ResultDialogsTest() {
        MakeCanvas();
        store = Service<Tolvar::IStoreManager>();
    }

    // The networks load their first advertisements a moment after the start, by messages from
    // the native side's thread.
    void LetAdsLoad() {
        // Waits up to 15 seconds for one rewarded advertisement to be loaded. A fatal assertion
        // here returns from this helper only, and the calling test goes on.
        auto networks = Networks();
        ASSERT_TRUE(ui->RunUntil(
            [&] { return networks->IsLoaded(Native::Ads::Network::AdMob, Native::Ads::Format::Rewarded, "tolvar-test-rewarded-1"); },
            15.0));
    }

    // A bare canvas over a picture: the dialogs stand on their own, whatever the scenes do.
    void MakeCanvas() {
        Engine::Object& canvas = host->GetWorld().CreateObject("Screen");
        canvas.AddComponent<Engine::UiCanvas>();
        Engine::Object& background = host->GetWorld().CreateObject("Background", &canvas);
        background.AddComponent<Engine::RectTransform>().Stretch();
        auto& picture = background.AddComponent<Engine::Image>();
        picture.sprite = "Sprites/UI/Backgrounds/menu";
        // The picture is only there to be seen, so it is kept out of the hit testing that presses
        // go through.
        picture.raycastTarget = false;
        // A handle is kept rather than a reference, and Canvas() resolves it anew on each call.
        screen = canvas.Handle();
        ui->Frames(1);
    }
    // Dereferences without a check, so the canvas must still be alive whenever a test asks for it.
    Engine::Object& Canvas() { return *screen.Get(); }

    int Gold() { return store->GetBalance(StoreItemId::Gold); }
    int Gems() { return store->GetBalance(StoreItemId::Gem); }
    // AddBalance takes a change and not a total, so the wanted total is turned into a difference:
    // with 99 in hand, SetGold(250) adds 151. A target below the balance gives a negative amount.
    void SetGold(int gold) { store->AddBalance(StoreItemId::Gold, gold - Gold()); }

    Engine::ObjectHandle screen;
    std::shared_ptr<Tolvar::IStoreManager> store;
};

// --- victory ---------------------------------------------------------------------------------

TEST_F(ResultDialogsTest, VictoryShowsAndPaysTheLevelsRewardByTheWayItIsLeft) {
    enum class Way { Return, Ads, Home, Escape };
    // The shown amounts are label texts and the paid ones are changes in the store. They are held
    // apart because the two differ when the advertisement is watched and when the player goes
    // home.
    struct Case {
        bool boss;
        Way way;
        const char* shownGold;
        const char* shownGems;
        int paidGold;
        int paidGems;
        LevelCompleteDialog::Result result;
        const char* click;
    };
    // A campaign level is worth 200 gold and 10 gems, a boss level twice that. Watching the
    // advertisement doubles the payment but not the labels, so a boss level shows 400 and 20 and
    // pays 800 and 40. Home pays nothing.
    const Case cases[] = {
        {false, Way::Return, "200", "10", 200, 10, LevelCompleteDialog::Result::Return, "return"},
        {true, Way::Return, "400", "20", 400, 20, LevelCompleteDialog::Result::Return, "return"},
        {false, Way::Ads, "200", "10", 400, 20, LevelCompleteDialog::Result::WatchAdsSuccess, "level_complete_ads"},
        {true, Way::Ads, "400", "20", 800, 40, LevelCompleteDialog::Result::WatchAdsSuccess, "level_complete_ads"},
        {true, Way::Home, "400", "20", 0, 0, LevelCompleteDialog::Result::Home, "home"},
        // Escape collects: a stray back key must not throw the reward away.
        {false, Way::Escape, "200", "10", 200, 10, LevelCompleteDialog::Result::Return, "return"},
    };
    // All cases run against the same store and the same records, so each one has to leave the
    // canvas without a dialog for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.click) + (c.boss ? " boss" : " campaign"));
        if (c.way == Way::Ads) LetAdsLoad();
        int soundsBefore = Sounds("21.win-pop-up");
        LevelCompleteDialog* dialog = LevelCompleteDialog::Show(Canvas());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(Sounds("21.win-pop-up") - soundsBefore, 1);
        // The level kind is set after Show, and the labels are read below without running a frame,
        // so the setter itself has to bring the amounts up to date.
        dialog->SetIsBossLevel(c.boss);
        std::vector<LevelCompleteDialog::Result> results;
        // Every call is kept, so a callback that came twice would show as a second element in the
        // comparison below.
        dialog->DidHideCallback = [&](LevelCompleteDialog::Result r) { results.push_back(r); };
        EXPECT_EQ(ui->Text("LevelCompleteDialog/Panel/Rewards/Gold/Amount"), c.shownGold);
        EXPECT_EQ(ui->Text("LevelCompleteDialog/Panel/Rewards/Gem/Amount"), c.shownGems);
        ui->RunFor(OpenSeconds);
        if (c.boss && c.way == Way::Return) Shot("level_complete_dialog_boss");
        // Taken once the dialog is open and before the press, so the differences below belong to
        // this way of leaving alone.
        int gold = Gold(), gems = Gems(), clicks = Events("track_click", c.click);
        int claims = Sounds(ClaimSound);
        switch (c.way) {
            case Way::Return: ASSERT_TRUE(ui->Press("LevelCompleteDialog/Panel/Buttons/Return")); break;
            case Way::Home: ASSERT_TRUE(ui->Press("LevelCompleteDialog/Panel/Buttons/Home")); break;
            case Way::Escape: ui->PressKey(SDLK_ESCAPE); break;
            case Way::Ads:
                ASSERT_TRUE(ui->Press("LevelCompleteDialog/Panel/Buttons/Free/WatchAds"));
                // The blocker takes the screen while the advertisement runs.
                EXPECT_FALSE(ui->Press("LevelCompleteDialog/Panel/Buttons/Return"));
                ASSERT_TRUE(WatchAd());
                break;
        }
        // The advertisement's end comes back from the native side's thread.
        ASSERT_TRUE(ui->RunUntil([&] { return !results.empty(); }, 5.0));
        // The result can arrive before the dialog's object has left the tree, so one more frame
        // passes before its absence is checked.
        ui->Frames(1);
        // The claim sound goes with the doubled reward only. Collecting by Return or Escape pays
        // without it.
        EXPECT_EQ(Sounds(ClaimSound) - claims, c.way == Way::Ads ? 1 : 0);
        EXPECT_EQ(Gold() - gold, c.paidGold);
        EXPECT_EQ(Gems() - gems, c.paidGems);
        // Exactly one result is allowed, and it must be the one for this way out.
        EXPECT_EQ(results, std::vector<LevelCompleteDialog::Result>{c.result});
        EXPECT_EQ(Events("track_click", c.click) - clicks, 1);
        EXPECT_FALSE(ui->Has("LevelCompleteDialog"));
    }
}

// The guard is checked on both sides of the open state: before the scale-in is over and after a
// first press has started the scale-out.
TEST_F(ResultDialogsTest, VictoryButtonsDoNothingWhileTheDialogOpensOrCloses) {
    LevelCompleteDialog* dialog = LevelCompleteDialog::Show(Canvas());
    int calls = 0;
    dialog->DidHideCallback = [&](LevelCompleteDialog::Result) { ++calls; };
    int gold = Gold();
    // The handlers are called directly, so the check falls on their own guard and not on whether a
    // press could reach the buttons.
    dialog->OnReturnButtonPressed();
    dialog->OnHomeButtonPressed();
    dialog->OnWatchAdsButtonPressed();
    ui->Frames(1);
    EXPECT_EQ(Gold(), gold);
    // No button has counted yet in this test, so the click events can be compared as plain totals
    // here and at the end.
    EXPECT_EQ(Events("track_click", "return"), 0);
    ui->RunFor(OpenSeconds);
    ASSERT_TRUE(ui->Press("LevelCompleteDialog/Panel/Buttons/Return"));
    // Closing: a second press and another button are ignored.
    dialog->OnReturnButtonPressed();
    dialog->OnHomeButtonPressed();
    ui->RunFor(CloseSeconds);
    // One campaign reward. Had the second Return been taken as well, the difference would be 400.
    EXPECT_EQ(Gold() - gold, 200);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Events("track_click", "return"), 1);
    EXPECT_EQ(Events("track_click", "home"), 0);
}

// The shop stacks on top of the victory dialog instead of replacing it, so no result may be
// reported until the player really leaves by Home.
TEST_F(ResultDialogsTest, VictoryShopOpensTheGoldTabOverTheDialogWhichStaysOpen) {
    LevelCompleteDialog* dialog = LevelCompleteDialog::Show(Canvas());
    bool hidden = false;
    dialog->DidHideCallback = [&](LevelCompleteDialog::Result) { hidden = true; };
    ui->RunFor(OpenSeconds);
    int clicks = Sounds(ClickSound);
    ASSERT_TRUE(ui->Press("LevelCompleteDialog/Panel/Shop"));
    EXPECT_EQ(Sounds(ClickSound) - clicks, 1);
    // Only the sound: no click event.
    EXPECT_EQ(Events("track_click", "shop"), 0);
    auto* shop = host->GetWorld().FindComponent<Tolvar::ShopDialog>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->SelectedTab(), Tolvar::ShopDialog::TabType::Gold);
    // Lets the shop's own opening run out, then makes sure that the dialog underneath has neither
    // closed nor gone inactive.
    ui->RunFor(OpenSeconds);
    EXPECT_FALSE(hidden);
    EXPECT_TRUE(dialog->IsActive());
    // The upgrade handler is bound to nothing and only sounds.
    int gold = Gold();
    dialog->OnUpgradeButtonPressed();
    EXPECT_EQ(Gold(), gold);
    EXPECT_TRUE(dialog->IsActive());
    // Closing the shop uncovers the dialog, which still answers.
    shop->OnBtnMenuClicked();
    // The shop has to be off the screen before the next press, which must reach the Home button
    // beneath it.
    ui->RunFor(CloseSeconds);
    ASSERT_TRUE(ui->Press("LevelCompleteDialog/Panel/Buttons/Home"));
    ui->RunFor(CloseSeconds);
    EXPECT_TRUE(hidden);
}

// Samples the button's scale frame by frame and keeps the smallest value, since the frame on which
// the pulse reaches its lowest point is not known beforehand.
TEST_F(ResultDialogsTest, VictoryPulsesTheAdvertisementButton) {
    LevelCompleteDialog::Show(Canvas());
    Engine::Object* free = ui->Find("LevelCompleteDialog/Panel/Buttons/Free");
    ASSERT_NE(free, nullptr);
    float smallest = 1.0f;
    for (int i = 0; i < 60; ++i) {
        ui->Frames(1);
        smallest = std::min(smallest, free->LocalScale().x);
    }
    EXPECT_LT(smallest, 0.95f);
    // Together with the line above this brackets the lowest point: clearly under full size, yet
    // not under PulseScale. The 0.001 allows for float rounding.
    EXPECT_GE(smallest, LevelCompleteDialog::PulseScale - 0.001f);
    // Endless: still going after several rounds.
    ui->RunFor(3.0);
    float later = 1.0f;
    // Sampled afresh from 1.0, because the earlier minimum would hide a pulse that had stopped in
    // the meantime.
    for (int i = 0; i < 60; ++i) {
        ui->Frames(1);
        later = std::min(later, free->LocalScale().x);
    }
    EXPECT_LT(later, 0.95f);
}

// Runs the same failure through both dialogs: the message box appears, the balances stay as they
// were and the dialog beneath remains usable.
TEST_F(ResultDialogsTest, AFailedAdvertisementSaysWhyAndPaysNothing) {
    struct Case {
        bool victory;
    };
    for (Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.victory ? "victory" : "defeat");
        // With the connection off, no advertisement can be fetched. It is switched off anew for
        // each case, since the end of the loop switches it on again.
        Networks()->SetConnectivity(Native::Ads::Connectivity::Off);
        std::string root = c.victory ? "LevelCompleteDialog" : "LevelFailedDialog";
        // The two dialogs have different types and differently named callbacks. Only what they
        // share is needed later, so a base pointer and a common counter are enough.
        Tolvar::Dialog* dialog = nullptr;
        int calls = 0;
        if (c.victory) {
            auto* d = LevelCompleteDialog::Show(Canvas());
            d->DidHideCallback = [&](LevelCompleteDialog::Result) { ++calls; };
            dialog = d;
        } else {
            auto* d = LevelFailedDialog::Show(Canvas());
            d->OnDidHide = [&](LevelFailedDialog::Result) { ++calls; };
            dialog = d;
        }
        ui->RunFor(OpenSeconds);
        int gold = Gold(), gems = Gems();
        ASSERT_TRUE(ui->Press(root + (c.victory ? "/Panel/Buttons/Free/WatchAds" : "/Panel/Retry/WatchAds")));
        // The failure is not reported at once, so the box is awaited for up to 15 seconds.
        ASSERT_TRUE(ui->RunUntil([&] { return ui->IsShown("InfoDialog"); }, 15.0));
        EXPECT_FALSE(ui->Text("InfoDialog/Panel/Message").empty());
        EXPECT_EQ(Gold(), gold);
        EXPECT_EQ(Gems(), gems);
        // A failed advertisement is no result: the callback must stay silent until Home is pressed
        // further down.
        EXPECT_EQ(calls, 0);
        EXPECT_TRUE(dialog->IsActive());
        // The box closes over a dialog that still answers.
        ui->RunFor(OpenSeconds);
        if (c.victory) Shot("level_complete_ad_failed");
        ASSERT_TRUE(ui->Press("InfoDialog/Panel/Buttons/Ok"));
        ui->RunFor(CloseSeconds);
        // The connection is back before the dialog is left, so this case does not hand its outage
        // on to whatever follows.
        Networks()->SetConnectivity(Native::Ads::Connectivity::On);
        ASSERT_TRUE(ui->Press(root + "/Panel/Buttons/Home"));
        ui->RunFor(CloseSeconds);
        EXPECT_EQ(calls, 1);
    }
}

// The payment must not hang on the dialog object. The dialog is destroyed between the press and
// the end of the advertisement, and the reward still has to reach the store.
TEST_F(ResultDialogsTest, AnAdvertisementWatchedToTheEndPaysEvenIfTheDialogWentMeanwhile) {
    LetAdsLoad();
    LevelCompleteDialog* dialog = LevelCompleteDialog::Show(Canvas());
    // A boss level makes the expected sum distinct from the campaign one: 400 gold doubled is 800,
    // and 20 gems doubled are 40.
    dialog->SetIsBossLevel(true);
    int calls = 0;
    dialog->DidHideCallback = [&](LevelCompleteDialog::Result) { ++calls; };
    ui->RunFor(OpenSeconds);
    int gold = Gold(), gems = Gems();
    ASSERT_TRUE(ui->Press("LevelCompleteDialog/Panel/Buttons/Free/WatchAds"));
    // The scene ends under the advertisement.
    ui->Find("LevelCompleteDialog")->Destroy();
    ui->Frames(1);
    ASSERT_TRUE(WatchAd());
    // Waits on the balance itself, because a destroyed dialog gives no callback to wait for.
    ASSERT_TRUE(ui->RunUntil([&] { return Gold() != gold; }, 5.0));
    EXPECT_EQ(Gold() - gold, 800);
    EXPECT_EQ(Gems() - gems, 40);
    // The reward is paid, but no result is reported on behalf of a dialog that no longer exists.
    EXPECT_EQ(calls, 0);
    // The blocker was put up for the advertisement and has to go with it, even though the dialog
    // that asked for it is gone.
    EXPECT_FALSE(ui->Has("BlockDialog"));
}

// --- defeat ----------------------------------------------------------------------------------

TEST_F(ResultDialogsTest, DefeatRetryCostsThePlayCostOrSaysThereIsNotEnough) {
    // The retry costs 100 gold, tried at its edges: exactly 100 is enough and leaves 0, 99 is one
    // short and stays untouched, and 250 leaves 150.
    struct Case {
        int gold;
        bool retries;
        int goldAfter;
    };
    for (Case c : {Case{100, true, 0}, Case{99, false, 99}, Case{250, true, 150}}) {
        SCOPED_TRACE(c.gold);
        // Sets an exact total whatever the case before left over, which is why the balance is
        // compared as a total below.
        SetGold(c.gold);
        int sounds = Sounds("22.fail-pop-up");
        LevelFailedDialog* dialog = LevelFailedDialog::Show(Canvas());
        EXPECT_EQ(Sounds("22.fail-pop-up") - sounds, 1);
        std::vector<LevelFailedDialog::Result> results;
        dialog->OnDidHide = [&](LevelFailedDialog::Result r) { results.push_back(r); };
        ui->RunFor(OpenSeconds);
        if (c.gold == 100) Shot("level_failed_dialog");
        int clicks = Events("track_click", "next-level");
        ASSERT_TRUE(ui->Press("LevelFailedDialog/Panel/Retry/BuyNextLevel"));
        ui->RunFor(CloseSeconds);
        EXPECT_EQ(Gold(), c.goldAfter);
        // The press is counted whether or not the gold was enough.
        EXPECT_EQ(Events("track_click", "next-level") - clicks, 1);
        if (c.retries) {
            EXPECT_EQ(results, std::vector<LevelFailedDialog::Result>{LevelFailedDialog::Result::RetryLevel});
            EXPECT_FALSE(ui->Has("LevelFailedDialog"));
            // A paid retry has already closed the dialog. The rest of the loop is for the refused
            // case only.
            continue;
        }
        EXPECT_TRUE(results.empty());
        EXPECT_EQ(ui->Text("InfoDialog/Panel/Message"), "Not enough coin");
        Shot("level_failed_not_enough_coin");
        EXPECT_TRUE(dialog->IsActive());
        // The box has to be dismissed first, then the dialog under it is closed by another button
        // so that the next case starts on an empty canvas.
        ASSERT_TRUE(ui->Press("InfoDialog/Panel/Buttons/Ok"));
        ui->RunFor(CloseSeconds);
        ASSERT_TRUE(ui->Press("LevelFailedDialog/Panel/Buttons/EndLevel"));
        ui->RunFor(CloseSeconds);
    }
}

TEST_F(ResultDialogsTest, DefeatFreeRetryByAdvertisementChargesNothing) {
    LetAdsLoad();
    // More than the 100 a paid retry costs, so a wrongly charged retry would go through and show
    // as 400.
    SetGold(500);
    LevelFailedDialog* dialog = LevelFailedDialog::Show(Canvas());
    std::optional<LevelFailedDialog::Result> result;
    dialog->OnDidHide = [&](LevelFailedDialog::Result r) { result = r; };
    ui->RunFor(OpenSeconds);
    int claims = Sounds(ClaimSound);
    ASSERT_TRUE(ui->Press("LevelFailedDialog/Panel/Retry/WatchAds"));
    ASSERT_TRUE(WatchAd());
    ASSERT_TRUE(ui->RunUntil([&] { return result.has_value(); }, 5.0));
    EXPECT_EQ(result, LevelFailedDialog::Result::RetryLevel);
    EXPECT_EQ(Gold(), 500);
    // Unlike the victory advertisement, this one grants no reward, so the claim sound must not be
    // heard.
    EXPECT_EQ(Sounds(ClaimSound), claims);
    EXPECT_EQ(Events("track_click", "level_fail_ads"), 1);
}

TEST_F(ResultDialogsTest, DefeatHomeEndLevelAndEscapeCloseWithTheirResults) {
    struct Case {
        const char* button;  // none: Escape
        LevelFailedDialog::Result result;
        const char* click;
    };
    // Escape stands for Home here: the same Menu result and the same click event.
    const Case cases[] = {
        {"LevelFailedDialog/Panel/Buttons/Home", LevelFailedDialog::Result::Menu, "home"},
        {"LevelFailedDialog/Panel/Buttons/EndLevel", LevelFailedDialog::Result::EndLevel, "end-level"},
        {nullptr, LevelFailedDialog::Result::Menu, "home"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button ? c.button : "Escape");
        LevelFailedDialog* dialog = LevelFailedDialog::Show(Canvas());
        std::vector<LevelFailedDialog::Result> results;
        dialog->OnDidHide = [&](LevelFailedDialog::Result r) { results.push_back(r); };
        // Ignored while opening.
        if (c.button) ui->Press(c.button);
        else ui->PressKey(SDLK_ESCAPE);
        // The early press must be dropped and not kept for later, so there is still no result once
        // the opening is over.
        ui->RunFor(OpenSeconds);
        EXPECT_TRUE(results.empty());
        // Read after the opening, so that only the second press is measured.
        int gold = Gold(), clicks = Events("track_click", c.click);
        if (c.button) ASSERT_TRUE(ui->Press(c.button));
        else ui->PressKey(SDLK_ESCAPE);
        ui->RunFor(CloseSeconds);
        EXPECT_EQ(results, std::vector<LevelFailedDialog::Result>{c.result});
        EXPECT_EQ(Events("track_click", c.click) - clicks, 1);
        // None of these ways out touches the gold. Only the retry has a price.
        EXPECT_EQ(Gold(), gold);
    }
}

// --- bonus -----------------------------------------------------------------------------------

TEST_F(ResultDialogsTest, BonusGrantsItsGoldOnceAtTheEndOfEveryOpening) {
    struct Case {
        const char* button;  // none: Escape
        BonusDialog::Result result;
        const char* click;
    };
    const Case cases[] = {
        {"BonusDialog/Panel/Buttons/PlayAgain", BonusDialog::Result::PlayAgain, "play-again"},
        {"BonusDialog/Panel/Close", BonusDialog::Result::Close, "close"},
        {nullptr, BonusDialog::Result::Close, "close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button ? c.button : "Escape");
        // Read before Show, so a grant made too early, even within Show itself, would be noticed.
        int gold = Gold(), claims = Sounds(ClaimSound);
        BonusDialog* dialog = BonusDialog::Show(Canvas());
        std::vector<BonusDialog::Result> results;
        dialog->DidHideCallback = [&](BonusDialog::Result r) { results.push_back(r); };
        // A third of the opening time: the dialog is not active yet and must not have paid.
        ui->RunFor(0.1);
        EXPECT_EQ(Gold(), gold);
        EXPECT_FALSE(dialog->IsActive());
        // Brings the total to 0.3 seconds, by which the opening is over. The gold comes with that
        // moment and not with a button.
        ui->RunFor(0.2);
        EXPECT_TRUE(dialog->IsActive());
        EXPECT_EQ(Gold() - gold, 100);
        EXPECT_EQ(Sounds(ClaimSound) - claims, 1);
        if (!c.button) Shot("bonus_dialog");
        int clicks = Events("track_click", c.click);
        if (c.button) ASSERT_TRUE(ui->Press(c.button));
        else ui->PressKey(SDLK_ESCAPE);
        ui->RunFor(CloseSeconds);
        EXPECT_EQ(results, std::vector<BonusDialog::Result>{c.result});
        EXPECT_EQ(Events("track_click", c.click) - clicks, 1);
        // Still 100 after the close: leaving by a button or by Escape adds nothing to the grant.
        EXPECT_EQ(Gold() - gold, 100);
    }
}

// --- countdown -------------------------------------------------------------------------------

TEST_F(ResultDialogsTest, CountdownShowsTheWholeSecondsLeftAndClosesWhenTheyRunOut) {
    TimeOutDialog* dialog = TimeOutDialog::Show(Canvas());
    ASSERT_NE(dialog, nullptr);
    int calls = 0;
    dialog->OnDidHide = [&] { ++calls; };
    // The label rounds up, so 2.5 seconds show as 3, and it reads 0 at no time before the end.
    dialog->SetTimeOut(2.5f);
    const std::string label = "TimeOutDialog/Panel/Time/Text";
    EXPECT_EQ(ui->Text(label), "3");
    struct Step {
        double until;  // seconds since the dialog was shown
        const char* shown;
    };
    double now = 0;
    // The steps lie 0.05 seconds on either side of each change. At 0.45 there are 2.05 seconds
    // left, shown as 3; at 0.55 there are 1.95 left, shown as 2. The same happens around 1.5.
    for (Step s : {Step{0.45, "3"}, Step{0.55, "2"}, Step{1.45, "2"}, Step{1.55, "1"}, Step{2.45, "1"}}) {
        // The steps hold times since the start while RunFor takes a duration, so only the distance
        // is run: 0.45, then 0.1, then 0.9 seconds and so on.
        ui->RunFor(s.until - now);
        now = s.until;
        EXPECT_EQ(ui->Text(label), s.shown) << "at " << s.until << " s";
        if (s.until == 1.55) Shot("time_out_dialog");
    }
    EXPECT_TRUE(ui->Has("TimeOutDialog"));
    // Passes the end at 2.5 seconds. The dialog stops being active at once, but its scale-out
    // still has to run before the callback comes.
    ui->RunFor(0.1);
    EXPECT_FALSE(dialog->IsActive());
    ui->RunFor(CloseSeconds);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ui->Has("TimeOutDialog"));
}

// Gives a countdown shorter than the opening, so that it runs out while the dialog cannot close
// yet. The close has to wait for the opening, and still happen once.
TEST_F(ResultDialogsTest, CountdownThatEndsWhileOpeningClosesOnceOpen) {
    TimeOutDialog* dialog = TimeOutDialog::Show(Canvas());
    int calls = 0;
    dialog->OnDidHide = [&] { ++calls; };
    dialog->SetTimeOut(0.1f);
    // The 0.1 seconds are used up by now, but the opening takes longer, so the dialog is still
    // there and has reported nothing.
    ui->RunFor(0.2);
    EXPECT_TRUE(ui->Has("TimeOutDialog"));
    EXPECT_EQ(calls, 0);
    // Escape is swallowed: the countdown has no way out but its end.
    ui->PressKey(SDLK_ESCAPE);
    // The first 0.1 completes the 0.3 seconds of the opening, the rest is for the scale-out that
    // follows it.
    ui->RunFor(0.1 + CloseSeconds);
    EXPECT_EQ(calls, 1);
}

TEST_F(ResultDialogsTest, CountdownIgnoresAnAlmostEqualTimeOutAndRefusesOneThatCannotEnd) {
    TimeOutDialog* dialog = TimeOutDialog::Show(Canvas());
    EXPECT_FLOAT_EQ(dialog->TimeOut(), TimeOutDialog::DefaultTimeOut);
    EXPECT_EQ(ui->Text("TimeOutDialog/Panel/Time/Text"), "10");
    Engine::LogCapture log;
    // Neither value could ever count down to zero, so both are refused and the earlier time stays
    // in force.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        dialog->SetTimeOut(bad);
        EXPECT_FLOAT_EQ(dialog->TimeOut(), TimeOutDialog::DefaultTimeOut);
    }
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "TimeOutDialog: refused"));
    // Within the float tolerance: no change, the label is not rewritten.
    ui->Find("TimeOutDialog/Panel/Time/Text")->GetComponent<Engine::Label>()->SetText("x");
    // The next float above the default, the smallest change there can be. The x written into the
    // label would be overwritten if the setter took it for a new time.
    dialog->SetTimeOut(std::nextafter(TimeOutDialog::DefaultTimeOut, 11.0f));
    EXPECT_EQ(ui->Text("TimeOutDialog/Panel/Time/Text"), "x");
    // A real change does rewrite the label, which shows that the x above stayed for want of a
    // change.
    dialog->SetTimeOut(4.0f);
    EXPECT_EQ(ui->Text("TimeOutDialog/Panel/Time/Text"), "4");
    // The four seconds, the scale-out and a small margin, 4.4 seconds in all.
    ui->RunFor(4.0 + CloseSeconds + 0.1);
    EXPECT_FALSE(ui->Has("TimeOutDialog"));
}

}  // namespace
}  // namespace TolvarTest
