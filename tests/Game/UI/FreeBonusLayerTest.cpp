/*
 * Checks the row of free bonuses offered in battle: which buttons are visible, which of them jump,
 * and what a press or an earned reward does. Each test makes a hidden layer with a seeded random
 * source, then calls Show, which draws one of the three spawn bonuses to stand beside the free
 * gold. ShowReinforcement replaces that row with a single button until EarnReward brings the row
 * back with a new draw. Presses arrive through PressCallback and are collected in order in
 * `presses`. The seed must be set before Show, as the draw happens there.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/World.h"
#include "Game/UI/BattleHudKinds.h"
#include "Game/UI/BoosterButton.h"
#include "Game/UI/FreeBonusButton.h"
#include "Game/UI/FreeBonusLayer.h"
#include "tests/Game/UI/UiFixture.h"

namespace TolvarTest {
namespace {

using Tolvar::BoosterType;
using Tolvar::FreeBonusButton;
using Tolvar::FreeBonusLayer;

constexpr const char* ClickSound = "32.sfx-click";

class FreeBonusLayerTest : public UiFixture {
protected:
    // Sets up a canvas with a full-size picture behind the layer for the screenshots. The picture
    // doesn't take raycasts, so it can't catch presses meant for the buttons.
    FreeBonusLayerTest() {
        if (!host->GetWorld().Kinds().Has("FreeBonusLayer")) Tolvar::RegisterBattleHudKinds(host->GetWorld().Kinds());
        Engine::Object& canvas = host->GetWorld().CreateObject("Screen");
        canvas.AddComponent<Engine::UiCanvas>();
        Engine::Object& background = host->GetWorld().CreateObject("Background", &canvas);
        background.AddComponent<Engine::RectTransform>().Stretch();
        auto& picture = background.AddComponent<Engine::Image>();
        picture.sprite = "Sprites/UI/Backgrounds/mode_campaign";
        picture.raycastTarget = false;
        screen = canvas.Handle();
    }

    // Returns a layer that is still hidden, or null after recording a failure. Another seed can
    // give another spawn bonus, while the same seed repeats the same draws.
    FreeBonusLayer* MakeLayer(std::uint32_t seed = 1) {
        Engine::Object* root = host->GetWorld().Instantiate(FreeBonusLayer::TemplatePath, screen.Get());
        FreeBonusLayer* layer = root ? root->GetComponent<FreeBonusLayer>() : nullptr;
        EXPECT_NE(layer, nullptr);
        if (!layer) return nullptr;
        layer->Random().Seed(seed);
        layer->PressCallback = [this](BoosterType type) { presses.push_back(type); };
        ui->Frames(1);
        return layer;
    }

    // Keeps the order of bonusButtons, so the index from VisibleSpawn can be used on this list.
    static std::vector<FreeBonusButton*> Spawns(FreeBonusLayer& layer) {
        std::vector<FreeBonusButton*> out;
        for (auto& handle : layer.bonusButtons) out.push_back(handle.Get());
        return out;
    }
    // Gives the index of the visible spawn bonus if there is exactly one. Otherwise the result is
    // negative and tells the count: none gives -1, two give -3, three give -4. Check for a
    // negative value before using it as an index.
    static int VisibleSpawn(FreeBonusLayer& layer) {
        int visible = -1, count = 0;
        auto spawns = Spawns(layer);
        for (std::size_t i = 0; i < spawns.size(); ++i)
            if (spawns[i]->GetObject().IsActiveInHierarchy()) {
                visible = static_cast<int>(i);
                ++count;
            }
        return count == 1 ? visible : -1 - count;
    }
    // The largest scale the button reaches over `seconds`, and where it ends near rest.
    float PeakScale(FreeBonusButton& button, double seconds) {
        float peak = 0.0f;
        // Takes one sample per frame, counting a frame as 1/60 s. The true top of a jump can fall
        // between two samples, which is why callers allow a difference of 0.01.
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            ui->Frames(1);
            peak = std::max(peak, button.GetObject().LocalScale().x);
        }
        return peak;
    }
    // A null button counts as not shown, so a broken link fails the checks that expect a visible
    // button.
    static bool Shown(FreeBonusButton* button) { return button && button->GetObject().IsActiveInHierarchy(); }

    Engine::ObjectHandle screen;
    std::vector<BoosterType> presses;
};

TEST_F(FreeBonusLayerTest, ACreatedLayerIsHiddenWithTheTableOnItsButtons) {
    FreeBonusLayer* layer = MakeLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->GetObject().IsActiveSelf());
    std::vector<FreeBonusButton*> buttons = layer->Buttons();
    ASSERT_EQ(buttons.size(), FreeBonusLayer::Rows.size());
    // In the order of FreeBonusLayer::Rows, with the plus sign that the button puts before the
    // amount.
    const char* amounts[] = {"+1", "+2", "+3", "+1", "+1000"};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(buttons[i], nullptr);
        EXPECT_EQ(buttons[i]->Type(), FreeBonusLayer::Rows[i].type);
        EXPECT_EQ(buttons[i]->Amount(), FreeBonusLayer::Rows[i].amount);
        EXPECT_EQ(buttons[i]->amountText.Get()->Text(), amounts[i]);
        EXPECT_EQ(buttons[i]->iconImage.Get()->sprite, Tolvar::BoosterButton::DefaultIcon(buttons[i]->Type()));
        // A button has two looks and shows one of them: the reinforcement bonus uses its own
        // layer, the other bonuses the default one.
        bool reinforcement = buttons[i]->Type() == BoosterType::CallReinforcement;
        EXPECT_EQ(buttons[i]->reinforcementLayer.Get()->IsActiveSelf(), reinforcement);
        EXPECT_EQ(buttons[i]->defaultLayer.Get()->IsActiveSelf(), !reinforcement);
    }
    EXPECT_EQ(layer->reinforcementButton.Get()->Type(), BoosterType::CallReinforcement);
    EXPECT_EQ(layer->freeGoldButton.Get()->Type(), BoosterType::InGameGold);
}

TEST_F(FreeBonusLayerTest, ShowDrawsOneSpawnBonusBesideTheFreeGold) {
    std::set<int> drawn;
    // The seeds are fixed, so the result is the same in each run, and 24 of them are enough to
    // draw each of the three spawn bonuses at least once.
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        FreeBonusLayer* layer = MakeLayer(seed);
        ASSERT_NE(layer, nullptr);
        layer->Show(false);
        ui->Frames(1);
        int visible = VisibleSpawn(*layer);
        ASSERT_GE(visible, 0) << "exactly one spawn bonus is shown";
        drawn.insert(visible);
        EXPECT_TRUE(Shown(layer->freeGoldButton.Get()));
        EXPECT_FALSE(Shown(layer->reinforcementButton.Get()));
        // Only the reinforcement bonus keeps its own jump.
        for (FreeBonusButton* spawn : Spawns(*layer)) EXPECT_FALSE(spawn->IsJumping());
        EXPECT_FALSE(layer->freeGoldButton.Get()->IsJumping());
        // The jump is on even though this button is hidden at the moment, so IsJumping says
        // nothing about visibility.
        EXPECT_TRUE(layer->reinforcementButton.Get()->IsJumping());
        if (seed == 1) Shot("free_bonus_layer");
        // The old layer has to be gone before the next one is made, or two objects named
        // "FreeBonusLayer" would answer to the same path.
        layer->GetObject().Destroy();
        ui->Frames(1);
    }
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2})) << "every spawn bonus can be drawn";
}

TEST_F(FreeBonusLayerTest, ASecondShowWhileVisibleChangesNothing) {
    FreeBonusLayer* layer = MakeLayer(3);
    layer->Show(false);
    int first = VisibleSpawn(*layer);
    // A redraw could hit the same bonus by chance, so the call is repeated twelve times. Passing
    // true also checks that the defence flag is ignored while the layer is visible.
    for (int i = 0; i < 12; ++i) {
        layer->Show(true);
        EXPECT_EQ(VisibleSpawn(*layer), first);
    }
    for (FreeBonusButton* spawn : Spawns(*layer)) EXPECT_FALSE(spawn->IsJumping());
}

TEST_F(FreeBonusLayerTest, ShowInADefenceLevelSetsEverySpawnBonusJumping) {
    FreeBonusLayer* layer = MakeLayer(5);
    layer->Show(true);
    // The two hidden spawn bonuses are set jumping as well, not just the one that was drawn.
    for (FreeBonusButton* spawn : Spawns(*layer)) EXPECT_TRUE(spawn->IsJumping());
    FreeBonusButton* shown = Spawns(*layer)[VisibleSpawn(*layer)];
    // A loop of 1 s: up to 1.1 and back to rest, again and again.
    EXPECT_NEAR(PeakScale(*shown, 1.0), 1.1f, 0.01f);
    // Measured over a second full loop, so a jump that ran once and stopped would fail here.
    EXPECT_NEAR(PeakScale(*shown, 1.0), 1.1f, 0.01f);
    EXPECT_TRUE(shown->IsJumping());
}

TEST_F(FreeBonusLayerTest, ReinforcementReplacesTheRowOnceUntilItIsEarned) {
    FreeBonusLayer* layer = MakeLayer(7);
    layer->Show(false);
    layer->ShowReinforcement();
    EXPECT_TRUE(layer->ReinforcementShown());
    for (FreeBonusButton* button : layer->Buttons())
        EXPECT_EQ(Shown(button), button->Type() == BoosterType::CallReinforcement) << static_cast<int>(button->Type());
    Shot("free_bonus_layer_reinforcement");

    // Earning the reinforcement ends its turn: the row returns with one spawn bonus and the gold,
    // and the success text appears.
    layer->EarnReward(BoosterType::CallReinforcement);
    ui->Frames(1);
    EXPECT_GE(VisibleSpawn(*layer), 0);
    EXPECT_TRUE(Shown(layer->freeGoldButton.Get()));
    EXPECT_FALSE(Shown(layer->reinforcementButton.Get()));
    EXPECT_EQ(ui->Text("FreeBonusLayer/EffectCollect/Text"), FreeBonusLayer::SuccessText);

    // Once per battle: a later fall of the statue does not bring it back.
    layer->ShowReinforcement();
    EXPECT_FALSE(Shown(layer->reinforcementButton.Get()));
    EXPECT_TRUE(Shown(layer->freeGoldButton.Get()));
}

TEST_F(FreeBonusLayerTest, EarningFreeGoldKeepsTheGoldAndRedrawsTheSpawnBonus) {
    FreeBonusLayer* layer = MakeLayer(11);
    layer->Show(false);
    std::set<int> drawn;
    // Twenty draws continue from one seed. Each must leave exactly one spawn bonus visible, and
    // together they must give more than one kind.
    for (int i = 0; i < 20; ++i) {
        layer->EarnReward(BoosterType::InGameGold);
        int visible = VisibleSpawn(*layer);
        ASSERT_GE(visible, 0);
        drawn.insert(visible);
        EXPECT_TRUE(Shown(layer->freeGoldButton.Get()));
        EXPECT_FALSE(Shown(layer->reinforcementButton.Get()));
    }
    EXPECT_GT(drawn.size(), 1u) << "the spawn bonus is drawn anew";
    for (FreeBonusButton* spawn : Spawns(*layer)) EXPECT_FALSE(spawn->IsJumping()) << "a redraw does not jump";
    ui->Frames(2);
    // Screen y grows downwards, so the smaller y expected below means that the text stands higher
    // than the gold button.
    Engine::Object* effect = ui->Find("FreeBonusLayer/EffectCollect");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(ui->Text("FreeBonusLayer/EffectCollect/Text"), "Success!");
    // It rises over the row.
    EXPECT_LT(ui->CenterOf("FreeBonusLayer/EffectCollect/Text").y, ui->CenterOf("FreeBonusLayer/InGameGold").y);
    Shot("free_bonus_layer_success");
}

TEST_F(FreeBonusLayerTest, APressReportsTheBonusOfTheButton) {
    FreeBonusLayer* layer = MakeLayer(13);
    layer->Show(false);
    ui->Frames(1);
    int sounds = Sounds(ClickSound);
    // Which bonus was drawn depends on the seed, so the path is built from the visible button's
    // own name.
    FreeBonusButton* spawn = Spawns(*layer)[VisibleSpawn(*layer)];
    ASSERT_TRUE(ui->Press("FreeBonusLayer/" + spawn->GetObject().Name()));
    ASSERT_TRUE(ui->Press("FreeBonusLayer/InGameGold"));
    layer->ShowReinforcement();
    ui->Frames(1);
    ASSERT_TRUE(ui->Press("FreeBonusLayer/CallReinforcement"));
    EXPECT_EQ(presses, (std::vector<BoosterType>{spawn->Type(), BoosterType::InGameGold, BoosterType::CallReinforcement}));
    EXPECT_EQ(Sounds(ClickSound) - sounds, 3);
    // Without a callback the press is still accepted and adds nothing to the list.
    layer->PressCallback = nullptr;
    ASSERT_TRUE(ui->Press("FreeBonusLayer/CallReinforcement"));
    EXPECT_EQ(presses.size(), 3u);
}

TEST_F(FreeBonusLayerTest, CleaningUpAJumpLeavesTheButtonAtRest) {
    FreeBonusLayer* layer = MakeLayer(17);
    FreeBonusButton* reinforcement = layer->reinforcementButton.Get();
    layer->ShowReinforcement();
    // Show isn't called in this test, so the layer is switched on by hand to let the jump run.
    layer->GetObject().SetActive(true);
    // After 0.2 s the button is in the middle of its jump. The scale above 1 proves that
    // CleanupTween has something to put back.
    ui->RunFor(0.2);
    EXPECT_GT(reinforcement->GetObject().LocalScale().x, 1.0f);
    reinforcement->CleanupTween();
    EXPECT_FALSE(reinforcement->IsJumping());
    EXPECT_FLOAT_EQ(reinforcement->GetObject().LocalScale().x, 1.0f);
    // A new jump replaces the running one.
    reinforcement->AnimJump(1.2f, 0.4f);
    // Had the first jump kept running, the peak would come near 1.2 instead of 1.1.
    reinforcement->AnimJump(1.1f, 0.7f);
    EXPECT_NEAR(PeakScale(*reinforcement, 0.7), 1.1f, 0.01f);
    // The layer is removed while a jump is running. The second that follows would reveal a tween
    // still working on the removed button.
    layer->GetObject().Destroy();
    ui->RunFor(1.0);
    EXPECT_FALSE(ui->Has("FreeBonusLayer"));
}

}  // namespace
}  // namespace TolvarTest
