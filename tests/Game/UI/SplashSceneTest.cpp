/*
 * Runs the splash scene with a start-up function that fails on its first call and succeeds on the
 * second, checking the shown error and the way to the menu.
 */
#include <stdexcept>

#include "Game/UI/SplashScene.h"
#include "tests/Game/UI/UiFixture.h"

namespace TolvarTest {
namespace {

class SplashSceneTest : public UiFixture {
protected:
    // The start-up is set through a static function and the test's lambda refers to a local
    // counter, so it must be cleared after the test.
    ~SplashSceneTest() override { Tolvar::SplashScene::SetStartUp({}); }
};

Engine::Task<void> Failing() {
    // The failure comes 0.1 s in, within the 0.5 s that the test runs.
    co_await Engine::Delay(0.1);
    throw std::runtime_error("Configs/analytics_config is missing");
}

TEST_F(SplashSceneTest, AFailedStartUpShowsTheErrorWithRetryAndARetryThatWorksGoesOnToTheMenu) {
    int attempts = 0;
    Tolvar::SplashScene::SetStartUp([&attempts]() -> Engine::Task<void> {
        ++attempts;
        return attempts == 1 ? Failing() : Engine::CompletedTask();
    });
    Load("SplashScene");
    EXPECT_FALSE(ui->IsShown("SplashScene/Canvas/Retry"));
    ui->RunFor(0.5);
    EXPECT_EQ(host->GetWorld().SceneName(), "SplashScene");
    EXPECT_NE(ui->Text("SplashScene/Canvas/Status").find("Configs/analytics_config is missing"), std::string::npos);
    Shot("splash_failed");
    ASSERT_TRUE(ui->Press("SplashScene/Canvas/Retry"));
    EXPECT_EQ(attempts, 2);
    EXPECT_TRUE(ui->RunUntil([&] { return host->GetWorld().SceneName() == "MenuScene"; }, 3.0));
}

}  // namespace
}  // namespace TolvarTest
