// The real game in a real window, played with the real mouse: every step clicks where a person
// would and waits for what the game then shows; what was bought must still be there after a
// restart.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/App/GameWindow.h"

namespace TolvarTest {
namespace {

// The menu offers the new player's gift two seconds after it shows (twice in all), then the
// limited offer: a player closes them.
void CloseTheMenusOffers(GameWindow& game) { ASSERT_TRUE(game.CloseMenuOffers()) << game.Describe(); }

std::string FreshDataDir(const std::string& name) { return GameWindow::FreshDataDir(name); }

#define REQUIRE_WINDOW_TOOLS() \
    if (!GameWindow::ToolsAvailable()) GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/install-deps.sh)"

TEST(EndToEnd, TheGameStartsAtTheSplashAndReachesTheMenu) {
    REQUIRE_WINDOW_TOOLS();
    GameWindow game({.dataDir = FreshDataDir("start")});
    ASSERT_TRUE(game.IsRunning()) << game.Log();
    EXPECT_TRUE(game.WaitForScene("MenuScene", 120)) << game.Log();
    EXPECT_EQ(game.Quit(), 0);
}

// A player's round: splash, menu, mode, map, a battle and back, the shop (gems bought in the
// test store, then gold bought for gems), a turn of the lucky wheel, an upgrade and a skin; the
// balances the screen showed are the ones saved, and they are still there after a restart.
TEST(EndToEnd, APlayersRoundThroughTheScreensIsSavedAndSurvivesARestart) {
    REQUIRE_WINDOW_TOOLS();
    std::string data = FreshDataDir("round");
    int gold = 0, gems = 0;
    {
        GameWindow game({.dataDir = data});
        ASSERT_TRUE(game.WaitForScene("MenuScene", 120)) << game.Log();
        ASSERT_TRUE(game.WaitFor([&](const nlohmann::json&) { return game.HasOpenDialog("NewUserGiftDialog"); }))
            << game.Describe();
        CloseTheMenusOffers(game);

        // Menu, mode, map, level 1, and back to the menu from the battle's pause.
        ASSERT_TRUE(game.Click("MenuScene/Canvas/PlayLayer/Play"));
        ASSERT_TRUE(game.WaitForScene("GameModeScene"));
        ASSERT_TRUE(game.Click("Modes/Campaign"));
        ASSERT_TRUE(game.WaitForScene("MapScene"));
        ASSERT_TRUE(game.Click("Levels/Level1"));
        if (!game.WaitForScene("LevelScene", 5)) ASSERT_TRUE(game.Click("MapScene/Canvas/Play"));
        ASSERT_TRUE(game.WaitForScene("LevelScene", 60));
        // The battle opens with its mission card, which a player reads and closes first: the
        // back key sent while it shows would close the card and not pause.
        ASSERT_TRUE(game.WaitFor([&](const nlohmann::json&) { return game.HasOpenDialog("UnlockCharacterDialog"); }, 60))
            << game.Describe();
        ASSERT_TRUE(game.Click("UnlockCharacterDialog/Panel/Ok"));
        ASSERT_TRUE(game.WaitFor([](const nlohmann::json& s) {
            return s.contains("battle") && s["battle"].value("playing", false);
        })) << game.Describe();
        // Escape is the back key; the pause button does the same.
        game.Key("Escape");
        if (!game.WaitFor([&](const nlohmann::json&) { return game.HasOpenDialog("PauseDialog"); }, 5))
            ASSERT_TRUE(game.Click("LevelScene/Canvas/Pause"));
        ASSERT_TRUE(game.WaitFor([&](const nlohmann::json&) { return game.HasOpenDialog("PauseDialog"); }));
        ASSERT_TRUE(game.Click("PauseDialog/Panel/Quit"));
        ASSERT_TRUE(game.WaitForScene("MenuScene", 60));
        CloseTheMenusOffers(game);

        // Gems from the test store, then gold for gems; the bars and the store agree.
        int gold0 = game.Balance("gold"), gems0 = game.Balance("gem");
        ASSERT_TRUE(game.Click("MenuScene/Canvas/Shop"));
        ASSERT_TRUE(game.WaitFor([&](const nlohmann::json&) { return game.HasOpenDialog("ShopDialog"); }));
        ASSERT_TRUE(game.Click("GemLayer/Pack0"));
        ASSERT_TRUE(game.WaitFor([&](const nlohmann::json&) { return game.Balance("gem") > gems0; }));
        int gemsBought = game.Balance("gem");
        ASSERT_TRUE(game.Click("Tabs/Gold"));
        ASSERT_TRUE(game.Click("GoldLayer/Pack0"));
        ASSERT_TRUE(game.WaitFor([&](const nlohmann::json&) { return game.Balance("gold") > gold0; }));
        EXPECT_LT(game.Balance("gem"), gemsBought);
        ASSERT_TRUE(game.Click("ShopDialog/Panel/Close"));
        ASSERT_TRUE(game.WaitFor([](const nlohmann::json& s) { return s["dialogs"].empty(); }));

        // One turn of the lucky wheel with the new player's free spin.
        ASSERT_TRUE(game.Click("MenuScene/Canvas/LuckyWheel"));
        ASSERT_TRUE(game.WaitFor([&](const nlohmann::json&) { return game.HasOpenDialog("LuckyWheelDialog"); }));
        ASSERT_TRUE(game.Click("SpinLayer/FreeSpin"));
        // The turn ends on a result page whose claim pays the prize.
        ASSERT_TRUE(game.Click("SpinLayer/Claim/ClaimButton", 60)) << "no claim after the turn";
        // The claim may come with an interstitial.
        game.WaitFor([](const nlohmann::json& s) { return s.contains("ad"); }, 4);
        game.CloseAdIfShown();
        ASSERT_TRUE(game.Click("LuckyWheelDialog/Panel/Close", 30));
        ASSERT_TRUE(game.WaitFor([](const nlohmann::json& s) { return s["dialogs"].empty(); }));
        // The upgrade screen: one skill raised for gold, the free yellow skin taken and worn.
        ASSERT_TRUE(game.Click("MenuScene/Canvas/Upgrade"));
        ASSERT_TRUE(game.WaitForScene("UpgradeScene", 60));
        int goldBefore = game.Balance("gold");
        ASSERT_TRUE(game.Click("Rows/Row0/Buy"));
        ASSERT_TRUE(game.WaitFor([&](const nlohmann::json&) { return game.Balance("gold") < goldBefore; }));
        ASSERT_TRUE(game.Click("Tabs/Skins"));
        ASSERT_TRUE(game.Click("Items/Skin1/Free/Button"));
        ASSERT_TRUE(game.Click("Items/Skin1/Owned/Button"));
        ASSERT_TRUE(game.WaitFor([](const nlohmann::json& s) { return s.value("skin", -1) == 1; }));
        gold = game.Balance("gold");
        gems = game.Balance("gem");
        EXPECT_EQ(game.Quit(), 0) << game.Log();
    }
    GameWindow again({.dataDir = data});
    ASSERT_TRUE(again.WaitForScene("MenuScene", 120)) << again.Log();
    EXPECT_EQ(again.Balance("gold"), gold);
    EXPECT_EQ(again.Balance("gem"), gems);
    EXPECT_EQ(again.State().value("skin", -1), 1);
    EXPECT_EQ(again.Quit(), 0);
}

}  // namespace
}  // namespace TolvarTest
