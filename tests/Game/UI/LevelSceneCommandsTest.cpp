// The player's commands on the battle screen: training and cancelling units, the army orders,
// boosters from the bag against the stock, free bonuses and free gems for an advertisement, and
// the booster shop.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Battle/Control/BoosterManager.h"
#include "Game/Data/Constant.h"
#include "Game/UI/BoosterButton.h"
#include "Game/UI/BoosterDialog.h"
#include "Game/UI/BuyBonusLayer.h"
#include "Game/UI/ButtonBuySoldier.h"
#include "Game/UI/FreeBonusButton.h"
#include "Game/UI/FreeBonusLayer.h"
#include "Game/UI/InfoDialog.h"
#include "tests/Game/UI/LevelSceneKit.h"

namespace TolvarTest {
namespace {

using namespace Tolvar;

// Plays the battle screen through its widgets: a test starts a battle with Play, presses buttons
// by their path, lets frames run, and then reads money, stock, sounds, tracked events and the
// pause state. Play has to succeed first, because Left() and LeftStats() go through the view of
// the running scene. The stock helpers work on the shared booster service, while Used reads what
// the current battle has counted. Advertisements come from the fixture's scripted service, which
// answers at once unless a test sets hold.
class LevelSceneCommandsTest : public LevelSceneFixture {
protected:
    // The bag unfolded, so that its boosters can be pressed.
    void OpenBag() {
        // A failed ASSERT in a helper only leaves the helper, so the calling test would go on with
        // the bag still folded.
        ASSERT_TRUE(ui->Press("Canvas/BuyBonusLayer/Bag"));
        ui->RunFor(0.4);
    }
    // The button's name carries the row's index in BuyBonusLayer::Rows, not the value of the enum,
    // so reordering the rows moves the paths along. A type without a row gives an empty path.
    std::string BagButton(BoosterType type) {
        for (size_t i = 0; i < BuyBonusLayer::Rows.size(); ++i)
            if (BuyBonusLayer::Rows[i].type == type) return "Canvas/BuyBonusLayer/Row/Booster" + std::to_string(i);
        return {};
    }
    // Uses up whatever is there before buying, so the result does not depend on what earlier cases
    // left: with 3 in stock and a count of 1, three are used and one is bought. A count of 0 just
    // empties the stock.
    void SetStock(BoosterType type, int count) {
        Stock()->UseBooster(type, Stock()->CountBooster(type));
        if (count > 0) Stock()->BuyBooster(type, count);
    }
    // A booster that was not used has no entry in the map, which counts as 0. The iterator is
    // compared with the end from a second call, so both calls have to refer to the same map.
    int Used(BoosterType type) {
        auto it = Scene()->UsedBoosters().find(type);
        return it == Scene()->UsedBoosters().end() ? 0 : it->second;
    }
    // The free bonus button the layer shows for that bonus.
    // How often a label turns red within `seconds`, sampled every frame.
    int RedFlashes(const std::string& label, double seconds) {
        // Counts the changes into red, not the red frames: white, red, red, white, red gives 2. A
        // label that is already red in the first sampled frame counts as one flash.
        int flashes = 0;
        bool red = false;
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            ui->Frames(1);
            const Engine::Color c = ui->ColorOf(label);
            // Nearly red is enough, since a sampled frame need not catch the exact peak of a fade:
            // 250, 20, 20 counts as red, 255, 128, 128 does not.
            const bool now = c.r > 240 && c.g < 40 && c.b < 40;
            if (now && !red) ++flashes;
            red = now;
        }
        return flashes;
    }
    std::string FreeButton(BoosterType type) { return "Canvas/FreeBonusLayer/" + EnumLabel(type); }
    // Whichever spawn bonus is drawn.
    BoosterType ShownSpawnBonus() {
        for (BoosterType type : {BoosterType::Spawn1Wizard, BoosterType::Spawn2Hoplite, BoosterType::Spawn3Archer})
            if (ui->IsShown(FreeButton(type))) return type;
        // A fatal ASSERT cannot be used in a function that returns a value. This records the
        // failure and goes on, which is why a type is still returned below.
        ADD_FAILURE() << "no spawn bonus is shown";
        return BoosterType::Spawn1Wizard;
    }
};

TEST_F(LevelSceneCommandsTest, ABuyTrainsAndTheCancelButtonTakesTheOrderBack) {
    ASSERT_NE(Play(7), nullptr);
    Left()->SetMoney(1000);
    const int cost = LeftStats(SoldierType::Swordmen)->Cost();
    // Sounds are compared with the count before the press, so anything played while the battle
    // started does not matter.
    const int buys = Sounds(BuySound);

    ASSERT_TRUE(ui->Press("Canvas/BuyButtons/BuySwordmen"));
    EXPECT_EQ(Sounds(BuySound), buys + 1);
    EXPECT_EQ(Left()->Money(), 1000 - cost);
    EXPECT_EQ(ui->Text("Canvas/Stats/Money"), std::to_string(1000 - cost));
    ASSERT_TRUE(ui->Press("Canvas/BuyButtons/BuySwordmen"));
    EXPECT_EQ(ui->Text("BuySwordmen/Badge/Count"), "2");
    EXPECT_TRUE(ui->IsShown("BuySwordmen/Badge"));
    EXPECT_TRUE(ui->IsShown("BuySwordmen/Cancel"));
    ui->RunFor(1.0);
    // Strictly between empty and full: the training must have begun, and one second must be
    // shorter than a swordman's training time.
    EXPECT_GT(ui->Fill("BuySwordmen/Fill"), 0.0f);
    EXPECT_LT(ui->Fill("BuySwordmen/Fill"), 1.0f);
    Shot("level-scene-training");

    // One press takes back one order, so two orders need two. Each returns its full cost, even for
    // the unit already in training, which brings the money from 1000 - 2 * cost back to 1000.
    ASSERT_TRUE(ui->Press("BuySwordmen/Cancel"));
    ASSERT_TRUE(ui->Press("BuySwordmen/Cancel"));
    EXPECT_EQ(Left()->Money(), 1000);
    EXPECT_FALSE(ui->IsShown("BuySwordmen/Badge"));
    EXPECT_FALSE(ui->IsShown("BuySwordmen/Cancel"));
    EXPECT_FLOAT_EQ(ui->Fill("BuySwordmen/Fill"), 0.0f);
}

TEST_F(LevelSceneCommandsTest, TrainedUnitsAreCountedForThePlayEndEvent) {
    LevelScene* scene = Play(7);
    ASSERT_NE(scene, nullptr);
    Left()->SetMoney(1000);
    scene->Buy(SoldierType::Miner);
    scene->Buy(SoldierType::Miner);
    // Leaves time for two trainings one after the other, with a second to spare, before the count
    // is read.
    ui->RunFor(2 * LeftStats(SoldierType::Miner)->BuyTime().Value() + 1.0);
    EXPECT_EQ(scene->BoughtUnits().at(SoldierType::Miner), 2);
}

TEST_F(LevelSceneCommandsTest, ARefusedBuyFlashesItsLabelRedAndWhiteTwice) {
    // The money and the unit count are chosen so that just one condition fails: 100 gold is too
    // little with an empty army, and 50 units fill the population although 5000 gold is plenty.
    // The label of the failing condition must flash, the other must not stay red.
    struct Case {
        const char* name;
        int money;
        int count;
        const char* flashed;
        const char* steady;
    };
    for (const Case& c : std::vector<Case>{{"no gold", 100, 0, "Canvas/Stats/Money", "Canvas/Stats/Population"},
                                           {"no room", 5000, 50, "Canvas/Stats/Population", "Canvas/Stats/Money"}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Play(7), nullptr);
        Left()->SetMoney(c.money);
        Left()->SetCountSoldier(c.count);
        ASSERT_TRUE(ui->Press("Canvas/BuyButtons/BuySwordmen"));
        EXPECT_EQ(RedFlashes(c.flashed, 0.85), 2);
        // The window of 0.85 s must outlast both flashes, so by now the label has to be back at
        // plain white.
        EXPECT_EQ(ui->ColorOf(c.flashed), (Engine::Color{255, 255, 255, 255}));
        EXPECT_NE(ui->ColorOf(c.steady), (Engine::Color{255, 0, 0, 255}));
        EXPECT_EQ(Count<InfoDialog>(), 0);
    }
}

TEST_F(LevelSceneCommandsTest, TwoQuickBuysWithGoldForOneTrainOneAndFlashTheGold) {
    ASSERT_NE(Play(7), nullptr);
    const int cost = LeftStats(SoldierType::Swordmen)->Cost();
    // Exactly one unit's price: the first press leaves 0 gold, so the second has to be refused
    // even though it follows at once.
    Left()->SetMoney(cost);
    ASSERT_TRUE(ui->Press("Canvas/BuyButtons/BuySwordmen"));
    ASSERT_TRUE(ui->Press("Canvas/BuyButtons/BuySwordmen"));
    EXPECT_EQ(LeftStats(SoldierType::Swordmen)->ProcessingCount(), 1);
    EXPECT_EQ(RedFlashes("Canvas/Stats/Money", 0.85), 2);
}

TEST_F(LevelSceneCommandsTest, TheOrderButtonsSwitchTheArmy) {
    struct Case {
        const char* button;
        AttackMode mode;
        const char* sound;
    };
    ASSERT_NE(Play(7), nullptr);
    // Each order differs from the one before it, which the presses need because the button of the
    // current order does not react.
    for (const Case& c : std::vector<Case>{{"Attack", AttackMode::ATTACK, AttackSound},
                                           {"Retreat", AttackMode::RETREAT, ClickSound},
                                           {"Defend", AttackMode::DEFENSE, ClickSound}}) {
        SCOPED_TRACE(c.button);
        // Read anew for each case, since Retreat and Defend share the click sound.
        const int sounds = Sounds(c.sound);
        ASSERT_TRUE(ui->Press(std::string("Canvas/Orders/") + c.button + "/Face"));
        EXPECT_EQ(Left()->Mode(), c.mode);
        EXPECT_EQ(Sounds(c.sound), sounds + 1);
        // Already the order: the button cannot be pressed again.
        EXPECT_FALSE(ui->Press(std::string("Canvas/Orders/") + c.button + "/Face"));
    }
    // In BOSS mode the Attack button can be pressed, but the army must keep BOSS and not fall back
    // to ATTACK.
    Left()->SetMode(AttackMode::BOSS);
    ASSERT_TRUE(ui->Press("Canvas/Orders/Attack/Face"));
    EXPECT_EQ(Left()->Mode(), AttackMode::BOSS);
}

TEST_F(LevelSceneCommandsTest, ABagBoosterIsTakenFromTheStockOnlyWhenTheBattleUsesIt) {
    LevelScene* scene = Play(7);
    ASSERT_NE(scene, nullptr);
    SetStock(BoosterType::MineHarder, 2);
    OpenBag();
    const std::string button = BagButton(BoosterType::MineHarder);
    const int claims = Sounds(ClaimSound);

    // Two presses against a stock of 2: each one takes a booster, counts a use, plays the claim
    // sound and sends one event, and the battle runs on without a pause.
    ASSERT_TRUE(ui->Press(button));
    ASSERT_TRUE(ui->Press(button));
    EXPECT_EQ(Stock()->CountBooster(BoosterType::MineHarder), 0);
    EXPECT_EQ(Used(BoosterType::MineHarder), 2);
    EXPECT_EQ(Sounds(ClaimSound), claims + 2);
    EXPECT_EQ(Events("track_click", "booster_game_scene_MineHarder"), 2);
    EXPECT_EQ(ui->Text(button + "/Use/Badge/Amount"), "0");
    EXPECT_FALSE(scene->IsPaused());

    // None left: the booster shop opens over a paused battle, and closing it resumes.
    ASSERT_TRUE(ui->Press(button));
    EXPECT_TRUE(scene->IsPaused());
    EXPECT_EQ(Count<BoosterDialog>(), 1);
    ui->RunFor(DialogSeconds);
    Shot("level-scene-booster-shop");
    ASSERT_TRUE(ui->Press("BoosterDialog/Panel/Back"));
    ui->RunFor(DialogSeconds);
    EXPECT_FALSE(scene->IsPaused());
    // The press that opened the shop is not a use, so the count stays at 2.
    EXPECT_EQ(Used(BoosterType::MineHarder), 2);
}

TEST_F(LevelSceneCommandsTest, ABoosterTheBattleRefusesStaysInTheStock) {
    struct Case {
        const char* name;
        BoosterType type;
        int campaignLevel;
        int count;
    };
    // Reinforcements are refused below campaign level 2; extra units when there is no room.
    for (const Case& c : std::vector<Case>{{"reinforcements", BoosterType::CallReinforcement, 1, 0},
                                           {"no room", BoosterType::Spawn3Archer, 7, 50}}) {
        SCOPED_TRACE(c.name);
        LevelScene* scene = Play(7, PlayMode::Campaign, c.campaignLevel);
        ASSERT_NE(scene, nullptr);
        // Keeps the two reasons apart: reinforcements are tried with an empty army, so only the
        // campaign level can refuse them, and the archers at campaign level 7, so only the full
        // army can.
        Left()->SetCountSoldier(c.count);
        SetStock(c.type, 1);
        // A refusal must leave both sides of the account untouched, the stock at 1 and the
        // battle's uses at 0.
        EXPECT_FALSE(scene->ApplyBooster(c.type));
        EXPECT_EQ(Stock()->CountBooster(c.type), 1);
        EXPECT_EQ(Used(c.type), 0);
    }
}

TEST_F(LevelSceneCommandsTest, ABagBoosterWithoutEffectSaysSoAndKeepsItsStock) {
    LevelScene* scene = Play(7);
    ASSERT_NE(scene, nullptr);
    SetStock(BoosterType::Nightwing, 1);
    auto* boosters = dynamic_cast<DefaultBoosterManager*>(Left()->BoosterManager());
    ASSERT_NE(boosters, nullptr);
    // A stand-in executor that refuses everything.
    struct Refusing final : Ovra::ObserverManager<BoosterObserver>, IBoosterManager {
        bool Use(BoosterType, int) override { return false; }
    };
    auto refusing = std::make_shared<Refusing>();
    // Left() hands out the interface, while the executor is replaced through the concrete class,
    // hence the cast.
    auto* side = dynamic_cast<DefaultFactionManager*>(Left());
    ASSERT_NE(side, nullptr);
    side->SetBoosterManager(refusing);
    // One booster is in stock, so this goes the way of a normal use and fails only at the
    // executor. An opened shop would mean the refusal was taken for an empty stock.
    scene->BoosterPressedCallback(BoosterType::Nightwing, 1000);
    EXPECT_EQ(Stock()->CountBooster(BoosterType::Nightwing), 1);
    EXPECT_EQ(Used(BoosterType::Nightwing), 0);
    EXPECT_EQ(Count<BoosterDialog>(), 0);
    EXPECT_FALSE(scene->IsPaused());
}

TEST_F(LevelSceneCommandsTest, AFreeBonusForAnAdvertisementLeavesTheStockAndCountsOneUse) {
    LevelScene* scene = Play(7);
    ASSERT_NE(scene, nullptr);
    // Keeps the advertisement unanswered, so that the paused battle and the blocked screen can be
    // checked before the reward arrives.
    ads->hold = true;
    const BoosterType bonus = ShownSpawnBonus();
    const int stock = Stock()->CountBooster(bonus);
    const int count = Left()->CountSoldier();

    ASSERT_TRUE(ui->Press(FreeButton(bonus)));
    EXPECT_TRUE(scene->IsPaused());
    EXPECT_EQ(Events("track_click", "free_booster_" + EnumLabel(bonus) + "_ads"), 1);
    EXPECT_EQ(ads->Waiting(), 1u);
    // The blocker takes every touch meanwhile.
    EXPECT_FALSE(ui->Press("Canvas/Pause"));

    ASSERT_TRUE(ads->Answer({true, std::nullopt}));
    // The code waiting for the answer needs frames to carry on, so nothing is checked straight
    // after Answer.
    ui->Frames(2);
    EXPECT_FALSE(scene->IsPaused());
    EXPECT_EQ(Stock()->CountBooster(bonus), stock);
    EXPECT_EQ(Used(bonus), 1);
    // Only more than before, because the number of units depends on which spawn bonus was drawn.
    EXPECT_GT(Left()->CountSoldier(), count);
    EXPECT_TRUE(ui->Press("Canvas/Pause"));
}

TEST_F(LevelSceneCommandsTest, AFreeBonusWithoutEffectGivesItsGrantBackAndStaysOffered) {
    // Below campaign level 2 the player's side cannot call reinforcements.
    LevelScene* scene = Play(7, PlayMode::Campaign, 1);
    ASSERT_NE(scene, nullptr);
    FreeBonusLayer* layer = scene->freeBoosterLayer.Get();
    // Sends the health event to the side's observers, so the offer can be brought up without a
    // fight.
    StatueHealth(Left(), 1.0f);
    ASSERT_TRUE(layer->ReinforcementShown());
    ASSERT_TRUE(ui->IsShown(FreeButton(BoosterType::CallReinforcement)));

    ASSERT_TRUE(ui->Press(FreeButton(BoosterType::CallReinforcement)));
    ui->Frames(2);
    // The booster granted for the advertisement must not stay behind in the stock when the battle
    // refuses it.
    EXPECT_EQ(Stock()->CountBooster(BoosterType::CallReinforcement), 0);
    EXPECT_EQ(Used(BoosterType::CallReinforcement), 0);
    EXPECT_TRUE(ui->IsShown(FreeButton(BoosterType::CallReinforcement)));
    EXPECT_FALSE(scene->IsPaused());
}

TEST_F(LevelSceneCommandsTest, AFailedAdvertisementShowsItsMessageAndKeepsTheBattleFrozenUntilClosed) {
    struct Case {
        const char* name;
        bool freeGems;
    };
    for (const Case& c : std::vector<Case>{{"free bonus", false}, {"free gems", true}}) {
        SCOPED_TRACE(c.name);
        LevelScene* scene = Play(7);
        ASSERT_NE(scene, nullptr);
        const int gems = Store()->GetBalance("gem");
        const int gold = Left()->Money();
        // The show reports that it was not completed and gives a message, which the dialog has to
        // repeat word for word.
        ads->answer = {false, "Failed to watch ad"};
        ASSERT_TRUE(ui->Press(c.freeGems ? std::string("Canvas/BuyBonusLayer/FreeGem") : FreeButton(BoosterType::InGameGold)));
        ui->RunFor(DialogSeconds);
        ASSERT_EQ(Count<InfoDialog>(), 1);
        EXPECT_EQ(host->GetWorld().FindComponent<InfoDialog>()->Content(), "Failed to watch ad");
        // The advertisement is over, but the open message still holds the battle; only closing it
        // lets the battle go on.
        EXPECT_TRUE(scene->IsPaused());
        ASSERT_TRUE(ui->Press("InfoDialog/Panel/Buttons/Ok"));
        ui->RunFor(DialogSeconds);
        EXPECT_FALSE(scene->IsPaused());
        EXPECT_EQ(Store()->GetBalance("gem"), gems);
        EXPECT_EQ(Left()->Money(), gold);
        // Both cases share one advertising service, so the failure must not carry over into the
        // next battle.
        ads->answer = {true, std::nullopt};
    }
}

TEST_F(LevelSceneCommandsTest, AFreeGemAdvertisementAddsExactlyFortyGems) {
    LevelScene* scene = Play(7);
    ASSERT_NE(scene, nullptr);
    const int gems = Store()->GetBalance("gem");
    const int claims = Sounds(ClaimSound);
    ASSERT_TRUE(ui->Press("Canvas/BuyBonusLayer/FreeGem"));
    ui->Frames(2);
    EXPECT_EQ(Store()->GetBalance("gem"), gems + Constant::REWARD_GEM_WATCH_ADS);
    EXPECT_EQ(Events("track_click", "free_gem_ads"), 1);
    // Unlike a booster from the bag, the gems arrive without the claim sound.
    EXPECT_EQ(Sounds(ClaimSound), claims);
    EXPECT_FALSE(scene->IsPaused());
}

TEST_F(LevelSceneCommandsTest, TheBagsShopHidesTheBannerFromLevelThreeAndShowsItAgain) {
    struct Case {
        int level;
        bool banner;
    };
    // Level 2 lies below the limit and level 7 above it, so the same presses give no banner calls
    // in one case and two in the other.
    for (const Case& c : std::vector<Case>{{2, false}, {7, true}}) {
        SCOPED_TRACE(c.level);
        LevelScene* scene = Play(c.level);
        ASSERT_NE(scene, nullptr);
        // Cleared after the battle has started, so that only calls made by the shop are counted.
        ads->visibilityCalls = 0;
        ASSERT_TRUE(ui->Press("Canvas/BuyBonusLayer/Shop"));
        EXPECT_TRUE(scene->IsPaused());
        EXPECT_EQ(ads->visibilityCalls, c.banner ? 1 : 0);
        if (c.banner) EXPECT_FALSE(ads->visible);
        ui->RunFor(DialogSeconds);
        ASSERT_TRUE(ui->Press("BoosterDialog/Panel/Back"));
        ui->RunFor(DialogSeconds);
        EXPECT_FALSE(scene->IsPaused());
        // The total since the reset: one call to hide the banner on opening and one to show it on
        // closing.
        EXPECT_EQ(ads->visibilityCalls, c.banner ? 2 : 0);
        if (c.banner) EXPECT_TRUE(ads->visible);
    }
}

TEST_F(LevelSceneCommandsTest, TheShopForAMissingBoosterLeavesTheBannerAlone) {
    LevelScene* scene = Play(7);
    ASSERT_NE(scene, nullptr);
    SetStock(BoosterType::ToxicRain, 0);
    ads->visibilityCalls = 0;
    // Level 7 is high enough for the bag's Shop button to hide the banner, so a count of 0 shows
    // that this way into the same dialog leaves it alone.
    scene->BoosterPressedCallback(BoosterType::ToxicRain, 300);
    EXPECT_EQ(Count<BoosterDialog>(), 1);
    EXPECT_EQ(ads->visibilityCalls, 0);
}

}  // namespace
}  // namespace TolvarTest
