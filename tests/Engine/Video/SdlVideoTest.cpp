#include "Engine/Video/SdlVideo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Engine/Video/Video.h"

namespace Engine {
namespace {

const Color Ground = Color::Hex("#2b2f3a");
const Color Ink = Color::Hex("#1d1d24");
const Color Red = Color::Hex("#c8372d");
const Color Blue = Color::Hex("#2e6bd6");

// One output pixel per reference pixel, unless a size is given.
std::unique_ptr<IVideo> MakeVideo(int width = 1920, int height = 1080) {
    return CreateHeadlessVideo(Resources(Resources::DefaultRoot()), VideoOptions{.width = width, .height = height});
}

Color At(IVideo& video, int x, int y) {
    auto c = video.ReadPixel(x, y);
    EXPECT_TRUE(c.has_value()) << x << "," << y;
    return c.value_or(Color{});
}

std::string Text(Color c) {
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + " " + std::to_string(c.a);
}

// A canvas that keeps nothing: the interface's defaults.
class PlainCanvas final : public ICanvas {
public:
    void Clear(Color) override {}
    void FillRect(const Rect&, Color, float) override {}
    void StrokeRect(const Rect&, Color, float, float) override {}
    void Line(Vec2, Vec2, Color, float) override {}
    void Polyline(std::span<const Vec2>, Color, float, bool) override {}
    void FillCircle(Vec2, float, Color) override {}
    void StrokeCircle(Vec2, float, Color, float) override {}
    void FillPolygon(std::span<const Vec2>, Color) override {}
    Vec2 Text(std::string_view, Vec2, const TextStyle&) override { return {}; }
    Vec2 MeasureText(std::string_view, float, FontStyle) override { return {}; }
    bool Image(const std::string&, const Rect&, Color) override { return false; }
    std::optional<Vec2> ImageSize(const std::string&) override { return std::nullopt; }
};

TEST(KeptPictureTest, IsDrawnOnceAndShownAgainWhileItsKeyComesBack) {
    auto video = MakeVideo(480, 270);
    ASSERT_NE(video, nullptr);
    for (int frame = 0; frame < 3; ++frame) {
        video->BeginFrame();
        const bool draw = video->BeginKept(7);
        EXPECT_EQ(draw, frame == 0) << "frame " << frame;
        if (draw) {
            video->Clear(Ground);
            video->FillCircle({960, 540}, 200, Red);
        }
        video->EndKept();
        video->Present();
        EXPECT_EQ(At(*video, 240, 135), Red) << "frame " << frame;
        EXPECT_EQ(At(*video, 10, 10), Ground) << "frame " << frame;
    }
    video->BeginFrame();
    EXPECT_TRUE(video->BeginKept(8)) << "another key is drawn afresh";
    video->EndKept();
    EXPECT_EQ(At(*video, 240, 135), (Color{0, 0, 0, 255})) << "a new picture starts black";
}

TEST(KeptPictureTest, TwoAreKeptAndTheOneShownLongestAgoGivesWay) {
    auto video = MakeVideo(480, 270);
    ASSERT_NE(video, nullptr);
    struct Case {
        std::uint64_t key;
        bool drawn;
    };
    const Case cases[] = {{1, true}, {2, true}, {1, false}, {3, true}, {1, false}, {2, true}, {1, false}, {3, true}};
    for (const Case& c : cases) {
        video->BeginFrame();
        EXPECT_EQ(video->BeginKept(c.key), c.drawn) << "key " << c.key;
        video->EndKept();
        video->Present();
    }
}

TEST(KeptPictureTest, CoversWhatCameBeforeAndLiesUnderWhatFollows) {
    auto video = MakeVideo();
    ASSERT_NE(video, nullptr);
    for (int frame = 0; frame < 2; ++frame) {
        video->BeginFrame();
        video->FillRect({0, 0, 1920, 1080}, Blue);
        if (video->BeginKept(42)) video->FillRect({0, 0, 960, 1080}, Red);
        video->EndKept();
        video->Line({100, 900}, {1800, 900}, Ink, 20);
        video->FillRect({1500, 100, 100, 100}, Color{255, 255, 255, 128});
        EXPECT_EQ(At(*video, 100, 100), Red) << "frame " << frame;
        EXPECT_EQ(At(*video, 1200, 100), (Color{0, 0, 0, 255})) << "the picture is opaque; frame " << frame;
        EXPECT_EQ(At(*video, 1000, 900), Ink) << "frame " << frame;
        const Color veil = At(*video, 1550, 150);
        EXPECT_NEAR(veil.r, 128, 2) << "blended over the picture; frame " << frame;
        video->Present();
    }
}

TEST(KeptPictureTest, IsDrawnWholeAndLeavesADrawingClipSet) {
    auto video = MakeVideo();
    ASSERT_NE(video, nullptr);
    video->BeginFrame();
    video->SetClip(Rect{0, 0, 500, 500});
    if (video->BeginKept(5)) video->Clear(Ground);
    video->EndKept();
    video->FillRect({0, 0, 1920, 1080}, Red);
    video->SetClip(std::nullopt);
    EXPECT_EQ(At(*video, 100, 100), Red);
    EXPECT_NE(At(*video, 800, 800), Red) << "the clip held after the picture";
    video->Present();

    video->BeginFrame();
    EXPECT_FALSE(video->BeginKept(5));
    video->EndKept();
    EXPECT_EQ(At(*video, 800, 800), Ground) << "the picture itself was not clipped";
}

TEST(KeptPictureTest, ACanvasThatKeepsNothingDrawsEveryTime) {
    PlainCanvas canvas;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(canvas.BeginKept(1));
        canvas.EndKept();
    }
}

TEST(SdlVideoTest, ShapesOfOneColourReachTheRendererAsOneCall) {
    auto video = MakeVideo();
    ASSERT_NE(video, nullptr);
    struct Case {
        const char* what;
        Color middle;  // the colour of the second of three shapes
        int calls;
    };
    const Case cases[] = {
        {"one colour", Ink, 1},
        {"another colour between", Blue, 3},
        {"a translucent one between", Ink.Faded(0.5f), 3},
    };
    for (const Case& c : cases) {
        video->BeginFrame();
        const Vec2 limb[] = {{100, 100}, {200, 200}, {300, 150}};
        video->Polyline(limb, Ink, 12);
        video->Line({400, 100}, {500, 300}, c.middle, 10);
        video->FillCircle({600, 200}, 30, Ink);
        (void)video->ReadPixel(0, 0);  // sends what waits
        const IVideo::DrawStats stats = video->FrameStats();
        EXPECT_EQ(stats.geometryCalls + stats.rectCalls, c.calls) << c.what;
        video->Present();
    }
}

TEST(SdlVideoTest, GatheredShapesAndRectsStayInTheOrderDrawn) {
    auto video = MakeVideo();
    ASSERT_NE(video, nullptr);
    video->BeginFrame();
    video->FillCircle({300, 300}, 100, Red);
    video->FillRect({250, 250, 100, 100}, Blue);  // over the disc
    video->FillCircle({300, 300}, 20, Ink);        // over the rect
    EXPECT_EQ(At(*video, 300, 300), Ink);
    EXPECT_EQ(At(*video, 340, 340), Blue);
    EXPECT_EQ(At(*video, 300, 380), Red);
}

TEST(SdlVideoTest, OpaqueStrokesKeepRoundCapsAndRoundJoins) {
    auto video = MakeVideo();
    ASSERT_NE(video, nullptr);
    video->BeginFrame();
    video->Clear(Ground);
    video->Line({500, 300}, {900, 300}, Ink, 40);
    const Vec2 corner[] = {{500, 600}, {700, 600}, {700, 800}};
    video->Polyline(corner, Red, 40);
    struct Probe {
        int x, y;
        Color expected;
        const char* where;
    };
    const Probe probes[] = {
        {700, 300, Ink, "the stroke's middle"},
        {483, 300, Ink, "inside the start cap"},
        {916, 300, Ink, "inside the end cap"},
        {486, 288, Ink, "the start cap's rounded edge"},
        {478, 300, Ground, "past the start cap"},
        {484, 284, Ground, "outside the cap's round"},
        {712, 588, Red, "the outer side of the joint"},
        {716, 584, Ground, "past the joint's round"},
        {700, 816, Red, "the polyline's end cap"},
        {484, 600, Red, "the polyline's start cap"},
    };
    for (const auto& p : probes) EXPECT_EQ(At(*video, p.x, p.y), p.expected) << p.where << " got " << Text(At(*video, p.x, p.y));
}

TEST(SdlVideoTest, ThinLinesEndAtTheirPoints) {
    auto video = MakeVideo();
    ASSERT_NE(video, nullptr);
    video->BeginFrame();
    video->Clear(Ground);
    video->Line({100, 100.5f}, {200, 100.5f}, Ink, 2);
    EXPECT_EQ(At(*video, 150, 100), Ink);
    // A round cap of radius 1 would reach the centres of the pixels just past either end.
    EXPECT_EQ(At(*video, 99, 100), Ground);
    EXPECT_EQ(At(*video, 200, 100), Ground);
}

TEST(SdlVideoTest, TranslucentStrokesStillBlendTheirCapsOverTheirEnds) {
    auto video = MakeVideo();
    ASSERT_NE(video, nullptr);
    video->BeginFrame();
    video->Clear({255, 255, 255, 255});
    video->Line({500, 300}, {900, 300}, Color{0, 0, 0, 128}, 40);
    const Color middle = At(*video, 700, 300), end = At(*video, 505, 300), cap = At(*video, 485, 300);
    EXPECT_EQ(cap, middle) << "one layer beyond the end";
    EXPECT_LT(end.r, middle.r) << "the cap over the quad's end: two layers, as before";
}

TEST(SdlVideoTest, RoundedRectsCoverEachPixelOnceAtAnyScale) {
    struct Case {
        int width, height;
    };
    for (const Case& c : {Case{1920, 1080}, Case{1280, 720}, Case{480, 270}}) {
        auto video = MakeVideo(c.width, c.height);
        ASSERT_NE(video, nullptr);
        video->BeginFrame();
        video->Clear({255, 255, 255, 255});
        const Rect panel{300, 300, 600, 300};
        video->FillRect(panel, Color{0, 0, 0, 128}, 60);
        const float s = static_cast<float>(c.width) / 1920.0f;
        auto px = [s](float v) { return static_cast<int>(v * s); };
        const Color inside = At(*video, px(600), px(450));
        EXPECT_LT(inside.r, 255) << c.width;
        // Rows through a corner, through the straight middle and along the edges: one shade.
        for (float y : {302.0f, 320.0f, 359.0f, 361.0f, 450.0f, 598.0f})
            for (float x = 302.0f; x < 898.0f; x += 3.0f) {
                const Color got = At(*video, px(x), px(y));
                if (got.r != 255) ASSERT_EQ(got, inside) << c.width << ": " << x << "," << y;
            }
        EXPECT_EQ(At(*video, px(303), px(303)).r, 255) << "the corner is round; " << c.width;
        EXPECT_EQ(At(*video, px(600), px(302)), inside) << "the top edge is filled; " << c.width;
        EXPECT_EQ(At(*video, px(302), px(450)), inside) << "the left edge is filled; " << c.width;
        EXPECT_EQ(At(*video, px(600), px(296)).r, 255) << c.width;
    }
}

TEST(SdlVideoTest, AnImageDrawnAtEverChangingSizesKeepsOnlyItsLastFew) {
    auto video = MakeVideo();
    ASSERT_NE(video, nullptr);
    // A dialog opening with a scale tween draws its icons at a new size every frame.
    video->BeginFrame();
    ASSERT_TRUE(video->Image("Sprites/UI/Icons/gold", Rect{10, 10, 64, 64}, Color::Hex("#ffffff")));
    const std::size_t kept = video->KeptImages();
    for (int size = 20; size < 400; ++size)
        ASSERT_TRUE(video->Image("Sprites/UI/Icons/gold", Rect{10, 10, float(size), float(size)}, Color::Hex("#ffffff")));
    EXPECT_LE(video->KeptImages(), kept + 3);
    // The size shown at rest is still drawn, and the newest sizes stay cached.
    EXPECT_TRUE(video->Image("Sprites/UI/Icons/gold", Rect{10, 10, 64, 64}, Color::Hex("#ffffff")));
    EXPECT_LE(video->KeptImages(), kept + 3);
    video->Present();
}

}  // namespace
}  // namespace Engine
