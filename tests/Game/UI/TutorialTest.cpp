// The tutorials of levels 1 and 2 over a real battle: the steps in their order, what each shows
// and what ends it, the skip, the speech bubble, and that a finished step no longer acts.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Game/Battle/Control/BuySoldierManager.h"
#include "Game/Battle/World/HasHealth.h"
#include "Game/Battle/World/Units/Swordmen.h"
#include "Game/UI/BuyBonusLayer.h"
#include "Game/UI/ButtonBuySoldier.h"
#include "Game/UI/Tutorial.h"
#include "Game/UI/TutorialDialog.h"
#include "Game/UI/TutorialSteps.h"
#include "Game/UI/ViewDrag.h"
#include "tests/Game/UI/LevelSceneKit.h"

namespace TolvarTest {
namespace {

using namespace Tolvar;

constexpr const char* Overlay1 = "Canvas/Tutorial1";
constexpr const char* Overlay2 = "Canvas/Tutorial2";

// Tests move the steps in two ways. They press the overlay's buttons and wait for real training,
// or they send the battle's events to its observers through the helpers below, which needs no
// waiting for a unit to be trained.
class TutorialTest : public LevelSceneFixture {
protected:
    // Level 1 or 2 with its mission card closed: the overlay runs its first step.
    Tutorial* StartTutorial(int level, int campaignLevel = 5) {
        // Null means that the level could not be started, so callers assert on the result. The
        // default campaign level of 5 lies beyond both tutorial levels, which makes the run a
        // replay.
        if (!Play(level, PlayMode::Campaign, campaignLevel)) return nullptr;
        ui->Frames(2);
        // Enough money that no purchase fails for lack of it. A test that needs a poor player must
        // set the money after this call.
        Left()->SetMoney(100000);
        return CurrentTutorial();
    }
    Tutorial* CurrentTutorial() { return host->GetWorld().FindComponent<Tutorial>(); }

    // Path, and with it Bubble and Shown, looks inside the overlay of level 1; the tests of level
    // 2 build their paths from Overlay2.
    std::string Path(const std::string& rest) const { return std::string(Overlay1) + "/" + rest; }
    std::string Bubble(const std::string& step) { return ui->Text(Path("Steps/" + step + "/TutorialDialog/Panel/Text")); }

    void Buyer(const std::function<void(const BuySoldierObserver&)>& event) {
        Left()->BuySoldierManager()->DispatchEvent(event);
    }
    void BuyBegin(SoldierType t) {
        // An observer may leave callbacks unset, so each one is tested before it is called. The
        // other event helpers do the same.
        Buyer([t](const BuySoldierObserver& o) { if (o.OnBuyBegin) o.OnBuyBegin(t); });
    }
    void BuySuccess(SoldierType t) {
        Buyer([t](const BuySoldierObserver& o) { if (o.OnBuySuccess) o.OnBuySuccess(t); });
    }
    void Register(SoldierType t) {
        Buyer([t](const BuySoldierObserver& o) { if (o.RegisterOrder) o.RegisterOrder(t); });
    }
    void Cancel(SoldierType t) {
        Buyer([t](const BuySoldierObserver& o) { if (o.CancelOrder) o.CancelOrder(t); });
    }
    // Announces a changed unit count without changing it, so a test can choose the moment at which
    // the attack step checks for swordsmen.
    void CountChanged() {
        Left()->DispatchEvent([](const FactionObserver& o) { if (o.CountSoliderChanged) o.CountSoliderChanged(); });
    }
    void KillAllySwordsmen() {
        // One huge hit stands for a lost fight. Enemy swordsmen and units without a health
        // component are passed over.
        for (Swordmen* unit : View()->EntityManager().FindEntities<Swordmen>())
            if (unit->Faction() == Faction::Ally && unit->GetHasHealth()) unit->GetHasHealth()->Damage(1e9f);
    }

    // Through the miner and swordsman steps by the battle's own events.
    void PassMinerAndSwordsmen() {
        BuyBegin(SoldierType::Miner);
        BuySuccess(SoldierType::Miner);
        // The miner step ends six seconds after the first spawn, so 6.1 s is just past it. The
        // dialog time that follows lets the swordsman step bring up its bubble before orders
        // arrive.
        ui->RunFor(6.1);
        ui->RunFor(LevelSceneFixture::DialogSeconds);
        // The swordsman step wants two spawns; with a single success it would stay at step 1.
        // After both, CurrentStep is 2, the attack step.
        Register(SoldierType::Swordmen);
        Register(SoldierType::Swordmen);
        BuySuccess(SoldierType::Swordmen);
        BuySuccess(SoldierType::Swordmen);
        ui->RunFor(LevelSceneFixture::DialogSeconds);
    }

    bool Shown(const std::string& rest) { return ui->IsShown(Path(rest)); }
};

TEST_F(TutorialTest, LevelOneTeachesMinerSwordsmenAttackAndMoreSwordsmenThenHandsTheBattleBack) {
    Tutorial* tutorial = StartTutorial(1);
    ASSERT_NE(tutorial, nullptr);
    ui->RunFor(DialogSeconds);
    EXPECT_EQ(tutorial->CurrentStep(), 0);
    EXPECT_EQ(Bubble("TrainMiner"), "Train a Miner");
    EXPECT_TRUE(Shown("BuyButtons/BuyMiner"));
    EXPECT_FALSE(Shown("BuyButtons/BuySwordmen"));
    EXPECT_FALSE(Shown("Orders/Attack"));
    EXPECT_TRUE(Shown("Steps/TrainMiner/Hand"));
    Shot("tutorial-1-miner");

    // Ordering one miner starts its training at once: button, hand and bubble go.
    ASSERT_TRUE(ui->Press(Path("BuyButtons/BuyMiner")));
    EXPECT_FALSE(Shown("BuyButtons/BuyMiner"));
    EXPECT_FALSE(Shown("Steps/TrainMiner/Hand"));
    // The miner is really trained here, so the test waits for the text to change and not for a
    // fixed time; 20 s is just the limit.
    ASSERT_TRUE(ui->RunUntil([&] { return Bubble("TrainMiner") == "Mine a Bag of Gold with the Miner"; }, 20.0));
    ui->RunFor(DialogSeconds);
    Shot("tutorial-1-mine-gold");
    // The step ends six seconds after the spawn. DialogSeconds + 5.5 must fall short of that and
    // another 0.5 s must reach it, so these checks need DialogSeconds to stay below half a second.
    ui->RunFor(5.5);
    EXPECT_EQ(tutorial->CurrentStep(), 0);
    ui->RunFor(0.5);
    EXPECT_EQ(tutorial->CurrentStep(), 1);
    EXPECT_FALSE(Shown("Steps/TrainMiner"));

    ui->RunFor(DialogSeconds);
    EXPECT_EQ(Bubble("TrainSwordman"), "Train two Swordman");
    EXPECT_TRUE(Shown("BuyButtons/BuySwordmen"));
    EXPECT_FALSE(Shown("BuyButtons/BuyMiner"));
    Shot("tutorial-1-swordsmen");
    // Two presses place two orders, and the hand goes away once both are registered. The step
    // itself goes on until both swordsmen are trained.
    ASSERT_TRUE(ui->Press(Path("BuyButtons/BuySwordmen")));
    ASSERT_TRUE(ui->Press(Path("BuyButtons/BuySwordmen")));
    EXPECT_FALSE(Shown("Steps/TrainSwordman/Hand"));
    ASSERT_TRUE(ui->RunUntil([&] { return tutorial->CurrentStep() == 2; }, 40.0));

    ui->RunFor(DialogSeconds);
    EXPECT_EQ(Bubble("TrainAttack"), "Attack!");
    EXPECT_TRUE(Shown("BuyButtons/BuyMiner"));
    EXPECT_TRUE(Shown("BuyButtons/BuySwordmen"));
    EXPECT_TRUE(Shown("Orders/Attack"));
    EXPECT_FALSE(Shown("Orders/Defend"));
    EXPECT_FALSE(Shown("Orders/Retreat"));
    Shot("tutorial-1-attack");

    const int clicks = Sounds(ClickSound);
    const int attacks = Sounds(AttackSound);
    ASSERT_TRUE(ui->Press(Path("Orders/Attack")));
    EXPECT_EQ(Left()->Mode(), AttackMode::ATTACK);
    // The tutorial's attack button plays the ordinary click and not the attack sound, so one
    // counter rises by one and the other stays.
    EXPECT_EQ(Sounds(ClickSound), clicks + 1);
    EXPECT_EQ(Sounds(AttackSound), attacks);
    // Attack is now the current mode, and the button of the current mode cannot be pressed.
    EXPECT_FALSE(ui->IsInteractable(Path("Orders/Attack")));
    // Two dialog times pass because one bubble is replaced by another.
    ui->RunFor(DialogSeconds + DialogSeconds);
    EXPECT_EQ(Bubble("TrainAttack"), "Swipe the screen sideways to view the enemy's base!");
    EXPECT_TRUE(Shown("Steps/TrainAttack/Arrow"));
    EXPECT_FALSE(Shown("Steps/TrainAttack/Hand"));
    ui->RunFor(0.6);
    Shot("tutorial-1-swipe");

    // The arrow sweeps from right to left three times, then vanishes.
    Engine::Object* arrow = ui->Find(Path("Steps/TrainAttack/Arrow"));
    ASSERT_NE(arrow, nullptr);
    ui->RunFor(3.1);
    // The arrow vanishes by being scaled to zero, so the scale is checked here and not whether the
    // object is shown.
    EXPECT_FLOAT_EQ(arrow->LocalScale().x, 0.0f);
    ui->RunFor(2.0 + DialogSeconds + 2.0);
    EXPECT_EQ(Bubble("TrainAttack"), "Destroy the enemy Statue to win!");
    Shot("tutorial-1-statue");

    // The attack step ends when a count change finds no allied swordsman alive. The event is sent
    // right after the kill, and the step must change at once, without a frame in between.
    KillAllySwordsmen();
    CountChanged();
    EXPECT_EQ(tutorial->CurrentStep(), 3);
    ui->RunFor(DialogSeconds);
    EXPECT_EQ(Bubble("TrainMoreSwordman"), "Build up your army and finish them off. Good Luck!");
    EXPECT_TRUE(Shown("BuyButtons/BuySwordmen"));
    EXPECT_FALSE(Shown("BuyButtons/BuyMiner"));
    Shot("tutorial-1-more-swordsmen");

    // The last step ends when a training begins, not when it ends.
    Left()->SetMode(AttackMode::DEFENSE);
    ASSERT_TRUE(ui->Press(Path("BuyButtons/BuySwordmen")));
    ui->Frames(2);
    // The overlay is gone from here on, so the tutorial pointer must no longer be used.
    EXPECT_EQ(CurrentTutorial(), nullptr);
    EXPECT_FALSE(ui->Has(Overlay1));
    EXPECT_FALSE(Scene()->IsPaused());
    EXPECT_TRUE(Scene()->IsPlaying());
}

TEST_F(TutorialTest, TheCurrentModesButtonIsNeverPressable) {
    Tutorial* tutorial = StartTutorial(1);
    ASSERT_NE(tutorial, nullptr);
    // Listed in the order of GameModeButtons: 0 retreat, 1 defend, 2 attack. The names serve the
    // failure messages.
    const std::vector<std::string> buttons{"Orders/Retreat", "Orders/Defend", "Orders/Attack"};
    for (AttackMode mode : {AttackMode::DEFENSE, AttackMode::ATTACK, AttackMode::RETREAT, AttackMode::BOSS}) {
        SCOPED_TRACE(EnumLabel(mode));
        Left()->SetMode(mode);
        // The index of the button that must be off. BOSS has no button of its own and gives -1,
        // which no i equals, so all three must then be pressable.
        const int lit = mode == AttackMode::RETREAT ? 0 : mode == AttackMode::DEFENSE ? 1 : mode == AttackMode::ATTACK ? 2 : -1;
        for (int i = 0; i < 3; ++i) {
            Engine::Button* b = tutorial->GameModeButtons()[static_cast<size_t>(i)].Get();
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->IsInteractable(), i != lit) << buttons[static_cast<size_t>(i)];
        }
        if (mode == AttackMode::BOSS) break;
    }
}

TEST_F(TutorialTest, ABuyPressWithTooLittleGoldClicksAndChangesNothing) {
    Tutorial* tutorial = StartTutorial(1);
    ASSERT_NE(tutorial, nullptr);
    ui->RunFor(DialogSeconds);
    // Set after StartTutorial, which hands out 100000.
    Left()->SetMoney(0);
    const int clicks = Sounds(ClickSound);
    ASSERT_TRUE(ui->Press(Path("BuyButtons/BuyMiner")));
    EXPECT_EQ(Sounds(ClickSound), clicks + 1);
    // The click is heard, but no training may start. The miner button staying visible shows that
    // the step saw no order, since a begun training hides it.
    EXPECT_EQ(LeftStats(SoldierType::Miner)->ProcessingCount(), 0);
    EXPECT_TRUE(Shown("BuyButtons/BuyMiner"));
    EXPECT_EQ(tutorial->CurrentStep(), 0);
}

TEST_F(TutorialTest, SkipEndsAnyStepAtOnceAndReportsOnce) {
    struct Case {
        int level;
        int advance;  // steps passed before the skip
        bool press;
    };
    // The rounds cover a press on the Skip button in the first step, a double call of the handler
    // in the third step, and the tutorial of level 2.
    for (const Case& c : std::vector<Case>{{1, 0, true}, {1, 2, false}, {2, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.level) + " at step " + std::to_string(c.advance));
        Tutorial* tutorial = StartTutorial(c.level);
        ASSERT_NE(tutorial, nullptr);
        // PassMinerAndSwordsmen leads to step 2 and nowhere else, so advance can be 0 or 2.
        if (c.advance == 2) PassMinerAndSwordsmen();
        ASSERT_EQ(tutorial->CurrentStep(), c.advance);
        int reported = 0;
        // The counter wraps the callback that is already set and passes the call on, so the
        // battle's own reaction to the end still takes place. That callback may be empty, hence
        // the test before calling it.
        auto original = tutorial->OnComplete();
        tutorial->SetOnComplete([&reported, original] {
            ++reported;
            if (original) original();
        });
        const std::string overlay = c.level == 1 ? Overlay1 : Overlay2;
        ui->RunFor(DialogSeconds);
        if (c.press) {
            ASSERT_TRUE(ui->Press(overlay + "/Skip"));
        } else {
            tutorial->OnSkipPressed();
            tutorial->OnSkipPressed();  // a second press within the same frame
        }
        // Checked before any further frame runs: the end is reported within the press itself,
        // while the overlay gets two frames to disappear.
        EXPECT_EQ(reported, 1);
        ui->Frames(2);
        EXPECT_FALSE(ui->Has(overlay));
        EXPECT_FALSE(Scene()->IsPaused());
    }
}

TEST_F(TutorialTest, TheMinerStepEndsSixSecondsAfterTheFirstMinerIsSpawnedAndOnlyOnce) {
    Tutorial* tutorial = StartTutorial(1);
    ASSERT_NE(tutorial, nullptr);
    BuyBegin(SoldierType::Swordmen);  // other kinds are not the step's business
    BuySuccess(SoldierType::Swordmen);
    EXPECT_TRUE(Shown("BuyButtons/BuyMiner"));
    BuyBegin(SoldierType::Miner);
    EXPECT_FALSE(Shown("BuyButtons/BuyMiner"));
    // A cancelled order puts the step back to its start, with button and hand shown again.
    Cancel(SoldierType::Miner);
    EXPECT_TRUE(Shown("BuyButtons/BuyMiner"));
    EXPECT_TRUE(Shown("Steps/TrainMiner/Hand"));
    // Two spawns at the same moment must lead to one countdown. At 5.9 s the step is still
    // running, and at 5.9 + 0.2 = 6.1 s it is over.
    BuySuccess(SoldierType::Miner);
    BuySuccess(SoldierType::Miner);
    ui->RunFor(5.9);
    EXPECT_EQ(tutorial->CurrentStep(), 0);
    ui->RunFor(0.2);
    EXPECT_EQ(tutorial->CurrentStep(), 1);
    // A second countdown would end the swordsman step too; ten more seconds without a change rule
    // that out.
    ui->RunFor(10.0);
    EXPECT_EQ(tutorial->CurrentStep(), 1);
}

TEST_F(TutorialTest, TheSwordsmanStepEndsAtTheSecondSpawnAndACancelBringsTheHandBack) {
    Tutorial* tutorial = StartTutorial(1);
    ASSERT_NE(tutorial, nullptr);
    BuyBegin(SoldierType::Miner);
    BuySuccess(SoldierType::Miner);
    ui->RunFor(6.1 + DialogSeconds);
    ASSERT_EQ(tutorial->CurrentStep(), 1);
    // The hand follows the number of open orders: at one it still points, at two it goes, and a
    // cancel back to one brings it back. The buy button stays throughout.
    Register(SoldierType::Swordmen);
    EXPECT_TRUE(Shown("Steps/TrainSwordman/Hand"));
    Register(SoldierType::Swordmen);
    EXPECT_FALSE(Shown("Steps/TrainSwordman/Hand"));
    EXPECT_TRUE(Shown("BuyButtons/BuySwordmen"));
    Cancel(SoldierType::Swordmen);
    EXPECT_TRUE(Shown("Steps/TrainSwordman/Hand"));
    Register(SoldierType::Swordmen);
    Register(SoldierType::Swordmen);  // a third, queued
    // Three orders are registered by now, but spawns are what count: the first leaves the step at
    // 1, and the second ends it although one order is still queued.
    BuySuccess(SoldierType::Swordmen);
    EXPECT_EQ(tutorial->CurrentStep(), 1);
    BuySuccess(SoldierType::Swordmen);
    EXPECT_EQ(tutorial->CurrentStep(), 2);
}

// A finished step stays bound to the battle; its handlers must leave later steps alone.
TEST_F(TutorialTest, FinishedStepsNoLongerActOnLaterSteps) {
    Tutorial* tutorial = StartTutorial(1);
    ASSERT_NE(tutorial, nullptr);
    PassMinerAndSwordsmen();
    ASSERT_EQ(tutorial->CurrentStep(), 2);
    // In their own steps these cancels would bring a hand back. Here both buttons belong to the
    // attack step and must stay, and the miner's hand must not return.
    Cancel(SoldierType::Miner);
    Cancel(SoldierType::Swordmen);
    EXPECT_TRUE(Shown("BuyButtons/BuyMiner"));
    EXPECT_TRUE(Shown("BuyButtons/BuySwordmen"));
    EXPECT_FALSE(Shown("Steps/TrainMiner/Hand"));

    KillAllySwordsmen();
    CountChanged();
    ASSERT_EQ(tutorial->CurrentStep(), 3);
    // Still no allied swordsman: the attack step's check must not end the step after it.
    CountChanged();
    CountChanged();
    EXPECT_EQ(tutorial->CurrentStep(), 3);
    // The last step hides the miner button, and a miner step that still listened would show it
    // again on this cancel.
    Cancel(SoldierType::Miner);
    EXPECT_TRUE(Shown("BuyButtons/BuySwordmen"));
    EXPECT_FALSE(Shown("BuyButtons/BuyMiner"));
    // Step 3 is the last one, so ending it by mistake would have removed the whole tutorial.
    EXPECT_NE(CurrentTutorial(), nullptr);
}

TEST_F(TutorialTest, DraggingDuringTheAttackStepPansTheBattlefield) {
    Tutorial* tutorial = StartTutorial(1);
    ASSERT_NE(tutorial, nullptr);
    PassMinerAndSwordsmen();
    ASSERT_EQ(tutorial->CurrentStep(), 2);
    ViewDrag* drag = tutorial->GetViewDrag();
    ASSERT_NE(drag, nullptr);
    Engine::Object* focus = drag->camFocus.Get();
    ASSERT_NE(focus, nullptr);
    const float before = focus->LocalPosition().x;
    // The drag goes left by 1400 - 500 = 900, and the camera focus must move right, as if the
    // player pulled the battlefield along.
    ui->Drag({1400, 540}, {500, 540}, 10);
    ui->Frames(2);
    EXPECT_GT(focus->LocalPosition().x, before + 1.0f);
}

TEST_F(TutorialTest, TheBoosterStepAlwaysHasAMineHarderToUseAndHoldsThePauseUntilItIsUsed) {
    struct Case {
        std::string name;
        int campaignLevel;
        int owned;
        int expected;
    };
    // With none owned the step provides one, on a replay as well as on a first play. With three
    // owned nothing is added, so the count stays at 3.
    const std::vector<Case> cases{{"replay with none", 5, 0, 1}, {"first play", 2, 0, 1}, {"three owned", 5, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto boosters = Service<IShopBoosterManager>();
        // Boosters carry over from round to round, so whatever is left is used up first. The stock
        // must be set before StartTutorial, because the step's count is compared with it right
        // after the start.
        boosters->UseBooster(BoosterType::MineHarder, boosters->CountBooster(BoosterType::MineHarder));
        if (c.owned > 0) boosters->BuyBooster(BoosterType::MineHarder, c.owned);
        Tutorial* tutorial = StartTutorial(2, c.campaignLevel);
        ASSERT_NE(tutorial, nullptr);
        auto* step = host->GetWorld().FindComponent<TutorialTrainPressButtonBoosterStep>();
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(boosters->CountBooster(BoosterType::MineHarder), c.expected);
        EXPECT_EQ(step->CountBoosterMineHarder(), c.expected);
        EXPECT_FALSE(Scene()->IsPaused());
        ui->RunFor(DialogSeconds);
        EXPECT_EQ(ui->Text(std::string(Overlay2) + "/Steps/PressButtonBooster/TutorialDialog/Panel/Text"),
                  "Tap here to open your booster inventory ");
        EXPECT_FALSE(ui->IsShown(std::string(Overlay2) + "/BuyButtons/BuyMiner"));
        EXPECT_FALSE(ui->IsShown(std::string(Overlay2) + "/Orders/Attack"));
        Shot("tutorial-2-booster");
        ui->RunFor(5.0);
        EXPECT_TRUE(Scene()->IsPaused());
        // Lifting the pause from outside does not help: the step sets it again by the next frame,
        // for as long as it runs.
        Scene()->SetIsPaused(false);
        ui->Frames(1);
        EXPECT_TRUE(Scene()->IsPaused());

        // The bag opens: the hand moves to the MineHarder button and the second bubble comes.
        BuyBonusLayer* bag = Scene()->buyBoosterLayer.Get();
        ASSERT_NE(bag, nullptr);
        bag->Expand();
        // The battle is still paused during this second, so the bag and the change of the bubble
        // must go on while it stands still.
        ui->RunFor(1.0);
        EXPECT_EQ(ui->Text(std::string(Overlay2) + "/Steps/PressButtonBooster/TutorialDialog/Panel/Text"),
                  "Training Hasty Increase 60% training speed to your army");
        Shot("tutorial-2-booster-open");

        // A bought one raises the count: one use then does not end the step, a second does.
        boosters->BuyBooster(BoosterType::MineHarder, 1);
        // With one at the start the count goes 1, 2, 1, and with three it goes 3, 4, 3. It is back
        // at its starting value here, and the next use takes it below, which ends the step.
        boosters->UseBooster(BoosterType::MineHarder, 1);
        EXPECT_NE(CurrentTutorial(), nullptr);
        EXPECT_TRUE(Scene()->IsPaused());
        // The second through the bag, as the player uses it.
        ASSERT_TRUE(ui->Press("Canvas/BuyBonusLayer/Row/Booster0"));
        ui->Frames(2);
        EXPECT_EQ(CurrentTutorial(), nullptr);
        // Ending the step must also release the pause it held, or the battle would stay frozen.
        EXPECT_FALSE(Scene()->IsPaused());
    }
}

// The bubble is tested alone over a backdrop, without a battle.
class TutorialDialogTest : public UiFixture {};

TEST_F(TutorialDialogTest, ABubbleOpensInAQuarterSecondAndIgnoresAnEarlyHide) {
    Engine::ObjectHandle backdrop = MakeBackdrop(*host);
    TutorialDialog* bubble = TutorialDialog::Show(*backdrop.Get());
    ASSERT_NE(bubble, nullptr);
    bubble->SetContent("Hello");
    int hidden = 0;
    bubble->DidHideCallback = [&hidden] { ++hidden; };
    ui->Frames(1);
    // After one frame the bubble is still opening and not yet active, and a Hide at this moment is
    // dropped.
    EXPECT_FALSE(bubble->IsActive());
    bubble->Hide();
    // Half a second outlasts the opening. The bubble still being there, with no callback made,
    // shows that the early Hide was not merely put off.
    ui->RunFor(0.5);
    ASSERT_TRUE(ui->Has("TutorialDialog"));
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(ui->Text("TutorialDialog/Panel/Text"), "Hello");

    // The same text again writes nothing.
    bubble->contentText.Get()->text = "changed elsewhere";
    // The label was changed behind the bubble's back, so a write would show. SetContent compares
    // with the text it was last given, not with what the label holds.
    bubble->SetContent("Hello");
    EXPECT_EQ(ui->Text("TutorialDialog/Panel/Text"), "changed elsewhere");
    bubble->SetContent("Bye");
    EXPECT_EQ(ui->Text("TutorialDialog/Panel/Text"), "Bye");

    // The bubble is open now, so the first call closes it. The second comes while it is closing
    // and must not cause another callback.
    bubble->Hide();
    bubble->Hide();
    ui->RunFor(0.5);
    EXPECT_FALSE(ui->Has("TutorialDialog"));
    EXPECT_EQ(hidden, 1);
}

}  // namespace
}  // namespace TolvarTest
