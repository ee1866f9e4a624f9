#pragma once
// Test hooks over the real input path: find interface objects by their path of names, press
// buttons and tap points by sending pointer events through Input and running frames, read what
// widgets show, and step the loop's clock. A press a person could not make (the object hidden,
// not interactable, or covered by something else) fails and says why.

#include <functional>
#include <string>
#include <string_view>

#include "Engine/Clock.h"
#include "Engine/Host.h"
#include "Engine/Video/Canvas.h"

namespace Engine {

struct UiCheck {
    bool ok = true;
    std::string problem;
    explicit operator bool() const { return ok; }
    static UiCheck Fail(std::string why) { return {false, std::move(why)}; }
};

class UiDriver {
public:
    // With a manual clock every frame advances it by `frameSeconds`.
    explicit UiDriver(Host& host, ManualClock* clock = nullptr, double frameSeconds = 1.0 / 60.0);

    // By a path of names from a root ("MenuScene/Canvas/PlayButton"), else anywhere as the end of
    // an object's path ("PlayButton", "InfoDialog/Panel/Ok"); active objects are preferred.
    Object* Find(std::string_view path) const;
    UiCheck Press(std::string_view path);
    UiCheck Tap(Vec2 screen);
    UiCheck Drag(Vec2 from, Vec2 to, int steps = 8);
    void PressKey(std::int32_t key);
    void Type(const std::string& text);

    void Frames(int count = 1);
    void RunFor(double seconds);
    // Runs frames until `done` answers true (true) or `maxSeconds` of frames have run (false).
    bool RunUntil(const std::function<bool()>& done, double maxSeconds = 10.0);

    // What a widget shows; empty, false or 0 for a missing object (`Has` tells).
    bool Has(std::string_view path) const { return Find(path) != nullptr; }
    bool IsShown(std::string_view path) const;
    std::string Text(std::string_view path) const;
    float Fill(std::string_view path) const;
    std::string Sprite(std::string_view path) const;
    Color ColorOf(std::string_view path) const;
    bool IsInteractable(std::string_view path) const;
    // The screen centre of an object's rect.
    Vec2 CenterOf(std::string_view path) const;
    // Writes the next frame as a PNG (headless or window video only).
    bool Screenshot(const std::string& file);

    // Why a press at the object's centre could not reach it; ok when it can.
    UiCheck CanPress(const Object& object) const;

private:
    Host& _host;
    ManualClock* _clock;
    double _frameSeconds;
};

}  // namespace Engine
