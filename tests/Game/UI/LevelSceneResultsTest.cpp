// The battle screen's pause, its result flows and its ways out: every result to its exit, the
// interstitials on the way, the play-end events, and the level and mode a new battle starts in.
// Leaving while something is pending leaves nothing behind.

#include <SDL_keycode.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Host.h"
#include "Game/Battle/Control/BuySoldierManager.h"
#include "Game/UI/BonusDialog.h"
#include "Game/UI/InfoDialog.h"
#include "Game/UI/LevelCompleteDialog.h"
#include "Game/UI/LevelFailedDialog.h"
#include "Game/UI/PauseDialog.h"
#include "Game/UI/TransitionLayer.h"
#include "tests/Game/UI/LevelSceneKit.h"

namespace TolvarTest {
namespace {

using namespace Tolvar;

// Takes battles to their pause, their end and their way out, and checks which scene, dialogs,
// advertisements and events follow. A test starts with Play, ends the battle with Decide or
// DecideAndWait, presses its way through the dialogs and waits for the next scene. Handles to the
// old scene show when it is really gone, which its name alone cannot tell when a battle follows a
// battle. The scripted advertisements and the game services are shared by all cases of a test, so
// counters are cleared and gold is added for each case.
class LevelSceneResultsTest : public LevelSceneFixture {
protected:
    void OpenPause() {
        ASSERT_TRUE(ui->Press("Canvas/Pause"));
        ui->RunFor(DialogSeconds);
        ASSERT_EQ(Count<PauseDialog>(), 1);
    }
    // Adds up both kinds, so a victory and a defeat dialog standing together would show as 2.
    int ResultDialogs() { return Count<LevelCompleteDialog>() + Count<LevelFailedDialog>(); }
    // Waits for the dialog to stand open (the one before may still be closing).
    void Press(const std::string& path) {
        // Time for one dialog to scale out and the next to scale in, 0.6 s in all.
        ui->RunFor(2 * DialogSeconds);
        ASSERT_TRUE(ui->Press(path)) << path;
    }
};

TEST_F(LevelSceneResultsTest, PausingFreezesEveryBattleTimerUntilContinue) {
    LevelScene* scene = Play(7);
    ASSERT_NE(scene, nullptr);
    Left()->SetMoney(1000);
    scene->Buy(SoldierType::Giant);
    ui->RunFor(1.0);
    IBuySoldierStats* giant = LeftStats(SoldierType::Giant);
    OpenPause();
    EXPECT_TRUE(scene->IsPaused());
    EXPECT_FALSE(scene->IsPlaying());
    EXPECT_EQ(ads->visible, false);
    Shot("level-scene-pause");
    // Taken once the pause stands, so any later difference is time that leaked through it.
    const float trained = giant->ElapsedBuyTime();
    const float played = scene->Elapsed();
    const int rightMoney = Right()->Money();
    // Compared in whole thousandths, so tiny rounding differences do not matter: a fill of 0.1234
    // becomes 123.
    const int fill = static_cast<int>(ui->Fill("BuyGiant/Fill") * 1000);
    // Makes sure the training was really running, since a timer still at zero would pass the
    // frozen checks for nothing.
    EXPECT_GT(trained, 0.9f);
    // The battle's own end wait stands still too.
    Decide(true);
    // Far longer than the 3.1 s wait after a fallen statue, so a wait that ran on during the pause
    // would have brought up a result dialog.
    ui->RunFor(12.0);
    EXPECT_FLOAT_EQ(giant->ElapsedBuyTime(), trained);
    EXPECT_EQ(giant->ProcessingCount(), 1);
    EXPECT_FLOAT_EQ(scene->Elapsed(), played);
    EXPECT_EQ(Right()->Money(), rightMoney);
    EXPECT_EQ(static_cast<int>(ui->Fill("BuyGiant/Fill") * 1000), fill);
    EXPECT_EQ(ResultDialogs(), 0);

    ASSERT_TRUE(ui->Press("PauseDialog/Panel/Continue"));
    ui->RunFor(DialogSeconds);
    EXPECT_FALSE(scene->IsPaused());
    EXPECT_TRUE(scene->IsPlaying());
    EXPECT_TRUE(ads->visible);
    EXPECT_GT(giant->ElapsedBuyTime(), trained);
    // The end decided during the pause is still to be reported: its wait starts to run only now,
    // and 3.5 s is enough to cover it.
    ui->RunFor(3.5);
    EXPECT_EQ(Count<LevelCompleteDialog>(), 1);
}

TEST_F(LevelSceneResultsTest, PausingBelowLevelThreeLeavesTheBannerAlone) {
    ASSERT_NE(Play(2), nullptr);
    // Cleared after Play, because starting the battle may set the banner itself.
    ads->visibilityCalls = 0;
    OpenPause();
    ASSERT_TRUE(ui->Press("PauseDialog/Panel/Continue"));
    ui->RunFor(DialogSeconds);
    EXPECT_EQ(ads->visibilityCalls, 0);
}

TEST_F(LevelSceneResultsTest, EscapeOpensThePauseAndClosesItAgain) {
    LevelScene* scene = Play(7);
    ASSERT_NE(scene, nullptr);
    ui->PressKey(SDLK_ESCAPE);
    ui->RunFor(DialogSeconds);
    EXPECT_EQ(Count<PauseDialog>(), 1);
    EXPECT_TRUE(scene->IsPaused());
    ui->PressKey(SDLK_ESCAPE);
    ui->RunFor(DialogSeconds);
    EXPECT_EQ(Count<PauseDialog>(), 0);
    EXPECT_FALSE(scene->IsPaused());
    EXPECT_TRUE(scene->IsPlaying());
    // The second Escape must close the dialog and not ask for another pause, so the line is logged
    // once for two key presses.
    EXPECT_EQ(LogLines(*platform, "OnPauseButtonPressed: level = 7"), 1);
}

TEST_F(LevelSceneResultsTest, EveryResultLeadsToItsExit) {
    // The presses are made in order, and the interstitials are the total from the end of the
    // battle to the arrival in the named scene.
    struct Case {
        const char* name;
        int level;
        bool win;
        std::vector<std::string> presses;
        const char* scene;
        int interstitials;
    };
    // On level 7 one interstitial comes before the result and a second on the way home or from the
    // bonus dialog. Retrying or collecting adds none, and rewarded shows are counted apart, so
    // doubling by advertisement stays at 1. Level 1 shows none.
    const std::vector<Case> cases{
        {"win on level 1, collect", 1, true, {"LevelCompleteDialog/Panel/Buttons/Return"}, "UpgradeScene", 0},
        {"win, collect", 7, true, {"LevelCompleteDialog/Panel/Buttons/Return"}, "UpgradeScene", 1},
        {"win, double by advertisement", 7, true, {"LevelCompleteDialog/Panel/Buttons/Free/WatchAds"}, "UpgradeScene", 1},
        {"win, home", 7, true, {"LevelCompleteDialog/Panel/Buttons/Home"}, "MenuScene", 2},
        {"win on level 1, home", 1, true, {"LevelCompleteDialog/Panel/Buttons/Home"}, "MenuScene", 0},
        {"loss, home", 7, false, {"LevelFailedDialog/Panel/Buttons/Home"}, "MenuScene", 2},
        {"loss, retry for gold", 7, false, {"LevelFailedDialog/Panel/Retry/BuyNextLevel"}, "LevelScene", 1},
        {"loss, retry by advertisement", 7, false, {"LevelFailedDialog/Panel/Retry/WatchAds"}, "LevelScene", 1},
        {"loss, bonus, close", 7, false, {"LevelFailedDialog/Panel/Buttons/EndLevel", "BonusDialog/Panel/Close"}, "MenuScene", 2},
        {"loss, bonus, play again", 7, false,
         {"LevelFailedDialog/Panel/Buttons/EndLevel", "BonusDialog/Panel/Buttons/PlayAgain"}, "LevelScene", 2},
        {"loss on level 1, bonus, play again", 1, false,
         {"LevelFailedDialog/Panel/Buttons/EndLevel", "BonusDialog/Panel/Buttons/PlayAgain"}, "LevelScene", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pays for the retry for gold, whatever the earlier cases have spent.
        Store()->AddBalance("gold", 500);
        LevelScene* scene = Play(c.level);
        ASSERT_NE(scene, nullptr);
        // The handle goes empty when the scene is destroyed. A retry leads from one LevelScene to
        // another, so waiting for the name alone would end at once, still in the old battle.
        const auto old = scene->HandleAs<LevelScene>();
        ads->interstitials = 0;
        DecideAndWait(c.win);
        ASSERT_EQ(ResultDialogs(), 1);
        // Checked before any press, which separates the interstitial before the result from those
        // on the way out.
        EXPECT_EQ(ads->interstitials, c.level >= 2 ? 1 : 0);
        for (const std::string& press : c.presses) Press(press);
        ASSERT_TRUE(ui->RunUntil([&] {
            return !old.Get() && host->GetWorld().SceneName() == c.scene && !SceneSwitch::IsSwitching();
        }, 10.0)) << host->GetWorld().SceneName();
        EXPECT_EQ(ads->interstitials, c.interstitials);
        if (std::string(c.scene) == "LevelScene") {
            EXPECT_EQ(Scene()->Level(), c.level);
            EXPECT_FALSE(old.Get());
        }
    }
}

TEST_F(LevelSceneResultsTest, ABattleEndsWithItsPlayEventAndConversionsOnlyUpToLevelFifty) {
    struct Case {
        int level;
        bool win;
        const char* conversion;
        bool converted;
    };
    // Two levels within the limit, one for each outcome, and level 51 just beyond it, where the
    // play event is still sent but the conversion is not.
    for (const Case& c : std::vector<Case>{{7, true, "conv_play_campaign_complete_7", true},
                                           {8, false, "conv_play_campaign_fail_8", true},
                                           {51, true, "conv_play_campaign_complete_51", false}}) {
        SCOPED_TRACE(c.conversion);
        LevelScene* scene = Play(c.level);
        ASSERT_NE(scene, nullptr);
        Left()->SetMoney(1000);
        scene->Buy(SoldierType::Miner);
        Stock()->BuyBooster(BoosterType::HealAll50, 1);
        ASSERT_TRUE(scene->ApplyBooster(BoosterType::HealAll50));
        // The miner has to finish training before the battle ends to be counted in the event.
        ui->RunFor(LeftStats(SoldierType::Miner)->BuyTime().Value() + 0.5);
        DecideAndWait(c.win);
        ASSERT_EQ(ResultDialogs(), 1);
        auto end = LastPlay(c.win ? "complete" : "fail");
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(Number(*end, "level"), c.level);
        EXPECT_EQ(Text(*end, "mode"), "campaign");
        // Whole milliseconds of the play time, the end wait included.
        EXPECT_EQ(Number(*end, "duration"), static_cast<std::int64_t>(scene->Elapsed() * 1000.0f));
        // The wait of 3.1 s after the statue's fall is part of the play time, so even a short
        // battle exceeds 3 s.
        EXPECT_GT(scene->Elapsed(), 3.0f);
        // Both parameters are lists of counts, of which only the start is checked: the single
        // miner makes the first number of the units 1, and the single HealAll50 the third number
        // of the boosters.
        EXPECT_EQ(Text(*end, "bought_units").substr(0, 1), "1");
        EXPECT_EQ(Text(*end, "used_boosters").substr(0, 5), "0 0 1");
        EXPECT_EQ(Events(c.conversion), c.converted ? 1 : 0);
    }
}

TEST_F(LevelSceneResultsTest, ABossLevelVictoryShowsTheBossReward) {
    ASSERT_NE(Play(5), nullptr);
    DecideAndWait(true);
    auto* dialog = host->GetWorld().FindComponent<LevelCompleteDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsBossLevel());
}

// A retry, a restart and a play-again start the level just played, in the mode it was played in.
TEST_F(LevelSceneResultsTest, EveryNewStartReplaysTheLevelJustPlayedInItsMode) {
    // The level and the campaign level differ in every case, for example 3 against 9 or 6 against
    // 2, so a new start that took the saved progress instead of the level just played would be
    // noticed.
    struct Case {
        const char* name;
        int level;
        PlayMode mode;
        int campaignLevel;
        std::vector<std::string> presses;
        bool lose;
    };
    const std::vector<Case> cases{
        {"earlier campaign level, retry for gold", 3, PlayMode::Campaign, 9, {"LevelFailedDialog/Panel/Retry/BuyNextLevel"}, true},
        {"boss battle, retry by advertisement", 4, PlayMode::Boss, 9, {"LevelFailedDialog/Panel/Retry/WatchAds"}, true},
        {"zombie night, retry for gold", 6, PlayMode::Zombie, 2, {"LevelFailedDialog/Panel/Retry/BuyNextLevel"}, true},
        {"zombie night, play again", 6, PlayMode::Zombie, 2,
         {"LevelFailedDialog/Panel/Buttons/EndLevel", "BonusDialog/Panel/Buttons/PlayAgain"}, true},
        {"boss battle, restart", 4, PlayMode::Boss, 9, {"Canvas/Pause", "PauseDialog/Panel/Replay"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store()->AddBalance("gold", 500);
        LevelScene* played = Play(c.level, c.mode, c.campaignLevel);
        ASSERT_NE(played, nullptr);
        const auto old = played->HandleAs<LevelScene>();
        // The restart goes through the pause of a battle still running, so only the other cases
        // need a defeat.
        if (c.lose) DecideAndWait(false);
        for (const std::string& press : c.presses) Press(press);
        ASSERT_TRUE(ui->RunUntil([&] { return !old.Get() && Scene() && !SceneSwitch::IsSwitching(); }, 10.0));
        // The level and the mode are held in several places, so the scene, the level service and
        // the view are compared one by one. The saved campaign level must come through the replay
        // unchanged.
        EXPECT_EQ(Scene()->Level(), c.level);
        EXPECT_EQ(Scene()->Mode(), c.mode);
        EXPECT_EQ(Levels()->Mode(), c.mode);
        EXPECT_EQ(Levels()->CurrentCampaignLevel(), c.campaignLevel);
        EXPECT_EQ(View()->Level(), c.level);
    }
}

TEST_F(LevelSceneResultsTest, TwoResultDialogsNeverStandAtOnce) {
    LevelScene* scene = Play(7);
    ASSERT_NE(scene, nullptr);
    DecideAndWait(false);
    ASSERT_EQ(Count<LevelFailedDialog>(), 1);
    // A second report of the end, of either outcome.
    for (bool win : {true, false})
        View()->ObserverManager().DispatchEvent([win](const LevelObserver& o) {
            // An observer need not have set this callback, so it is tested before the call.
            if (o.LevelCompleted) o.LevelCompleted(win);
        });
    ui->RunFor(1.0);
    EXPECT_EQ(ResultDialogs(), 1);
    EXPECT_EQ(Count<LevelCompleteDialog>(), 0);
    // Still the one shown before the first dialog: the repeated reports must not bring another
    // advertisement either.
    EXPECT_EQ(ads->interstitials, 1);
}

TEST_F(LevelSceneResultsTest, LeavingWhileAnAdvertisementIsPendingLeavesNothingBehind) {
    struct Case {
        const char* name;
        bool result;
    };
    for (const Case& c : std::vector<Case>{{"a free bonus", false}, {"the interstitial before the result", true}}) {
        SCOPED_TRACE(c.name);
        LevelScene* scene = Play(7);
        ASSERT_NE(scene, nullptr);
        // Set only now, so that the start of the battle cannot get stuck on a waiting show.
        ads->hold = true;
        const int stock = Stock()->CountBooster(BoosterType::InGameGold);
        if (c.result) DecideAndWait(true);
        else scene->FreeBoosterPressedCallback(BoosterType::InGameGold);
        ASSERT_EQ(ads->Waiting(), 1u);

        // Leaves while the show is still waiting, so its answer arrives when the battle that asked
        // for it is gone.
        Load("MenuScene");
        // Each case gets the answer that could do harm late: the free bonus a completed show,
        // which would grant the gold booster, and the interstitial a failure with a message.
        ASSERT_TRUE(ads->Answer({!c.result, c.result ? std::optional<std::string>("closed") : std::nullopt}));
        ui->RunFor(1.0);
        EXPECT_EQ(host->GetWorld().SceneName(), "MenuScene");
        EXPECT_EQ(Stock()->CountBooster(BoosterType::InGameGold), stock);
        EXPECT_EQ(ResultDialogs(), 0);
        EXPECT_EQ(Count<InfoDialog>(), 0);
        // The next case starts a new battle with the same service, which has to answer at once
        // again.
        ads->hold = false;
    }
}

TEST_F(LevelSceneResultsTest, AWayOutUnderWayTakesNoSecondOne) {
    LevelScene* scene = Play(7);
    ASSERT_NE(scene, nullptr);
    ads->hold = true;
    scene->GoToMenu();
    EXPECT_TRUE(scene->IsLeaving());
    // The menu's interstitial waits under the cover; a retry meanwhile is refused.
    ui->RunFor(0.6);
    ASSERT_EQ(ads->Waiting(), 1u);
    // The way to the menu is already taken, so neither of these may change the goal, nor may a
    // pause open on top of it.
    scene->GoToLevel(7);
    scene->GoToUpgrade();
    scene->OnPauseButtonPressed();
    EXPECT_EQ(Count<PauseDialog>(), 0);
    // The show failed, yet the way to the menu must still be finished.
    ads->Answer({false, std::nullopt});
    ads->hold = false;
    ASSERT_TRUE(ArriveAt("MenuScene"));
    // Time for a refused way out to show itself, in case it had only been put off.
    ui->RunFor(1.0);
    EXPECT_EQ(host->GetWorld().SceneName(), "MenuScene");
    EXPECT_FALSE(TransitionLayer::Instance()->IsShown());
}

// (The top rating opens the store page in a browser, which a test does not do.)
TEST_F(LevelSceneResultsTest, TheRatingFlowHoldsTheBattleAndLetsItGoOnWhenClosedOrAfterFeedback) {
    // Closing the rating ends the flow at once, while two stars lead on to the feedback dialog,
    // which has to be closed as well.
    struct Case {
        const char* name;
        std::vector<std::string> presses;
    };
    for (const Case& c : std::vector<Case>{{"closed", {"RateDialog/Panel/Close"}},
                                           {"low rating, feedback", {"RateDialog/Panel/Stars/Star2", "RateDialog/Panel/Rate",
                                                                     "FeedbackDialog/Panel/Close"}}}) {
        SCOPED_TRACE(c.name);
        LevelScene* scene = Play(7);
        ASSERT_NE(scene, nullptr);
        int completed = 0;
        // The callback must come exactly once on either way; a second call would let the count
        // reach 2.
        scene->ShowRateDialog([&] { ++completed; });
        EXPECT_TRUE(scene->IsPaused());
        for (const std::string& press : c.presses) Press(press);
        ui->RunFor(2 * DialogSeconds);
        EXPECT_EQ(completed, 1);
        EXPECT_FALSE(scene->IsPaused());
    }
}

}  // namespace
}  // namespace TolvarTest
