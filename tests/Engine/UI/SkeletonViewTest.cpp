/*
 * Checks how a skeleton view fits, fades, times and skins its figure by rendering the world into a
 * canvas that records boxes and colours instead of pixels. The fixture sets up a host, a UI driver
 * and a canvas object, and adds views that show a small built-in figure. A test changes the view,
 * lets frames pass with the driver, then calls Drawn, which returns the box around the drawing and
 * keeps the recording for a closer look. The last two tests build their views from templates
 * instead.
 */
#include "Engine/UI/SkeletonView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Engine/Template.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/UiCanvas.h"
#include "Engine/UI/UiDriver.h"

namespace Engine {
namespace {

// Collects where the view draws and in which colours.
class RecordingCanvas final : public ICanvas {
public:
    // The box covered by a single draw call, stroke width included, and the colour it was given.
    struct Mark {
        Vec2 low, high;
        Color color;
    };
    std::vector<Mark> marks;

    // Calls with empty bodies leave no mark, so whatever is drawn through them counts neither for
    // the box nor as something drawn.
    void Clear(Color) override {}
    void FillRect(const Rect&, Color, float) override {}
    void StrokeRect(const Rect&, Color, float, float) override {}
    // A stroke reaches half its width to either side of its points.
    void Line(Vec2 from, Vec2 to, Color color, float width) override { Add({from, to}, width / 2, color); }
    void Polyline(std::span<const Vec2> points, Color color, float width, bool) override {
        Add({points.begin(), points.end()}, width / 2, color);
    }
    void FillCircle(Vec2 center, float radius, Color color) override { Add({center}, radius, color); }
    void StrokeCircle(Vec2 center, float radius, Color color, float width) override {
        Add({center}, radius + width / 2, color);
    }
    void FillPolygon(std::span<const Vec2> points, Color color) override { Add({points.begin(), points.end()}, 0, color); }
    Vec2 Text(std::string_view, Vec2, const TextStyle&) override { return {}; }
    Vec2 MeasureText(std::string_view, float, FontStyle) override { return {}; }
    bool Image(const std::string&, const Rect&, Color) override { return false; }
    std::optional<Vec2> ImageSize(const std::string&) override { return std::nullopt; }

    // The box around everything drawn.
    Rect Box() const {
        // Starts inside out, so the first mark replaces both corners. With no marks the size comes
        // out negative, which is why tests for an empty drawing ask the list of marks instead.
        Vec2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
        for (const Mark& m : marks) {
            low = {std::min(low.x, m.low.x), std::min(low.y, m.low.y)};
            high = {std::max(high.x, m.high.x), std::max(high.y, m.high.y)};
        }
        return {low.x, low.y, high.x - low.x, high.y - low.y};
    }
    bool Uses(Color color) const {
        return std::any_of(marks.begin(), marks.end(), [&](const Mark& m) { return m.color == color; });
    }

private:
    // Grows the points on all four sides, also beyond the ends of a line: the foot, 1 long and 0.1
    // wide, gives a box of 1.1 by 0.1.
    void Add(std::vector<Vec2> points, float grow, Color color) {
        Mark m{{1e9f, 1e9f}, {-1e9f, -1e9f}, color};
        for (Vec2 p : points) {
            m.low = {std::min(m.low.x, p.x - grow), std::min(m.low.y, p.y - grow)};
            m.high = {std::max(m.high.x, p.x + grow), std::max(m.high.y, p.y + grow)};
        }
        marks.push_back(m);
    }
};

// A figure 1 unit wide and 2 tall standing on its root, whose arm rises 1 unit halfway
// through "wave"; a "Foe" skin recolours its accent.
constexpr const char* Figure = R"({
  "colours": {"ink": "#1d1d24", "accent": "#2e6bd6"},
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "y": 1}],
  "attachments": {
    "body": {"type": "stroke", "points": [[0, 0], [0, 1.5]], "width": 0.1, "colour": "ink"},
    "head": {"type": "circle", "y": 1.75, "radius": 0.25, "colour": "ink"},
    "flag": {"type": "polygon", "points": [[0, 0], [0.5, 0], [0, 0.25]], "colour": "accent"},
    "foot": {"type": "stroke", "points": [[-0.5, 0], [0.5, 0]], "width": 0.1, "colour": "ink"}
  },
  "slots": [
    {"name": "body", "bone": "root", "attachment": "body"},
    {"name": "foot", "bone": "root", "attachment": "foot"},
    {"name": "head", "bone": "root", "attachment": "head"},
    {"name": "flag", "bone": "arm", "attachment": "flag"}
  ],
  "skins": {"Foe": {"colours": {"accent": "#c8372d"}}},
  "animations": {
    "idle": {"duration": 1, "bones": {}},
    "wave": {"duration": 1, "bones": {"arm": {"translate": [[0, 0, 0], [0.5, 0, 1], [1, 0, 0]]}}}
  }
})";

// Parses the figure anew on each call. A parse error fails the test with its message, but the null
// pointer is still returned.
std::shared_ptr<const SkeletonData> FigureData() {
    std::string error;
    auto data = SkeletonData::Parse(Figure, "Skeletons/Figure.json", &error);
    EXPECT_NE(data, nullptr) << error;
    return data;
}

class SkeletonViewTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, not as listed here. The clock has to
    // stay declared before the host and the driver, since both are handed it.
    SkeletonViewTest() : host(HostOptions{.clock = clock}), ui(host, clock.get()) {
        Object& root = host.GetWorld().CreateObject("Canvas");
        root.AddComponent<UiCanvas>();
        canvas = &root;
    }
    SkeletonView& MakeView(Rect rect, float padding = 0) {
        Object& o = host.GetWorld().CreateObject("View", canvas);
        auto& rt = o.AddComponent<RectTransform>();
        rt.SetPreset("top-left");
        // With the top-left preset and the pivot at the same corner, the local position is that
        // corner of the rect, so tests can compare what is drawn with the rect they passed.
        rt.pivot = {0, 0};
        rt.size = {rect.w, rect.h};
        o.SetLocalPosition({rect.x, rect.y});
        auto& view = o.AddComponent<SkeletonView>();
        view.padding = padding;
        view.SetData(FigureData(), "Figure");
        return view;
    }
    // Renders without passing time: call Frames first where a change needs a frame to take effect.
    // The recorder is new each time, so marks do not add up between calls.
    Rect Drawn() {
        RecordingCanvas recorder;
        host.GetWorld().Render(recorder);
        last = recorder;
        return recorder.Box();
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Host host;
    UiDriver ui;
    Object* canvas = nullptr;
    RecordingCanvas last;
};

TEST_F(SkeletonViewTest, FitsTheWholeSkeletonCentredInItsRectKeepingItsProportions) {
    struct Case {
        Rect rect;
        float padding;
    };
    // The figure with its stroke caps is 1.1 wide and 2.05 tall.
    const Case cases[] = {
        {{100, 100, 400, 400}, 0},  // height limits
        {{0, 0, 800, 200}, 0},      // wide: height limits
        {{500, 300, 100, 600}, 0},  // tall: width limits
        {{200, 200, 400, 400}, 50},
    };
    for (const Case& c : cases) {
        SkeletonView& view = MakeView(c.rect, c.padding);
        ui.Frames(1);
        Rect box = Drawn();
        const float inner = 2 * c.padding;
        // The smaller of the two scales keeps the proportions. For 400 by 400 these are 363.6 and
        // 195.1, so height decides; for 100 by 600 they are 90.9 and 292.7, so width does. A
        // padding of 50 takes 100 off each side and leaves 300 / 2.05 = 146.3.
        const float scale = std::min((c.rect.w - inner) / 1.1f, (c.rect.h - inner) / 2.05f);
        EXPECT_NEAR(box.w, 1.1f * scale, 1.0f) << c.rect.w << "x" << c.rect.h;
        EXPECT_NEAR(box.h, 2.05f * scale, 1.0f) << c.rect.w << "x" << c.rect.h;
        EXPECT_NEAR(box.x + box.w / 2, c.rect.x + c.rect.w / 2, 1.0f);
        EXPECT_NEAR(box.y + box.h / 2, c.rect.y + c.rect.h / 2, 1.0f);
        // The box is taken around everything in the world, so this figure has to go before the
        // next case draws its own.
        view.GetObject().Destroy();
        ui.Frames(1);
    }
}

TEST_F(SkeletonViewTest, TheFitHoldsTheWholeAnimationSoNothingLeavesTheRect) {
    const Rect rect{100, 100, 400, 400};
    SkeletonView& view = MakeView(rect);
    ASSERT_TRUE(view.SetAnimation("wave"));
    // The raised arm's flag reaches 2.25 units up: the fit is made for that.
    EXPECT_NEAR(view.FitBounds().Size().y, 2.3f, 0.01f);
    // Looks at every frame, as the figure is highest only around the middle of the wave.
    for (int i = 0; i < 60; ++i) {
        ui.Frames(1);
        Rect box = Drawn();
        ASSERT_GE(box.y, rect.y - 0.5f) << "frame " << i;
        ASSERT_LE(box.y + box.h, rect.y + rect.h + 0.5f) << "frame " << i;
    }
}

TEST_F(SkeletonViewTest, FollowsItsRectsScaleAndFade) {
    SkeletonView& view = MakeView({0, 0, 400, 400});
    ui.Frames(1);
    const Rect full = Drawn();
    view.GetObject().SetLocalScale({0.5f, 0.5f});
    // Half of 255 is 127.5, so the alpha byte may come out on either side of it; hence the
    // tolerance of 1 below.
    view.GetObject().GetComponent<RectTransform>()->alpha = 0.5f;
    ui.Frames(1);
    const Rect half = Drawn();
    EXPECT_NEAR(half.h, full.h / 2, 1.0f);
    ASSERT_FALSE(last.marks.empty());
    EXPECT_NEAR(last.marks.front().color.a, 128, 1);
    // Fully faded means no draw calls at all, not marks with an alpha of 0.
    view.GetObject().GetComponent<RectTransform>()->alpha = 0.0f;
    ui.Frames(1);
    Drawn();
    EXPECT_TRUE(last.marks.empty());
}

TEST_F(SkeletonViewTest, PlaysOnUnscaledTimeAtItsOwnSpeed) {
    SkeletonView& view = MakeView({0, 0, 400, 400});
    ASSERT_TRUE(view.SetAnimation("idle"));
    // Stops the game's time. The view's animation must go on regardless, as the checks below show.
    host.GetLoop().SetTimeScale(0);
    ui.RunFor(0.25);
    ASSERT_NE(view.Animator()->Current(), nullptr);
    EXPECT_NEAR(view.Animator()->Current()->Time(), 0.25f, 0.02f) << "it moves over a paused game";
    // The view's own factor still counts: 0.25 s at single speed and 0.25 s at double make 0.75.
    // That stays below the animation's length of 1, so its end plays no part.
    view.timeScale = 2.0f;
    ui.RunFor(0.25);
    EXPECT_NEAR(view.Animator()->Current()->Time(), 0.75f, 0.04f);
}

TEST_F(SkeletonViewTest, WearsASkinByNameAndKeepsItsSkinForAnUnknownName) {
    LogCapture log;
    SkeletonView& view = MakeView({0, 0, 400, 400});
    ui.Frames(1);
    Drawn();
    EXPECT_TRUE(last.Uses(Color::Hex("#2e6bd6")));
    ASSERT_TRUE(view.SetSkin("Foe"));
    EXPECT_EQ(view.SkinName(), "Foe");
    // No frame passes between the change of skin and this drawing: the new colour shows at the
    // next render.
    Drawn();
    EXPECT_TRUE(last.Uses(Color::Hex("#c8372d")));
    EXPECT_FALSE(last.Uses(Color::Hex("#2e6bd6")));

    // A refused name returns false, logs an error and leaves the skin that was worn.
    EXPECT_FALSE(view.SetSkin("Nope"));
    EXPECT_EQ(view.SkinName(), "Foe");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no skin \"Nope\""));
    EXPECT_FALSE(view.SetAnimation("dance"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no animation \"dance\""));
    EXPECT_EQ(view.AnimationName(), "");
}

TEST_F(SkeletonViewTest, ATemplateLoadsAUnitSkeletonWearingAndPlayingWhatItNames) {
    ASSERT_TRUE(host.GetWorld().Templates().Add("Test/Preview", R"({"name": "C", "components": [{"kind": "UiCanvas"}],
        "children": [{"name": "Miner", "rect": {"size": [300, 400]},
          "components": [{"kind": "SkeletonView", "fields": {"skeleton": "Miner", "animation": "Idle",
                                                             "skin": "Skin Miner 2", "padding": 8, "mirror": true}}]}]})"));
    Object* root = host.GetWorld().Instantiate("Test/Preview");
    ASSERT_NE(root, nullptr);
    auto* view = root->Find("Miner")->GetComponent<SkeletonView>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->HasSkeleton());
    EXPECT_EQ(view->SkeletonName(), "Miner");
    EXPECT_EQ(view->SkinName(), "Skin Miner 2");
    EXPECT_EQ(view->AnimationName(), "Idle");
    // The template's mirror flag arrives as a negative horizontal scale on the animator.
    EXPECT_FLOAT_EQ(view->Animator()->Scale().x, -1.0f);
    EXPECT_FALSE(view->raycastTarget) << "a preview does not catch the pointer";
    ui.Frames(2);
    Rect box = Drawn();
    const Rect rect = FrameOf(*root->Find("Miner")).Bounds();
    // The padding of 8 holds on all four sides, with one unit allowed for rounding.
    EXPECT_GE(box.x, rect.x + 8 - 1);
    EXPECT_LE(box.x + box.w, rect.x + rect.w - 8 + 1);
    EXPECT_GE(box.y, rect.y + 8 - 1);
    EXPECT_LE(box.y + box.h, rect.y + rect.h - 8 + 1);
}

TEST_F(SkeletonViewTest, AMissingSkeletonIsLoggedAndDrawsNothing) {
    LogCapture log;
    ASSERT_TRUE(host.GetWorld().Templates().Add("Test/Missing", R"({"name": "C", "components": [{"kind": "UiCanvas"}],
        "children": [{"name": "Ghost", "rect": {"size": [300, 400]},
          "components": [{"kind": "SkeletonView", "fields": {"skeleton": "NoSuchUnit", "animation": "Idle"}}]}]})"));
    Object* root = host.GetWorld().Instantiate("Test/Missing");
    ASSERT_NE(root, nullptr);
    auto* view = root->Find("Ghost")->GetComponent<SkeletonView>();
    EXPECT_FALSE(view->HasSkeleton());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Skeletons/NoSuchUnit"));
    // With no skeleton there is nothing to check the name against, so it is accepted for now.
    EXPECT_TRUE(view->SetSkin("Anything")) << "kept for a skeleton still to come";
    ui.Frames(2);
    Drawn();
    EXPECT_TRUE(last.marks.empty());
    // The kept name is checked only here. The figure has no such skin, so the error comes now and
    // the view falls back to the default one, yet still draws.
    view->SetData(FigureData(), "Figure");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no skin \"Anything\""));
    EXPECT_EQ(view->SkinName(), "default");
    ui.Frames(1);
    Drawn();
    EXPECT_FALSE(last.marks.empty());
}

}  // namespace
}  // namespace Engine
