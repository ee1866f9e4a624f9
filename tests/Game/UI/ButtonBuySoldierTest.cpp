// A unit buy button and its fill on their own: the badge and the cancel button follow the queued
// count, the fill follows the training, presses report the button's kind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/UiCanvas.h"
#include "Game/UI/ButtonBuySoldier.h"
#include "Game/UI/Cooldown.h"
#include "tests/Game/UI/UiFixture.h"

namespace TolvarTest {
namespace {

using namespace Tolvar;

// The press test compares Sounds() for this name before and after a press, so sounds played
// earlier don't matter.
constexpr const char* BuySound = "19.buy-char";

// Each test gets its own "Screen" canvas and puts one button on it with Make. The paths given to
// ui then start at "ButtonBuySoldier", the name of the prefab's root.
class ButtonBuySoldierTest : public UiFixture {
protected:
    ButtonBuySoldierTest() {
        Engine::Object& canvas = host->GetWorld().CreateObject("Screen");
        canvas.AddComponent<Engine::UiCanvas>();
        screen = canvas.Handle();
    }

    // Builds the prefab under the canvas and returns null after recording a failure, so each test
    // must stop on null before using the button. The kind is set before the first frame runs.
    ButtonBuySoldier* Make(SoldierType type, bool withCancel = true) {
        Engine::Object* root = host->GetWorld().Instantiate("Prefabs/UI/ButtonBuySoldier", screen.Get());
        EXPECT_NE(root, nullptr);
        if (!root) return nullptr;
        auto* button = root->GetComponent<ButtonBuySoldier>();
        button->type = type;
        if (!withCancel) {
            // Destroying the object alone would leave the button's own link to it, so the handle
            // is emptied as well. That is the state of a button built without a cancel part.
            root->Find("Cancel")->Destroy();
            button->btnCancelBuy = {};
        }
        ui->Frames(1);
        return button;
    }

    Engine::ObjectHandle screen;
};

TEST_F(ButtonBuySoldierTest, TheBadgeAndTheCancelButtonFollowTheQueuedCount) {
    ButtonBuySoldier* button = Make(SoldierType::Swordmen);
    ASSERT_NE(button, nullptr);
    struct Case {
        int count;
        std::string text;
        bool shown;
        float fill;
    };
    // One button goes through all rows, so each row also checks the change from the row before: 3
    // shows the parts, 0 hides them, 1 brings them back. A count above zero means shown with a
    // full fill. A negative count is kept and printed as it is, but hides the parts like 0.
    for (const Case& c : std::vector<Case>{{3, "3", true, 1.0f}, {0, "0", false, 0.0f}, {1, "1", true, 1.0f},
                                           {-2, "-2", false, 0.0f}}) {
        SCOPED_TRACE(c.count);
        button->SetNumBuying(c.count);
        EXPECT_EQ(ui->Text("ButtonBuySoldier/Badge/Count"), c.text);
        EXPECT_EQ(button->NumBuying(), c.count);
        EXPECT_EQ(ui->IsShown("ButtonBuySoldier/Badge"), c.shown);
        EXPECT_EQ(ui->IsShown("ButtonBuySoldier/Cancel"), c.shown);
        EXPECT_FLOAT_EQ(ui->Fill("ButtonBuySoldier/Fill"), c.fill);
    }
}

TEST_F(ButtonBuySoldierTest, TheFillIsTheShareOfTheTrainingStillToRun) {
    ButtonBuySoldier* button = Make(SoldierType::Archer);
    ASSERT_NE(button, nullptr);
    struct Case {
        float elapsed, total, fill;
    };
    // The fill is 1 - elapsed / total, held between 0 and 1: 2 of 8 gives 0.75, 10 of 8 would give
    // -0.25 and ends at 0, -1 of 4 would give 1.25 and ends at 1. A total of 0 gives an empty fill
    // instead of a division by zero.
    for (const Case& c : std::vector<Case>{{2, 8, 0.75f}, {0, 8, 1.0f}, {8, 8, 0.0f}, {10, 8, 0.0f}, {1, 0, 0.0f},
                                           {-1, 4, 1.0f}}) {
        SCOPED_TRACE(std::to_string(c.elapsed) + " of " + std::to_string(c.total));
        button->UpdateProcess(c.elapsed, c.total);
        EXPECT_FLOAT_EQ(ui->Fill("ButtonBuySoldier/Fill"), c.fill);
    }
}

TEST_F(ButtonBuySoldierTest, ThePriceReadsAsABareNumber) {
    ButtonBuySoldier* button = Make(SoldierType::Giant);
    ASSERT_NE(button, nullptr);
    button->SetCost(900);
    EXPECT_EQ(button->Cost(), 900);
    EXPECT_EQ(ui->Text("ButtonBuySoldier/Cost/Text"), "900");
}

TEST_F(ButtonBuySoldierTest, APressPlaysTheBuySoundAndReportsTheButtonsKind) {
    ButtonBuySoldier* button = Make(SoldierType::Wizard);
    ASSERT_NE(button, nullptr);
    // Nothing bound: the sound still plays.
    int sounds = Sounds(BuySound);
    ASSERT_TRUE(ui->Press("ButtonBuySoldier"));
    EXPECT_EQ(Sounds(BuySound), sounds + 1);

    std::vector<SoldierType> bought, cancelled;
    button->BuyPressed = [&](SoldierType type) { bought.push_back(type); };
    button->CancelBuyPressed = [&](SoldierType type) { cancelled.push_back(type); };
    ASSERT_TRUE(ui->Press("ButtonBuySoldier"));
    // The cancel button is hidden while nothing is queued, so one unit must be queued before it
    // can be pressed.
    button->SetNumBuying(1);
    // Counted again because the second buy press has added a sound. The last check then covers the
    // cancel press alone, which must stay silent.
    sounds = Sounds(BuySound);
    ASSERT_TRUE(ui->Press("ButtonBuySoldier/Cancel"));
    // One entry, although the button was pressed twice: the first press came before BuyPressed was
    // bound.
    EXPECT_EQ(bought, std::vector<SoldierType>{SoldierType::Wizard});
    EXPECT_EQ(cancelled, std::vector<SoldierType>{SoldierType::Wizard});
    EXPECT_EQ(Sounds(BuySound), sounds);
}

TEST_F(ButtonBuySoldierTest, AButtonWithoutCancelOnlyShowsAndHidesItsBadge) {
    ButtonBuySoldier* button = Make(SoldierType::Miner, false);
    ASSERT_NE(button, nullptr);
    // The count goes up and down with an empty cancel handle, so both the showing and the hiding
    // path have to cope without one.
    button->SetNumBuying(2);
    EXPECT_TRUE(ui->IsShown("ButtonBuySoldier/Badge"));
    button->SetNumBuying(0);
    EXPECT_FALSE(ui->IsShown("ButtonBuySoldier/Badge"));
}

TEST_F(ButtonBuySoldierTest, ANotPressableButtonShowsItsKindAndTakesNoPress) {
    ButtonBuySoldier* button = Make(SoldierType::Hoplite);
    ASSERT_NE(button, nullptr);
    int presses = 0;
    button->BuyPressed = [&](SoldierType) { ++presses; };
    button->SetInteractable(false);
    EXPECT_FALSE(ui->Press("ButtonBuySoldier"));
    EXPECT_EQ(presses, 0);
    // Being disabled doesn't affect the icon, which follows the type set in Make.
    EXPECT_EQ(ui->Sprite("ButtonBuySoldier/Icon"), "Sprites/UI/Units/Hoplite");
    button->SetInteractable(true);
    EXPECT_TRUE(ui->Press("ButtonBuySoldier"));
    EXPECT_EQ(presses, 1);
}

TEST_F(ButtonBuySoldierTest, TheBoosterOverlayAndTheTimeScaleAreTheOwnersToSet) {
    ButtonBuySoldier* button = Make(SoldierType::Bombardier);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->IsBoosterShown());
    button->EnableBooster(true);
    EXPECT_TRUE(ui->IsShown("ButtonBuySoldier/Booster"));
    button->EnableBooster(false);
    EXPECT_FALSE(ui->IsShown("ButtonBuySoldier/Booster"));
    // The scale is passed through to the Cooldown component, where it can be read back unchanged.
    button->SetTimeScale(0.6f);
    EXPECT_FLOAT_EQ(button->GetCooldown()->TimeScale, 0.6f);
}

TEST(CooldownTest, ItStoresWhatItIsGivenAndChangesOnlyTheFillOnScreen) {
    Engine::Host host;
    Engine::Object& object = host.GetWorld().CreateObject("Cooldown");
    auto& fill = object.AddComponent<Engine::Image>();
    auto& cooldown = object.AddComponent<Cooldown>();
    // The image has to be linked before the first StartCoolDown, since that call sets its fill to
    // 1.
    cooldown.coolDown = fill.HandleAs<Engine::Image>();
    int completed = 0;
    cooldown.StartCoolDown(5.0f, [&] { ++completed; });
    EXPECT_TRUE(cooldown.IsCooldown());
    EXPECT_FLOAT_EQ(fill.fillAmount, 1.0f);
    EXPECT_FLOAT_EQ(cooldown.Duration, 5.0f);
    // A missing callback keeps the one stored; nothing advances it by itself.
    cooldown.StartCoolDown(3.0f);
    ASSERT_TRUE(cooldown.OnCoolDownComplete);
    // Thirty frames pass without the fill or the callback moving, so whoever owns the cooldown has
    // to drive it.
    for (int i = 0; i < 30; ++i) host.Frame();
    EXPECT_FLOAT_EQ(fill.fillAmount, 1.0f);
    EXPECT_EQ(completed, 0);
    // Reset ends the cooldown and empties the fill, the opposite end from the full fill that
    // StartCoolDown sets.
    cooldown.Reset();
    EXPECT_FALSE(cooldown.IsCooldown());
    EXPECT_FLOAT_EQ(cooldown.TickCount(), 0.0f);
    EXPECT_FLOAT_EQ(fill.fillAmount, 0.0f);
}

}  // namespace
}  // namespace TolvarTest
