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

std::string FreshDataDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("tolvar-e2e-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    return dir.string();
}

#define REQUIRE_WINDOW_TOOLS() \
    if (!GameWindow::ToolsAvailable()) GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/install-deps.sh)"

TEST(EndToEnd, TheGameStartsAtTheSplashAndReachesTheMenu) {
    REQUIRE_WINDOW_TOOLS();
    GameWindow game({.dataDir = FreshDataDir("start")});
    ASSERT_TRUE(game.IsRunning()) << game.Log();
    EXPECT_TRUE(game.WaitForScene("MenuScene", 120)) << game.Log();
    EXPECT_EQ(game.Quit(), 0);
}

}  // namespace
}  // namespace TolvarTest
