/*
 * Draws a small figure through SkeletonRenderer and checks the canvas calls that come out. Figure
 * is parsed into SkeletonData, an animator poses it, and Draw turns the pose into lines,
 * polylines, discs, rings and polygons in reference pixels, which RecordingCanvas keeps in call
 * order. Slots are drawn in file order, so the index of a call tells which slot it came from.
 * Health, flash, alpha and an extra transform are given per Draw; the last test draws to a
 * headless surface instead of the recorder.
 */
#include "Engine/Skeleton/SkeletonRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Video/Video.h"

namespace Engine {
namespace {

// Records what a renderer asks of the canvas.
class RecordingCanvas final : public ICanvas {
public:
    struct Call {
        std::string what;
        std::vector<Vec2> points;
        float size = 0;  // width or radius
        Color color;
    };
    std::vector<Call> calls;

    void Clear(Color) override {}
    void FillRect(const Rect&, Color, float) override {}
    void StrokeRect(const Rect&, Color, float, float) override {}
    void Line(Vec2 from, Vec2 to, Color color, float width) override { calls.push_back({"line", {from, to}, width, color}); }
    void Polyline(std::span<const Vec2> points, Color color, float width, bool) override {
        calls.push_back({"polyline", {points.begin(), points.end()}, width, color});
    }
    void FillCircle(Vec2 center, float radius, Color color) override { calls.push_back({"disc", {center}, radius, color}); }
    void StrokeCircle(Vec2 center, float radius, Color color, float width) override {
        // A ring has two measures: the width goes in size, so the radius is put in x of a second
        // point.
        calls.push_back({"ring", {center, {radius, 0}}, width, color});
    }
    void FillPolygon(std::span<const Vec2> points, Color color) override {
        calls.push_back({"polygon", {points.begin(), points.end()}, 0, color});
    }
    Vec2 Text(std::string_view, Vec2, const TextStyle&) override { return {}; }
    Vec2 MeasureText(std::string_view, float, FontStyle) override { return {}; }
    bool Image(const std::string&, const Rect&, Color) override { return false; }
    std::optional<Vec2> ImageSize(const std::string&) override { return std::nullopt; }
};

// Bone stowed shrinks its laser to a ten-thousandth, too small to be drawn; unfold multiplies that
// by 10000, which gives full size back, since 0.0001 * 10000 is 1. The two crack slots share one
// attachment and differ in the wear their names ask for.
constexpr const char* Figure = R"({
  "colours": {"ink": "#1d1d24", "accent": "#2e6bd6"},
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 1},
            {"name": "stowed", "parent": "root", "scaleX": 0.0001, "scaleY": 0.0001}],
  "attachments": {
    "line": {"type": "stroke", "points": [[0, 0], [1, 0]], "width": 0.1, "colour": "ink"},
    "bent": {"type": "stroke", "points": [[0, 0], [0, 1], [1, 1]], "width": 0.1, "colour": "accent"},
    "head": {"type": "circle", "y": 2, "radius": 0.2, "colour": "ink"},
    "ring": {"type": "circle", "radius": 0.5, "fill": false, "width": 0.05, "colour": "accent"},
    "flag": {"type": "polygon", "points": [[0, 0], [0.5, 0], [0, 0.5]], "colour": "#ffffff"},
    "crack": {"type": "stroke", "points": [[0, 0], [0, -1]], "width": 0.05, "colour": "ink"}
  },
  "slots": [
    {"name": "line", "bone": "root", "attachment": "line"},
    {"name": "bent", "bone": "arm", "attachment": "bent"},
    {"name": "head", "bone": "root", "attachment": "head"},
    {"name": "ring", "bone": "root", "attachment": "ring"},
    {"name": "flag", "bone": "root", "attachment": "flag"},
    {"name": "laser", "bone": "stowed", "attachment": "line"},
    {"name": "crack50", "bone": "root", "attachment": "crack"},
    {"name": "crack75b", "bone": "root", "attachment": "crack"}
  ],
  "animations": {"unfold": {"duration": 1, "bones": {"stowed": {"scale": [[0, 10000, 10000]]}}}}
})";

std::shared_ptr<const SkeletonData> FigureData() {
    std::string error;
    auto data = SkeletonData::Parse(Figure, "Skeletons/Figure.json", &error);
    // A parse error is reported here, but null is still returned and the calling test goes on with
    // it.
    EXPECT_NE(data, nullptr) << error;
    return data;
}

const Camera2D Camera{{0, 0}, 100};  // world (0, 0) at (960, 540), 100 pixels a unit

int Count(const RecordingCanvas& canvas, const std::string& what) {
    int n = 0;
    for (const auto& c : canvas.calls) n += c.what == what;
    return n;
}

TEST(SkeletonRendererTest, ReadsWearSlotNames) {
    struct Case {
        const char* name;
        int expected;
    };
    // A wear name is crack in lower case, then a number from 0 to 100, which a letter such as b
    // may follow so that two slots can share a threshold. Other names give -1, which keeps them
    // apart from crack0, a wear slot with threshold 0.
    const Case cases[] = {
        {"crack25", 25}, {"crack50b", 50}, {"crack75", 75}, {"crack100", 100}, {"crack0", 0},
        {"crack", -1},   {"crackle", -1},  {"crack101", -1}, {"crack5x1", -1}, {"torso", -1}, {"Crack50", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(WearThreshold(c.name), c.expected) << c.name;
}

TEST(SkeletonRendererTest, ConvertsColoursWithFadeAndFlash) {
    const Rgba ink{0.0f, 0.2f, 1.0f, 1.0f};
    EXPECT_EQ(ToCanvasColor(ink), (Color{0, 51, 255, 255}));
    // Half of 255 is 127.5, which rounds up to 128. Flash, below, changes the colour and leaves
    // alpha to the fade.
    EXPECT_EQ(ToCanvasColor(ink, 0.5f), (Color{0, 51, 255, 128}));
    EXPECT_EQ(ToCanvasColor(ink, 1.0f, 1.0f), (Color{255, 255, 255, 255})) << "a full flash is white";
    EXPECT_EQ(ToCanvasColor(ink, 2.0f, -1.0f), (Color{0, 51, 255, 255})) << "out-of-range factors are clamped";
}

TEST(SkeletonRendererTest, DrawsStrokesDiscsRingsAndPolygonsThroughTheCamera) {
    SkeletonAnimator animator(FigureData());
    RecordingCanvas canvas;
    SkeletonRenderer renderer;
    renderer.Draw(canvas, Camera, animator);

    // Figure has eight slots: without the laser and the two cracks five remain, in the order line,
    // bent, head, ring, flag.
    ASSERT_EQ(canvas.calls.size(), 5u) << "the stowed laser and the cracks of a healthy skeleton are not drawn";
    const auto& line = canvas.calls[0];
    EXPECT_EQ(line.what, "line");
    EXPECT_EQ(line.points[0], (Vec2{960, 540}));
    EXPECT_EQ(line.points[1], (Vec2{1060, 540}));
    EXPECT_FLOAT_EQ(line.size, 10.0f);
    EXPECT_EQ(line.color, Color::Hex("#1d1d24"));

    const auto& bent = canvas.calls[1];
    EXPECT_EQ(bent.what, "polyline") << "three points keep their round join";
    ASSERT_EQ(bent.points.size(), 3u);
    // The point (0, 1) on bone arm, which sits at x = 1, is (1, 1) in the world, so it lands at
    // 960 + 100 and 540 - 100.
    EXPECT_EQ(bent.points[1], (Vec2{1060, 440})) << "world y goes up the screen";
    EXPECT_EQ(bent.color, Color::Hex("#2e6bd6"));

    EXPECT_EQ(canvas.calls[2].what, "disc");
    EXPECT_EQ(canvas.calls[2].points[0], (Vec2{960, 340}));
    EXPECT_FLOAT_EQ(canvas.calls[2].size, 20.0f);
    EXPECT_EQ(canvas.calls[3].what, "ring");
    EXPECT_FLOAT_EQ(canvas.calls[3].points[1].x, 50.0f);
    EXPECT_FLOAT_EQ(canvas.calls[3].size, 5.0f);
    EXPECT_EQ(canvas.calls[4].what, "polygon");
    EXPECT_EQ(canvas.calls[4].points.size(), 3u);
}

TEST(SkeletonRendererTest, ShowsCracksAsHealthFalls) {
    SkeletonAnimator animator(FigureData());
    SkeletonRenderer renderer;
    struct Case {
        float health;
        int cracks;
    };
    // The rows follow wear as 100 * (1 - health), with a crack shown once wear reaches the number
    // in its slot name. Health 0.5 gives 50 and shows crack50; 0.3 gives 70, still short of 75;
    // 0.25 gives 75 and shows both. Health below 0 shows the same as 0.
    const Case cases[] = {{1.0f, 0}, {0.6f, 0}, {0.5f, 1}, {0.3f, 1}, {0.25f, 2}, {0.0f, 2}, {-3.0f, 2}};
    for (const auto& c : cases) {
        RecordingCanvas canvas;
        renderer.Draw(canvas, Camera, animator, {.health = c.health});
        // The 1 is slot line, a two-point stroke that is recorded under the same word as the
        // cracks.
        EXPECT_EQ(Count(canvas, "line"), 1 + c.cracks) << "health " << c.health;
    }
}

TEST(SkeletonRendererTest, AnAnimationUnfoldsAStowedPart) {
    SkeletonAnimator animator(FigureData());
    // No time passes between Play and Draw, so the key at time 0 must already be in the pose.
    animator.Play("unfold", true);
    RecordingCanvas canvas;
    SkeletonRenderer renderer;
    renderer.Draw(canvas, Camera, animator);
    EXPECT_EQ(Count(canvas, "line"), 2) << "the laser shows at full size";
}

TEST(SkeletonRendererTest, AppliesFlashAlphaMirroringAndAnExtraTransform) {
    SkeletonAnimator animator(FigureData());
    animator.SetScaleX(-1);
    animator.SetObjectMatrix(Affine2D::Translation({2, 0}));
    SkeletonRenderer renderer;
    RecordingCanvas canvas;
    renderer.Draw(canvas, Camera, animator, {.flash = 1.0f, .alpha = 0.5f, .transform = Affine2D::Translation({0, 1})});
    ASSERT_FALSE(canvas.calls.empty());
    // Mirroring comes first, then the object matrix, then the transform of this draw: the stroke's
    // end (1, 0) becomes (-1, 0), then (1, 0), then (1, 1), which is (1060, 440) on screen. Moving
    // before mirroring would put it at x = -3.
    EXPECT_EQ(canvas.calls[0].points[0], (Vec2{1160, 440}));
    EXPECT_EQ(canvas.calls[0].points[1], (Vec2{1060, 440})) << "mirrored: the stroke runs to the left";
    EXPECT_EQ(canvas.calls[0].color, (Color{255, 255, 255, 128}));

    RecordingCanvas none;
    renderer.Draw(none, Camera, animator, {.alpha = 0.0f});
    EXPECT_TRUE(none.calls.empty()) << "a fully faded skeleton draws nothing";
}

TEST(SkeletonRendererTest, KeepsThinStrokesVisibleWhenZoomedOut) {
    SkeletonAnimator animator(FigureData());
    SkeletonRenderer renderer;
    RecordingCanvas canvas;
    renderer.Draw(canvas, Camera2D{{0, 0}, 5}, animator);
    ASSERT_FALSE(canvas.calls.empty());
    EXPECT_FLOAT_EQ(canvas.calls[0].size, 1.0f) << "0.1 units at 5 pixels a unit would be half a pixel";
}

TEST(SkeletonRendererTest, AnEmptySkeletonOrABadListDrawsNothing) {
    SkeletonAnimator empty(nullptr);
    SkeletonRenderer renderer;
    RecordingCanvas canvas;
    renderer.Draw(canvas, Camera, empty);
    EXPECT_TRUE(canvas.calls.empty());

    SkeletonDrawList list;
    // Asks for points 3 and 4 of a list that was given none.
    list.primitives.push_back({.kind = PrimitiveKind::Stroke, .firstPoint = 3, .pointCount = 2, .width = 0.1f});
    renderer.Draw(canvas, Camera, list, nullptr);
    EXPECT_TRUE(canvas.calls.empty()) << "points outside the list are skipped";
}

TEST(SkeletonRendererTest, DrawsIntoAHeadlessSurface) {
    // 480 by 270 is a quarter of the 1920 by 1080 reference space whose middle is (960, 540); Draw
    // still works in reference pixels and the surface scales them.
    auto video = CreateHeadlessVideo(Resources(Resources::DefaultRoot()), VideoOptions{.width = 480, .height = 270});
    ASSERT_NE(video, nullptr);
    SkeletonAnimator animator(FigureData());
    SkeletonRenderer renderer;
    video->BeginFrame();
    video->Clear(Color::Hex("#f4f1ea"));
    renderer.Draw(*video, Camera, animator);
    video->Present();
    // The head: a disc of 20 reference pixels at (960, 340), a quarter of that in output pixels.
    EXPECT_EQ(video->ReadPixel(240, 85), Color::Hex("#1d1d24"));
    // This is (80, 80) in reference pixels, away from the figure, so the clear colour must remain.
    EXPECT_EQ(video->ReadPixel(20, 20), Color::Hex("#f4f1ea"));
}

}  // namespace
}  // namespace Engine
