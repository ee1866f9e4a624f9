/*
 * Builds tweens on the interface's tween manager that drive an object's transform, the look of an
 * image or label, or a caller's number. The getters and setters hold a handle and look the target
 * up on every call; when it is gone, the getter answers a fallback value and the setter does
 * nothing. OwnedBy ties each tween to its object.
 */
#include "Engine/UI/UiTweens.h"

#include <cmath>

#include "Engine/UI/Image.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/UiSystem.h"

namespace Engine::Ui {

namespace {

// Handles, not pointers: a tween may outlive the object by a frame.
template <typename T>
T* Resolve(const ComponentHandle<T>& handle) {
    return handle.Get();
}

}  // namespace

TweenManager& Tweens() { return UiSystem::Current().Tweens(); }

// Answers no as soon as the object's destruction begins, not only once the handle is empty.
// Capturing the handle rather than the reference lets the question be asked after the object is
// gone.
TweenOwner OwnedBy(const Object& object) {
    ObjectHandle h = object.Handle();
    return TweenOwner([h] {
        Object* o = h.Get();
        return o && !o->IsDestroying();
    });
}

Tween ScaleTo(Object& object, Vec2 to, float duration) {
    ObjectHandle h = object.Handle();
    return Tweens()
        .Scale([h] { Object* o = h.Get(); return o ? o->LocalScale() : Vec2{1, 1}; },
               [h](Vec2 v) { if (Object* o = h.Get()) o->SetLocalScale(v); }, to, duration)
        .SetOwner(OwnedBy(object));
}

// Writes x alone and takes y as it stands at that moment, so a change made to y elsewhere during
// the tween is kept.
Tween ScaleXTo(Object& object, float to, float duration) {
    ObjectHandle h = object.Handle();
    return Tweens()
        .FloatTo([h] { Object* o = h.Get(); return o ? o->LocalScale().x : 1.0f; },
                 [h](float x) { if (Object* o = h.Get()) o->SetLocalScale({x, o->LocalScale().y}); }, to, duration)
        .SetOwner(OwnedBy(object));
}

Tween FadeTo(Image& image, float alpha, float duration) {
    auto h = image.HandleAs<Image>();
    return Tweens()
        .FloatTo([h] { Image* i = Resolve(h); return i ? i->Alpha() : 0.0f; },
                 [h](float a) { if (Image* i = Resolve(h)) i->SetAlpha(a); }, alpha, duration)
        .SetOwner(OwnedBy(image.GetObject()));
}

Tween FadeTo(Label& label, float alpha, float duration) {
    auto h = label.HandleAs<Label>();
    return Tweens()
        .FloatTo([h] { Label* l = Resolve(h); return l ? l->Alpha() : 0.0f; },
                 [h](float a) { if (Label* l = Resolve(h)) l->SetAlpha(a); }, alpha, duration)
        .SetOwner(OwnedBy(label.GetObject()));
}

Tween ColorTo(Image& image, Color to, float duration) {
    auto h = image.HandleAs<Image>();
    auto toRgba = [](Color c) { return Rgba{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; };
    auto toColor = [](Rgba c) {
        // Clamped first because a value beyond 0..1 would not fit a byte; rounded rather than cut,
        // so 0.5 becomes 127.5 and then 128.
        auto b = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        return Color{b(c.r), b(c.g), b(c.b), b(c.a)};
    };
    return Tweens()
        .RgbaTo([h, toRgba] { Image* i = Resolve(h); return i ? toRgba(i->color) : Rgba{}; },
                [h, toColor](Rgba c) { if (Image* i = Resolve(h)) i->color = toColor(c); }, toRgba(to), duration)
        .SetOwner(OwnedBy(image.GetObject()));
}

Tween MoveTo(Object& object, Vec2 to, float duration) {
    ObjectHandle h = object.Handle();
    return Tweens()
        .Move([h] { Object* o = h.Get(); return o ? o->LocalPosition() : Vec2{}; },
              [h](Vec2 p) { if (Object* o = h.Get()) o->SetLocalPosition(p); }, to, duration)
        .SetOwner(OwnedBy(object));
}

// Each write keeps the current y, as MoveYTo keeps the current x, so the two can run together on
// one object without undoing each other.
Tween MoveXTo(Object& object, float to, float duration) {
    ObjectHandle h = object.Handle();
    return Tweens()
        .FloatTo([h] { Object* o = h.Get(); return o ? o->LocalPosition().x : 0.0f; },
                 [h](float x) { if (Object* o = h.Get()) o->SetLocalPosition({x, o->LocalPosition().y}); }, to,
                 duration)
        .SetOwner(OwnedBy(object));
}

Tween MoveYTo(Object& object, float to, float duration) {
    ObjectHandle h = object.Handle();
    return Tweens()
        .FloatTo([h] { Object* o = h.Get(); return o ? o->LocalPosition().y : 0.0f; },
                 [h](float y) { if (Object* o = h.Get()) o->SetLocalPosition({o->LocalPosition().x, y}); }, to,
                 duration)
        .SetOwner(OwnedBy(object));
}

Tween RotateBy(Object& object, float degrees, float duration) {
    ObjectHandle h = object.Handle();
    // The end angle is fixed at the call: from 30 degrees, turning by 90 aims at 120; a second
    // call made when the object stands at 60 aims at 150, not 210.
    float to = object.LocalRotation() + degrees;
    return Tweens()
        .Rotate([h] { Object* o = h.Get(); return o ? o->LocalRotation() : 0.0f; },
                [h](float r) { if (Object* o = h.Get()) o->SetLocalRotation(r); }, to, duration)
        .SetOwner(OwnedBy(object));
}

// Rounds to the nearest whole number instead of truncating, so 3.6 hands on 4. The setter runs for
// each value the tween gives and may get the same number several times in a row.
Tween Count(const Object& owner, int from, int to, float duration, std::function<void(int)> setter) {
    return Tweens()
        .Number(static_cast<float>(from), static_cast<float>(to), duration,
                [setter = std::move(setter)](float v) { setter(static_cast<int>(std::lround(v))); })
        .SetOwner(OwnedBy(owner));
}

Tween Sequence(const Object& owner) { return Tweens().Sequence().SetOwner(OwnedBy(owner)); }

// The callback does not run if the owner goes before the delay is over.
Tween DelayedCall(const Object& owner, float delay, std::function<void()> callback) {
    return Tweens().DelayedCall(delay, std::move(callback)).SetOwner(OwnedBy(owner));
}

}  // namespace Engine::Ui
