#include "Engine/UI/Widget.h"

#include <algorithm>
#include <cstdint>

#include "Engine/Object.h"
#include "Engine/UI/UiCanvas.h"

namespace Engine {

bool Widget::HitTest(Vec2 screen) const {
    const Object& self = GetObject();
    if (auto clip = ClipOf(self); clip && !clip->Contains(screen)) return false;
    return FrameOf(self).Contains(screen);
}

int Widget::RenderLayer() const {
    // A re-parented or moved object, or one under a moved ancestor, has a newer stamp in its
    // chain; a canvas that went is caught by its handle.
    std::uint64_t stamp = 0;
    for (const Object* o = &GetObject(); o; o = o->Parent()) stamp = std::max(stamp, o->TransformStamp());
    UiCanvas* canvas = stamp == _canvasStamp ? _canvas.Get() : nullptr;
    if (!canvas) {
        canvas = CanvasOf(GetObject());
        _canvas = canvas ? canvas->HandleAs<UiCanvas>() : ComponentHandle<UiCanvas>();
        _canvasStamp = stamp;
    }
    return canvas ? canvas->Layer() : UiCanvas::BaseLayer;
}

void Widget::Render(ICanvas& canvas) {
    const Object& self = GetObject();
    float alpha = GroupAlpha(self);
    if (alpha <= 0.0f) return;
    auto clip = ClipOf(self);
    if (clip && (clip->w <= 0 || clip->h <= 0)) return;
    canvas.SetClip(clip);
    Draw(canvas, FrameOf(self), alpha);
    if (clip) canvas.SetClip(std::nullopt);
}

}  // namespace Engine
