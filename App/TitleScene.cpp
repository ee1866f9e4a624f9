/*
 * Draws the title picture with its warrior and lets the player watch a rewarded ad from there. A
 * key press goes through Update to WatchAd, which keeps the running show in _show; when it ends,
 * Answered stores the outcome and a message with a time limit, and Render reads them on every
 * frame. The banner is switched on and off with the screen itself. The ads service is held weakly,
 * so without it the screen still draws but offers no ad.
 */
#include "App/TitleScene.h"

#include <cmath>
#include <exception>
#include <vector>

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Engine/Object.h"
#include "App/Palette.h"
#include "Engine/Video/Canvas.h"

namespace Tolvar {

namespace {

using Engine::Camera2D;
using Engine::Color;
using Engine::ICanvas;
using Engine::Vec2;
using namespace Palette;

constexpr float Stroke = 0.08f;      // world units
constexpr float HeadRadius = 0.18f;  // world units

// The camera of the title picture: the warrior's feet stand on the lower third.
const Camera2D TitleCamera{{0.0f, 1.2f}, 260.0f};

// A line-drawn swordsman of the player's side: ink strokes with round caps, a filled ink head,
// colour only on the accents (crest, sash, blade edge). Points are world units, feet at y = 0.
class WarriorFigure : public Engine::Component {
protected:
    void Render(ICanvas& canvas) override {
        const Engine::Object& self = GetObject();
        // Figure points pass through the object's transform and then the camera, so moving the
        // object carries the whole drawing along.
        auto at = [&](Vec2 p) { return TitleCamera.WorldToScreen(self.TransformPoint(p)); };
        // The determinant is the change in area, so its square root is the change in length: a
        // figure scaled by 2 on both axes gives 4, and its strokes get twice as wide. A mirrored
        // figure has a negative determinant, which the square root could not take without the
        // absolute value.
        float scale = std::abs(self.WorldMatrix().Determinant());
        float width = TitleCamera.ToPixels(Stroke) * std::sqrt(scale);
        auto stroke = [&](std::initializer_list<Vec2> points, Color color, float w) {
            std::vector<Vec2> screen;
            for (Vec2 p : points) screen.push_back(at(p));
            canvas.Polyline(screen, color, w);
        };

        // Ground shadow.
        canvas.FillPolygon(Ellipse(at({0.0f, 0.0f}), TitleCamera.ToPixels(0.55f), TitleCamera.ToPixels(0.07f)),
                           Color{0, 0, 0, 60});
        // Legs, a stride.
        stroke({{-0.02f, 0.86f}, {-0.16f, 0.45f}, {-0.30f, 0.02f}}, Ink, width);
        stroke({{0.02f, 0.86f}, {0.14f, 0.46f}, {0.22f, 0.02f}}, Ink, width);
        // Body and the back arm.
        stroke({{0.0f, 0.86f}, {0.03f, 1.40f}}, Ink, width);
        stroke({{0.03f, 1.34f}, {-0.18f, 1.10f}, {-0.26f, 0.90f}}, Ink, width);
        // Sash across the body.
        stroke({{-0.08f, 1.32f}, {0.10f, 1.00f}}, AllyBlue, width * 1.1f);
        // Sword arm raised, short sword held forward.
        stroke({{0.03f, 1.34f}, {0.24f, 1.16f}, {0.42f, 1.30f}}, Ink, width);
        stroke({{0.36f, 1.22f}, {0.50f, 1.38f}}, Ink, width * 1.2f);  // cross guard
        stroke({{0.43f, 1.30f}, {0.78f, 1.72f}}, Steel, width);
        // Laid over the steel at less than half its width and slightly to the side, so steel stays
        // visible next to it.
        stroke({{0.46f, 1.29f}, {0.80f, 1.69f}}, AllyBlue, width * 0.45f);
        // Head and helmet crest.
        canvas.FillCircle(at({0.04f, 1.62f}), TitleCamera.ToPixels(HeadRadius) * std::sqrt(scale), Ink);
        stroke({{-0.12f, 1.70f}, {0.03f, 1.82f}, {0.17f, 1.72f}}, AllyBlue, width * 0.9f);
    }

private:
    // 32 points, one every 11.25 degrees; the first is not repeated at the end.
    static std::vector<Vec2> Ellipse(Vec2 center, float rx, float ry) {
        std::vector<Vec2> pts;
        for (int i = 0; i < 32; ++i) {
            float t = 6.2831853f * i / 32;
            pts.push_back({center.x + std::cos(t) * rx, center.y + std::sin(t) * ry});
        }
        return pts;
    }
};

// Real time keeps a message up equally long at any game speed. Without a host the time stays at
// zero.
double Now() { return Engine::Host::HasCurrent() ? Engine::CurrentLoop().RealTime() : 0.0; }

}  // namespace

// Answers whether a show was started. Only one can run at a time, because _show holds a single
// task and Answered reads its result from there.
bool TitleScreen::WatchAd() {
    auto ads = _ads.lock();
    if (!ads || IsWatching()) return false;
    _message.clear();
    try {
        _show = ads->ShowRewardedAd();
    } catch (...) {
        Engine::Log::Exception(std::current_exception());
        // An exception becomes a finished show that failed, so it reaches the player through
        // Answered like any other failure, and the call still returns true.
        _show = Engine::FromResult(IAdsManager::ShowResult{false, std::string("Failed to watch ad")});
    }
    // The show can outlast this screen, so the callback holds a handle and drops the answer when
    // the screen is gone.
    auto self = HandleAs<TitleScreen>();
    _show.OnDone([self] {
        if (auto* title = self.Get()) title->Answered();
    });
    return true;
}

void TitleScreen::Answered() {
    // Starts as a failure without a message, which is what remains if reading the result throws.
    IAdsManager::ShowResult result{false, std::nullopt};
    try {
        result = _show.Result();
    } catch (...) {
        Engine::Log::Exception(std::current_exception());
    }
    _success = result.first;
    // The service's message for a failure; one of its own when it gives none.
    _message = result.first ? std::string(RewardEarned) : result.second.value_or("");
    // Reached with an empty text after an exception, or when the service gave no message or a
    // blank one.
    if (_message.empty()) _message = "Failed to watch ad";
    _messageUntil = Now() + MessageSeconds;
}

// The limit is checked on reading, so no timer has to clear the text.
std::string TitleScreen::Message() const { return Now() < _messageUntil ? _message : std::string(); }

// Exceptions end here because this runs while the screen is being enabled or disabled, and a
// banner that fails should not interrupt that.
void TitleScreen::SetBanner(bool visible) {
    auto ads = _ads.lock();
    if (!ads) return;
    try {
        ads->SetBannerAdVisible(visible);
    } catch (...) {
        Engine::Log::Exception(std::current_exception());
    }
}

void TitleScreen::OnEnable() { SetBanner(true); }
void TitleScreen::OnDisable() { SetBanner(false); }

void TitleScreen::Update(double) {
    if (!Engine::Host::HasCurrent()) return;
    if (Engine::Host::Current().GetInput().KeyPressed(WatchAdKey)) WatchAd();
}

void TitleScreen::Render(ICanvas& canvas) {
    canvas.Clear(Slate);
    canvas.Text("Tolvar", {ICanvas::ReferenceWidth / 2, 210},
                {.size = 150, .color = LightText, .align = Engine::HAlign::Center,
                 .valign = Engine::VAlign::Middle, .font = Engine::FontStyle::Bold});
    // Without the service the key does nothing, so both the message and the hint are left out.
    if (!_ads.expired()) {
        std::string message = Message();
        // Waiting takes precedence over an earlier message. _success still holds the previous
        // outcome during a new show, which is why the colour below tests IsWatching as well.
        if (IsWatching()) message = "Waiting for the advertisement...";
        if (!message.empty()) {
            canvas.Text(message, {ICanvas::ReferenceWidth / 2, 900},
                        {.size = 44, .color = (_success && !IsWatching()) ? ConfirmGreen : LightText,
                         .align = Engine::HAlign::Center, .valign = Engine::VAlign::Middle,
                         .font = Engine::FontStyle::Bold});
        }
        canvas.Text("A: watch a test advertisement", {ICanvas::ReferenceWidth / 2, 960},
                    {.size = 34, .color = LightText.Faded(0.8f), .align = Engine::HAlign::Center,
                     .valign = Engine::VAlign::Middle});
    }
    canvas.Text("Press Escape to quit", {ICanvas::ReferenceWidth / 2, 1010},
                {.size = 30, .color = LightText.Faded(0.6f), .align = Engine::HAlign::Center,
                 .valign = Engine::VAlign::Middle});
}

void RegisterTitleScene(Engine::World& world, std::weak_ptr<IAdsManager> ads) {
    // The scene's builder captures the weak pointer, so registering the scene does not keep the
    // ads service alive.
    world.RegisterScene(TitleSceneName, [ads](Engine::World& w) -> Engine::Component* {
        Engine::Object& screen = w.CreateObject("TitleScreen");
        auto& controller = screen.AddComponent<TitleScreen>(ads);
        Engine::Object& warrior = w.CreateObject("Warrior", &screen);
        warrior.AddComponent<WarriorFigure>();
        // The raised sword makes the figure reach from about -0.30 to 0.80 in x; moved by -0.2 it
        // spans -0.50 to 0.60, closer to the camera's centre at 0.
        warrior.SetLocal({{-0.2f, 0.0f}, {1.0f, 1.0f}, 0.0f});
        return &controller;
    });
}

}  // namespace Tolvar
