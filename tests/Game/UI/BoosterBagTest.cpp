/*
 * Presses the booster bag's controls and runs the UI for set times to check folding, prices, stock
 * counts and floating texts. Every test but the last builds a bag with MakeBag on a bare canvas,
 * where the bag's callbacks write into fixture fields that the assertions read afterwards. The row
 * has to be unfolded before its buttons can be pressed, so tests that press them first call Expand
 * and wait a little longer than AnimSeconds. The last test enters a battle and uses the bag the
 * level scene holds, which is not wired to those fields.
 */
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/World.h"
#include "Game/Services/LevelManager.h"
#include "Game/Services/ShopBoosterManager.h"
#include "Game/UI/BattleHudKinds.h"
#include "Game/UI/BoosterButton.h"
#include "Game/UI/BuyBonusLayer.h"
#include "Game/UI/FreeBonusLayer.h"
#include "Game/UI/LevelScene.h"
#include "Game/UI/SceneSwitch.h"
#include "tests/Game/UI/UiFixture.h"

namespace TolvarTest {
namespace {

using Tolvar::BoosterButton;
using Tolvar::BoosterType;
using Tolvar::BuyBonusLayer;

constexpr const char* ClickSound = "32.sfx-click";
// Length the tests assume for a full fold or unfold. Half of it has to land mid-animation, and
// waits that need the end add 0.1 s so that frame rounding cannot leave the row just short of it.
constexpr double AnimSeconds = 0.3;

// The index is the position in BuyBonusLayer::Rows, so RowPath(7) is "BuyBonusLayer/Row/Booster7",
// the Nightwing button. Reordering that table moves the literal 2 and 7 used below.
std::string RowPath(int i) { return "BuyBonusLayer/Row/Booster" + std::to_string(i); }

class BoosterBagTest : public UiFixture {
protected:
    BoosterBagTest() {
        // Registers the HUD kinds only when the world lacks them, so a world that already has them
        // is left alone. It has to happen before MakeBag instantiates the template.
        if (!host->GetWorld().Kinds().Has("BuyBonusLayer")) Tolvar::RegisterBattleHudKinds(host->GetWorld().Kinds());
        boosters = Service<Tolvar::IShopBoosterManager>();
        Engine::Object& canvas = host->GetWorld().CreateObject("Screen");
        canvas.AddComponent<Engine::UiCanvas>();
        Engine::Object& background = host->GetWorld().CreateObject("Background", &canvas);
        background.AddComponent<Engine::RectTransform>().Stretch();
        auto& picture = background.AddComponent<Engine::Image>();
        picture.sprite = "Sprites/UI/Backgrounds/mode_campaign";
        // The picture is stretched over the whole canvas, so it is kept out of hit testing and
        // cannot take presses meant for the bag.
        picture.raycastTarget = false;
        screen = canvas.Handle();
    }

    // The bag as the battle screen holds it, with its callbacks recorded.
    BuyBonusLayer* MakeBag() {
        Engine::Object* root = host->GetWorld().Instantiate(BuyBonusLayer::TemplatePath, screen.Get());
        BuyBonusLayer* bag = root ? root->GetComponent<BuyBonusLayer>() : nullptr;
        // EXPECT and an explicit return, because gtest's ASSERT macros need a function that
        // returns void. A caller gets null after the failure has been recorded.
        EXPECT_NE(bag, nullptr);
        if (!bag) return nullptr;
        bag->PressCallback = [this](BoosterType type, int price) { presses.emplace_back(type, price); };
        bag->ExpandedCallback = [this] { ++expanded; };
        bag->CollapsedCallback = [this] { ++collapsed; };
        bag->PressFreeGemCallback = [this] { ++freeGems; };
        bag->PressShopCallback = [this] { ++shops; };
        // One frame runs before the bag is handed over, so tests never look at it in the state it
        // had at instantiation.
        ui->Frames(1);
        return bag;
    }

    // For presses that must succeed: a failure is recorded with the path and the reason, and the
    // returned flag lets the caller stop with ASSERT_TRUE. A press expected to fail goes through
    // ui->Press directly, since this helper would report it as an error.
    bool Press(const std::string& path) {
        Engine::UiCheck check = ui->Press(path);
        EXPECT_TRUE(check) << path << ": " << check.problem;
        return static_cast<bool>(check);
    }

    std::shared_ptr<Tolvar::IShopBoosterManager> boosters;
    Engine::ObjectHandle screen;
    // Filled in the order of the presses, so entry i can be compared with row i when the rows are
    // pressed from first to last.
    std::vector<std::pair<BoosterType, int>> presses;
    int expanded = 0, collapsed = 0, freeGems = 0, shops = 0;
};

TEST_F(BoosterBagTest, AFreshBagIsFoldedAndEachButtonShowsTheStockOfItsRow) {
    // Bought before the bag exists. UpdateAmount is not called in this test, so the counts have to
    // come from what the bag picks up by itself.
    boosters->BuyBooster(BoosterType::HealAll50, 3);
    boosters->BuyBooster(BoosterType::Nightwing, 1);
    BuyBonusLayer* bag = MakeBag();
    ASSERT_NE(bag, nullptr);
    EXPECT_FLOAT_EQ(bag->RowScale(), 0.0f);
    EXPECT_FALSE(bag->IsExpanded());
    // Stops here on a mismatch, since the loop indexes both lists with the same i.
    ASSERT_EQ(bag->boosterButtons.size(), BuyBonusLayer::Rows.size());
    for (std::size_t i = 0; i < BuyBonusLayer::Rows.size(); ++i) {
        SCOPED_TRACE(i);
        BoosterButton* button = bag->boosterButtons[i].Get();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->Type(), BuyBonusLayer::Rows[i].type);
        EXPECT_EQ(button->Cost(), BuyBonusLayer::Rows[i].price);
        EXPECT_EQ(button->AmountInStore(), boosters->CountBooster(BuyBonusLayer::Rows[i].type));
        EXPECT_FALSE(button->IsBuyEnabled());
        EXPECT_EQ(ui->Sprite(RowPath(static_cast<int>(i)) + "/Icon"), BoosterButton::DefaultIcon(button->Type()));
    }
    // Compared with the manager's count and not with the 3 bought above, so stock owned beforehand
    // does not matter.
    EXPECT_EQ(ui->Text(RowPath(2) + "/Use/Badge/Amount"), std::to_string(boosters->CountBooster(BoosterType::HealAll50)));
    EXPECT_EQ(ui->Text(RowPath(7) + "/Use/Badge/Amount"), std::to_string(boosters->CountBooster(BoosterType::Nightwing)));
    // Folded, the row cannot be reached.
    EXPECT_FALSE(ui->Press(RowPath(0)));
    Shot("booster_bag_folded");
}

TEST_F(BoosterBagTest, TheBagButtonUnfoldsAndFoldsWithACallbackEachTime) {
    BuyBonusLayer* bag = MakeBag();
    // Sounds is read as a running count, so the test keeps the start value and checks the
    // difference.
    int sounds = Sounds(ClickSound);
    ASSERT_TRUE(Press("BuyBonusLayer/Bag"));
    EXPECT_TRUE(bag->IsExpanded());
    // 0.15 s into 0.3 s: the scale is strictly between 0 and 1, and the callback has not fired
    // because it belongs to the end of the animation.
    ui->RunFor(AnimSeconds / 2);
    EXPECT_GT(bag->RowScale(), 0.0f);
    EXPECT_LT(bag->RowScale(), 1.0f);
    EXPECT_EQ(expanded, 0);
    // Brings the total to 0.45 s, past the end at 0.3 s.
    ui->RunFor(AnimSeconds);
    EXPECT_FLOAT_EQ(bag->RowScale(), 1.0f);
    EXPECT_EQ(expanded, 1);
    Shot("booster_bag_unfolded");
    ASSERT_TRUE(Press("BuyBonusLayer/Bag"));
    EXPECT_FALSE(bag->IsExpanded());
    ui->RunFor(AnimSeconds + 0.1);
    EXPECT_FLOAT_EQ(bag->RowScale(), 0.0f);
    EXPECT_EQ(collapsed, 1);
    EXPECT_EQ(expanded, 1);
    EXPECT_EQ(Sounds(ClickSound) - sounds, 2);
}

TEST_F(BoosterBagTest, APressDuringTheAnimationTurnsBackFromWhereTheRowStands) {
    BuyBonusLayer* bag = MakeBag();
    ASSERT_TRUE(Press("BuyBonusLayer/Bag"));
    ui->RunFor(0.15);
    float reached = bag->RowScale();
    ASSERT_GT(reached, 0.0f);
    ASSERT_LT(reached, 1.0f);
    ASSERT_TRUE(Press("BuyBonusLayer/Bag"));
    // Can be slightly above the first reading if the row still grew while the press was handled,
    // hence the GE below. A jump to the end before folding would give 1 and fail.
    float turned = bag->RowScale();
    EXPECT_GE(turned, reached);
    EXPECT_LT(turned, 1.0f) << "it turned back from where it stood, not from the end";
    // A few frames are enough to see the row shrink but too few to finish the fold.
    ui->Frames(3);
    EXPECT_LT(bag->RowScale(), turned);
    EXPECT_GT(bag->RowScale(), 0.0f);
    ui->RunFor(AnimSeconds + 0.1);
    EXPECT_FLOAT_EQ(bag->RowScale(), 0.0f);
    EXPECT_EQ(expanded, 0) << "the interrupted unfold never completed";
    EXPECT_EQ(collapsed, 1);
}

TEST_F(BoosterBagTest, UnfoldingAnUnfoldedBagNeitherAnimatesNorCallsBack) {
    BuyBonusLayer* bag = MakeBag();
    bag->Expand();
    ui->RunFor(AnimSeconds + 0.1);
    ASSERT_EQ(expanded, 1);
    // The bag is already unfolded, so this must not start another animation. A second one would
    // end within the wait below and raise the count to 2.
    bag->Expand();
    ui->RunFor(AnimSeconds + 0.1);
    EXPECT_EQ(expanded, 1);
    EXPECT_FLOAT_EQ(bag->RowScale(), 1.0f);
    // Folding a folded bag is as quiet.
    bag->Collapse();
    ui->RunFor(AnimSeconds + 0.1);
    bag->Collapse();
    ui->RunFor(AnimSeconds + 0.1);
    EXPECT_EQ(collapsed, 1);
}

TEST_F(BoosterBagTest, WithoutCallbacksTheBagUnfoldsAndFoldsQuietly) {
    BuyBonusLayer* bag = MakeBag();
    // MakeBag sets both callbacks, so they are cleared here to let each animation end with nothing
    // to call.
    bag->ExpandedCallback = nullptr;
    bag->CollapsedCallback = nullptr;
    bag->Expand();
    ui->RunFor(AnimSeconds + 0.1);
    EXPECT_FLOAT_EQ(bag->RowScale(), 1.0f);
    bag->Collapse();
    ui->RunFor(AnimSeconds + 0.1);
    EXPECT_FLOAT_EQ(bag->RowScale(), 0.0f);
    EXPECT_EQ(expanded + collapsed, 0);
}

TEST_F(BoosterBagTest, APressOnARowPassesItsBoosterAndTablePrice) {
    BuyBonusLayer* bag = MakeBag();
    bag->Expand();
    ui->RunFor(AnimSeconds + 0.1);
    int sounds = Sounds(ClickSound);
    // Pressed in table order, which the comparison of presses with Rows relies on.
    for (std::size_t i = 0; i < BuyBonusLayer::Rows.size(); ++i) ASSERT_TRUE(Press(RowPath(static_cast<int>(i))));
    ASSERT_EQ(presses.size(), BuyBonusLayer::Rows.size());
    for (std::size_t i = 0; i < BuyBonusLayer::Rows.size(); ++i) {
        EXPECT_EQ(presses[i].first, BuyBonusLayer::Rows[i].type);
        EXPECT_EQ(presses[i].second, BuyBonusLayer::Rows[i].price);
    }
    // A literal next to the table comparison, so a changed price or order in Rows is noticed. The
    // bag asks 1000 for Nightwing, while the booster dialog shows 400 for it.
    EXPECT_EQ(presses[7], std::make_pair(BoosterType::Nightwing, 1000));
    EXPECT_EQ(Sounds(ClickSound) - sounds, 8);
    // With no callback a press only clicks.
    bag->PressCallback = nullptr;
    ASSERT_TRUE(Press(RowPath(0)));
    EXPECT_EQ(presses.size(), BuyBonusLayer::Rows.size());
}

TEST_F(BoosterBagTest, UpdateAmountReachesOnlyABoosterTheBagHolds) {
    BuyBonusLayer* bag = MakeBag();
    // Nothing is bought here: the button shows the number it is given, not one fetched from the
    // manager.
    bag->UpdateAmount(BoosterType::Nightwing, 5);
    EXPECT_EQ(bag->ButtonOf(BoosterType::Nightwing)->AmountInStore(), 5);
    EXPECT_EQ(ui->Text(RowPath(7) + "/Use/Badge/Amount"), "5");
    std::vector<int> before;
    for (auto& handle : bag->boosterButtons) before.push_back(handle.Get()->AmountInStore());
    // CallReinforcement has no button in the bag, so ButtonOf gives null and the counts saved
    // above must all stay as they were.
    bag->UpdateAmount(BoosterType::CallReinforcement, 9);
    EXPECT_EQ(bag->ButtonOf(BoosterType::CallReinforcement), nullptr);
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(bag->boosterButtons[i].Get()->AmountInStore(), before[i]);
}

TEST_F(BoosterBagTest, FreeGemAndShopButtonsReportTheirPresses) {
    BuyBonusLayer* bag = MakeBag();
    int sounds = Sounds(ClickSound);
    // The bag is still folded: the free gem and shop buttons lie outside the row and answer
    // without unfolding.
    ASSERT_TRUE(Press("BuyBonusLayer/FreeGem"));
    EXPECT_EQ(freeGems, 1);
    EXPECT_EQ(Events("track_click", "free_game"), 1);
    EXPECT_GE(LogLines(*platform, "ButtonFreeGemPressed"), 1);
    ASSERT_TRUE(Press("BuyBonusLayer/Shop"));
    EXPECT_EQ(shops, 1);
    EXPECT_EQ(Sounds(ClickSound) - sounds, 2);
    // Unset callbacks: the presses only click.
    bag->PressFreeGemCallback = nullptr;
    bag->PressShopCallback = nullptr;
    ASSERT_TRUE(Press("BuyBonusLayer/FreeGem"));
    ASSERT_TRUE(Press("BuyBonusLayer/Shop"));
    // One press of each was counted earlier, so the sum stays at 2.
    EXPECT_EQ(freeGems + shops, 2);
}

TEST_F(BoosterBagTest, FeedbackFloatsOverTheButtonItConcerns) {
    BuyBonusLayer* bag = MakeBag();
    bag->Expand();
    ui->RunFor(AnimSeconds + 0.1);
    bag->EffectCollectGem();
    bag->EffectBuySuccess(BoosterType::HealAll50);
    bag->EffectBuySuccess(BoosterType::Spawn1Wizard);  // no button: nothing
    bag->EffectBuyFailed(BoosterType::Nightwing, "Not enough");
    ui->Frames(2);
    EXPECT_EQ(ui->Text("BuyBonusLayer/FreeGem/EffectCollect/Text"), "+40");
    EXPECT_EQ(ui->Text(RowPath(2) + "/EffectCollect/Text"), "+1");
    EXPECT_EQ(ui->Text(RowPath(7) + "/EffectCollect/Text"), "Not enough");
    // It rises above the button.
    EXPECT_LT(ui->CenterOf("BuyBonusLayer/FreeGem/EffectCollect/Text").y, ui->CenterOf("BuyBonusLayer/FreeGem").y);
    Shot("booster_bag_feedback");
    // 1.5 s is past the 1.4 s flight but short of the 2.5 s refusal. The further 1.1 s below makes
    // about 2.6 s and outlasts both.
    ui->RunFor(1.5);
    EXPECT_FALSE(ui->IsShown(RowPath(2) + "/EffectCollect/Text")) << "the default flight is 1.4 s";
    EXPECT_TRUE(ui->IsShown(RowPath(7) + "/EffectCollect/Text")) << "a refusal stays 2.5 s";
    ui->RunFor(1.1);
    EXPECT_FALSE(ui->IsShown(RowPath(7) + "/EffectCollect/Text"));
}

TEST_F(BoosterBagTest, ABagRemovedMidAnimationCallsNothingLater) {
    BuyBonusLayer* bag = MakeBag();
    bag->Expand();
    ui->RunFor(0.1);
    // Destroyed 0.1 s into the unfold, with its end still due. The bag pointer must not be used
    // after this, so the checks go through the counter and the path.
    bag->GetObject().Destroy();
    ui->RunFor(AnimSeconds + 0.2);
    EXPECT_EQ(expanded, 0);
    EXPECT_FALSE(ui->Has("BuyBonusLayer"));
}

TEST_F(BoosterBagTest, InABattleTheBagStandsInTheHudWithTheStock) {
    Service<Tolvar::ILevelManager>()->SetCurrentCampaignLevel(3);
    // Bought before the switch, so the scene's bag has to show it without an UpdateAmount call
    // from the test.
    boosters->BuyBooster(BoosterType::Nightwing, 2);
    // Starts the switch without waiting for it. The RunUntil below runs the frames it needs, and
    // waits for the new scene name as well as the end of the switching.
    Ovra::Utils::NoAwait([] { return Tolvar::SceneSwitch::ToLevel(3, 0.3f); });
    ASSERT_TRUE(ui->RunUntil(
        [&] { return host->GetWorld().SceneName() == "LevelScene" && !Tolvar::SceneSwitch::IsSwitching(); }));
    ui->RunFor(0.5);
    // Either dialog may come up over the level and cover the bag. Each is confirmed only if shown,
    // and gets 0.4 s to go away before the next is looked for.
    for (const char* ok : {"UnlockCharacterDialog/Panel/Ok", "MissionDialog/Panel/Ok"})
        if (ui->IsShown(ok)) {
            ui->Press(ok);
            ui->RunFor(0.4);
        }
    auto* scene = host->GetWorld().FindComponent<Tolvar::LevelScene>();
    ASSERT_NE(scene, nullptr);
    BuyBonusLayer* bag = scene->buyBoosterLayer.Get();
    ASSERT_NE(bag, nullptr);
    EXPECT_TRUE(bag->GetObject().IsActiveInHierarchy());
    EXPECT_EQ(bag->ButtonOf(BoosterType::Nightwing)->AmountInStore(), boosters->CountBooster(BoosterType::Nightwing));
    ASSERT_TRUE(Press("LevelScene/Canvas/BuyBonusLayer/Bag"));
    ui->RunFor(AnimSeconds + 0.1);
    EXPECT_FLOAT_EQ(bag->RowScale(), 1.0f);
    ui->RunFor(2.0);
    Shot("battle_hud_booster_bag");
}

}  // namespace
}  // namespace TolvarTest
