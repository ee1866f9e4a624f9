/*
 * Checks how a world swaps scenes, driven frame by frame on a hand-advanced clock. The fixture
 * registers two scene factories, which build objects and return the component that the load's task
 * answers with. A test requests a load, runs a frame through Step, then reads the task, the
 * world's objects or the captured log. Further cases await loads inside a coroutine, ask for an
 * unregistered name and let a factory throw.
 */
#include <gtest/gtest.h>

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Engine/World.h"

namespace Engine {
namespace {

class MenuController : public Component {};
class LevelController : public Component {
public:
    int builtCount = 0;
};

class SceneTest : public ::testing::Test {
protected:
    SceneTest() {
        world.RegisterScene("MenuScene", [](World& w) -> Component* {
            w.CreateObject("Background");
            return &w.CreateObject("Menu").AddComponent<MenuController>();
        });
        world.RegisterScene("LevelScene", [this](World& w) -> Component* {
            auto& c = w.CreateObject("Level").AddComponent<LevelController>();
            c.builtCount = ++levelBuilds;
            return &c;
        });
    }
    // The pending load is carried out inside Frame, so one call finishes one load and two loads in
    // a row take two calls.
    void Step() {
        clock->Advance(1.0 / 60);
        host.Frame();
    }
    int levelBuilds = 0;
    // Declaration order matters here: the host is built from the clock and world refers into the
    // host, so each must follow what it uses.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Host host{HostOptions{.clock = clock}};
    World& world = host.GetWorld();
};

TEST_F(SceneTest, LoadIsAsynchronousAndAnswersTheController) {
    auto task = world.LoadScene("MenuScene");
    EXPECT_FALSE(task.IsDone()) << "the load happens at the next frame";
    Step();
    ASSERT_TRUE(task.IsDone());
    auto controller = task.Result().As<MenuController>();
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->GetObject().Name(), "Menu");
    EXPECT_EQ(world.SceneName(), "MenuScene");
    EXPECT_EQ(world.FindComponent<MenuController>(), controller.Get());
}

TEST_F(SceneTest, LoadReplacesEverythingButKeptObjects) {
    Object& kept = world.CreateObject("AudioPlayer");
    Object& keptChild = world.CreateObject("Source", &kept);
    keptChild.KeepAcrossLoads();  // marks its root
    ObjectHandle loose = world.CreateObject("Loose").Handle();
    world.LoadScene("MenuScene");
    Step();
    EXPECT_EQ(loose.Get(), nullptr);
    EXPECT_EQ(world.FindObject("AudioPlayer"), &kept);
    EXPECT_EQ(kept.Find("Source"), &keptChild);
    EXPECT_NE(world.FindObject("Background"), nullptr);

    world.LoadScene("LevelScene");
    Step();
    EXPECT_EQ(world.FindObject("Background"), nullptr);
    EXPECT_EQ(world.FindObject("AudioPlayer"), &kept);
    // AudioPlayer and Level remain; Source is a child of AudioPlayer and so is not counted as a
    // root.
    EXPECT_EQ(world.Roots().size(), 2u);
}

TEST_F(SceneTest, ContinuationAfterAwaitSeesTheNewScene) {
    std::string seen;
    // The lambda stays in a named variable because the suspended coroutine reaches its captures
    // through the closure, which must still exist when Step resumes it.
    auto flow = [&]() -> Task<void> {
        auto menu = co_await world.LoadScene("MenuScene");
        seen += menu.As<MenuController>() ? "menu " : "none ";
        auto level = co_await world.LoadScene("LevelScene");
        seen += level.As<MenuController>() ? "menu" : "not-a-menu";
        EXPECT_FALSE(menu) << "the menu's controller went with its scene";
    };
    auto task = flow();
    Step();
    Step();
    EXPECT_TRUE(task.IsDone());
    EXPECT_EQ(seen, "menu not-a-menu");
}

TEST_F(SceneTest, TwoLoadsOfTheSameSceneAnswerEachNewCopy) {
    auto first = world.LoadScene("LevelScene");
    Step();
    auto second = world.LoadScene("LevelScene");
    Step();
    ASSERT_TRUE(first.IsDone() && second.IsDone());
    // The result is a handle, so it goes empty once its component is destroyed, even though the
    // task itself completed normally.
    EXPECT_FALSE(first.Result()) << "replaced by the second load";
    auto latest = second.Result().As<LevelController>();
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->builtCount, 2);
}

TEST_F(SceneTest, UnknownSceneLogsAndKeepsTheCurrentOne) {
    world.LoadScene("MenuScene");
    Step();
    LogCapture log;
    auto task = world.LoadScene("NoSuchScene");
    Step();
    ASSERT_TRUE(task.IsDone());
    // An unknown name completes the task with a null handle, whereas a factory that throws makes
    // it faulted.
    EXPECT_TRUE(task.Result().IsNull());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "NoSuchScene"));
    EXPECT_EQ(world.SceneName(), "MenuScene");
    EXPECT_NE(world.FindComponent<MenuController>(), nullptr);
}

TEST_F(SceneTest, FailingSceneFactoryFailsTheTask) {
    world.RegisterScene("Broken", [](World&) -> Component* { throw std::runtime_error("no level"); });
    LogCapture log;
    auto task = world.LoadScene("Broken");
    Step();
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.Result(), std::runtime_error);
}

}  // namespace
}  // namespace Engine
