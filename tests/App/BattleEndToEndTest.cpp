// Battles in the real game, played with the real mouse: campaign level 1 from the menu through
// its tutorial to a victory and its reward, and a lost boss battle retried for gold. The game's
// clock runs faster so that a battle takes seconds; every press is still a click in the window.

#include <gtest/gtest.h>

#include <string>

#include "tests/App/GameWindow.h"

namespace TolvarTest {
namespace {

#define REQUIRE_WINDOW_TOOLS() \
    if (!GameWindow::ToolsAvailable()) GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/install-deps.sh)"

// Fast enough for a battle in well under a minute, slow enough that a loaded machine still
// shows every step of the tutorial long enough to be clicked.
constexpr double TimeScale = 4.0;
constexpr int SwordsmanCost = 125;

bool TutorialAt(const nlohmann::json& state, const std::string& step) {
    return state.contains("tutorial") && state["tutorial"].value("running", "") == step;
}

// The battle has ended and its result is under way.
bool Decided(const nlohmann::json& state) {
    return state.contains("battle") && state["battle"].value("result", false);
}

bool InBattle(const nlohmann::json& state) {
    return state.value("scene", "") == "LevelScene" && state.contains("battle") &&
           state["battle"].value("state", "") == "playing" && !state["battle"].value("result", true);
}

// The battle's mission card closes with its button; the battle then runs.
void CloseTheMissionCard(GameWindow& game) {
    ASSERT_TRUE(game.WaitFor([&](const nlohmann::json& s) { return InBattle(s); }, 60)) << game.Describe();
    ASSERT_TRUE(game.WaitFor([&](const nlohmann::json&) { return game.HasOpenDialog("UnlockCharacterDialog"); }))
        << game.Describe();
    ASSERT_TRUE(game.Click("UnlockCharacterDialog/Panel/Ok"));
    ASSERT_TRUE(game.WaitFor([](const nlohmann::json& s) { return s.contains("battle") && s["battle"].value("playing", false); }))
        << game.Describe();
}

void ToTheMenu(GameWindow& game) {
    ASSERT_TRUE(game.WaitForScene("MenuScene", 120)) << game.Log();
    ASSERT_TRUE(game.WaitFor([&](const nlohmann::json&) { return game.HasOpenDialog("NewUserGiftDialog"); }))
        << game.Describe();
    ASSERT_TRUE(game.CloseMenuOffers()) << game.Describe();
}

// A new player's first battle: the tutorial's four steps (a miner, two swordsmen, the attack,
// more swordsmen), then the army the player keeps training destroys the enemy statue. The
// victory's reward is collected and lands in the store; the campaign moves on to level 2.
TEST(BattleEndToEnd, ANewPlayerWinsLevelOneThroughTheTutorialAndCollectsTheReward) {
    REQUIRE_WINDOW_TOOLS();
    // One seed, so that the enemy's guard fights the same way each run (the frames still vary).
    GameWindow game({.dataDir = GameWindow::FreshDataDir("win"), .timeScale = TimeScale, .seed = 1});
    ASSERT_NO_FATAL_FAILURE(ToTheMenu(game));
    ASSERT_TRUE(game.Click("MenuScene/Canvas/PlayLayer/Play"));
    ASSERT_TRUE(game.WaitForScene("GameModeScene"));
    ASSERT_TRUE(game.Click("Modes/Campaign"));
    ASSERT_TRUE(game.WaitForScene("MapScene"));
    ASSERT_TRUE(game.Click("Levels/Level1"));
    ASSERT_TRUE(game.Click("MapScene/Canvas/Play"));
    ASSERT_NO_FATAL_FAILURE(CloseTheMissionCard(game));
    nlohmann::json battle = game.Battle();
    EXPECT_EQ(battle.value("level", 0), 1);
    EXPECT_EQ(battle.value("mode", ""), "campaign");

    // The tutorial: each step offers only its own buttons.
    ASSERT_TRUE(game.WaitFor([](const nlohmann::json& s) { return TutorialAt(s, "TrainMiner"); })) << game.Describe();
    EXPECT_FALSE(game.FindButton("Tutorial1/BuyButtons/BuySwordmen"));
    ASSERT_TRUE(game.Click("Tutorial1/BuyButtons/BuyMiner"));
    // The step ends a few seconds after the miner is out.
    ASSERT_TRUE(game.WaitFor([](const nlohmann::json& s) { return TutorialAt(s, "TrainSwordman"); }, 60))
        << game.Describe();
    // Two orders; the step ends when both swordsmen are trained.
    ASSERT_TRUE(game.Click("Tutorial1/BuyButtons/BuySwordmen"));
    ASSERT_TRUE(game.Click("Tutorial1/BuyButtons/BuySwordmen"));
    ASSERT_TRUE(game.WaitFor([](const nlohmann::json& s) { return TutorialAt(s, "TrainAttack"); }, 60))
        << game.Describe();
    ASSERT_TRUE(game.Click("Tutorial1/Orders/Attack"));
    ASSERT_TRUE(game.WaitFor([](const nlohmann::json& s) { return s["battle"]["left"].value("order", "") == "ATTACK"; }))
        << game.Describe();
    // The swordsmen meet the enemy's guard; when the last of them has fallen, the tutorial asks
    // for more (unless these two already broke the statue).
    ASSERT_TRUE(game.WaitFor([](const nlohmann::json& s) { return TutorialAt(s, "TrainMoreSwordman") || Decided(s); }, 90))
        << game.Describe();
    if (!Decided(game.State())) {
        ASSERT_TRUE(game.Click("Tutorial1/BuyButtons/BuySwordmen"));
        ASSERT_TRUE(game.WaitFor([](const nlohmann::json& s) { return !s.contains("tutorial") || Decided(s); }))
            << game.Describe();
    }

    // The screen's own buttons from here: swordsmen whenever the gold allows, until the statue falls.
    ASSERT_TRUE(game.WaitFor(
        [&](const nlohmann::json& s) {
            if (!s.contains("battle") || Decided(s)) return true;
            const nlohmann::json& left = s["battle"]["left"];
            if (left.value("money", 0) >= SwordsmanCost && s["buttons"].contains("LevelScene/Canvas/BuyButtons/BuySwordmen"))
                game.Click("LevelScene/Canvas/BuyButtons/BuySwordmen", 1);
            return false;
        },
        120))
        << game.Describe();
    battle = game.Battle();
    EXPECT_TRUE(battle.value("won", false)) << battle.dump();
    EXPECT_EQ(game.State().value("campaignLevel", 0), 2);

    // The reward: the victory dialog's return pays 200 gold and 10 gems into the store.
    ASSERT_TRUE(game.WaitFor([&](const nlohmann::json&) { return game.HasOpenDialog("LevelCompleteDialog"); }, 30))
        << game.Describe();
    const int gold = game.Balance("gold"), gems = game.Balance("gem");
    ASSERT_GE(gold, 0);
    ASSERT_TRUE(game.Click("LevelCompleteDialog/Panel/Buttons/Return"));
    ASSERT_TRUE(game.WaitForScene("UpgradeScene", 60)) << game.Describe();
    EXPECT_EQ(game.Balance("gold"), gold + 200);
    EXPECT_EQ(game.Balance("gem"), gems + 10);
    EXPECT_EQ(game.Quit(), 0) << game.Log();
}

// A boss battle (level 5 of the boss series while the campaign stands at level 1) is lost by
// leaving the army at home; the failed dialog's retry for gold costs 100 and starts the same
// level in the same mode again, not the campaign's level.
TEST(BattleEndToEnd, ALostBossBattleRetriedForGoldStartsTheSameLevelInTheSameMode) {
    REQUIRE_WINDOW_TOOLS();
    GameWindow game({.dataDir = GameWindow::FreshDataDir("retry"), .timeScale = TimeScale});
    ASSERT_NO_FATAL_FAILURE(ToTheMenu(game));
    ASSERT_TRUE(game.Click("MenuScene/Canvas/PlayLayer/Play"));
    ASSERT_TRUE(game.WaitForScene("GameModeScene"));
    ASSERT_TRUE(game.Click("Modes/Boss"));
    ASSERT_NO_FATAL_FAILURE(CloseTheMissionCard(game));
    nlohmann::json battle = game.Battle();
    const int level = battle.value("level", 0);
    EXPECT_EQ(battle.value("mode", ""), "boss");
    EXPECT_EQ(level, 5) << "the first boss level";
    EXPECT_EQ(game.State().value("campaignLevel", 0), 1);

    // Nobody is sent out: the boss walks up and breaks the statue.
    ASSERT_TRUE(game.WaitFor(Decided, 120)) << game.Describe();
    EXPECT_FALSE(game.Battle().value("won", true));
    // From level 2 on an advertisement may come before the result: a player closes it.
    ASSERT_TRUE(game.WaitFor(
        [&](const nlohmann::json& s) {
            if (s.contains("ad")) game.CloseAdIfShown();
            return game.HasOpenDialog("LevelFailedDialog");
        },
        150))
        << game.Describe();
    const int goldBefore = game.Balance("gold");
    ASSERT_GE(goldBefore, 100) << "a new player has gold for a retry";
    ASSERT_TRUE(game.Click("LevelFailedDialog/Panel/Retry/BuyNextLevel")) << game.Describe();
    ASSERT_TRUE(game.WaitFor([&](const nlohmann::json& s) { return InBattle(s) && !game.HasOpenDialog("LevelFailedDialog"); }, 60))
        << game.Describe();
    battle = game.Battle();
    EXPECT_EQ(battle.value("level", 0), level);
    EXPECT_EQ(battle.value("mode", ""), "boss");
    EXPECT_TRUE(game.WaitFor([&](const nlohmann::json&) { return game.HasOpenDialog("UnlockCharacterDialog"); }))
        << "a new battle starts with its mission card";
    EXPECT_EQ(game.Balance("gold"), goldBefore - 100);
    EXPECT_EQ(game.State().value("campaignLevel", 0), 1);
    EXPECT_EQ(game.Quit(), 0) << game.Log();
}

}  // namespace
}  // namespace TolvarTest
