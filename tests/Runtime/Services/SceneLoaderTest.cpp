/*
 * Checks that loading a scene answers with the controller that belongs to that very load. The
 * fixture registers one scene whose factory creates a "Menu" object with a MenuController, and
 * each test starts a load, runs a frame and looks at the task's result. That result is a handle
 * which can be empty, so a finished load and a found controller are checked separately.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Clock.h"
#include "Engine/Host.h"
#include "Runtime/Services/SceneLoader.h"

namespace {

struct MenuController : Engine::Component {};
struct OtherController : Engine::Component {};

struct SceneLoaderTest : ::testing::Test {
    std::shared_ptr<Engine::ManualClock> clock = std::make_shared<Engine::ManualClock>();
    Engine::Host host{Engine::HostOptions{.clock = clock}};
    Ovra::DefaultSceneLoader loader;

    SceneLoaderTest() {
        host.GetWorld().RegisterScene("MenuScene", [](Engine::World& world) -> Engine::Component* {
            return &world.CreateObject("Menu").AddComponent<MenuController>();
        });
    }
    void Frame() {
        clock->Advance(1.0 / 60);
        host.Frame();
    }
};

}  // namespace

TEST_F(SceneLoaderTest, AnswersTheControllerOfTheLoadedScene) {
    auto task = loader.LoadScene<MenuController>("MenuScene");
    // The call only requests the load; the scene is ready after the next frame.
    EXPECT_FALSE(task.IsDone());
    Frame();
    ASSERT_TRUE(task.IsDone());
    ASSERT_TRUE(task.Result());
    EXPECT_EQ(task.Result()->GetObject().Name(), "Menu");
}

TEST_F(SceneLoaderTest, ControllerOfAnotherClassAnswersNone) {
    auto task = loader.LoadScene<OtherController>("MenuScene");
    Frame();
    ASSERT_TRUE(task.IsDone());
    EXPECT_FALSE(task.Result());
}

TEST_F(SceneLoaderTest, AControllerOnAKeptObjectIsNotTheLoadedScenes) {
    Engine::Object& kept = host.GetWorld().CreateObject("Kept");
    kept.AddComponent<OtherController>();
    kept.KeepAcrossLoads();
    auto none = loader.LoadScene<OtherController>("MenuScene");
    Frame();
    ASSERT_TRUE(none.IsDone());
    EXPECT_FALSE(none.Result()) << "the kept object is still there, but it is not the menu's";
    // Now the kept object has a controller of the requested class too, so the loader has two
    // candidates. The object's name shows which one it chose.
    kept.AddComponent<MenuController>();
    auto menu = loader.LoadScene<MenuController>("MenuScene");
    Frame();
    ASSERT_TRUE(menu.Result());
    EXPECT_EQ(menu.Result()->GetObject().Name(), "Menu");
}

TEST_F(SceneLoaderTest, TwoLoadsInARowEachAnswerTheirOwnCopy) {
    auto first = loader.LoadScene<MenuController>("MenuScene");
    Frame();
    // The handle is taken before the second load so that it can be seen to turn empty once its
    // object is replaced.
    auto firstHandle = first.Result();
    auto second = loader.LoadScene<MenuController>("MenuScene");
    Frame();
    ASSERT_TRUE(second.Result());
    EXPECT_FALSE(firstHandle);  // the first copy was replaced
    EXPECT_TRUE(loader.Initialize().Result());
}
