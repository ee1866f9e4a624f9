/*
 * Paints a battlefield scene onto a canvas from back to front. Draw sets the order: the still
 * backdrop with its ground details, blood and low arrows, then skeletons and fence posts sorted
 * together by layer and depth, then arrows, effects, snow, bars and texts. World units become
 * pixels through the camera handed to each call. Scattered details come from a hash of their cell
 * or index instead of stored state, so they repeat exactly from frame to frame. The members
 * _points and _items are scratch space shared by the drawing methods and hold nothing of value
 * between calls.
 */
#include "Game/Battle/View/BattlefieldRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "Engine/Tween/Ease.h"
#include "Game/Data/ConfigManager.h"
#include "Game/Data/LevelConfig.h"

namespace Tolvar {

using Engine::Camera2D;
using Engine::Color;
using Engine::ICanvas;
using Engine::Vec2;

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
constexpr float StripPixels = 12.0f;  // width of one column of a hill silhouette

// The colours of one theme. A cap colour is used only where its flag is set; the other slots
// repeat the hill's own colour.
struct Palette {
    Color skyTop, skyHorizon;
    Color farHills, farCaps;
    Color nearHills, nearCaps;
    Color groundTop, groundBottom, groundEdge;
    Color detail, detailLight;
    bool farCapped = false, nearCapped = false;
};

const Palette& PaletteOf(BackdropTheme theme) {
    // Indexed by the theme's number, so the order of the entries must match BackdropTheme, and a
    // new theme needs its entry here. Built once, on the first call.
    static const std::array<Palette, 3> palettes = {{
        // Grass
        {Color::Hex("#5c9fdc"), Color::Hex("#d4ebf7"), Color::Hex("#a3c79b"), Color::Hex("#a3c79b"),
         Color::Hex("#5f9950"), Color::Hex("#5f9950"), Color::Hex("#6fa85a"), Color::Hex("#5a9148"),
         Color::Hex("#4e7d3f"), Color::Hex("#4e7d3f"), Color::Hex("#f4f1ea"), false, false},
        // Snow
        {Color::Hex("#8fb2d3"), Color::Hex("#e9f0f6"), Color::Hex("#a9bccf"), Color::Hex("#f4f8fb"),
         Color::Hex("#d5e0eb"), Color::Hex("#f7fafc"), Color::Hex("#f1f5f9"), Color::Hex("#d9e3ec"),
         Color::Hex("#b4c5d6"), Color::Hex("#c3d2e0"), Color::Hex("#ffffff"), true, true},
        // Desert
        {Color::Hex("#6fb3e3"), Color::Hex("#f7e6bc"), Color::Hex("#d9bb80"), Color::Hex("#d9bb80"),
         Color::Hex("#e8cb91"), Color::Hex("#efd6a2"), Color::Hex("#e2c48a"), Color::Hex("#d4b476"),
         Color::Hex("#c7a66a"), Color::Hex("#c49f62"), Color::Hex("#f0dcae"), false, true},
    }};
    return palettes[static_cast<size_t>(theme)];
}

Color Mix(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    auto ch = [t](std::uint8_t x, std::uint8_t y) {
        // The difference is taken in float, so a channel can fall as well as rise: 200 to 100 at
        // 0.25 gives 175.
        return static_cast<std::uint8_t>(std::lround(static_cast<float>(x) + (static_cast<float>(y) - x) * t));
    };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

// Scrambles the bits so that neighbouring inputs give unrelated results. Each step can be undone,
// so different inputs never meet in one output; 0 stays 0.
std::uint32_t Hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// A repeatable number in 0..1 for a cell and a channel.
float Noise(std::int32_t cell, std::uint32_t channel) {
    // Keeps 24 bits, which a float holds exactly; both 0 and 1 can occur. Different channels give
    // one cell several independent numbers.
    return static_cast<float>(Hash(static_cast<std::uint32_t>(cell) * 0x9e3779b9U + channel * 0x85ebca6bU) & 0xffffff) /
           static_cast<float>(0xffffff);
}

float Triangle(float u) {
    // A zigzag of period 1: 0 at whole numbers, 1 halfway between, 0.5 at 0.25. Using floor keeps
    // it right for negative u, left of the middle of the field.
    const float f = u - std::floor(u);
    return 1.0f - std::abs(2.0f * f - 1.0f);
}

// Height above the ground of a hill layer at backdrop coordinate u.
float HillHeight(BackdropTheme theme, bool far, float u) {
    // Depends on u alone within a theme and layer, so neighbouring columns meet at the same
    // height. Results may be negative; the caller adds the layer's rise.
    switch (theme) {
    case BackdropTheme::Snow:
        if (far) {
            // Peaked mountains.
            const float peaks = std::pow(Triangle(u * 0.07f + 0.3f), 1.6f) * 2.6f +
                                std::pow(Triangle(u * 0.13f + 0.7f), 2.0f) * 1.1f;
            return peaks + 0.2f * std::sin(u * 0.9f);
        }
        return 0.45f * std::sin(u * 0.3f + 0.4f) + 0.25f * std::sin(u * 0.71f + 1.7f) + 0.08f * std::sin(u * 1.9f);
    case BackdropTheme::Desert: {
        // Dunes: long smooth swells with a steeper lee side.
        const float f = far ? 0.16f : 0.24f;
        const float s = std::sin(u * f + (far ? 0.5f : 2.0f));
        return (far ? 0.8f : 0.55f) * (s + 0.35f * std::sin(2 * (u * f) + 1.1f)) +
               (far ? 0.2f : 0.1f) * std::sin(u * f * 3.3f);
    }
    case BackdropTheme::Grass:
    default:
        if (far)
            return 0.55f * std::sin(u * 0.23f + 1.0f) + 0.35f * std::sin(u * 0.51f + 2.1f) +
                   0.12f * std::sin(u * 1.3f);
        return 0.4f * std::sin(u * 0.37f + 0.4f) + 0.22f * std::sin(u * 0.83f + 1.7f) + 0.08f * std::sin(u * 2.1f);
    }
}

float ScreenY(const Camera2D& camera, float worldY) { return camera.WorldToScreen({0.0f, worldY}).y; }

// Everything the backdrop and the ground's details are drawn from, as one number.
std::uint64_t BackdropKey(const Camera2D& camera, const BackdropInput& backdrop, const BattlefieldLayout& layout) {
    // The kept picture is reused while this number stays the same, so whatever DrawBackdrop or
    // DrawGroundDetails reads must be mixed in here, or a change of it would not show. The time is
    // left out because the falling snow is drawn outside the kept picture.
    std::uint64_t key = 0xcbf29ce484222325ULL;
    auto mix = [&key](float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        // Takes the float's four bytes one at a time, so the order of the values counts too.
        for (int i = 0; i < 4; ++i) key = (key ^ ((bits >> (8 * i)) & 0xffU)) * 0x100000001b3ULL;
    };
    // The position of an absent sun is entered as 0, so changing it does not force a redraw.
    for (float v : {camera.center.x, camera.center.y, camera.pixelsPerUnit, static_cast<float>(backdrop.theme),
                    backdrop.hasSun ? 1.0f : 0.0f, backdrop.hasSun ? backdrop.sunPosition.x : 0.0f,
                    backdrop.hasSun ? backdrop.sunPosition.y : 0.0f, layout.groundTopY, layout.nearHillsHeight,
                    layout.farHillsHeight})
        mix(v);
    return key;
}

void FillEllipse(ICanvas& canvas, Vec2 centre, Vec2 radii, Color colour, std::vector<Vec2>& scratch) {
    scratch.clear();
    // Bigger ellipses get more corners: a radius of 40 pixels gives 20 + 12 = 32, within 12 to 48.
    const int n = std::clamp(static_cast<int>(std::max(radii.x, radii.y) * 0.5f) + 12, 12, 48);
    for (int i = 0; i < n; ++i) {
        const float t = 2 * Pi * static_cast<float>(i) / static_cast<float>(n);
        scratch.push_back({centre.x + std::cos(t) * radii.x, centre.y + std::sin(t) * radii.y});
    }
    canvas.FillPolygon(scratch, colour);
}

}  // namespace

BattlefieldLayout BattlefieldLayout::ForStatSheet(const IConfigManager& config) {
    BattlefieldLayout layout;
    // Half a unit above the upper walking line, whichever of the two limits that is.
    layout.groundTopY = std::max(config.LimitMinY(), config.LimitMaxY()) + 0.5f;
    return layout;
}

BackdropInput BackdropInput::FromLevel(const ILevelConfig& level) {
    BackdropInput input;
    // Snow wins if a level has both snow and desert. The time is not part of the level; the caller
    // sets it.
    input.theme = level.HasSnow() ? BackdropTheme::Snow : level.HasDesert() ? BackdropTheme::Desert : BackdropTheme::Grass;
    input.hasSun = level.HasSun();
    input.sunPosition = level.SunRiseTo();
    return input;
}

Vec2 SunRisePosition(Vec2 from, Vec2 to, float elapsed, float duration) {
    // Without a usable duration or time the sun is simply at its goal. The negated test also
    // catches NaN.
    if (!(duration > 0.0f) || !std::isfinite(elapsed)) return to;
    // The sun starts fast and slows down as it nears its goal.
    const float t = Engine::Evaluate(Engine::Ease::OutQuad, elapsed / duration);
    return from + (to - from) * t;
}

BattlefieldRenderer::BattlefieldRenderer(BattlefieldLayout layout) : _layout(layout) {}

// Each layer covers the foot of the one before it, so the order sky, sun, far hills, near hills,
// ground must stay.
void BattlefieldRenderer::DrawBackdrop(ICanvas& canvas, const Camera2D& camera, const BackdropInput& backdrop) {
    const Palette& p = PaletteOf(backdrop.theme);
    const float width = ICanvas::ReferenceWidth, height = ICanvas::ReferenceHeight;
    const float groundTop = ScreenY(camera, _layout.groundTopY);

    // Sky: a gradient from the top of the screen to the horizon.
    const float horizon = std::clamp(groundTop, 0.0f, height);
    constexpr int SkyBands = 32;
    for (int i = 0; i < SkyBands; ++i) {
        const float y0 = horizon * static_cast<float>(i) / SkyBands, y1 = horizon * static_cast<float>(i + 1) / SkyBands;
        const float t = (static_cast<float>(i) + 0.5f) / SkyBands;
        // Rounding outwards and adding a pixel makes the bands overlap, so no seams show. Squaring
        // t keeps the top colour longer: band 15 has t = 0.48 but a mix of only 0.23.
        canvas.FillRect({0, std::floor(y0), width, std::ceil(y1) - std::floor(y0) + 1}, Mix(p.skyTop, p.skyHorizon, t * t));
    }

    // Sun, behind the hills, with a soft glow.
    if (backdrop.hasSun) {
        // The sun's x counts from the middle of the screen, so it stays put while the camera pans;
        // its y is an ordinary world height.
        const Vec2 centre{width / 2 + backdrop.sunPosition.x * camera.pixelsPerUnit, ScreenY(camera, backdrop.sunPosition.y)};
        const float r = camera.ToPixels(0.85f);
        const Color glow = Color::Hex("#fff1b8");
        // Six faint discs from the widest (2.8 radii, strength 0.07) to the narrowest (1.3 radii,
        // 0.145). They lie over one another, so the glow grows stronger towards the sun.
        for (int i = 6; i >= 1; --i)
            canvas.FillCircle(centre, r * (1.0f + 0.3f * static_cast<float>(i)), glow.Faded(0.07f + 0.015f * (6 - i)));
        canvas.FillCircle(centre, r * 1.06f, Color::Hex("#ffe9a0"));
        canvas.FillCircle(centre, r, Color::Hex("#ffd45e"));
    }

    // Hills: columns of the silhouette down to just below the ground's edge.
    auto hills = [&](bool far, float parallax, float rise, Color fill, Color cap, bool capped) {
        // Slows the layer down against the camera: when the camera moves by 10, the silhouette at
        // the middle of the screen moves by 2.5 for the far hills and 5.5 for the near ones.
        const float shift = camera.center.x * parallax - camera.center.x;
        // Reaches a few pixels under the ground's edge, which the ground band paints over.
        const float bottom = groundTop + 4.0f;
        for (float sx = 0.0f; sx < width; sx += StripPixels) {
            const float x0 = camera.ScreenToWorld({sx, 0}).x + shift, x1 = camera.ScreenToWorld({sx + StripPixels, 0}).x + shift;
            const float h0 = _layout.groundTopY + rise + HillHeight(backdrop.theme, far, x0) * (far ? 1.0f : 0.8f);
            const float h1 = _layout.groundTopY + rise + HillHeight(backdrop.theme, far, x1) * (far ? 1.0f : 0.8f);
            const float y0 = ScreenY(camera, h0), y1 = ScreenY(camera, h1);
            // Half a pixel of overlap on each side hides the joints between columns.
            const Vec2 quad[] = {{sx - 0.5f, y0}, {sx + StripPixels + 0.5f, y1}, {sx + StripPixels + 0.5f, bottom},
                                 {sx - 0.5f, bottom}};
            canvas.FillPolygon(quad, fill);
            if (capped) {
                // Snow on the tops: whatever rises above the cap line.
                const float capLine = _layout.groundTopY + rise + (far ? 0.9f : 0.15f);
                const float depth = far ? 0.55f : 0.35f;
                if (h0 > capLine || h1 > capLine) {
                    // The cap is at most `depth` thick and never reaches below the cap line. On
                    // the far layer, counted from the hill's base, a height of 2.0 is capped down
                    // to 1.45 and one of 1.2 down to 0.9.
                    const float c0 = ScreenY(camera, std::max(capLine, h0 - depth));
                    const float c1 = ScreenY(camera, std::max(capLine, h1 - depth));
                    // Screen y grows downwards. Where one side of a column lies below the cap
                    // line, the min brings both its corners to the cap line, so the cap tapers to
                    // a point there.
                    const Vec2 capQuad[] = {{sx - 0.5f, std::min(y0, c0)}, {sx + StripPixels + 0.5f, std::min(y1, c1)},
                                            {sx + StripPixels + 0.5f, c1}, {sx - 0.5f, c0}};
                    canvas.FillPolygon(capQuad, cap);
                }
            }
        }
    };
    hills(true, 0.25f, _layout.farHillsHeight, p.farHills, p.farCaps, p.farCapped);
    hills(false, 0.55f, _layout.nearHillsHeight, p.nearHills, p.nearCaps, p.nearCapped);

    // Ground band, darker towards the viewer.
    if (groundTop < height) {
        constexpr int GroundBands = 12;
        const float top = std::max(0.0f, groundTop);
        for (int i = 0; i < GroundBands; ++i) {
            const float y0 = top + (height - top) * static_cast<float>(i) / GroundBands;
            const float y1 = top + (height - top) * static_cast<float>(i + 1) / GroundBands;
            // Dividing by GroundBands - 1 lets the last band reach the bottom colour exactly.
            canvas.FillRect({0, std::floor(y0), width, std::ceil(y1) - std::floor(y0) + 1},
                            Mix(p.groundTop, p.groundBottom, static_cast<float>(i) / (GroundBands - 1)));
        }
        // Drawn last and started 2 pixels higher, so it hides the join between hills and ground.
        canvas.FillRect({0, groundTop - 2.0f, width, camera.ToPixels(0.07f) + 2.0f}, p.groundEdge);
    }
}

void BattlefieldRenderer::DrawGroundDetails(ICanvas& canvas, const Camera2D& camera, const BackdropInput& backdrop) {
    const Palette& p = PaletteOf(backdrop.theme);
    // One unit more on each side, so a detail standing just off the screen still shows its visible
    // part.
    const float left = camera.ScreenToWorld({0, 0}).x - 1.0f, right = camera.ScreenToWorld({ICanvas::ReferenceWidth, 0}).x + 1.0f;
    const float bottom = camera.ScreenToWorld({0, ICanvas::ReferenceHeight}).y;
    const float top = _layout.groundTopY - 0.25f;
    // No ground in view. It also keeps the division for `near` below from meeting zero.
    if (top <= bottom) return;
    constexpr float Cell = 0.9f;
    // Cells are counted from world 0, not from the screen's edge, so each detail stays at its
    // place in the world while the camera pans.
    const auto first = static_cast<std::int32_t>(std::floor(left / Cell)), last = static_cast<std::int32_t>(std::ceil(right / Cell));
    const float px = camera.pixelsPerUnit;
    for (std::int32_t cell = first; cell <= last; ++cell) {
        for (std::uint32_t k = 0; k < 2; ++k) {
            // Each cell holds two details. The step of 7 gives each its own channels (1 to 5 and 8
            // to 12), so the pair does not look alike.
            const float x = (static_cast<float>(cell) + Noise(cell, 1 + k * 7)) * Cell;
            const float y = bottom + (top - bottom) * Noise(cell, 2 + k * 7);
            const float near = 1.0f - (y - bottom) / (top - bottom);  // 1 at the bottom of the screen
            // Details at the bottom of the screen are drawn at 1.2 and those at the far edge at
            // 0.7.
            const float scale = 0.7f + 0.5f * near;
            const Vec2 at = camera.WorldToScreen({x, y});
            switch (backdrop.theme) {
            case BackdropTheme::Grass: {
                // Farther tufts are blended a little into the ground colour, up to a fifth.
                const Color tuft = Mix(p.detail, p.groundBottom, 0.2f * (1 - near));
                const float h = 0.18f * scale * px, w = std::max(1.0f, 0.035f * px * scale);
                canvas.Line(at, {at.x - 0.07f * px * scale, at.y - h * 0.8f}, tuft, w);
                canvas.Line(at, {at.x, at.y - h}, tuft, w);
                canvas.Line(at, {at.x + 0.08f * px * scale, at.y - h * 0.75f}, tuft, w);
                // About one tuft in seven carries a flower.
                if (Noise(cell, 3 + k * 7) > 0.86f)
                    canvas.FillCircle({at.x + 0.1f * px, at.y - h * 0.6f}, 0.045f * px * scale, p.detailLight);
                break;
            }
            case BackdropTheme::Desert: {
                // Wind ripples and a pebble now and then.
                _points.clear();
                const float len = (0.35f + 0.3f * Noise(cell, 4 + k * 7)) * px * scale;
                for (int i = 0; i <= 6; ++i) {
                    const float t = static_cast<float>(i) / 6.0f;
                    // Seven points along half a sine wave: flat at both ends and highest in the
                    // middle.
                    _points.push_back({at.x - len / 2 + len * t, at.y - std::sin(t * Pi) * 0.05f * px * scale});
                }
                canvas.Polyline(_points, p.detail, std::max(1.0f, 0.03f * px * scale));
                // About one ripple in five has a pebble. FillEllipse clears _points, so the ripple
                // must be drawn before it.
                if (Noise(cell, 5 + k * 7) > 0.8f)
                    FillEllipse(canvas, {at.x + len * 0.6f, at.y + 0.05f * px}, {0.06f * px * scale, 0.035f * px * scale},
                                p.groundEdge, _points);
                break;
            }
            case BackdropTheme::Snow: {
                // Soft drifts: a light hump over a blue-grey shadow.
                const float len = (0.4f + 0.3f * Noise(cell, 4 + k * 7)) * px * scale;
                FillEllipse(canvas, {at.x, at.y + 0.02f * px}, {len / 2, 0.05f * px * scale}, p.detail, _points);
                // Slightly smaller and moved up and to the left, so a rim of the shadow stays
                // visible below it.
                FillEllipse(canvas, {at.x - 0.03f * px, at.y - 0.005f * px}, {len / 2.2f, 0.04f * px * scale},
                            p.detailLight, _points);
                break;
            }
            }
        }
    }
}

void BattlefieldRenderer::DrawSnowfall(ICanvas& canvas, const Camera2D& camera, const BackdropInput& backdrop) {
    constexpr int Flakes = 150;
    const float width = ICanvas::ReferenceWidth, height = ICanvas::ReferenceHeight;
    // A NaN or endless time would spoil the position of each flake; the snow then stands as at
    // time 0.
    const float time = std::isfinite(backdrop.time) ? backdrop.time : 0.0f;
    // Flakes drift with the camera a little, like a layer between the field and the viewer.
    const float pan = camera.center.x * camera.pixelsPerUnit * 0.4f;
    for (int i = 0; i < Flakes; ++i) {
        // One number sets speed, size, sway and brightness together, so near flakes are fast,
        // large and bright. At 0.5 a flake falls 75 pixels a second with a radius of 3.3.
        const float depth = Noise(i, 11);                   // 0 far .. 1 near
        const float speed = 40.0f + 70.0f * depth;          // reference pixels per second
        const float radius = 1.6f + 3.4f * depth;
        const float span = height + 40.0f;
        // The fall is a function of the time alone and wraps from 20 pixels below the screen to 20
        // above it. The largest radius is 5, so the jump is never seen.
        const float y = std::fmod(Noise(i, 12) * span + time * speed, span) - 20.0f;
        float x = Noise(i, 13) * (width + 80.0f) - pan * (0.5f + depth) + 18.0f * std::sin(time * (0.6f + depth) + 6.0f * Noise(i, 14));
        x = std::fmod(x, width + 80.0f);
        // fmod keeps the sign of its input, so a flake pushed past the left end is brought back
        // into the range. Taking off 40 below spreads the margin over both sides.
        if (x < 0) x += width + 80.0f;
        canvas.FillCircle({x - 40.0f, y}, radius, Color{255, 255, 255, static_cast<std::uint8_t>(150 + 90 * depth)});
    }
}

Vec2 BattlefieldRenderer::FencePostFoot(const FenceSprite& fence, int post) {
    const float t = static_cast<float>(std::clamp(post, 0, FencePosts - 1)) / (FencePosts - 1);
    // Post 0 is the nearest to the viewer, 2.2 below the fence's position; the last one stands 1.1
    // above it. Draw sorts the posts by this y.
    const float y = fence.position.y - 2.2f + 3.3f * t;  // from near the viewer into the field's depth
    const float facing = fence.facing < 0 ? -1.0f : 1.0f;
    // Receding posts lean back towards the home side, like a fence seen at an angle.
    return {fence.position.x - facing * 0.45f * (y - fence.position.y), y};
}

void BattlefieldRenderer::DrawFencePost(ICanvas& canvas, const Camera2D& camera, const FenceSprite& fence, int post) {
    const Color wood = Color::Hex("#7a5a3a"), dark = Color::Hex("#4a3522"), light = Color::Hex("#9a7650");
    const float px = camera.pixelsPerUnit;
    // Each post back is 6% smaller, so post 3 has size 0.82. Using it for heights too makes the
    // rails run together with distance.
    auto sizeOf = [](int i) { return 1.0f - 0.06f * static_cast<float>(i); };
    auto postAt = [&](int i, float h) {
        const Vec2 foot = FencePostFoot(fence, i);
        return camera.WorldToScreen({foot.x, foot.y + h * sizeOf(i)});
    };
    const float size = sizeOf(post);
    // Rails to the next post back, drawn with this nearer post.
    if (post + 1 < FencePosts) {
        for (float h : {0.5f, 1.05f}) {
            // The wider dark line goes under the narrower wooden one, and what sticks out at the
            // edges is the outline. The farther post is already painted, so the rails cover it.
            canvas.Line(postAt(post, h), postAt(post + 1, h), dark, 0.17f * px * size);
            canvas.Line(postAt(post, h), postAt(post + 1, h), wood, 0.1f * px * size);
        }
    }
    const Vec2 foot = postAt(post, 0.0f);
    const Vec2 top = postAt(post, 1.45f);
    const float w = 0.2f * px * size;
    canvas.Line(foot, top, dark, w + 0.07f * px);
    canvas.Line(foot, top, wood, w);
    canvas.Line({foot.x - w * 0.2f, foot.y - 0.08f * px}, {top.x - w * 0.2f, top.y + 0.1f * px}, light,
                std::max(1.0f, 0.04f * px * size));
    // A dark point a little wider than the post, with a smaller wooden one inside it, gives the
    // tip the same outline.
    const Vec2 tip[] = {{top.x - w / 2 - 1, top.y}, {top.x + w / 2 + 1, top.y}, {top.x, top.y - 0.2f * px * size}};
    canvas.FillPolygon(tip, dark);
    const Vec2 inner[] = {{top.x - w / 2 + 1, top.y}, {top.x + w / 2 - 1, top.y}, {top.x, top.y - 0.16f * px * size}};
    canvas.FillPolygon(inner, wood);
}

void BattlefieldRenderer::DrawArrow(ICanvas& canvas, const Camera2D& camera, const ArrowSprite& arrow) {
    if (!(arrow.alpha > 0.0f)) return;
    const float a = arrow.angle * Pi / 180.0f;
    // d points along the shaft and n across it, in world units. The arrow's position is its tip,
    // and the rest is laid out backwards from there.
    const Vec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
    const Vec2 tip = arrow.position;
    const Vec2 tail = tip - d * 0.74f;
    auto at = [&](Vec2 w) { return camera.WorldToScreen(w); };
    const float px = camera.pixelsPerUnit;
    if (arrow.flying) canvas.Line(at(tail), at(tail - d * 0.7f), Color{255, 255, 255, 255}.Faded(0.3f * arrow.alpha), 0.05f * px);
    // Ends short of the tip so that the shaft does not stick out past the head, and never gets
    // thinner than 1.5 pixels.
    canvas.Line(at(tail), at(tip - d * 0.1f), Color::Hex("#7a5a3a").Faded(arrow.alpha), std::max(1.5f, 0.045f * px));
    const Vec2 head[] = {at(tip), at(tip - d * 0.16f + n * 0.06f), at(tip - d * 0.12f), at(tip - d * 0.16f - n * 0.06f)};
    canvas.FillPolygon(head, Color::Hex("#3a3a44").Faded(arrow.alpha));
    const Color feather = Color::Hex("#f4f1ea").Faded(arrow.alpha);
    // The same feather mirrored to both sides of the shaft.
    for (float s : {1.0f, -1.0f}) {
        const Vec2 fletch[] = {at(tail + d * 0.16f), at(tail + d * 0.02f + n * (0.07f * s)), at(tail - d * 0.03f + n * (0.07f * s)),
                               at(tail)};
        canvas.FillPolygon(fletch, feather);
    }
}

void BattlefieldRenderer::DrawBlood(ICanvas& canvas, const Camera2D& camera, const BloodSprite& blood) {
    if (!(blood.alpha > 0.0f) || !(blood.size > 0.0f)) return;
    const Color red = Color::Hex("#7a1010").Faded(std::clamp(blood.alpha, 0.0f, 1.0f) * 0.9f);
    const float px = camera.pixelsPerUnit * blood.size;
    const Vec2 c = camera.WorldToScreen(blood.position);
    const auto seed = static_cast<std::int32_t>(blood.seed);
    // A flat pool with five small splashes around it. Their places and sizes come from the seed,
    // so one stain looks the same on each frame.
    FillEllipse(canvas, c, {0.5f * px, 0.16f * px}, red, _points);
    for (std::uint32_t i = 0; i < 5; ++i) {
        const float ox = (Noise(seed, 20 + i) - 0.5f) * 1.3f * px, oy = (Noise(seed, 30 + i) - 0.5f) * 0.35f * px;
        const float r = (0.05f + 0.09f * Noise(seed, 40 + i)) * px;
        FillEllipse(canvas, {c.x + ox, c.y + oy}, {r * 1.6f, r * 0.6f}, red, _points);
    }
}

void BattlefieldRenderer::DrawEffect(ICanvas& canvas, const Camera2D& camera, const BattlefieldScene& scene,
                                     const EffectStroke& effect) {
    // The length is compared with what is left after `first`, because first + count could overflow
    // and pass the test.
    if (effect.count == 0 || effect.first > scene.effectPoints.size() ||
        effect.count > scene.effectPoints.size() - effect.first)
        return;
    const Vec2* points = scene.effectPoints.data() + effect.first;
    // A broken strength counts as invisible instead of reaching the canvas.
    auto alphaOf = [](float a) { return std::isfinite(a) ? std::clamp(a, 0.0f, 1.0f) : 0.0f; };
    if (effect.filled) {
        // A filled shape needs three corners; its strength is alphaFrom alone.
        if (effect.count < 3 || !(alphaOf(effect.alphaFrom) > 0.0f)) return;
        _points.clear();
        for (size_t i = 0; i < effect.count; ++i) _points.push_back(camera.WorldToScreen(points[i]));
        canvas.FillPolygon(_points, effect.colour.Faded(alphaOf(effect.alphaFrom)));
        return;
    }
    const float width = std::max(1.0f, camera.ToPixels(effect.width));
    for (size_t i = 1; i < effect.count; ++i) {
        // The strength changes from segment to segment. Five points make four segments with t = 0,
        // 1/3, 2/3 and 1; two points make a single one, drawn at alphaFrom.
        const float t = effect.count > 2 ? static_cast<float>(i - 1) / static_cast<float>(effect.count - 2) : 0.0f;
        const float alpha = alphaOf(effect.alphaFrom + (effect.alphaTo - effect.alphaFrom) * t);
        if (alpha > 0.0f)
            canvas.Line(camera.WorldToScreen(points[i - 1]), camera.WorldToScreen(points[i]), effect.colour.Faded(alpha), width);
    }
}

void BattlefieldRenderer::DrawHealthBar(ICanvas& canvas, const Camera2D& camera, const HealthBarSprite& bar) {
    const float px = camera.pixelsPerUnit;
    const Vec2 centre = camera.WorldToScreen(bar.position);
    const float scale = std::clamp(bar.scaleX, 0.0f, 1.0f);
    // Scaling narrows the bar towards its middle and leaves its height, which is at least 3
    // pixels.
    const float w = bar.width * px * scale, h = std::max(3.0f, bar.height * px);
    // A bar under one pixel wide is left out, but its label below is still drawn.
    if (w >= 1.0f) {
        const Engine::Rect track{centre.x - w / 2, centre.y - h / 2, w, h};
        canvas.FillRect({track.x - 2, track.y - 2, track.w + 4, track.h + 4}, Color::Hex("#1d1d24").Faded(0.85f), h / 2 + 2);
        canvas.FillRect(track, Color::Hex("#3a3d46"), h / 2);
        const float fraction = std::isfinite(bar.fraction) ? std::clamp(bar.fraction, 0.0f, 1.0f) : 0.0f;
        // The corner radius is limited to half the filled width, so a sliver stays in shape: with
        // w = 60, h = 8 and 0.05 left, the fill is 3 wide and gets radius 1.5 instead of 4.
        if (fraction > 0.0f) canvas.FillRect({track.x, track.y, w * fraction, h}, bar.fill, std::min(h / 2, w * fraction / 2));
    }
    if (!bar.label.empty() && bar.labelAlpha > 0.0f) {
        Engine::TextStyle style;
        style.size = std::max(8.0f, bar.labelSize * px);
        style.align = Engine::HAlign::Center;
        style.valign = Engine::VAlign::Bottom;
        style.font = Engine::FontStyle::Bold;
        // Just above the bar's upper edge, moved by the label's own offset. The text grows upwards
        // from here, and the bar's scale does not touch it.
        const Vec2 anchor = camera.WorldToScreen(bar.position + Vec2{0.0f, bar.height / 2 + 0.06f} + bar.labelOffset);
        const float alpha = std::clamp(bar.labelAlpha, 0.0f, 1.0f);
        style.color = Color::Hex("#1d1d24").Faded(alpha * 0.8f);
        // A dark copy 2 pixels down and to the right goes first, so the light text stays readable
        // on any background.
        canvas.Text(bar.label, {anchor.x + 2, anchor.y + 2}, style);
        style.color = Color::Hex("#f4f1ea").Faded(alpha);
        canvas.Text(bar.label, anchor, style);
    }
}

void BattlefieldRenderer::DrawText(ICanvas& canvas, const Camera2D& camera, const WorldText& text) {
    if (text.text.empty() || !(text.alpha > 0.0f)) return;
    Engine::TextStyle style;
    // Never below 8 pixels, so the text can still be read when the camera shows a wide field.
    style.size = std::max(8.0f, text.size * camera.pixelsPerUnit);
    style.align = Engine::HAlign::Center;
    style.valign = Engine::VAlign::Middle;
    style.font = text.bold ? Engine::FontStyle::Bold : Engine::FontStyle::Regular;
    const float alpha = std::clamp(text.alpha, 0.0f, 1.0f);
    const Vec2 at = camera.WorldToScreen(text.position);
    style.color = Color::Hex("#1d1d24").Faded(alpha * 0.8f);
    canvas.Text(text.text, {at.x + 2, at.y + 2}, style);
    style.color = text.colour.Faded(alpha);
    canvas.Text(text.text, at, style);
}

void BattlefieldRenderer::Draw(ICanvas& canvas, const Camera2D& camera, const BattlefieldScene& scene) {
    // Still while the camera and the sun stand still: drawn once, then shown from the canvas.
    if (canvas.BeginKept(BackdropKey(camera, scene.backdrop, _layout))) {
        DrawBackdrop(canvas, camera, scene.backdrop);
        DrawGroundDetails(canvas, camera, scene.backdrop);
    }
    // Called whether or not the picture was redrawn, so each BeginKept has its EndKept.
    canvas.EndKept();
    for (const BloodSprite& blood : scene.blood) DrawBlood(canvas, camera, blood);
    for (const ArrowSprite& arrow : scene.arrows)
        if (arrow.behindUnits) DrawArrow(canvas, camera, arrow);

    _items.clear();
    for (size_t i = 0; i < scene.skeletons.size(); ++i) {
        const SkeletonSprite& s = scene.skeletons[i];
        if (!s.animator) continue;
        // Kind 0 is a skeleton with its index in the scene. Its depth is the y of its object
        // matrix, which Collect sets, unless the sprite brings its own.
        _items.push_back({s.layer, s.depth.value_or(s.animator->ObjectMatrix().ty), 0, static_cast<int>(i)});
    }
    // Each post is its own item, so a unit can stand in front of one post and behind the next.
    // Fence 1, post 2 is stored as FencePosts + 2 and taken apart again below by division and
    // remainder.
    for (size_t f = 0; f < scene.fences.size(); ++f)
        for (int post = 0; post < FencePosts; ++post)
            _items.push_back({0, FencePostFoot(scene.fences[f], post).y, 1, static_cast<int>(f) * FencePosts + post});
    // Lower layers first, and within a layer the higher y first, because that is farther from the
    // viewer. The stable sort keeps the scene's order on ties; otherwise units at the same y could
    // swap places from frame to frame.
    std::stable_sort(_items.begin(), _items.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        return a.depth > b.depth;
    });
    for (const Item& item : _items) {
        if (item.kind == 0) {
            const SkeletonSprite& s = scene.skeletons[static_cast<size_t>(item.index)];
            _skeletons.Draw(canvas, camera, *s.animator, {.health = s.health, .flash = s.flash, .alpha = s.alpha});
        } else {
            DrawFencePost(canvas, camera, scene.fences[static_cast<size_t>(item.index / FencePosts)], item.index % FencePosts);
        }
    }

    for (const ArrowSprite& arrow : scene.arrows)
        if (!arrow.behindUnits) DrawArrow(canvas, camera, arrow);
    for (const EffectStroke& effect : scene.effects) DrawEffect(canvas, camera, scene, effect);
    // Snow falls over units and effects but under the bars and texts, which stay readable.
    if (scene.backdrop.theme == BackdropTheme::Snow) DrawSnowfall(canvas, camera, scene.backdrop);
    for (const HealthBarSprite& bar : scene.healthBars) DrawHealthBar(canvas, camera, bar);
    for (const WorldText& text : scene.texts) DrawText(canvas, camera, text);
}

}  // namespace Tolvar
