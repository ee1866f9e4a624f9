/*
 * Checks how a SafeAreaLayer turns a screen size and an inset into a safe rectangle, and that
 * rectangle into the fractional anchors of a RectLayout. Screen and inset usually come from
 * lambdas, so a test can change the screen between calls or count how often the inset is asked
 * for. The layer holds the panel by pointer, so its effect is read back from the panel itself.
 * Start comes first, and Update then picks up later changes.
 */
#include "Runtime/Bridge/SafeAreaLayer.h"

#include <gtest/gtest.h>

#include "Engine/Log.h"

namespace {

using Ovra::SafeAreaLayer;

struct SafeAreaCase {
    const char* name;
    Ovra::SafeAreaOptions options;
    Ovra::PixelRect area;
    Engine::Vec2 min;
    Engine::Vec2 max;
};

class SafeAreaTest : public ::testing::TestWithParam<SafeAreaCase> {};

// The inset's 80 and 40 become the area's x and y. On a 2400 by 1080 screen that leaves 2320 by
// 1040, and anchorMin becomes 80/2400 and 40/1080. Anchors are quotients, so they are compared
// with a small tolerance.
TEST_P(SafeAreaTest, AnchorsFollowTheInset) {
    const auto& c = GetParam();
    Ovra::RectLayout panel;
    SafeAreaLayer layer(
        "Panel", &panel, [] { return Ovra::ScreenInfo{Ovra::ScreenOrientation::LandscapeLeft, 2400, 1080}; },
        c.options, [] { return Ovra::SafeInset{80, 0, 0, 40}; });
    layer.Start();
    EXPECT_FLOAT_EQ(layer.SafeArea().x, c.area.x);
    EXPECT_FLOAT_EQ(layer.SafeArea().y, c.area.y);
    EXPECT_FLOAT_EQ(layer.SafeArea().width, c.area.width);
    EXPECT_FLOAT_EQ(layer.SafeArea().height, c.area.height);
    EXPECT_NEAR(panel.anchorMin.x, c.min.x, 1e-5);
    EXPECT_NEAR(panel.anchorMin.y, c.min.y, 1e-5);
    EXPECT_NEAR(panel.anchorMax.x, c.max.x, 1e-5);
    EXPECT_NEAR(panel.anchorMax.y, c.max.y, 1e-5);
}

// Mirroring takes the 80 off both horizontal sides: the width is 2400 - 160 = 2240 and the right
// anchor is (80 + 2240) / 2400. Switching off an axis leaves SafeArea as it was and only stretches
// that axis's anchors to 0 and 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SafeAreaTest,
    ::testing::Values(
        SafeAreaCase{"plain", {}, {80, 40, 2320, 1040}, {80.0f / 2400, 40.0f / 1080}, {1, 1}},
        SafeAreaCase{"mirrored", {.mirrorEnabled = true}, {80, 40, 2240, 1040}, {80.0f / 2400, 40.0f / 1080},
                     {2320.0f / 2400, 1}},
        SafeAreaCase{"no vertical", {.conformY = false}, {80, 40, 2320, 1040}, {80.0f / 2400, 0}, {1, 1}},
        SafeAreaCase{"no horizontal", {.conformX = false}, {80, 40, 2320, 1040}, {0, 40.0f / 1080}, {1, 1}}),
    [](const auto& info) {
        std::string name = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in a parameterised test name, so
        // spaces must go.
        for (auto& ch : name) if (ch == ' ') ch = '_';
        return name;
    });

TEST(SafeAreaLayerTest, AsksForInsetOnlyWhenScreenChanges) {
    Ovra::ScreenInfo screen{Ovra::ScreenOrientation::LandscapeLeft, 2400, 1080};
    int queries = 0;
    Ovra::RectLayout panel;
    // The screen is captured by reference, so edits made below are seen at the next Update.
    SafeAreaLayer layer("Panel", &panel, [&] { return screen; }, {}, [&] {
        ++queries;
        return Ovra::SafeInset{};
    });
    layer.Start();
    layer.Update();
    layer.Update();
    EXPECT_EQ(queries, 1);
    // Orientation alone is enough to ask again, and so is width alone further down.
    screen.orientation = Ovra::ScreenOrientation::Portrait;
    layer.Update();
    EXPECT_EQ(queries, 2);
    screen.width = 1080;
    layer.Update();
    EXPECT_EQ(queries, 3);
}

// With a null rectangle the layer must never reach the inset source, not even when Update follows
// its destruction.
TEST(SafeAreaLayerTest, ObjectWithoutRectangleIsReportedAndDestroyed) {
    Engine::LogCapture log;
    int queries = 0;
    SafeAreaLayer layer("Logo", nullptr, [] { return Ovra::ScreenInfo{}; }, {}, [&] {
        ++queries;
        return Ovra::SafeInset{};
    });
    layer.Start();
    layer.Update();
    EXPECT_TRUE(layer.IsDestroyed());
    EXPECT_EQ(queries, 0);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Logo"));
}

// Dividing by a width of 0 would give unusable anchors, so the old ones stay, while the area is
// still logged.
TEST(SafeAreaLayerTest, ZeroSizedScreenLeavesAnchorsAndLogsArea) {
    Engine::LogCapture log;
    Ovra::RectLayout panel{{0.1f, 0.2f}, {0.9f, 0.8f}};
    SafeAreaLayer layer(
        "Bar", &panel, [] { return Ovra::ScreenInfo{Ovra::ScreenOrientation::Portrait, 0, 1080}; },
        {.logEnabled = true}, [] { return Ovra::SafeInset{}; });
    layer.Start();
    EXPECT_FLOAT_EQ(panel.anchorMin.x, 0.1f);
    EXPECT_FLOAT_EQ(panel.anchorMax.y, 0.8f);
    EXPECT_TRUE(log.Contains("New safe area applied to Bar: x=0, y=0, w=0, h=1080 on full extents w=0, h=1080"));
}

// No inset source is passed, so the layer depends on the global Platform. Its area stays 0 wide
// until an implementation is set, and the next Update does the first refresh.
TEST(SafeAreaLayerTest, WaitsForPlatformQueriesBeforeFirstRefresh) {
    Ovra::Platform::Reset();
    Ovra::RectLayout panel;
    SafeAreaLayer layer("Panel", &panel, [] { return Ovra::ScreenInfo{Ovra::ScreenOrientation::Portrait, 100, 100}; });
    layer.Start();
    EXPECT_FLOAT_EQ(layer.SafeArea().width, 0.0f);
    Ovra::Platform::SetImpl(std::make_shared<Ovra::Internal::PlatformImplEditor>());
    layer.Update();
    EXPECT_FLOAT_EQ(layer.SafeArea().width, 100.0f);
    // The implementation is global and would otherwise carry over into later tests.
    Ovra::Platform::Reset();
}

}  // namespace
