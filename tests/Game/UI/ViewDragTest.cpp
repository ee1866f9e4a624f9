// The battlefield drag, the camera that follows it, the viewport's size and the level backdrop,
// on a bare host: pan ranges, drags, jumps to the ends, the end reports and the sun's rise.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Clock.h"
#include "Engine/Host.h"
#include "Game/UI/BattleCamera.h"
#include "Game/UI/LevelBackground.h"
#include "Game/UI/ViewDrag.h"
#include "Game/UI/ViewportHandler.h"

namespace TolvarTest {
namespace {

using namespace Tolvar;

// Builds by hand the small scene a drag needs: a focus object that the drag moves, a camera that
// glides after it, and a viewport on the camera's own object that fixes how much world is in view.
// Time comes from a manual clock, so nothing moves or reports until a test runs frames. End
// reports are gathered as words in the order they arrive.
class ViewDragTest : public ::testing::Test {
protected:
    ViewDragTest() : clock(std::make_shared<Engine::ManualClock>()), host(Engine::HostOptions{.clock = clock}) {
        Engine::World& world = host.GetWorld();
        Engine::Object& focusObject = world.CreateObject("Focus");
        Engine::Object& cameraObject = world.CreateObject("Camera");
        camera = &cameraObject.AddComponent<BattleCamera>();
        camera->focus = focusObject.Handle();
        viewport = &cameraObject.AddComponent<ViewportHandler>();
        // The pan numbers in these tests rest on this 20-unit view: a map 40 wide leaves (40 - 20)
        // / 2 = 10 on either side of the centre. Changing it changes the expected ranges.
        viewport->unitsSize = 20.0f;
        viewport->constraint = ViewportHandler::Constraint::Landscape;
        viewport->Apply();
        Engine::Object& dragObject = world.CreateObject("ViewDrag");
        drag = &dragObject.AddComponent<ViewDrag>();
        drag->camera = camera->HandleAs<BattleCamera>();
        // The same object is the camera's focus, which is how a drag reaches the camera: the drag
        // moves the focus and the camera follows on later frames.
        drag->camFocus = focusObject.Handle();
        focus = &focusObject;
        drag->ObserverManager().AddObserver(ViewDragObserver{
            .EnteredLeftBounder = [this] { reports.push_back("left"); },
            .EnteredRightBounder = [this] { reports.push_back("right"); },
            .EnterMiddleBounder = [this] { reports.push_back("middle"); },
        });
    }

    // Steps in whole frames of a sixtieth of a second, advancing the clock before each frame so
    // that the frame sees the new time.
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            clock->Advance(1.0 / 60);
            host.Frame();
        }
    }
    // A touch and one move without a release. The focus changes within the call, so FocusX can be
    // read without running a frame.
    void Drag(float fromX, float toX) {
        drag->OnTouchBegan(fromX, 0.0f);
        drag->OnTouchMoved(toX, 0.0f);
    }

    // Must stay declared before the host, because members are initialised in declaration order and
    // the host's options take this clock.
    std::shared_ptr<Engine::ManualClock> clock;
    Engine::Host host;
    // These four point into the host's world and own nothing; a pointer is no longer usable once
    // its object is destroyed.
    BattleCamera* camera = nullptr;
    ViewportHandler* viewport = nullptr;
    ViewDrag* drag = nullptr;
    Engine::Object* focus = nullptr;
    std::vector<std::string> reports;
};

TEST_F(ViewDragTest, TheMapWidthSetsThePanRangeAndPutsTheViewAtThePlayersEnd) {
    struct Case {
        float map, minX, maxX;
    };
    // With 20 units in view, 48 gives (48 - 20) / 2 = 14 each way. A map of 10 gives -5, so the
    // ends swap over: the minimum is 5 and the maximum -5, and the view still starts at the
    // minimum.
    for (const Case& c : std::vector<Case>{{40, -10, 10}, {48, -14, 14}, {10, 5, -5}}) {
        SCOPED_TRACE(c.map);
        drag->SetMapWidth(c.map);
        EXPECT_FLOAT_EQ(drag->MinX(), c.minX);
        EXPECT_FLOAT_EQ(drag->MaxX(), c.maxX);
        EXPECT_FLOAT_EQ(drag->FocusX(), c.minX);
    }
}

TEST_F(ViewDragTest, AWidthWithinATenthOfTheOneHeldChangesNothing) {
    drag->SetMapWidth(40);
    // Moved off the left end so that a second placing of the view would show. Had 40.05 been
    // taken, the focus would be back at the left end and the minimum would be -10.025.
    focus->SetLocalPosition({5, 0});
    drag->SetMapWidth(40.05f);
    EXPECT_FLOAT_EQ(drag->MinX(), -10);
    EXPECT_FLOAT_EQ(drag->FocusX(), 5);
}

// From -10, a finger move of +1 asks for -14 and is held at -10; -1 then gives -10 + 4 = -6. A
// move of -100 asks for far more than the range and stops at 10.
TEST_F(ViewDragTest, DraggingMovesTheFocusFourTimesTheFingerTheOtherWayWithinTheRange) {
    drag->SetMapWidth(40);
    struct Case {
        float from, to, focus;
    };
    // Each drag starts where the last left the focus.
    for (const Case& c : std::vector<Case>{{0, 1, -10}, {0, -1, -6}, {3, 4, -10}, {0, -2.5f, 0}, {0, -100, 10}}) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        Drag(c.from, c.to);
        EXPECT_FLOAT_EQ(drag->FocusX(), c.focus);
    }
}

// The range is inverted here (5 to -5), so this pins which end wins when both limits apply: the
// minimum, whichever way the finger goes.
TEST_F(ViewDragTest, OnAMapNarrowerThanTheViewEveryDragKeepsTheFocusAtTheLeftEnd) {
    drag->SetMapWidth(10);
    for (float to : {-5.0f, 0.5f, 30.0f}) {
        Drag(0, to);
        EXPECT_FLOAT_EQ(drag->FocusX(), 5);
    }
}

TEST_F(ViewDragTest, ADragLevelsTheFocusWhileTheJumpsKeepItsHeight) {
    drag->SetMapWidth(40);
    focus->SetLocalPosition({-10, 3});
    drag->ScrollToRight();
    EXPECT_EQ(focus->LocalPosition(), (Engine::Vec2{10, 3}));
    drag->ScrollToLeft();
    EXPECT_EQ(focus->LocalPosition(), (Engine::Vec2{-10, 3}));
    // From -10 one unit to the left adds 4, giving -6, and the height of 3 that both jumps kept
    // drops to 0.
    Drag(0, -1);
    EXPECT_EQ(focus->LocalPosition(), (Engine::Vec2{-6, 0}));
}

TEST_F(ViewDragTest, TheCameraGlidesAfterTheFocusAndTheChecksReportTheEnds) {
    drag->SetMapWidth(40);
    // The end check runs on time, not on the change itself, so frames must pass before the first
    // report can be read.
    Run(0.6);
    EXPECT_FLOAT_EQ(camera->X(), -10);
    EXPECT_EQ(reports, std::vector<std::string>{"left"});

    drag->ScrollToRight();
    EXPECT_FLOAT_EQ(drag->FocusX(), 10);
    // A short run catches the camera between the ends, which shows that it glides although the
    // focus has already jumped.
    Run(0.1);
    EXPECT_GT(camera->X(), -10);
    EXPECT_LT(camera->X(), 10);
    Run(2.0);
    EXPECT_NEAR(camera->X(), 10, 0.01f);
    EXPECT_EQ(reports, (std::vector<std::string>{"left", "right"}));

    // At the end a jump to it does nothing.
    drag->ScrollToRight();
    EXPECT_FLOAT_EQ(drag->FocusX(), 10);

    // Leaving the end by less than the gap stays at the end; further counts as the middle.
    Drag(0, 0.25f);
    // The quarter unit moves the focus by 1, from 10 to 9, which still counts as the right end.
    // The next drag takes it 4 further, to 5, and that is reported as the middle.
    Run(2.0);
    EXPECT_EQ(reports.size(), 2u);
    Drag(0, 1.0f);
    Run(2.0);
    EXPECT_EQ(reports, (std::vector<std::string>{"left", "right", "middle"}));
}

TEST_F(ViewDragTest, TheViewportGivesTheWorldSizeTheCameraShows) {
    struct Case {
        ViewportHandler::Constraint constraint;
        float units, width, height;
    };
    // The constraint picks which side the units measure, and the other follows at 16:9: 24 wide
    // gives 24 * 9 / 16 = 13.5 high, while 9 high gives 16 wide.
    for (const Case& c : std::vector<Case>{{ViewportHandler::Constraint::Landscape, 24, 24, 13.5f},
                                           {ViewportHandler::Constraint::Portrait, 9, 16, 9}}) {
        viewport->constraint = c.constraint;
        viewport->unitsSize = c.units;
        viewport->Apply();
        EXPECT_FLOAT_EQ(viewport->Width(), c.width);
        EXPECT_FLOAT_EQ(viewport->Height(), c.height);
        EXPECT_FLOAT_EQ(camera->ViewWidth(), c.width);
        EXPECT_FLOAT_EQ(viewport->TopRight().x - viewport->BottomLeft().x, c.width);
        EXPECT_FLOAT_EQ(viewport->TopRight().y - viewport->BottomLeft().y, c.height);
    }
}

TEST_F(ViewDragTest, TheScreenToWorldPointFollowsTheCamera) {
    drag->SetMapWidth(40);
    Run(0.1);
    const Engine::Vec2 middle = drag->GetWorldPosition(960, 540);
    EXPECT_NEAR(middle.x, -10, 1e-4f);
    // From the middle of the screen (960) to its right edge (1920) is half the 20-unit view, hence
    // 10 world units.
    const Engine::Vec2 right = drag->GetWorldPosition(1920, 540);
    EXPECT_NEAR(right.x - middle.x, 10, 1e-4f);
}

TEST_F(ViewDragTest, ItsEndCheckGoesWithIt) {
    // Counted before the destroy, so the drop of exactly one is the drag's own check leaving the
    // loop. The longer run afterwards shows that no late report arrives.
    const size_t timers = Engine::CurrentLoop().PendingCount();
    drag->GetObject().Destroy();
    Run(0.1);
    EXPECT_EQ(Engine::CurrentLoop().PendingCount(), timers - 1);
    Run(3.0);
    EXPECT_TRUE(reports.empty());
}

TEST(LevelBackgroundTest, TheSunRisesFromItsStartToItsEndAndTheFlagsShowTheirLayers) {
    auto clock = std::make_shared<Engine::ManualClock>();
    Engine::Host host(Engine::HostOptions{.clock = clock});
    Engine::World& world = host.GetWorld();
    Engine::Object& root = world.CreateObject("Background");
    auto& backdrop = root.AddComponent<LevelBackground>();

    // Without a sun the rise does nothing.
    backdrop.AnimSunRise(2.0f, {0, 0}, {5, 5});
    Engine::Vec2 at;
    EXPECT_FALSE(backdrop.SunPosition(at));

    Engine::Object& sun = world.CreateObject("Sun", &root);
    Engine::Object& snow = world.CreateObject("Snow", &root);
    Engine::Object& desert = world.CreateObject("Desert", &root);
    backdrop.sun = sun.Handle();
    backdrop.snowLayer = snow.Handle();
    backdrop.desertLayer = desert.Handle();
    backdrop.SetHasSnow(false);
    backdrop.SetHasDesert(true);
    backdrop.SetHasSun(true);
    EXPECT_FALSE(snow.IsActiveSelf());
    EXPECT_TRUE(desert.IsActiveSelf());
    EXPECT_TRUE(sun.IsActiveSelf());

    // The sun is put at its start at once, before a frame runs. Sixty frames are then one second,
    // half of the rise, and 70 more make about 2.17 seconds, just past its end.
    backdrop.AnimSunRise(2.0f, {-3, 1}, {4, 6});
    ASSERT_TRUE(backdrop.SunPosition(at));
    EXPECT_EQ(at, (Engine::Vec2{-3, 1}));
    for (int i = 0; i < 60; ++i) {
        clock->Advance(1.0 / 60);
        host.Frame();
    }
    backdrop.SunPosition(at);
    EXPECT_GT(at.x, -3);
    EXPECT_LT(at.x, 4);
    for (int i = 0; i < 70; ++i) {
        clock->Advance(1.0 / 60);
        host.Frame();
    }
    backdrop.SunPosition(at);
    EXPECT_NEAR(at.x, 4, 1e-4f);
    EXPECT_NEAR(at.y, 6, 1e-4f);
}

}  // namespace
}  // namespace TolvarTest
