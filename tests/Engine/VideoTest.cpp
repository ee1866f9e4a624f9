/*
 * Draws through a headless video of 480 by 270 pixels and compares single pixels with expected
 * colours, next to checks of colour parsing, camera mapping and input queueing. Drawing calls take
 * coordinates in a 1920 by 1080 reference space, while ReadPixel takes output pixels, so a probe
 * at (x, y) looks at reference point (4x, 4y). One test lets a Host frame do the drawing and reads
 * the result back from a PNG. The input tests hinge on BeginFrame, which turns pushed events into
 * the state the queries report.
 */
#include "Engine/Video/Video.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Engine/Host.h"
#include "Engine/Log.h"

namespace Engine {
namespace {

// A quarter of the reference size: one output pixel is four reference pixels.
std::unique_ptr<IVideo> MakeVideo(const std::filesystem::path& assets = Resources::DefaultRoot()) {
    return CreateHeadlessVideo(Resources(assets), VideoOptions{.width = 480, .height = 270});
}

std::filesystem::path TempDir(const std::string& name) {
    // The process id keeps test processes running side by side out of each other's files. Two
    // calls with the same name in one process share a directory, so each test passes its own name
    // and removes the directory when it ends.
    auto dir = std::filesystem::temp_directory_path() / ("tolvar-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// Repeats the rectangle, circle and line of the direct drawing test, so the same probe points and
// colours hold when the world does the rendering.
class Painter : public Component {
protected:
    void Render(ICanvas& canvas) override {
        canvas.Clear(Color::Hex("#2b2f3a"));
        canvas.FillRect({0, 0, 400, 400}, Color::Hex("#4caf50"), 60);
        canvas.FillCircle({1000, 540}, 100, Color::Hex("#c8372d"));
        canvas.Line({1400, 100}, {1800, 100}, Color::Hex("#1d1d24"), 40);
    }
};

TEST(ColorTest, ParsesHexTexts) {
    struct Case {
        const char* text;
        std::optional<Color> expected;
    };
    // Accepted texts are '#' plus six or eight hex digits; six digits give alpha 255. The refused
    // ones lack the '#', have five digits, or contain a letter that is no hex digit.
    const Case cases[] = {
        {"#2b2f3a", Color{0x2b, 0x2f, 0x3a, 255}},
        {"#FFFFFF80", Color{255, 255, 255, 0x80}},
        {"2b2f3a", std::nullopt},
        {"#2b2f3", std::nullopt},
        {"#zz2f3a", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Color::Parse(c.text), c.expected) << c.text;
    // Where Parse reports failure with nullopt, Hex falls back to opaque magenta, so a bad literal
    // shows up on screen.
    EXPECT_EQ(Color::Hex("bad"), (Color{255, 0, 255, 255}));
    // Fading scales the alpha: 255 * 0.4 = 102.
    EXPECT_EQ(Color::Hex("#000000").Faded(0.4f).a, 102);
}

TEST(CameraTest, MapsWorldToReferencePixelsAndBack) {
    Camera2D camera{{2, 1}, 100};
    EXPECT_EQ(camera.WorldToScreen({2, 1}), (Vec2{960, 540}));
    // One world unit is 100 pixels from the centre (960, 540): x = 960 + (3 - 2) * 100 = 1060, y =
    // 540 - (2 - 1) * 100 = 440.
    EXPECT_EQ(camera.WorldToScreen({3, 2}), (Vec2{1060, 440})) << "world y goes up";
    EXPECT_EQ(camera.ScreenToWorld({1060, 440}), (Vec2{3, 2}));
    EXPECT_EQ(camera.Matrix().Apply({3, 2}), (Vec2{1060, 440}));
}

TEST(HeadlessVideoTest, DrawsShapesAtTheReferenceScale) {
    auto video = MakeVideo();
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->IsHeadless());
    video->BeginFrame();
    video->Clear(Color::Hex("#2b2f3a"));
    video->FillRect({0, 0, 400, 400}, Color::Hex("#4caf50"), 60);
    video->FillCircle({1000, 540}, 100, Color::Hex("#c8372d"));
    video->Line({1400, 100}, {1800, 100}, Color::Hex("#1d1d24"), 40);
    // The notch's tip (200, 950) is at (50, 237.5) in output pixels. The probe (50, 245) lies just
    // below it, so filling the convex hull instead of the outline would fail there.
    const Vec2 poly[] = {{100, 900}, {300, 900}, {300, 1000}, {200, 950}, {100, 1000}};  // concave
    video->FillPolygon(poly, Color::Hex("#f2c14e"));
    video->Present();

    struct Probe {
        int x, y;
        Color expected;
    };
    // The corner radius of 60 is 15 output pixels, and (0, 0) is about 21 away from the corner's
    // centre (15, 15), so it stays background. The line is 40 wide, so its cap reaches 5 output
    // pixels past x = 450 and covers 453.
    const Probe probes[] = {
        {50, 50, Color::Hex("#4caf50")},    // inside the rounded rect
        {0, 0, Color::Hex("#2b2f3a")},      // its rounded corner is background
        {250, 135, Color::Hex("#c8372d")},  // circle centre (1000, 540) / 4
        {400, 250, Color::Hex("#2b2f3a")},
        {350, 25, Color::Hex("#1d1d24")},   // the stroke's middle
        {453, 25, Color::Hex("#1d1d24")},   // its round cap beyond the end point (1800 / 4 = 450)
        {35, 230, Color::Hex("#f2c14e")},   // polygon, left lobe
        {50, 245, Color::Hex("#2b2f3a")},   // the notch of the concave polygon
    };
    for (const auto& p : probes) {
        auto got = video->ReadPixel(p.x, p.y);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, p.expected) << p.x << "," << p.y << " got " << int(got->r) << " " << int(got->g) << " "
                                    << int(got->b);
    }
    // Valid columns run from 0 to 479; a read outside the picture gives an empty optional.
    EXPECT_FALSE(video->ReadPixel(480, 0).has_value());
}

TEST(HeadlessVideoTest, HostRendersTheWorldAndWritesAPng) {
    auto clock = std::make_shared<ManualClock>();
    Host host{HostOptions{.clock = clock}};
    std::shared_ptr<IVideo> video = MakeVideo();
    ASSERT_NE(video, nullptr);
    host.SetVideo(video);
    host.GetWorld().CreateObject("painter").AddComponent<Painter>();
    auto file = TempDir("video") / "shot.png";
    // Must come before Frame: the single frame below both renders the painter and has to leave the
    // file on disk by the time it returns.
    video->RequestScreenshot(file);
    clock->Advance(1.0 / 60);
    host.Frame();

    ASSERT_TRUE(std::filesystem::exists(file));
    SDL_Surface* png = IMG_Load(file.string().c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 480);
    EXPECT_EQ(png->h, 270);
    // The decoder chooses its own pixel format. RGBA32 fixes the byte order to r, g, b, a on any
    // platform, which the lambda below relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
    auto pixel = [&](int x, int y) {
        // Rows are stepped by pitch, not by width * 4, because a surface may pad its rows.
        auto* p = static_cast<std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return Color{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(pixel(250, 135), Color::Hex("#c8372d"));
    EXPECT_EQ(pixel(400, 250), Color::Hex("#2b2f3a"));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(png);
    std::filesystem::remove_all(file.parent_path());
}

TEST(HeadlessVideoTest, TextIsDrawnAndMeasured) {
    auto video = MakeVideo();
    ASSERT_NE(video, nullptr);
    video->Clear({0, 0, 0, 255});
    Vec2 measured = video->MeasureText("Tolvar", 120, FontStyle::Bold);
    EXPECT_GT(measured.x, 200);
    EXPECT_GT(measured.y, 100);
    TextStyle style{.size = 120, .color = {255, 255, 255, 255}, .align = HAlign::Center,
                    .valign = VAlign::Middle, .font = FontStyle::Bold};
    Vec2 drawn = video->Text("Tolvar", {960, 540}, style);
    // Text returns the size it drew, in the same reference pixels as MeasureText; a small
    // difference is allowed.
    EXPECT_NEAR(drawn.x, measured.x, 8);
    int lit = 0;
    // The text is centred on output pixel (240, 135), so this scans 60 pixels to either side along
    // its middle row.
    for (int x = 180; x < 300; ++x)
        if (video->ReadPixel(x, 135)->r > 128) ++lit;
    EXPECT_GT(lit, 5) << "glyph strokes cross the middle line";
    EXPECT_EQ(video->Text("", {0, 0}, style), (Vec2{0, 0}));
}

TEST(HeadlessVideoTest, ImagesLoadSvgAndMissingOnesAreReportedOnce) {
    auto assets = TempDir("images");
    std::filesystem::create_directories(assets / "Sprites");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the image is loaded.
    std::ofstream(assets / "Sprites" / "square.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10" fill="#4fc3f7"/></svg>)";
    auto video = MakeVideo(assets);
    ASSERT_NE(video, nullptr);
    video->Clear({0, 0, 0, 255});
    EXPECT_TRUE(video->Image("Sprites/square", {400, 400, 200, 200}));
    // The target rectangle spans output pixels 100 to 150 both ways, so (125, 125) is its middle.
    // The 10 by 10 picture has been scaled up to fill it.
    EXPECT_EQ(*video->ReadPixel(125, 125), Color::Hex("#4fc3f7"));
    EXPECT_EQ(video->ImageSize("Sprites/square"), (Vec2{10, 10}));

    LogCapture log;
    EXPECT_FALSE(video->Image("Sprites/none", {0, 0, 10, 10}));
    // The second failed draw still returns false but adds no log entry, so an image missing in
    // each frame doesn't flood the log.
    EXPECT_FALSE(video->Image("Sprites/none", {0, 0, 10, 10}));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    std::filesystem::remove_all(assets);
}

TEST(InputTest, EventsArriveWithTheNextFrame) {
    Input input;
    input.PushPointer({PointerEvent::Type::Down, 0, {10, 20}});
    // A pushed event stays queued and invisible to the queries until BeginFrame.
    EXPECT_FALSE(input.PointerPressed());
    input.BeginFrame();
    EXPECT_TRUE(input.PointerPressed());
    EXPECT_TRUE(input.IsPointerDown());
    EXPECT_EQ(input.PointerPosition(), (Vec2{10, 20}));
    input.PushPointer({PointerEvent::Type::Up, 0, {12, 20}});
    input.PushKey({27, true, false});
    input.BeginFrame();
    EXPECT_FALSE(input.PointerPressed());
    EXPECT_TRUE(input.PointerReleased());
    EXPECT_FALSE(input.IsPointerDown());
    EXPECT_TRUE(input.KeyPressed(27));
    input.BeginFrame();
    EXPECT_TRUE(input.PointerEvents().empty());
    // Pressed and released states last for one frame, while a held key stays down until its
    // release arrives, and none was pushed here.
    EXPECT_TRUE(input.IsKeyDown(27));
}

TEST(InputTest, WithoutMultiTouchOnlyTheFirstFingerCounts) {
    Input input;
    input.SetMultiTouchEnabled(false);
    input.PushPointer({PointerEvent::Type::Down, 1, {1, 1}});
    input.PushPointer({PointerEvent::Type::Down, 2, {2, 2}});
    input.PushPointer({PointerEvent::Type::Up, 2, {2, 2}});
    input.PushPointer({PointerEvent::Type::Up, 1, {1, 1}});
    input.PushPointer({PointerEvent::Type::Down, 2, {3, 3}});
    input.BeginFrame();
    // Finger 2's first down and up are dropped because finger 1 is still held. What remains is
    // down 1, up 1, down 2.
    ASSERT_EQ(input.PointerEvents().size(), 3u);
    EXPECT_EQ(input.PointerEvents()[2].pointer, 2) << "a new first finger after the first lifted";
}

}  // namespace
}  // namespace Engine
