/*
 * Draws the ads that the simulated networks report and sends pointer presses on them back as
 * clicks. Drawing, hit tests and clicks each lock the weak pointer and read the networks' Screen()
 * afresh, so once the networks are gone nothing is drawn and no press is claimed. Layout is in
 * reference pixels while banners are placed in native view pixels, so the two conversions must
 * stay inverse to each other. Awake gives the interface system two queries, which tell it whether
 * a press belongs to an ad, and OnDestroy clears them.
 */
#include "App/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "App/Palette.h"
#include "Engine/Host.h"
#include "Engine/Input.h"
#include "Engine/Object.h"
#include "Engine/UI/UiSystem.h"

namespace Tolvar {

namespace {

using Engine::Color;
using Engine::ICanvas;
using Engine::Rect;
using Engine::TextStyle;
using Engine::Vec2;
using namespace Palette;

constexpr float CornerRadius = 12.0f;
constexpr float DisabledAlpha = 0.4f;

// The text's size, made smaller when it would be wider than `maxWidth`.
float FittedSize(ICanvas& canvas, const std::string& text, float size, float maxWidth, Engine::FontStyle font) {
    Vec2 measured = canvas.MeasureText(text, size, font);
    // Width is taken to grow in proportion to size, so one measurement is enough: text 1200 wide
    // at size 96 with a limit of 600 comes back as 48. The second test keeps a zero width out of
    // the division.
    if (measured.x > maxWidth && measured.x > 0.0f) size *= maxWidth / measured.x;
    return size;
}

}  // namespace

AdOverlay::AdOverlay(std::weak_ptr<Native::Ads::SimulatedAdNetworks> networks, Native::PixelSize nativeView)
    : _networks(std::move(networks)), _nativeView(nativeView) {
    // BannerRect divides by both sides of the view, so a size that is not positive is replaced by
    // the reference size, which leaves banners practically unscaled.
    if (_nativeView.width <= 0 || _nativeView.height <= 0) {
        _nativeView = {static_cast<int>(ICanvas::ReferenceWidth), static_cast<int>(ICanvas::ReferenceHeight)};
    }
}

bool AdOverlay::IsShowingFullScreen() const {
    auto networks = _networks.lock();
    return networks && networks->Screen().fullScreen.has_value();
}

// Drawing, the hit test and the state file all take the button from here, so a change of place or
// size reaches all three together.
Rect AdOverlay::CloseButtonRect() {
    constexpr float width = 420.0f;
    constexpr float height = 110.0f;
    return {(ICanvas::ReferenceWidth - width) / 2, 720.0f, width, height};
}

Rect AdOverlay::BannerRect(const Native::Ads::BannerView& banner) const {
    // Each axis has its own scale. With a view half as wide as the reference, a banner at native x
    // 100 and 300 wide lands at 200 and is 600 wide.
    float sx = ICanvas::ReferenceWidth / static_cast<float>(_nativeView.width);
    float sy = ICanvas::ReferenceHeight / static_cast<float>(_nativeView.height);
    return {banner.x * sx, banner.y * sy, banner.width * sx, banner.height * sy};
}

// The inverse of the scaling in BannerRect: with that same half-width view, reference x 200 goes
// back to native 100.
Vec2 AdOverlay::ToNative(Vec2 point) const {
    return {point.x * static_cast<float>(_nativeView.width) / ICanvas::ReferenceWidth,
            point.y * static_cast<float>(_nativeView.height) / ICanvas::ReferenceHeight};
}

bool AdOverlay::HandleClick(Vec2 point) {
    auto networks = _networks.lock();
    if (!networks) return false;
    auto screen = networks->Screen();
    if (screen.fullScreen) {
        // The panel covers the game: every tap is the ad's. A close button that does not work
        // yet takes the tap and does nothing.
        if (CloseButtonRect().Contains(point)) {
            networks->CloseFullScreen();
        } else {
            networks->ClickFullScreen();
        }
        return true;
    }
    for (const auto& banner : screen.banners) {
        if (!BannerRect(banner).Contains(point)) continue;
        Vec2 native = ToNative(point);
        // The first banner holding the point decides, and the networks' own answer is returned, so
        // a tap inside the rectangle can still give false. Rounding down picks the native pixel
        // that contains the point: 99.7 becomes 99.
        return networks->ClickAt(static_cast<int>(std::floor(native.x)), static_cast<int>(std::floor(native.y)));
    }
    return false;
}

// Makes the same tests as HandleClick but sends nothing, so asking has no effect on the ads. The
// two must agree, or a press could reach both an ad and the button beneath it.
bool AdOverlay::TakesPointerAt(Vec2 point) const {
    auto networks = _networks.lock();
    if (!networks) return false;
    auto screen = networks->Screen();
    if (screen.fullScreen) return true;
    for (const auto& banner : screen.banners)
        if (BannerRect(banner).Contains(point)) return true;
    return false;
}

void AdOverlay::Awake() {
    if (!Engine::UiSystem::HasCurrent()) return;
    // The interface system keeps these callbacks, so they hold a handle instead of a bare pointer;
    // once it no longer resolves, both answer false.
    auto self = HandleAs<AdOverlay>();
    Engine::UiSystem::Current().SetOverlay(
        [self](Vec2 p) {
            AdOverlay* o = self.Get();
            return o && o->TakesPointerAt(p);
        },
        [self] {
            AdOverlay* o = self.Get();
            return o && o->IsShowingFullScreen();
        });
}

void AdOverlay::OnDestroy() {
    if (Engine::UiSystem::HasCurrent()) Engine::UiSystem::Current().SetOverlay({}, {});
}

void AdOverlay::Update(double) {
    if (!Engine::Host::HasCurrent()) return;
    for (const auto& event : Engine::Host::Current().GetInput().PointerEvents()) {
        // Only the press counts, so the release that follows does not send a second click.
        if (event.type == Engine::PointerEvent::Type::Down) HandleClick(event.position);
    }
}

void AdOverlay::Render(ICanvas& canvas) {
    auto networks = _networks.lock();
    if (!networks) return;
    auto screen = networks->Screen();
    // Banners go first because the full-screen panel fills the whole canvas and has to cover them.
    for (const auto& banner : screen.banners) DrawBanner(canvas, banner);
    if (screen.fullScreen) DrawFullScreen(canvas, *screen.fullScreen);
}

void AdOverlay::DrawBanner(ICanvas& canvas, const Native::Ads::BannerView& banner) const {
    Rect rect = BannerRect(banner);
    if (rect.w <= 0.0f || rect.h <= 0.0f) return;
    // A light strip, so that it reads as something laid over the game.
    canvas.FillRect(rect, LightText);
    canvas.StrokeRect(rect, NeutralBlue, 3.0f);
    // Text starts at 40% of the strip's height, so 40 for a strip 100 high, and shrinks only if it
    // would pass 90% of the width.
    float size = FittedSize(canvas, banner.text, rect.h * 0.4f, rect.w * 0.9f, Engine::FontStyle::Regular);
    canvas.Text(banner.text, rect.Center(),
                TextStyle{.size = size, .color = Ink, .align = Engine::HAlign::Center,
                          .valign = Engine::VAlign::Middle});
}

void AdOverlay::DrawFullScreen(ICanvas& canvas, const Native::Ads::FullScreenView& view) const {
    constexpr float W = ICanvas::ReferenceWidth;
    constexpr float H = ICanvas::ReferenceHeight;
    canvas.FillRect({0.0f, 0.0f, W, H}, Slate);
    canvas.StrokeRect({60.0f, 60.0f, W - 120.0f, H - 120.0f}, LightText.Faded(0.15f), 3.0f, CornerRadius);

    // The limit leaves 120 on either side of centred text, which is 60 inside the frame drawn
    // above.
    float titleSize = FittedSize(canvas, view.title, 96.0f, W - 240.0f, Engine::FontStyle::Bold);
    canvas.Text(view.title, {W / 2, 380.0f},
                TextStyle{.size = titleSize, .color = LightText, .align = Engine::HAlign::Center,
                          .valign = Engine::VAlign::Middle, .font = Engine::FontStyle::Bold});
    float bodySize = FittedSize(canvas, view.text, 40.0f, W - 240.0f, Engine::FontStyle::Regular);
    canvas.Text(view.text, {W / 2, 520.0f},
                TextStyle{.size = bodySize, .color = LightText.Faded(0.85f), .align = Engine::HAlign::Center,
                          .valign = Engine::VAlign::Middle});

    Rect button = CloseButtonRect();
    std::string label = view.closeLabel;
    float alpha = 1.0f;
    if (!view.closeEnabled) {
        // Rounded up and held at 1 or more, so the countdown does not read 0 while the button is
        // still disabled: 2.3 shows as 3, and 0 shows as 1.
        int seconds = std::max(1, static_cast<int>(std::ceil(view.closeEnabledIn)));
        label += " (" + std::to_string(seconds) + ")";
        alpha = DisabledAlpha;
    }
    canvas.FillRect(button, NeutralBlue.Faded(alpha), CornerRadius);
    // Measured after the countdown is appended, so the longer label is the one that has to fit.
    float labelSize = FittedSize(canvas, label, 48.0f, button.w * 0.85f, Engine::FontStyle::Bold);
    canvas.Text(label, button.Center(),
                TextStyle{.size = labelSize, .color = LightText.Faded(alpha), .align = Engine::HAlign::Center,
                          .valign = Engine::VAlign::Middle, .font = Engine::FontStyle::Bold});
}

AdOverlay& AddAdOverlay(Engine::World& world, std::weak_ptr<Native::Ads::SimulatedAdNetworks> networks,
                        Native::PixelSize nativeView) {
    Engine::Object& object = world.CreateObject("AdOverlay");
    object.KeepAcrossLoads();
    return object.AddComponent<AdOverlay>(std::move(networks), nativeView);
}

}  // namespace Tolvar
