// The developer tools: the level picker the menu keeps behind its switch, and the panel that
// drives the right side of a battle by hand.

#include <string>

#include "Engine/UI/Button.h"
#include "Engine/UI/InputField.h"
#include "Engine/World.h"
#include "Game/Battle/Control/BuySoldierManager.h"
#include "Game/Battle/Control/FactionManager.h"
#include "Game/Battle/LevelView.h"
#include "Game/Data/Constant.h"
#include "Game/Services/LevelManager.h"
#include "Game/UI/BattleHudKinds.h"
#include "Game/UI/ButtonBuySoldier.h"
#include "Game/UI/Cooldown.h"
#include "Game/UI/LevelScene.h"
#include "Game/UI/SceneSwitch.h"
#include "Game/UI/TestHelper.h"
#include "Game/UI/TestLayer.h"
#include "Game/UI/TransitionLayer.h"
#include "tests/Game/UI/UiFixture.h"

namespace TolvarTest {
namespace {

using namespace Tolvar;

// Covers two tools. The picker tests begin in the menu with MenuWithPicker. The panel tests call
// StartBattle first and then MakeHelper, which needs the running battle's LevelView and fills in
// `right`.
class DeveloperToolsTest : public UiFixture {
protected:
    DeveloperToolsTest() {
        // The kinds are registered only if the world doesn't have them yet, so the prefabs used
        // below can be instantiated.
        if (!host->GetWorld().Kinds().Has("TestLayer")) RegisterBattleHudKinds(host->GetWorld().Kinds());
        levels = Service<ILevelManager>();
    }

    // The menu with its picker kept, as with the developer switch on.
    void MenuWithPicker() {
        Load("MenuScene");
        // With the switch off the menu has removed its own picker, so one is made from the
        // template. If the menu kept its picker, that one is used and no second one is added.
        if (!ui->Has("CheatMap")) host->GetWorld().Instantiate(TestLayer::TemplatePath, &Canvas());
        ui->Frames(1);
    }
    // The root's name depends on where the picker came from: "CheatMap" is the menu's own,
    // "TestLayer" the one made from the template.
    std::string Picker() const { return ui->Has("CheatMap") ? "CheatMap" : "TestLayer"; }

    // Starts the switch without waiting for it and then runs frames until it is over. The scene
    // name alone isn't enough, because it changes while the fade is still running. Callers must
    // check the result for null.
    LevelScene* StartBattle(int level) {
        Ovra::Utils::NoAwait([level] { return SceneSwitch::ToLevel(level, 0.3f); });
        EXPECT_TRUE(ui->RunUntil(
            [&] { return host->GetWorld().SceneName() == "LevelScene" && !SceneSwitch::IsSwitching(); }));
        ui->RunFor(0.5);
        // The battle's own first dialogs out of the way.
        for (const char* ok : {"UnlockCharacterDialog/Panel/Ok", "MissionDialog/Panel/Ok"})
            if (ui->IsShown(ok)) {
                // The result of the press is not checked, since which of the two dialogs appears
                // depends on the level and the saved progress.
                ui->Press(ok);
                ui->RunFor(0.4);
            }
        return host->GetWorld().FindComponent<LevelScene>();
    }

    // A hand panel on the battle screen, made for the scene's battle view; the right side stands
    // still (paused, with gold to spend) so that only the panel commands it.
    TestHelper* MakeHelper(bool enabled) {
        LevelView* view = host->GetWorld().FindComponent<LevelView>();
        EXPECT_NE(view, nullptr);
        if (!view) return nullptr;
        // Pausing comes before the gold is set, so the right side doesn't spend it by itself and
        // the tests can compare exact amounts.
        view->SetIsPaused(true);
        right = view->RightSide();
        right->SetMoney(100000);
        // Made inactive, so that the battle view is set before it wakes.
        Engine::Object& holder = host->GetWorld().CreateObject("Developer", &Canvas());
        holder.SetActive(false);
        Engine::Object* root = host->GetWorld().Instantiate("Prefabs/UI/TestHelper", &holder);
        TestHelper* helper = root ? root->GetComponent<TestHelper>() : nullptr;
        EXPECT_NE(helper, nullptr);
        if (!helper) return nullptr;
        helper->levelView = view->HandleAs<LevelView>();
        helper->enableButtonGroup = enabled;
        // Waking the holder wakes the helper with both levelView and enableButtonGroup already in
        // place. The frame after it lets the panel update once before a test looks at it.
        holder.SetActive(true);
        ui->Frames(1);
        return helper;
    }
    // Usable only after MakeHelper has succeeded, because `right` is null until then.
    IBuySoldierStats* RightStats(SoldierType type) { return right->BuySoldierManager()->GetBuyer(type); }

    std::shared_ptr<ILevelManager> levels;
    DefaultFactionManager* right = nullptr;
};

TEST_F(DeveloperToolsTest, TheMenuRemovesThePickerWhileTheSwitchIsOff) {
    // The test makes sense only with the switch off, so a build with it on stops here instead of
    // reporting a picker that is rightly there.
    ASSERT_FALSE(Constant::ENABLE_CHEAT_MAP);
    Load("MenuScene");
    EXPECT_FALSE(ui->Has("CheatMap"));
    EXPECT_FALSE(ui->Has("TestLayer"));
}

TEST_F(DeveloperToolsTest, TypingALevelSavesItAndStartsItBehindShortFades) {
    // A start level other than 7 proves that the 7 read below comes from the picker.
    levels->SetCurrentCampaignLevel(3);
    MenuWithPicker();
    Shot("developer_level_picker");
    ASSERT_TRUE(ui->Press(Picker() + "/Input"));
    ui->Type("7");
    ASSERT_TRUE(ui->Press(Picker() + "/Go"));
    // The level is stored by the press itself, before the scene changes.
    EXPECT_EQ(levels->CurrentCampaignLevel(), 7);
    // The cover is up within the 0.3 s fade, the menu still behind it.
    ui->RunFor(0.2);
    ASSERT_NE(TransitionLayer::Instance(), nullptr);
    EXPECT_TRUE(TransitionLayer::Instance()->IsShown());
    EXPECT_EQ(host->GetWorld().SceneName(), "MenuScene");
    ASSERT_TRUE(ui->RunUntil([&] { return host->GetWorld().SceneName() == "LevelScene"; }, 2.0));
    LevelScene* scene = host->GetWorld().FindComponent<LevelScene>();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->Level(), 7);
    // The battle is loaded behind the cover, so the cover is checked only after the second fade
    // has ended.
    ASSERT_TRUE(ui->RunUntil([] { return !SceneSwitch::IsSwitching(); }, 1.0));
    EXPECT_FALSE(TransitionLayer::Instance()->IsShown());
    // Saved: a restarted game still has it.
    Restart();
    // The service is fetched anew because `levels` was taken before the restart and would not show
    // what was read back from the save.
    EXPECT_EQ(Service<ILevelManager>()->CurrentCampaignLevel(), 7);
}

TEST_F(DeveloperToolsTest, TheNumberTypedDecidesTheLevelAndAnythingElseChangesNothing) {
    struct Case {
        const char* text;
        int level;  // 0: nothing happens
    };
    // Spaces around the number and a leading plus are accepted, and whole numbers below 1 are
    // raised to 1. Empty text, letters, a decimal point, trailing characters and a number too
    // large for an int (99999999999 is above 2147483647) leave everything as it was.
    const Case cases[] = {
        {"12", 12}, {" 4 ", 4}, {"+5", 5}, {"0", 1}, {"-3", 1},
        {"", 0}, {"abc", 0}, {"3.5", 0}, {"7a", 0}, {"99999999999", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        // Set back for each row, as an accepted row changes the saved level. No row expects 2, so
        // an unchanged level can't be mistaken for an accepted one.
        levels->SetCurrentCampaignLevel(2);
        // The menu is loaded again for each row, because an accepted row ends in the battle scene.
        MenuWithPicker();
        auto* field = ui->Find(Picker() + "/Input")->GetComponent<Engine::InputField>();
        ASSERT_NE(field, nullptr);
        field->SetText(c.text);
        ASSERT_TRUE(ui->Press(Picker() + "/Go"));
        ui->RunFor(0.1);
        if (c.level == 0) {
            EXPECT_EQ(levels->CurrentCampaignLevel(), 2);
            EXPECT_FALSE(SceneSwitch::IsSwitching());
            // Waits longer than the 0.3 s fade, so a switch that started late would have left the
            // menu by now.
            ui->RunFor(0.5);
            EXPECT_EQ(host->GetWorld().SceneName(), "MenuScene");
            continue;
        }
        EXPECT_EQ(levels->CurrentCampaignLevel(), c.level);
        ASSERT_TRUE(ui->RunUntil(
            [&] { return host->GetWorld().SceneName() == "LevelScene" && !SceneSwitch::IsSwitching(); }, 3.0));
        LevelScene* scene = host->GetWorld().FindComponent<LevelScene>();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->Level(), c.level);
    }
}

TEST_F(DeveloperToolsTest, APickerPressDuringASwitchStartsNoSecondOne) {
    MenuWithPicker();
    ui->Find(Picker() + "/Input")->GetComponent<Engine::InputField>()->SetText("4");
    ASSERT_TRUE(ui->Press(Picker() + "/Go"));
    ui->Find(Picker() + "/Input")->GetComponent<Engine::InputField>()->SetText("9");
    // Click() goes straight to the button component instead of through ui->Press, so the second
    // request is made even though a switch is already running.
    ui->Find(Picker() + "/Go")->GetComponent<Engine::Button>()->Click();
    ASSERT_TRUE(ui->RunUntil(
        [&] { return host->GetWorld().SceneName() == "LevelScene" && !SceneSwitch::IsSwitching(); }, 3.0));
    EXPECT_EQ(host->GetWorld().FindComponent<LevelScene>()->Level(), 4);
    // One more second gives a queued second switch time to show itself; the battle must still be
    // level 4.
    ui->RunFor(1.0);
    EXPECT_EQ(host->GetWorld().FindComponent<LevelScene>()->Level(), 4);
}

TEST_F(DeveloperToolsTest, AHiddenPanelStillFollowsTheRightSide) {
    ASSERT_NE(StartBattle(3), nullptr);
    TestHelper* helper = MakeHelper(false);
    ASSERT_NE(helper, nullptr);
    // Only the button group is switched off. The helper itself stays active, which is why the
    // buttons below keep following the right side.
    EXPECT_FALSE(helper->buttonGroup.Get()->IsActiveSelf());
    for (SoldierType type : DefaultBuySoldierManager::TrainableKinds) {
        ButtonBuySoldier* button = helper->GetButtonBuy(type);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->Cost(), RightStats(type)->Cost());
        EXPECT_EQ(button->BuyPressed != nullptr, true);
    }
    // Buy and CancelBuy are called directly because the hidden buttons can't be pressed. Two buys
    // and one cancel take the badge count from 2 to 1.
    helper->Buy(SoldierType::Archer);
    helper->Buy(SoldierType::Archer);
    ui->Frames(1);
    EXPECT_EQ(RightStats(SoldierType::Archer)->ProcessingCount(), 2);
    EXPECT_EQ(helper->GetButtonBuy(SoldierType::Archer)->NumBuying(), 2);
    helper->CancelBuy(SoldierType::Archer);
    ui->Frames(1);
    EXPECT_EQ(helper->GetButtonBuy(SoldierType::Archer)->NumBuying(), 1);
    // The order is given to the right side and not through the panel, so the disabled button shows
    // that the panel listens for mode changes.
    right->SetMode(AttackMode::RETREAT);
    EXPECT_FALSE(helper->btnSelectGameMode[0].Get()->IsInteractable());
}

TEST_F(DeveloperToolsTest, ThePanelBuysAndOrdersForTheRightSideOnly) {
    ASSERT_NE(StartBattle(3), nullptr);
    TestHelper* helper = MakeHelper(true);
    ASSERT_NE(helper, nullptr);
    LevelView* view = host->GetWorld().FindComponent<LevelView>();
    // The left side's gold, queue and mode are noted before anything is pressed, to show that the
    // panel leaves them alone.
    int leftMoney = view->LeftSide()->Money();
    int rightMoney = right->Money();
    int leftQueued = view->LeftSide()->BuySoldierManager()->GetBuyer(SoldierType::Swordmen)->ProcessingCount();
    Engine::UiCheck press = ui->Press("Developer/TestHelper/Panel/FoeSwordmen");
    ASSERT_TRUE(press) << press.problem;
    EXPECT_EQ(RightStats(SoldierType::Swordmen)->ProcessingCount(), 1);
    EXPECT_EQ(right->Money(), rightMoney - RightStats(SoldierType::Swordmen)->Cost());
    EXPECT_EQ(view->LeftSide()->Money(), leftMoney);
    EXPECT_EQ(view->LeftSide()->BuySoldierManager()->GetBuyer(SoldierType::Swordmen)->ProcessingCount(), leftQueued);
    EXPECT_EQ(ui->Text("Developer/TestHelper/Panel/FoeSwordmen/Badge/Count"), "1");
    // The fill follows the right side's training, also while the battle is paused.
    ui->Frames(1);
    IBuySoldierStats* stats = RightStats(SoldierType::Swordmen);
    // The expected fill is worked out from the right side's own training times with the same
    // Remaining function, so the test doesn't depend on how long this unit trains.
    float expected = Cooldown::Remaining(stats->ElapsedBuyTime(), stats->BuyTime().Value());
    Cooldown* fill = helper->GetButtonBuy(SoldierType::Swordmen)->GetCooldown();
    ASSERT_NE(fill, nullptr);
    EXPECT_NEAR(fill->FillAmount(), expected, 1e-4f);
    EXPECT_GT(fill->FillAmount(), 0.0f);
    Shot("developer_right_side_panel");

    struct Case {
        const char* button;
        AttackMode mode;
        int disabled;
    };
    // `disabled` is an index into btnSelectGameMode, whose order is Retreat, Defend, Attack. That
    // isn't the order of the rows here: pressing Attack disables index 2, Defend index 1.
    // Neighbouring rows need different modes, since the button of the current order refuses a
    // press.
    const Case cases[] = {
        {"Retreat", AttackMode::RETREAT, 0},
        {"Attack", AttackMode::ATTACK, 2},
        {"Defend", AttackMode::DEFENSE, 1},
    };
    AttackMode leftMode = view->LeftSide()->Mode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Engine::UiCheck check = ui->Press(std::string("Developer/TestHelper/Panel/") + c.button);
        ASSERT_TRUE(check) << check.problem;
        EXPECT_EQ(right->Mode(), c.mode);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(helper->btnSelectGameMode[i].Get()->IsInteractable(), i != c.disabled);
        // The current order's button cannot be pressed again.
        EXPECT_FALSE(ui->Press(std::string("Developer/TestHelper/Panel/") + c.button));
    }
    EXPECT_EQ(view->LeftSide()->Mode(), leftMode);
}

TEST_F(DeveloperToolsTest, ARemovedPanelHearsNothingMore) {
    ASSERT_NE(StartBattle(3), nullptr);
    TestHelper* helper = MakeHelper(true);
    ASSERT_NE(helper, nullptr);
    ButtonBuySoldier* archer = helper->GetButtonBuy(SoldierType::Archer);
    // Taken while the button still exists. After the removal the plain pointer would dangle, while
    // the handle can be asked and gives null.
    auto archerHandle = archer->HandleAs<ButtonBuySoldier>();
    helper->GetObject().Destroy();
    // One frame passes so that the removal is carried out before the right side sends its next
    // changes.
    ui->Frames(1);
    // Observers of the right side are gone with it: these reach nothing that was removed.
    right->SetMode(AttackMode::RETREAT);
    right->BuySoldierManager()->Buy(SoldierType::Archer);
    ui->Frames(2);
    EXPECT_EQ(archerHandle.Get(), nullptr);
    EXPECT_FALSE(ui->Has("Developer/TestHelper"));
}

}  // namespace
}  // namespace TolvarTest
