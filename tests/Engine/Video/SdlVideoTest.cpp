/*
 * Draws on a headless video and reads the result back, as single pixels, as call counts or as
 * whole screenshots. The first tests cover kept pictures, which are drawn once between BeginKept
 * and EndKept and shown again under the same key. The next ones cover how shapes are gathered into
 * calls, the outlines of strokes and rounded rects, and the limits on cached image sizes. The last
 * group draws the same scenes with and without direct pixel writing and demands identical output.
 * Drawing uses 1920 by 1080 reference coordinates, while pixels are read in output coordinates.
 */
#include "Engine/Video/SdlVideo.h"

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Engine/Video/Video.h"

namespace Engine {
namespace {

const Color Ground = Color::Hex("#2b2f3a");
const Color Ink = Color::Hex("#1d1d24");
const Color Red = Color::Hex("#c8372d");
const Color Blue = Color::Hex("#2e6bd6");
const Color Black{0, 0, 0, 255};

// One output pixel per reference pixel, unless a size is given.
std::unique_ptr<IVideo> MakeVideo(int width = 1920, int height = 1080) {
    // The size changes the output and not the coordinates drawn with: at 480 by 270, the point
    // (960, 540) lands on pixel (240, 135). The result can be null, so callers assert on it first.
    return CreateHeadlessVideo(Resources(Resources::DefaultRoot()), VideoOptions{.width = width, .height = height});
}

// Takes output pixels, not reference coordinates. A failed read is reported as a test failure and
// gives a default colour, so the test can run on to its other checks.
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
    // These overrides are just what makes the class concrete. BeginKept and EndKept are left out
    // on purpose, so that calls to them reach ICanvas's own versions.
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
        // True means that the picture for this key has to be drawn now. EndKept follows in both
        // cases, since it also ends a frame where the stored picture is shown again.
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
    // After 1, 2, 1 the one shown longest ago is 2, so 3 replaces it and 1 is still there. Then 2
    // replaces 3, and 3 replaces 2 again. If the age of the drawing counted instead, 3 would have
    // pushed out 1, and the fifth step would have to draw.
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
        // Fills just the left half. The right half must come out black and not the blue from
        // before, on the frame that draws the picture and on the one that reuses it.
        if (video->BeginKept(42)) video->FillRect({0, 0, 960, 1080}, Red);
        video->EndKept();
        video->Line({100, 900}, {1800, 900}, Ink, 20);
        // White at alpha 128 over black gives about 128 in each channel. Over the blue, red would
        // be higher.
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
    // The clip is set before the picture begins. It must not cut what is stored, and it must be in
    // force again after EndKept, so the red fill stops at 500. The next frame has no clip and
    // shows the stored picture at (800, 800).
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
    // Shapes are gathered for as long as the colour stays the same, and alpha is part of the
    // colour. A different one in the middle closes the first group and opens two more, which makes
    // three calls.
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
        // Read after ReadPixel, as shapes still waiting would not be counted yet. The figures
        // start again with each frame, or the later cases would carry the calls of the earlier
        // ones.
        const IVideo::DrawStats stats = video->FrameStats();
        EXPECT_EQ(stats.geometryCalls + stats.rectCalls, c.calls) << c.what;
        video->Present();
    }
}

TEST(SdlVideoTest, GatheredShapesAndRectsStayInTheOrderDrawn) {
    auto video = MakeVideo();
    ASSERT_NE(video, nullptr);
    video->BeginFrame();
    // The rect spans 250 to 350. Pixel (340, 340) is about 57 from the centre, beyond the small
    // disc and inside the rect, and (300, 380) lies below the rect but within the large disc's
    // radius of 100.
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
    // A width of 40 gives caps and joins a radius of 20, measured to pixel centres. Pixel (486,
    // 288) is 13.5 and 11.5 away from the line's start, about 17.7 in all, so it is inked; (484,
    // 284) is 15.5 away both ways, about 21.9, so it is not. A square cap would fill both.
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
    // Lies on the centres of pixel row 100. The centres of pixels 99 and 200 are half a unit
    // beyond the ends, so a cap of radius 1 would colour them, and they must stay as they were.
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
    // On white, one layer of black at alpha 128 leaves about 127 and a second about 63. The cap
    // has a radius of 20, so it reaches x 505 inside the stroke, and x 485 is covered by the cap
    // alone.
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
        // The fill is translucent so that any pixel covered twice would come out darker than the
        // rest. With a radius of 60 the corners end at y 360, which is why rows 359 and 361 are
        // both sampled below.
        const Rect panel{300, 300, 600, 300};
        video->FillRect(panel, Color{0, 0, 0, 128}, 60);
        const float s = static_cast<float>(c.width) / 1920.0f;
        // Turns a reference coordinate into an output pixel, rounding down: at a width of 480 the
        // scale is 0.25 and 302 becomes pixel 75, the first column of the panel.
        auto px = [s](float v) { return static_cast<int>(v * s); };
        const Color inside = At(*video, px(600), px(450));
        EXPECT_LT(inside.r, 255) << c.width;
        // Rows through a corner, through the straight middle and along the edges: one shade.
        for (float y : {302.0f, 320.0f, 359.0f, 361.0f, 450.0f, 598.0f})
            for (float x = 302.0f; x < 898.0f; x += 3.0f) {
                const Color got = At(*video, px(x), px(y));
                // Pixels still white lie outside the rounded corners and are skipped here; the
                // checks after the loop make sure that the edges are not white.
                if (got.r != 255) {
                    ASSERT_EQ(got, inside) << c.width << ": " << x << "," << y;
                }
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
    // The size 64 drawn above is already in kept and takes one of the places, so at most
    // KeptSizesPerImage - 1 more can be added.
    const std::size_t most = kept + SdlVideo::KeptSizesPerImage - 1;
    EXPECT_LE(video->KeptImages(), most);
    // The size shown at rest is still drawn, and the newest sizes stay cached.
    EXPECT_TRUE(video->Image("Sprites/UI/Icons/gold", Rect{10, 10, 64, 64}, Color::Hex("#ffffff")));
    EXPECT_LE(video->KeptImages(), most);
    video->Present();
}

TEST(SdlVideoTest, ALargeImageUnderAScaleTweenKeepsNoMoreThanItsPixelBudget) {
    auto video = MakeVideo();
    ASSERT_NE(video, nullptr);
    video->BeginFrame();
    const std::size_t before = video->KeptImages();
    // About a million pixels a size: the budget holds eight of them, far fewer than the count bound.
    for (int size = 1000; size < 1040; ++size)
        ASSERT_TRUE(video->Image("Sprites/UI/Icons/gold", Rect{0, 0, float(size), float(size)}, Color::Hex("#ffffff")));
    // Larger than the biggest size drawn, 1039 by 1039, so dividing the budget by it gives the
    // fewest images that must be kept. Dividing by 1000 by 1000, the smallest, gives the most that
    // may be. The lower bound catches a cache that throws away more than it has to.
    const long long perSize = 1040LL * 1040;
    EXPECT_LE(static_cast<long long>(video->KeptImages() - before), SdlVideo::KeptPixelsPerImage / (1000LL * 1000));
    EXPECT_GE(static_cast<long long>(video->KeptImages() - before), SdlVideo::KeptPixelsPerImage / perSize);
    video->Present();
}

// A frame of everything the software path rasterises itself: strokes, discs, polygons, plain and
// rounded rects, a shadow around a panel, opaque and translucent, at fractional positions.
void DrawMixedScene(IVideo& video) {
    video.FillRect({0, 0, 1920, 1080}, Color::Hex("#6fa85a"));
    const Vec2 limb[] = {{100.3f, 700.7f}, {180.5f, 610.2f}, {260.9f, 720.4f}, {300.1f, 640.6f}};
    // The different moduli mix opaque and faded strokes with nine widths from 2 to 7.6, and the
    // steps of 37.3 and 0.37 put each copy at a different fraction of a pixel.
    for (int i = 0; i < 40; ++i) {
        const float dx = 37.3f * static_cast<float>(i);
        Vec2 moved[std::size(limb)];
        for (size_t k = 0; k < std::size(limb); ++k) moved[k] = {limb[k].x + dx, limb[k].y - 0.37f * static_cast<float>(i)};
        video.Polyline(moved, i % 3 == 0 ? Ink : Ink.Faded(0.6f), 2.0f + 0.7f * static_cast<float>(i % 9));
        video.FillCircle({moved[0].x + 5.5f, moved[0].y - 40.2f}, 9.3f + static_cast<float>(i % 5), i % 2 ? Red : Blue);
        video.Line(moved[1], moved[3] + Vec2{30.4f, -80.1f}, Color::Hex("#d4a017").Faded(i % 4 ? 1.0f : 0.5f), 4.6f);
    }
    const Vec2 hill[] = {{0, 500}, {300.5f, 420.25f}, {700.75f, 470.5f}, {1100.2f, 400.9f}, {1920, 480}, {1920, 560}, {0, 560}};
    video.FillPolygon(hill, Color::Hex("#4e7d3f").Faded(0.7f));
    video.StrokeCircle({1500.5f, 300.5f}, 80.25f, Color{255, 255, 255, 200}, 6.5f);
    // Corner radii grow from 12 to 23, and the plain rects' alpha runs from 40 to 205, within a
    // byte. The third rect is 0.4 high, less than a pixel, so whether it shows depends on how its
    // edges are rounded.
    for (int i = 0; i < 12; ++i) {
        const float f = static_cast<float>(i);
        video.FillRect({20.3f + 150.7f * f, 880.6f, 130.45f, 96.8f}, Color::Hex("#2b2f3a").Faded(i % 3 ? 1.0f : 0.4f), 12.0f + f);
        video.FillRect({40.6f + 150.7f * f, 900.2f, 90.3f, 30.7f}, Color{0, 0, 0, static_cast<std::uint8_t>(40 + 15 * i)});
        video.FillRect({30.1f + 150.7f * f, 60.9f + 0.3f * f, 0.6f + f, 0.4f}, Color::Hex("#f4f1ea"));
    }
    const Rect panel{600.4f, 150.6f, 500.3f, 260.2f};
    // Goes from the widest ring to the narrowest. For i = 3 grow is 18: the shade starts 9 to the
    // left of the panel and, with the shift of 8 down, 1 above it, and its radius is 12 + 9 = 21.
    // The panel is left out of each ring and filled afterwards.
    for (int i = 3; i >= 1; --i) {
        const float grow = 6.0f * static_cast<float>(i);
        const Rect shade{panel.x - grow / 2, panel.y - grow / 2 + 8, panel.w + grow, panel.h + grow};
        video.FillRectAround(shade, Color{0, 0, 0, 30}, 12 + grow / 2, panel, 12);
    }
    video.FillRect(panel, Color::Hex("#2b2f3a"), 12);
    video.StrokeRect({650.5f, 200.5f, 200.25f, 100.75f}, Color::Hex("#f2c14e"), 4.5f, 10.0f);
    video.StrokeRect({900.5f, 200.5f, 150.25f, 100.75f}, Color::Hex("#4fc3f7").Faded(0.5f), 3.5f, 0.0f);
}

// Text and icons: placed off the pixel grid, past the output's edges, faded, tinted, stretched,
// cut and turned.
void DrawPictures(IVideo& video) {
    const char* icons[] = {"Sprites/UI/Icons/gold", "Sprites/UI/Icons/gem", "Sprites/UI/Icons/attack",
                           "Sprites/UI/Icons/lock"};
    // The row starts at x -30.6, past the left edge, and the last icon begins at 1878.9 and runs
    // past the right one. The tints go from none through faded and coloured to both at once.
    for (int i = 0; i < 16; ++i) {
        const float f = static_cast<float>(i);
        const Color tint = i % 4 == 0   ? Color{255, 255, 255, 255}
                           : i % 4 == 1 ? Color{255, 255, 255, 102}
                           : i % 4 == 2 ? Color{120, 200, 255, 255}
                                        : Color{250, 240, 200, 180};
        video.Image(icons[i % 4], {-30.6f + 127.3f * f, 40.4f + 61.7f * f, 96.0f + f * 0.37f, 96.0f}, tint);
    }
    video.Image("Sprites/UI/Icons/star", {1880.5f, 1040.7f, 120.0f, 120.0f}, {255, 255, 255, 255});
    // A size of zero and a width below one pixel must give the same result on both drawing paths,
    // even where that is nothing at all.
    video.Image("Sprites/UI/Icons/star", {700.5f, 400.7f, 0.0f, 0.0f}, {255, 255, 255, 255});
    video.Image("Sprites/UI/Icons/star", {700.5f, 400.7f, 0.7f, 40.0f}, {255, 255, 255, 255});
    video.ImagePart("Sprites/UI/Icons/gold", {0, 0, 0.4f, 1}, {300.5f, 700.2f, 60.7f, 150.3f}, {255, 255, 255, 200});
    video.ImageRotated("Sprites/UI/Icons/gem", {500.5f, 700.2f, 96.0f, 96.0f}, 30.0f, {255, 255, 255, 255});
    const TextStyle styles[] = {
        {32.0f, Color::Hex("#f4f1ea"), HAlign::Left, VAlign::Top, FontStyle::Regular},
        {44.0f, Color::Hex("#f2c14e"), HAlign::Center, VAlign::Middle, FontStyle::Bold},
        {24.0f, Color{255, 255, 255, 255}, HAlign::Right, VAlign::Bottom, FontStyle::Regular},
        {64.0f, Color::Hex("#1d1d24").Faded(0.4f), HAlign::Left, VAlign::Middle, FontStyle::Bold},
    };
    for (int i = 0; i < 12; ++i) {
        const float f = static_cast<float>(i);
        video.Text("1000000 +40 Retreat", {-40.3f + 170.6f * f, 20.7f + 90.45f * f}, styles[i % 4]);
    }
    video.Text("Attack", {1900.2f, 1075.6f}, styles[1]);
}

// Frames over a kept picture, each leaving marks the next must wipe: shapes, panels, text and
// icons (stretched, cut and turned too) that move, one frame with something under the picture, one where the text (or
// the icon) alone goes through SDL (under a clip), and a last one with nothing over the picture.
void DrawMovingFrames(IVideo& video, bool textThroughSdl) {
    for (int frame = 0; frame < 6; ++frame) {
        const float step = 173.7f * static_cast<float>(frame);
        video.BeginFrame();
        // Drawn before the kept picture, which covers it, so no trace of this disc may be left in
        // the frame.
        if (frame == 1) video.FillCircle({700.5f, 500.5f}, 300, Red);
        if (video.BeginKept(9)) DrawMixedScene(video);
        video.EndKept();
        // Leaves the last frame without a Present and with the picture alone, so a mark that was
        // not wiped from frame 4 would show up in the caller's screenshot.
        if (frame == 5) break;
        video.FillCircle({100.5f + step, 300.5f + 0.5f * step}, 60.2f + static_cast<float>(frame), Blue.Faded(0.6f));
        video.Line({30.0f + step, 1000.0f}, {400.0f + step, 40.0f}, Ink, 9.5f);
        video.FillRect({1700.3f - step, 120.6f, 180.4f, 140.2f}, Color::Hex("#2b2f3a").Faded(0.4f), 12);
        const bool clipped = frame == 2;
        // In frame 2 the clip is around either the text or the gold icon, never both. With
        // textThroughSdl it is set here and lifted straight after the text; otherwise it is set
        // after the text and lifted after the icon.
        if (clipped && textThroughSdl) video.SetClip(Rect{0, 0, 1920, 1000});
        video.Text("+1000", {1500.4f - step, 600.6f + step * 0.2f}, TextStyle{});
        // The rect is wrapped in an optional because nullopt and a plain Rect have no common type
        // for the conditional.
        if (clipped) video.SetClip(textThroughSdl ? std::nullopt : std::optional<Rect>(Rect{0, 0, 1920, 1000}));
        video.Image("Sprites/UI/Icons/gold", {900.6f + step, 800.3f - step * 0.3f, 96, 96});
        if (clipped) video.SetClip(std::nullopt);
        video.Image("Sprites/UI/Icons/gem", {1200.3f - step, 300.7f, 90.6f + step * 0.1f, 70.2f}, {255, 255, 255, 160});
        video.Image("Sprites/UI/Icons/gem", {476.0f, 221.1f, 0.0f, 0.0f},
                    {255, 255, 255, 255});  // a bar scaled to nothing
        video.ImagePart("Sprites/UI/Icons/star", {0, 0, 0.3f + 0.1f * static_cast<float>(frame), 1},
                        {100.5f + step, 150.2f, 40.7f, 96.4f}, {255, 255, 255, 255});
        video.ImageRotated("Sprites/UI/Icons/attack", {600.5f + step, 420.2f, 96.0f, 80.0f},
                           25.0f * static_cast<float>(frame + 1), {255, 255, 255, 255});
        video.Present();
    }
}

// The pixels of what `draw` leaves on a headless output of `size`, drawn with or without writing
// shapes straight into the output's pixels.
std::vector<std::uint32_t> Pixels(int width, int height, bool direct, const std::function<void(IVideo&)>& draw,
                                  const std::string& name) {
    auto video = CreateHeadlessVideo(Resources(Resources::DefaultRoot()),
                                     VideoOptions{.width = width, .height = height, .directPixels = direct});
    // An empty result stands for failure here and further down; the callers compare the size with
    // width times height and so notice it.
    if (!video) return {};
    draw(*video);
    // The random number keeps test runs that happen at the same time from writing to each other's
    // file. PNG is lossless, so the pixels survive the trip through it unchanged.
    const auto file = std::filesystem::temp_directory_path() /
                      ("tolvar-pixels-" + std::to_string(std::random_device{}()) + "-" + name + (direct ? "-direct" : "-sdl") + ".png");
    std::vector<std::uint32_t> pixels;
    if (video->SaveScreenshot(file)) {
        if (SDL_Surface* loaded = IMG_Load(file.string().c_str())) {
            // Brings the loaded image to one known 32-bit layout, whatever format the PNG came in.
            // Rows are then copied one at a time, as the pitch may be wider than the pixels.
            if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0)) {
                for (int y = 0; y < argb->h; ++y) {
                    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
                    pixels.insert(pixels.end(), row, row + argb->w);
                }
                SDL_FreeSurface(argb);
            }
            SDL_FreeSurface(loaded);
        }
    }
    std::filesystem::remove(file);
    return pixels;
}

TEST(SdlVideoPixelsTest, ShapesWrittenStraightIntoTheOutputMatchSdlsOwnRectsPixelForPixel) {
    struct Case {
        const char* what;
        int width, height;
        std::function<void(IVideo&)> draw;
    };
    const auto mixed = [](IVideo& video) {
        video.BeginFrame();
        DrawMixedScene(video);
    };
    const Case cases[] = {
        {"at the reference size", 1920, 1080, mixed},
        {"scaled down", 1280, 720, mixed},
        {"scaled down to a quarter", 480, 270, mixed},
        {"letterboxed (drawn through SDL either way)", 900, 900, mixed},
        {"under a clip", 960, 540,
         [](IVideo& video) {
             video.BeginFrame();
             video.SetClip(Rect{100.5f, 100.5f, 900, 500});
             DrawMixedScene(video);
             video.SetClip(std::nullopt);
             // Drawn after the clip is lifted and partly outside its area, so a clip that stayed
             // on would cut it.
             video.FillCircle({1500, 800}, 120, Red.Faded(0.5f));
         }},
        {"over and under a kept picture, three frames", 1920, 1080,
         [](IVideo& video) {
             for (int frame = 0; frame < 3; ++frame) {
                 video.BeginFrame();
                 if (video.BeginKept(3)) DrawMixedScene(video);
                 video.EndKept();
                 video.FillCircle({960.5f, 540.5f - 100.0f * static_cast<float>(frame)}, 200.2f, Blue.Faded(0.5f));
                 video.Line({0, 0}, {1920, 1080}, Ink, 7.5f);
                 // The last frame is left open, so the screenshot is taken of what has been drawn
                 // but not yet presented.
                 if (frame < 2) video.Present();
             }
         }},
        {"text and pictures", 1920, 1080,
         [](IVideo& video) {
             video.BeginFrame();
             DrawMixedScene(video);
             DrawPictures(video);
         }},
        {"text and pictures scaled down (through SDL either way)", 1280, 720,
         [](IVideo& video) {
             video.BeginFrame();
             DrawMixedScene(video);
             DrawPictures(video);
         }},
        {"text and pictures over a kept picture, three frames", 1920, 1080,
         [](IVideo& video) {
             for (int frame = 0; frame < 3; ++frame) {
                 video.BeginFrame();
                 if (video.BeginKept(5)) DrawMixedScene(video);
                 video.EndKept();
                 DrawPictures(video);
                 if (frame < 2) video.Present();
             }
         }},
        {"moving drawing over a kept picture, text once through SDL", 1920, 1080,
         [](IVideo& video) { DrawMovingFrames(video, true); }},
        {"moving drawing over a kept picture, an icon once through SDL", 1920, 1080,
         [](IVideo& video) { DrawMovingFrames(video, false); }},
        {"a frame with nothing drawn is black", 480, 270,
         [](IVideo& video) {
             video.BeginFrame();
             // Fills the first frame with red so that anything carried over into the empty second
             // one would be seen.
             video.FillRect({0, 0, 1920, 1080}, Red);
             video.Present();
             video.BeginFrame();
             video.Present();
         }},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height);
        // Both runs use the same output size and the same drawing function, and differ just in the
        // directPixels option.
        const std::vector<std::uint32_t> direct = Pixels(c.width, c.height, true, c.draw, name);
        const std::vector<std::uint32_t> sdl = Pixels(c.width, c.height, false, c.draw, name);
        ASSERT_EQ(direct.size(), static_cast<size_t>(c.width) * static_cast<size_t>(c.height)) << c.what;
        ASSERT_EQ(sdl.size(), direct.size()) << c.what;
        size_t differing = 0, first = 0;
        // Remembers the index of the first difference, which the message turns into x and y by
        // remainder and quotient of the width.
        for (size_t i = 0; i < direct.size(); ++i)
            if (direct[i] != sdl[i] && differing++ == 0) first = i;
        EXPECT_EQ(differing, 0U) << c.what << ": first at " << first % static_cast<size_t>(c.width) << ","
                                 << first / static_cast<size_t>(c.width);
    }
}

TEST(SdlVideoPixelsTest, AFrameStartsBlackUnlessAKeptPictureCoversItWhole) {
    auto video = MakeVideo(480, 270);
    ASSERT_NE(video, nullptr);
    struct Frame {
        bool kept;
        std::optional<Rect> clip;
        Color corner;
    };
    // The first frame draws the picture and the second reuses it, both covering the corner. The
    // third shows no picture, so the corner must be black and not left over from before. In the
    // fourth the clip starts at x 960, pixel 240 in the output, so the picture does not reach (10,
    // 10).
    const Frame frames[] = {
        {true, std::nullopt, Ground},
        {true, std::nullopt, Ground},
        {false, std::nullopt, Black},
        {true, Rect{960, 0, 960, 1080}, Black},  // shown only inside the clip
    };
    int i = 0;
    for (const Frame& frame : frames) {
        video->BeginFrame();
        video->SetClip(frame.clip);
        if (frame.kept) {
            if (video->BeginKept(11)) video->Clear(Ground);
            video->EndKept();
        }
        video->SetClip(std::nullopt);
        EXPECT_EQ(At(*video, 10, 10), frame.corner) << "frame " << i;
        // Leaves a reddish mark over the whole output, which would show in the next frame's corner
        // if that did not start clean.
        video->FillRect({0, 0, 1920, 1080}, Red.Faded(0.5f));
        video->Present();
        ++i;
    }
}

TEST(SdlVideoPixelsTest, AConvexPolygonFillsTheSamePixelsAsItsTriangles) {
    // The same outlines once as they are (one convex shape) and once with a point added halfway
    // along their flat top edge, which sends them through the triangulation.
    auto draw = [](bool split) {
        return [split](IVideo& video) {
            video.BeginFrame();
            video.Clear(Ground);
            std::vector<Vec2> outline;
            // Sixty outlines in two rows of thirty, with 3 to 16 corners and radii and positions
            // that fall between pixels.
            for (int k = 0; k < 60; ++k) {
                const float cx = 60.37f + 61.3f * static_cast<float>(k % 30), cy = 200.61f + 330.2f * static_cast<float>(k / 30);
                const int corners = 3 + k % 14;
                const float rx = 8.3f + static_cast<float>(k % 7) * 4.1f, ry = 5.7f + static_cast<float>(k % 5) * 9.3f;
                outline.clear();
                for (int i = 0; i < corners; ++i) {
                    // Sets the first two corners at equal angles on either side of straight up, so
                    // the edge between them is the flat top one. For a triangle they are at -150
                    // and -30 degrees, both with a sine of -0.5. Rounding can still part the two
                    // heights slightly, hence the assignment after the loop.
                    const float t = 3.1415927f * (2.0f * static_cast<float>(i) - 1.0f) / static_cast<float>(corners) - 1.5707964f;
                    outline.push_back({cx + std::cos(t) * rx, cy + std::sin(t) * ry});
                }
                outline[1].y = outline[0].y;  // exactly level, so that the point between lies on it
                if (split) outline.insert(outline.begin() + 1, Vec2{(outline[0].x + outline[1].x) / 2, outline[0].y});
                // One outline in four is translucent, so a pixel filled twice where triangles meet
                // would differ from the single fill.
                video.FillPolygon(outline, k % 4 == 0 ? Red.Faded(0.6f) : k % 2 ? Blue : Ink);
            }
        };
    };
    // Both runs write pixels directly, so a difference can come from the way the polygon is filled
    // and not from the drawing path.
    const std::vector<std::uint32_t> whole = Pixels(1920, 1080, true, draw(false), "convex");
    const std::vector<std::uint32_t> split = Pixels(1920, 1080, true, draw(true), "split");
    ASSERT_EQ(whole.size(), 1920U * 1080U);
    ASSERT_EQ(split.size(), whole.size());
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < whole.size(); ++i)
        if (whole[i] != split[i] && differing++ == 0) first = i;
    EXPECT_EQ(differing, 0U) << "first at " << first % 1920 << "," << first / 1920;
}

}  // namespace
}  // namespace Engine
