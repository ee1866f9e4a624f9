/*
 * Drives an interface as a player would and reads back what it shows. Taps, drags, keys and text
 * are pushed into the host's input and take effect as Frames runs the host, moving the manual
 * clock on first if there is one. Press adds checks on top: it finds the object, asks CanPress
 * whether a pointer would reach it, and only then taps its centre. The readers look objects up by
 * path on each call and run no frames.
 */
#include "Engine/UI/UiDriver.h"

#include <SDL_keycode.h>

#include <filesystem>

#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/UiSystem.h"
#include "Engine/UI/Widget.h"
#include "Engine/Video/Video.h"

namespace Engine {

namespace {

// The tail must start at a name boundary: "Panel/Ok" matches "Menu/Panel/Ok" but not
// "Menu/InfoPanel/Ok". The strict size test keeps the index of the slash from going below zero.
bool EndsWithPath(const std::string& full, std::string_view tail) {
    if (full == tail) return true;
    return full.size() > tail.size() && full.compare(full.size() - tail.size(), tail.size(), tail) == 0 &&
           full[full.size() - tail.size() - 1] == '/';
}

}  // namespace

UiDriver::UiDriver(Host& host, ManualClock* clock, double frameSeconds)
    : _host(host), _clock(clock), _frameSeconds(frameSeconds) {}

Object* UiDriver::Find(std::string_view path) const {
    World& world = _host.GetWorld();
    // "MenuScene/Canvas/Play" splits into the root's name "MenuScene" and the rest "Canvas/Play".
    // A match found from a root is returned at once, active or not; the preference for active
    // objects belongs to the search below.
    std::string_view first = path.substr(0, path.find('/'));
    std::string_view rest = path.size() > first.size() ? path.substr(first.size() + 1) : std::string_view{};
    for (Object* root : world.Roots())
        if (!root->IsDestroying() && root->Name() == first)
            if (Object* o = root->Find(rest); o && !o->IsDestroying()) return o;
    Object* inactive = nullptr;
    Object* active = nullptr;
    world.Visit([&](Object& o) {
        if (o.IsDestroying()) return true;
        std::string full = o.Name();
        for (Object* p = o.Parent(); p; p = p->Parent()) full = p->Name() + "/" + full;
        if (EndsWithPath(full, path)) {
            // The first active match ends the visit. An inactive one is only remembered, as an
            // active match may still follow.
            if (o.IsActiveInHierarchy()) {
                active = &o;
                return false;
            }
            if (!inactive) inactive = &o;
        }
        return true;
    });
    return active ? active : inactive;
}

UiCheck UiDriver::CanPress(const Object& object) const {
    std::string name = object.Name();
    if (!object.IsActiveInHierarchy()) return UiCheck::Fail("'" + name + "' is not shown");
    if (auto* button = object.GetComponent<Button>(); button && !button->IsInteractable())
        return UiCheck::Fail("'" + name + "' is not interactable");
    if (GroupAlpha(object) <= 0.01f) return UiCheck::Fail("'" + name + "' is transparent");
    // The box around a turned rect has the same centre as the rect, so this point suits rotated
    // objects too.
    Vec2 at = FrameOf(object).Bounds().Center();
    Widget* hit = _host.GetUi().HitTest(_host.GetWorld(), at);
    if (!hit) return UiCheck::Fail("nothing at the centre of '" + name + "' takes the pointer");
    // The widget hit may be a descendant, such as the caption on a button, so the walk goes up its
    // parents. Meeting the object on the way means the press reaches it.
    for (const Object* o = &hit->GetObject(); o; o = o->Parent())
        if (o == &object) return {};
    return UiCheck::Fail("'" + name + "' is covered by '" + hit->GetObject().Name() + "'");
}

UiCheck UiDriver::Press(std::string_view path) {
    Object* object = Find(path);
    if (!object) return UiCheck::Fail("no object at '" + std::string(path) + "'");
    if (UiCheck check = CanPress(*object); !check) return check;
    return Tap(FrameOf(*object).Bounds().Center());
}

// Runs a frame after each event, so press and release are handled in separate frames. The result
// is ok whatever lies at the point; use Press to have that checked.
UiCheck UiDriver::Tap(Vec2 screen) {
    _host.GetInput().PushPointer({PointerEvent::Type::Down, 0, screen});
    Frames(1);
    _host.GetInput().PushPointer({PointerEvent::Type::Up, 0, screen});
    Frames(1);
    return {};
}

UiCheck UiDriver::Drag(Vec2 from, Vec2 to, int steps) {
    _host.GetInput().PushPointer({PointerEvent::Type::Down, 0, from});
    Frames(1);
    // Starts at 1 because the press already stands at the start point, and the last step lands
    // exactly on the end. From x = 0 to 80 in 8 steps the moves are 10, 20 and so on to 80.
    for (int i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / steps;
        _host.GetInput().PushPointer({PointerEvent::Type::Move, 0, from + (to - from) * t});
        Frames(1);
    }
    _host.GetInput().PushPointer({PointerEvent::Type::Up, 0, to});
    Frames(1);
    return {};
}

void UiDriver::PressKey(std::int32_t key) {
    _host.GetInput().PushKey({key, true, false});
    Frames(1);
    _host.GetInput().PushKey({key, false, false});
    Frames(1);
}

void UiDriver::Type(const std::string& text) {
    _host.GetInput().PushText(text);
    Frames(1);
}

void UiDriver::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        // The clock moves before the frame, so the frame already sees the new time. Without a
        // manual clock nothing is advanced here, and durations given in seconds only set a number
        // of frames.
        if (_clock) _clock->Advance(_frameSeconds);
        _host.Frame();
    }
}

void UiDriver::RunFor(double seconds) {
    // Rounds to the nearest frame, but runs at least one: at 60 frames per second, 0.5 s gives 30
    // and 0.001 s gives 1.
    int frames = static_cast<int>(seconds / _frameSeconds + 0.5);
    Frames(std::max(1, frames));
}

bool UiDriver::RunUntil(const std::function<bool()>& done, double maxSeconds) {
    int frames = static_cast<int>(maxSeconds / _frameSeconds + 0.5);
    // The condition is tested before each frame, so one that already holds costs no frames. The
    // test after the loop covers the last frame.
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        Frames(1);
    }
    return done();
}

bool UiDriver::IsShown(std::string_view path) const {
    Object* o = Find(path);
    return o && o->IsActiveInHierarchy();
}

std::string UiDriver::Text(std::string_view path) const {
    Object* o = Find(path);
    if (!o) return {};
    Label* label = o->GetComponent<Label>();
    // Falls back to a label further down, so the path of a button can be used to read its caption.
    if (!label) label = o->GetComponentInChildren<Label>(true);
    return label ? label->PlainText() : std::string{};
}

float UiDriver::Fill(std::string_view path) const {
    Object* o = Find(path);
    Image* image = o ? o->GetComponent<Image>() : nullptr;
    return image ? image->fillAmount : 0.0f;
}

std::string UiDriver::Sprite(std::string_view path) const {
    Object* o = Find(path);
    Image* image = o ? o->GetComponent<Image>() : nullptr;
    return image ? image->sprite : std::string{};
}

Color UiDriver::ColorOf(std::string_view path) const {
    Object* o = Find(path);
    if (!o) return {};
    if (auto* image = o->GetComponent<Image>()) return image->color;
    if (auto* label = o->GetComponent<Label>()) return label->color;
    return {};
}

bool UiDriver::IsInteractable(std::string_view path) const {
    Object* o = Find(path);
    Button* b = o ? o->GetComponent<Button>() : nullptr;
    return b && b->IsInteractable();
}

Vec2 UiDriver::CenterOf(std::string_view path) const {
    Object* o = Find(path);
    return o ? FrameOf(*o).Bounds().Center() : Vec2{};
}

bool UiDriver::Screenshot(const std::string& file) {
    IVideo* video = _host.GetVideo();
    if (!video) return false;
    std::error_code ec;
    if (auto dir = std::filesystem::path(file).parent_path(); !dir.empty()) std::filesystem::create_directories(dir, ec);
    // The request is met by the next frame, so one has to run before the file is looked for.
    video->RequestScreenshot(file);
    Frames(1);
    return std::filesystem::exists(file);
}

}  // namespace Engine
