// The battle screen's set-up and observers: what a loaded level shows, how the mission card and
// the tutorial hand over to the battle, the HUD following the player's side, the banner rule,
// the countdown of zombie nights, and that nothing of the screen outlives it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <algorithm>

#include "Engine/Host.h"
#include "Engine/UI/UiCanvas.h"
#include "Game/Battle/World/Units/Statue.h"
#include "Game/Data/Constant.h"
#include "Game/Services/TimeHelper.h"
#include "Game/UI/BattleCamera.h"
#include "Game/Battle/Control/BoosterManager.h"
#include "Game/Data/LevelConfig.h"
#include "Game/UI/BoosterButton.h"
#include "Game/UI/BuyBonusLayer.h"
#include "Game/UI/ButtonBuySoldier.h"
#include "Game/UI/CallReinforcementDialog.h"
#include "Game/UI/FreeBonusLayer.h"
#include "Game/UI/LevelTutorial.h"
#include "Game/UI/TestHelper.h"
#include "Game/UI/UnlockCharacterDialog.h"
#include "Game/UI/ViewDrag.h"
#include "tests/Game/UI/LevelSceneKit.h"

namespace TolvarTest {
namespace {

using namespace Tolvar;

// Adds nothing to its base and only gives the tests below their suite name. gtest builds a new
// fixture object for each TEST_F, so the rounds of a loop inside one test share the same stock and
// event counts, while separate tests start with their own fixture members.
class LevelSceneTest : public LevelSceneFixture {};

// A stand-in overlay: it only keeps what the screen asks it to do when it completes.
class FakeTutorial : public Engine::Component, public ILevelTutorial {
public:
    // Keeps the callback instead of calling it, so the test itself decides at which moment the
    // tutorial is finished.
    void SetOnComplete(std::function<void()> onComplete) override { complete = std::move(onComplete); }
    // Empty until the screen hands a callback over, so a test can tell from it whether the
    // hand-over took place.
    std::function<void()> complete;
};

// Follows the two states of a fresh level. With the card up the battle is both paused and not
// playing; after Ok both flags must have flipped. The card is counted only after DialogSeconds
// have run, which gives it time to leave.
TEST_F(LevelSceneTest, ALoadedLevelOpensTheMissionCardOverAPausedBattle) {
    LevelScene* scene = StartBattle(7);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->Level(), 7);
    EXPECT_EQ(Count<UnlockCharacterDialog>(), 1);
    EXPECT_FALSE(scene->IsPlaying());
    EXPECT_TRUE(scene->IsPaused());
    ui->RunFor(DialogSeconds);
    Shot("level-scene-mission");

    ASSERT_TRUE(ui->Press("UnlockCharacterDialog/Panel/Ok"));
    ui->RunFor(DialogSeconds);
    EXPECT_TRUE(scene->IsPlaying());
    EXPECT_FALSE(scene->IsPaused());
    EXPECT_EQ(Count<UnlockCharacterDialog>(), 0);
}

// Plays four starts in a row and reads the recorded events after each. The start event is expected
// for all of them, the per-level conversion only up to and including level 50.
TEST_F(LevelSceneTest, StartingALevelReportsItAndCountsConversionsOnlyUpToLevelFifty) {
    struct Case {
        int level;
        PlayMode mode;
        std::string conversion;
        bool converted;
    };
    // Levels 50 and 51 stand on either side of the limit, and the other two rows cover a further
    // mode and a low level. All four conversion names differ, which matters because the event
    // counts add up over the rounds: each name can be expected exactly once or not at all.
    const std::vector<Case> cases{{7, PlayMode::Campaign, "conv_play_campaign_start_7", true},
                                  {50, PlayMode::Boss, "conv_play_boss_start_50", true},
                                  {51, PlayMode::Campaign, "conv_play_campaign_start_51", false},
                                  {3, PlayMode::Zombie, "conv_play_zombie_start_3", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conversion);
        ASSERT_NE(StartBattle(c.level, c.mode), nullptr);
        auto start = LastPlay("start");
        ASSERT_TRUE(start.has_value());
        EXPECT_EQ(Number(*start, "level"), c.level);
        EXPECT_EQ(Text(*start, "mode"), LevelScene::ModeName(c.mode));
        EXPECT_FALSE(Text(*start, "upgraded_skills").empty());
        EXPECT_EQ(Events(c.conversion), c.converted ? 1 : 0);
    }
    // Four starts must have logged at least four of these. Level 51 counts here too, since this
    // event is not held to the limit of fifty.
    EXPECT_GE(Events("conv_level"), 4);
}

// The labels are compared with the left side's own numbers first, then with values set by hand. No
// frame runs between a setter and its check, so the label has to change within the call itself and
// not on a later update.
TEST_F(LevelSceneTest, TheHudShowsTheBareGoldAndTheUnitsOutOfFifty) {
    LevelScene* scene = Play(7);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(ui->Text("Canvas/Stats/Money"), std::to_string(Left()->Money()));
    EXPECT_EQ(ui->Text("Canvas/Stats/Population"), std::to_string(Left()->CountSoldier()) + "/50");

    Left()->SetMoney(1234);
    EXPECT_EQ(ui->Text("Canvas/Stats/Money"), "1234");
    Left()->SetCountSoldier(0);
    EXPECT_EQ(ui->Text("Canvas/Stats/Population"), "0/50");
}

TEST_F(LevelSceneTest, TheLevelsUnlockedKindsAreTheOnlyPressableBuyButtons) {
    LevelScene* scene = Play(7);
    ASSERT_NE(scene, nullptr);
    const auto& unlocked = View()->LevelConfig()->UnlockedCharacters();
    // Walks through all trainable kinds and not just the unlocked ones, so a locked kind must
    // still have its button, with the right price on it, and merely refuse the press.
    for (SoldierType type : DefaultBuySoldierManager::TrainableKinds) {
        SCOPED_TRACE(EnumLabel(type));
        ButtonBuySoldier* button = scene->GetButtonBuy(type);
        ASSERT_NE(button, nullptr);
        const bool open = std::find(unlocked.begin(), unlocked.end(), type) != unlocked.end();
        EXPECT_EQ(button->IsInteractable(), open);
        EXPECT_EQ(button->Cost(), LeftStats(type)->Cost());
        EXPECT_EQ(ui->Text("Buy" + EnumLabel(type) + "/Cost/Text"), std::to_string(LeftStats(type)->Cost()));
    }
    Shot("level-scene-hud");
}

// Checks the hand-over for both tutorial levels, for a tutorial level played as a zombie night and
// for the first level without one. Each round starts its own battle and its own pair of overlays.
TEST_F(LevelSceneTest, TheFirstTwoLevelsHandOverToTheirTutorialExceptOnZombieNights) {
    struct Case {
        int level;
        PlayMode mode;
        bool tutorial;
    };
    const std::vector<Case> cases{{1, PlayMode::Campaign, true}, {2, PlayMode::Boss, true}, {2, PlayMode::Zombie, false},
                                  {3, PlayMode::Campaign, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + LevelScene::ModeName(c.mode));
        LevelScene* scene = StartBattle(c.level, c.mode);
        ASSERT_NE(scene, nullptr);
        // The template has no overlays yet: the test gives the screen two hidden stand-ins.
        scene->tutorial.clear();
        std::vector<Engine::ObjectHandle> overlays;
        for (int i = 0; i < 2; ++i) {
            Engine::Object& overlay = host->GetWorld().CreateObject("Tutorial" + std::to_string(i + 1), &Canvas());
            overlay.AddComponent<FakeTutorial>();
            overlay.SetActive(false);
            // Handles are kept here as well as in the screen's list, because the test must still
            // be able to ask about an overlay after the screen has removed it.
            overlays.push_back(overlay.Handle());
            scene->tutorial.push_back(overlay.Handle());
        }
        CloseMission();
        EXPECT_TRUE(scene->IsPlaying());
        EXPECT_FALSE(scene->IsPaused());
        // The list is indexed by level minus one: level 1 takes overlay 0 and level 2 takes
        // overlay 1. Level 3 has no overlay of its own, and the null keeps the index inside the
        // list of two.
        Engine::Object* mine = c.level <= 2 ? overlays[static_cast<size_t>(c.level - 1)].Get() : nullptr;
        if (!c.tutorial) {
            // Without a tutorial neither overlay may wake up, so both are checked and the
            // hand-over part below is skipped.
            for (auto& o : overlays) EXPECT_FALSE(o.Get()->IsActiveSelf());
            continue;
        }
        ASSERT_NE(mine, nullptr);
        EXPECT_TRUE(mine->IsActiveSelf());
        auto* driver = mine->GetComponent<FakeTutorial>();
        ASSERT_TRUE(driver->complete);
        scene->SetIsPaused(true);  // a step may hold the battle
        driver->complete();
        // One frame lets the removal of the overlay take effect before its handle is asked; a
        // handle whose object is gone reads as false.
        ui->Frames(1);
        EXPECT_FALSE(overlays[static_cast<size_t>(c.level - 1)]);
        EXPECT_FALSE(scene->IsPaused());
    }
}

// Level 1 would normally hand over to a tutorial, so emptying the list before the card closes
// reaches the branch that finds none. The battle must then start unpaused, or the player would be
// stuck.
TEST_F(LevelSceneTest, AMissingTutorialLetsTheBattleRunWithoutIt) {
    LevelScene* scene = StartBattle(1);
    ASSERT_NE(scene, nullptr);
    scene->tutorial.clear();
    CloseMission();
    EXPECT_TRUE(scene->IsPlaying());
    EXPECT_FALSE(scene->IsPaused());
}

TEST_F(LevelSceneTest, AZombieNightCountsDownToZeroAndStaysThere) {
    LevelScene* scene = Play(1, PlayMode::Zombie);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->ShowsTimer());
    // The length of the night at level 1 is 84 seconds, and the waits below are chosen against
    // that number.
    EXPECT_FLOAT_EQ(scene->DurZombieMode(), 20.0f + 64.0f);
    EXPECT_TRUE(ui->IsShown("Canvas/Countdown"));
    // The remaining time is cut to whole seconds before it is formatted, so 83.9 seconds left is
    // shown as 83.
    const int before = static_cast<int>(scene->DurZombieMode() - scene->Elapsed());
    EXPECT_EQ(ui->Text("Canvas/Countdown/Text"), TimeHelper::GetTimeString(before));
    ui->RunFor(10.0);
    const int later = static_cast<int>(scene->DurZombieMode() - scene->Elapsed());
    EXPECT_EQ(ui->Text("Canvas/Countdown/Text"), TimeHelper::GetTimeString(later));
    // Ten seconds have run, but both values are cut to whole seconds and frames do not end exactly
    // on a second, so a drop of nine is accepted.
    EXPECT_LE(later, before - 9);
    Shot("level-scene-zombie");
    // Past the end: it stays at zero.
    View()->SetIsPaused(true);  // the battle itself is not what is being counted
    // Together with the ten seconds above this makes at least 90, more than the 84 of the night,
    // so an unclamped countdown would have gone below zero.
    ui->RunFor(80.0);
    EXPECT_EQ(ui->Text("Canvas/Countdown/Text"), "00:00");
}

TEST_F(LevelSceneTest, OtherModesHideTheCountdown) {
    LevelScene* scene = Play(4);
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->ShowsTimer());
    EXPECT_FALSE(ui->IsShown("Canvas/Countdown"));
}

// Sets each order directly on the left side and looks at all three buttons every time, so a button
// that stays lit from the previous order is caught too.
TEST_F(LevelSceneTest, TheCurrentOrdersButtonIsLitAndNotPressableExceptInBossMode) {
    LevelScene* scene = Play(7);
    ASSERT_NE(scene, nullptr);
    struct Case {
        AttackMode mode;
        const char* current;
    };
    const char* names[] = {"Retreat", "Defend", "Attack"};
    for (const Case& c : std::vector<Case>{{AttackMode::ATTACK, "Attack"},
                                           {AttackMode::RETREAT, "Retreat"},
                                           {AttackMode::DEFENSE, "Defend"},
                                           {AttackMode::BOSS, nullptr}}) {
        SCOPED_TRACE(EnumLabel(c.mode));
        Left()->SetMode(c.mode);
        for (const char* name : names) {
            // The null of the boss row is tested first, because comparing a std::string with a
            // null pointer is not allowed. That row therefore expects all three buttons to be
            // pressable and none to be lit.
            const bool current = c.current && std::string(name) == c.current;
            const std::string path = std::string("Canvas/Orders/") + name;
            EXPECT_EQ(ui->IsInteractable(path + "/Face"), !current) << name;
            EXPECT_EQ(ui->IsShown(path + "/Lit"), current) << name;
        }
    }
}

TEST_F(LevelSceneTest, TheBannerGoesToTheTopFromLevelThreeAndIsLeftAloneBelow) {
    struct Case {
        int level;
        bool placed;
    };
    for (const Case& c : std::vector<Case>{{1, false}, {2, false}, {3, true}, {12, true}}) {
        SCOPED_TRACE(c.level);
        ads->visible = false;
        ads->position = IAdsManager::Position::CenterBottom;
        ads->visibilityCalls = 0;
        ASSERT_NE(Play(c.level), nullptr);
        // The call count separates a banner left alone from one that was told to hide: both would
        // end up hidden, but only the first has no call.
        EXPECT_EQ(ads->visibilityCalls > 0, c.placed);
        EXPECT_EQ(ads->visible, c.placed);
        EXPECT_EQ(ads->position, c.placed ? IAdsManager::Position::CenterTop : IAdsManager::Position::CenterBottom);
    }
}

TEST_F(LevelSceneTest, TheBoosterBagIsHiddenOnCampaignLevelOneAndLevelTwoGetsAFreeMineHarder) {
    struct Case {
        int campaignLevel;
        int stockBefore;
        bool bagShown;
        int stockAfter;
    };
    // The rows for level 2 show that the free booster fills an empty stock and does not add to a
    // filled one: 0 becomes 1, while 3 stays 3. Levels 1 and 3 get nothing.
    for (const Case& c : std::vector<Case>{{1, 0, false, 0}, {2, 0, true, 1}, {2, 3, true, 3}, {3, 0, true, 0}}) {
        SCOPED_TRACE(c.campaignLevel);
        // Uses up whatever is in stock, including the gift of an earlier round, so that
        // stockBefore is the whole amount when the screen opens.
        Stock()->UseBooster(BoosterType::MineHarder, Stock()->CountBooster(BoosterType::MineHarder));
        if (c.stockBefore) Stock()->BuyBooster(BoosterType::MineHarder, c.stockBefore);
        // The rules read the saved campaign level, not the level played.
        ASSERT_NE(Play(9, PlayMode::Campaign, c.campaignLevel), nullptr);
        EXPECT_EQ(ui->IsShown("Canvas/BuyBonusLayer"), c.bagShown);
        EXPECT_EQ(Stock()->CountBooster(BoosterType::MineHarder), c.stockAfter);
    }
}

TEST_F(LevelSceneTest, TheBagFollowsTheStock) {
    LevelScene* scene = Play(7);
    ASSERT_NE(scene, nullptr);
    BuyBonusLayer* bag = scene->buyBoosterLayer.Get();
    ASSERT_NE(bag, nullptr);
    // The count is taken relative to the stock at the start, since a player may already own some.
    // The button must follow the purchase without a frame in between.
    const int before = Stock()->CountBooster(BoosterType::Nightwing);
    Stock()->BuyBooster(BoosterType::Nightwing, 2);
    ASSERT_NE(bag->ButtonOf(BoosterType::Nightwing), nullptr);
    EXPECT_EQ(bag->ButtonOf(BoosterType::Nightwing)->AmountInStore(), before + 2);
}

TEST_F(LevelSceneTest, TheTrainingBoosterLightsEveryBuyButtonWhileItRuns) {
    LevelScene* scene = Play(7);
    ASSERT_NE(scene, nullptr);
    Stock()->BuyBooster(BoosterType::TrainingHasty, 1);
    ASSERT_TRUE(scene->ApplyBooster(BoosterType::TrainingHasty));
    ui->Frames(1);
    for (SoldierType type : DefaultBuySoldierManager::TrainableKinds)
        EXPECT_TRUE(scene->GetButtonBuy(type)->IsBoosterShown()) << EnumLabel(type);
    EXPECT_TRUE(ui->IsShown("Canvas/BuyButtons/BuySwordmen/Booster"));
    Shot("level-scene-training-booster");
    // Runs one second past the booster's length, so the lights are checked safely after its end
    // and not on the very frame where it runs out.
    ui->RunFor(Constant::DUR_BOOSTER_TRAINING + 1.0);
    for (SoldierType type : DefaultBuySoldierManager::TrainableKinds)
        EXPECT_FALSE(scene->GetButtonBuy(type)->IsBoosterShown()) << EnumLabel(type);
}

TEST_F(LevelSceneTest, AWeakenedStatueBringsTheReinforcementOfferAndTheEnemysCallOnce) {
    LevelScene* scene = Play(7, PlayMode::Campaign, 7);
    ASSERT_NE(scene, nullptr);
    FreeBonusLayer* bonus = scene->freeBoosterLayer.Get();
    ASSERT_NE(bonus, nullptr);
    const float leftMax = Soldier::ValueOf(Left()->Statue()->MaxHealth());
    const float rightMax = Soldier::ValueOf(Right()->Statue()->MaxHealth());

    // The offer on the left side has its limit at 70 percent, inclusive. With a maximum of 1000, a
    // health of 710 shows nothing and 700 brings the offer.
    StatueHealth(Left(), leftMax * 0.71f);
    EXPECT_FALSE(bonus->ReinforcementShown());
    StatueHealth(Left(), leftMax * 0.7f);
    EXPECT_TRUE(bonus->ReinforcementShown());

    StatueHealth(Right(), rightMax * 0.8f);
    EXPECT_EQ(Count<CallReinforcementDialog>(), 0);
    StatueHealth(Right(), rightMax * 0.6f);
    // A second loss of health while the statue is already weak must not open another dialog, hence
    // the count of one and not two.
    StatueHealth(Right(), rightMax * 0.5f);
    EXPECT_EQ(Count<CallReinforcementDialog>(), 1);
    ui->RunFor(0.5);
    Shot("level-scene-reinforcement");
    // With the half second before the screenshot this makes four seconds, after which the dialog
    // has gone without a press.
    ui->RunFor(3.5);
    EXPECT_EQ(Count<CallReinforcementDialog>(), 0);
}

TEST_F(LevelSceneTest, TouchesMoveTheBattlefieldOnlyWhileTheBattlePlays) {
    LevelScene* scene = StartBattle(7);
    ASSERT_NE(scene, nullptr);
    ViewDrag* drag = scene->viewDrag.Get();
    ui->Frames(2);
    const float start = drag->FocusX();
    // Mission card open: the battle does not play.
    scene->OnTouchBegan({1500, 600});
    // A move of 600 to the left would clearly shift the view if it were accepted, so an unchanged
    // focus shows that the touch was ignored.
    scene->OnTouchMoved({900, 600});
    EXPECT_FLOAT_EQ(drag->FocusX(), start);

    CloseMission();
    EXPECT_TRUE(ui->Drag({1500, 600}, {1300, 600}));
    // Dragging to the left pulls the battlefield along with the finger, so the focus moves to the
    // right and its value grows.
    EXPECT_GT(drag->FocusX(), start);
    ui->RunFor(2.0);
    // The focus is the place the camera is heading for. The camera gets two seconds to arrive and
    // is then compared with a small tolerance.
    EXPECT_NEAR(scene->camera.Get()->X(), drag->FocusX(), 0.01f);
}

TEST_F(LevelSceneTest, TheScrollButtonsShowOnlyTheWayThatIsOpen) {
    LevelScene* scene = Play(7);
    ASSERT_NE(scene, nullptr);
    ui->RunFor(1.1);
    EXPECT_FALSE(ui->IsShown("Canvas/ScrollLeft"));
    EXPECT_TRUE(ui->IsShown("Canvas/ScrollRight"));

    const int clicks = Sounds(ClickSound);
    ASSERT_TRUE(ui->Press("Canvas/ScrollRight"));
    EXPECT_EQ(Sounds(ClickSound), clicks + 1);
    // The press sets the focus to the right end at once, but the buttons are only checked after
    // three more seconds, when the camera has had time to travel there.
    EXPECT_FLOAT_EQ(scene->viewDrag.Get()->FocusX(), scene->viewDrag.Get()->MaxX());
    ui->RunFor(3.0);
    EXPECT_TRUE(ui->IsShown("Canvas/ScrollLeft"));
    EXPECT_FALSE(ui->IsShown("Canvas/ScrollRight"));
    Shot("level-scene-right-end");

    // Dragging to the right moves the view back from the right end. It then stands between both
    // ends, so both buttons must be there.
    ASSERT_TRUE(ui->Drag({700, 600}, {900, 600}));
    ui->RunFor(3.0);
    EXPECT_TRUE(ui->IsShown("Canvas/ScrollLeft"));
    EXPECT_TRUE(ui->IsShown("Canvas/ScrollRight"));
}

TEST_F(LevelSceneTest, TheBattleIsDrawnBeneathTheInterface) {
    LevelScene* scene = Play(7);
    ASSERT_NE(scene, nullptr);
    BattleCamera* camera = scene->camera.Get();
    ASSERT_NE(camera, nullptr);
    EXPECT_LT(camera->layer, Engine::UiCanvas::BaseLayer);
    EXPECT_FLOAT_EQ(camera->ViewWidth(), 24.0f);
}

TEST_F(LevelSceneTest, TheDevelopersPanelForTheRightSideIsPlacedHiddenAndDrivesThatSide) {
    ASSERT_NE(Play(7), nullptr);
    auto* helper = host->GetWorld().FindComponent<TestHelper>();
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->levelView.Get(), View());
    EXPECT_FALSE(ui->IsShown("TestHelper/Panel"));
    ASSERT_NE(helper->GetButtonBuy(SoldierType::Giant), nullptr);
    EXPECT_EQ(helper->GetButtonBuy(SoldierType::Giant)->Cost(), Right()->BuySoldierManager()->GetBuyer(SoldierType::Giant)->Cost());
    // The handler is called directly because the panel is hidden and its button cannot be pressed
    // through the interface.
    helper->OnRetreatClicked();
    EXPECT_EQ(Right()->Mode(), AttackMode::RETREAT);
    EXPECT_NE(Left()->Mode(), AttackMode::RETREAT);
}

TEST_F(LevelSceneTest, ABattleInProgressKeepsTheMiddleBandClear) {
    LevelScene* scene = Play(7, PlayMode::Campaign, 7);
    ASSERT_NE(scene, nullptr);
    Left()->SetMoney(3000);
    for (SoldierType type : {SoldierType::Swordmen, SoldierType::Swordmen, SoldierType::Archer, SoldierType::Hoplite,
                             SoldierType::Swordmen, SoldierType::Archer})
        scene->Buy(type);
    // Gives the six ordered units time to be trained and to walk out before the attack is ordered,
    // so the screenshot shows a filled battlefield.
    ui->RunFor(25.0);
    ASSERT_TRUE(ui->Press("Canvas/Orders/Attack/Face"));
    ui->RunFor(12.0);
    Shot("level-scene-battle");
    // The HUD keeps to the top and bottom strips.
    for (const char* path : {"Canvas/Stats", "Canvas/Pause", "Canvas/ScrollLeft", "Canvas/ScrollRight",
                             "Canvas/BuyButtons/BuyGiant", "Canvas/Orders/Attack"}) {
        const Engine::Vec2 at = ui->CenterOf(path);
        // The band from 300 to 880 must stay free, its two edges included: a control centred at
        // 300 fails and one at 299 passes.
        EXPECT_TRUE(at.y < 300 || at.y > 880) << path << " at " << at.y;
    }
}

TEST_F(LevelSceneTest, LeavingTheScreenLeavesNoObserverOnTheStockAndNoTimer) {
    auto* stock = dynamic_cast<DefaultShopBoosterManager*>(Stock().get());
    ASSERT_NE(stock, nullptr);
    Load("MenuScene");
    ui->RunFor(0.5);
    // The menu is loaded first and its observers are counted, so the number after the battle is
    // compared with that of the same screen and not with zero.
    const size_t observers = stock->ObserverCount();
    ASSERT_NE(Play(7), nullptr);
    EXPECT_GT(stock->ObserverCount(), observers);
    Load("MenuScene");
    ui->Frames(2);
    EXPECT_EQ(stock->ObserverCount(), observers);
    EXPECT_EQ(Events("conv_level"), 1);
    // The stock changing later reaches nothing of the battle.
    Stock()->BuyBooster(BoosterType::MineHarder, 1);
    // Two seconds give a leftover timer or observer the chance to run into the destroyed screen,
    // which would show up here.
    ui->RunFor(2.0);
}

}  // namespace
}  // namespace TolvarTest
