#pragma once
// Interface animations on the interface tween manager (unscaled time). Each tween belongs to
// the object it animates and stops silently when that object is gone.

#include <functional>

#include "Engine/Object.h"
#include "Engine/Tween/TweenManager.h"
#include "Engine/Video/Canvas.h"

namespace Engine {

class Image;
class Label;

namespace Ui {

TweenManager& Tweens();
TweenOwner OwnedBy(const Object& object);

// Local scale, uniform or along x.
Tween ScaleTo(Object& object, Vec2 to, float duration);
Tween ScaleXTo(Object& object, float to, float duration);
// Alpha of an image or a label (0..1).
Tween FadeTo(Image& image, float alpha, float duration);
Tween FadeTo(Label& label, float alpha, float duration);
Tween ColorTo(Image& image, Color to, float duration);
// The local position (a widget's offset from its anchor).
Tween MoveTo(Object& object, Vec2 to, float duration);
Tween MoveXTo(Object& object, float to, float duration);
Tween MoveYTo(Object& object, float to, float duration);
// Turns by `degrees` from where it stands (counter-clockwise on screen).
Tween RotateBy(Object& object, float degrees, float duration);
// Counts from `from` to `to`, handing each whole number on.
Tween Count(const Object& owner, int from, int to, float duration, std::function<void(int)> setter);
// An empty sequence owned by the object.
Tween Sequence(const Object& owner);
Tween DelayedCall(const Object& owner, float delay, std::function<void()> callback);

}  // namespace Ui
}  // namespace Engine
