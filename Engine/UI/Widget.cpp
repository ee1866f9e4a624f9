#include "Engine/UI/Widget.h"

#include "Engine/Object.h"
#include "Engine/UI/UiCanvas.h"

namespace Engine {

bool Widget::HitTest(Vec2 screen) const {
    const Object& self = GetObject();
    if (auto clip = ClipOf(self); clip && !clip->Contains(screen)) return false;
    return FrameOf(self).Contains(screen);
}

int Widget::RenderLayer() const {
    UiCanvas* canvas = CanvasOf(GetObject());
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
