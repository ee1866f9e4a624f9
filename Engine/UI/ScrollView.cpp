/*
 * Moves a content object inside its view by pointer drags, and by leftover speed once the drag
 * ends. Moves go through ScrollBy, which turns screen pixels into local units and then has Clamp
 * pull the content back within its ends. The velocity is shared state, in screen pixels per
 * second: OnDrag builds it up, Clamp zeroes it on an axis that had to be corrected, and Update
 * spends it while no drag is on.
 */
#include "Engine/UI/ScrollView.h"

#include <cmath>

#include "Engine/Host.h"
#include "Engine/Object.h"
#include "Engine/UI/RectTransform.h"

namespace Engine {

namespace {

double Now() { return Host::HasCurrent() ? CurrentLoop().RealTime() : 0.0; }

}  // namespace

void ScrollView::Awake() {
    if (auto* rt = GetObject().GetComponent<RectTransform>()) rt->clipsChildren = true;
}

void ScrollView::OnBeginDrag(Vec2) {
    _dragging = true;
    _velocity = {};
    _lastDelta = {};
    _lastDragTime = Now();
}

void ScrollView::OnDrag(Vec2, Vec2 delta) {
    ScrollBy(delta);
    double now = Now();
    double dt = now - _lastDragTime;
    // Events with almost no time between them leave the velocity alone, since dividing by that gap
    // would give a huge speed. From rest, 10 px in 0.01 s is 1000 px/s and gives 500; a second
    // such event gives 750.
    if (dt > 1e-4) {
        Vec2 v = delta / static_cast<float>(dt);
        // Smoothed, so one jittery event does not decide the throw.
        _velocity = _velocity * 0.5f + v * 0.5f;
    }
    _lastDragTime = now;
}

void ScrollView::OnEndDrag(Vec2) {
    _dragging = false;
    // A pointer that stopped before letting go throws nothing.
    if (Now() - _lastDragTime > 0.1) _velocity = {};
    if (!inertia) _velocity = {};
}

void ScrollView::Update(double deltaTime) {
    if (_dragging || (_velocity.x == 0 && _velocity.y == 0)) return;
    ScrollBy(_velocity * static_cast<float>(deltaTime));
    // Raising to the frame time makes the slowdown independent of the frame rate: at 0.135, 600
    // px/s falls to 81 after one second.
    float keep = std::pow(decelerationRate, static_cast<float>(deltaTime));
    _velocity = _velocity * keep;
    if (std::abs(_velocity.x) < 1.0f && std::abs(_velocity.y) < 1.0f) _velocity = {};
}

void ScrollView::ScrollBy(Vec2 screenDelta) {
    Object* c = content.Get();
    if (!c) return;
    float scale = FrameOf(GetObject()).Scale();
    if (scale <= 0) return;
    Vec2 d{horizontal ? screenDelta.x / scale : 0.0f, vertical ? screenDelta.y / scale : 0.0f};
    c->SetLocalPosition(c->LocalPosition() + d);
    Clamp();
}

void ScrollView::Clamp() {
    Object* c = content.Get();
    if (!c) return;
    Rect view = FrameOf(GetObject()).Bounds();
    Rect box = FrameOf(*c).Bounds();
    float scale = FrameOf(GetObject()).Scale();
    if (scale <= 0) return;
    // Returns the shift in screen pixels. With a view from 0 to 400, a box from 50 to 1050 gets
    // -50 and one from -700 to 300 gets +100.
    auto fix = [](float viewMin, float viewSize, float boxMin, float boxSize) {
        // Content smaller than the view stays at its start.
        if (boxSize <= viewSize) return viewMin - boxMin;
        if (boxMin > viewMin) return viewMin - boxMin;
        if (boxMin + boxSize < viewMin + viewSize) return viewMin + viewSize - (boxMin + boxSize);
        return 0.0f;
    };
    Vec2 correction{horizontal ? fix(view.x, view.w, box.x, box.w) : 0.0f,
                    vertical ? fix(view.y, view.h, box.y, box.h) : 0.0f};
    if (correction.x != 0) _velocity.x = 0;
    if (correction.y != 0) _velocity.y = 0;
    c->SetLocalPosition(c->LocalPosition() + correction / scale);
}

void ScrollView::CenterOn(const Object& child) {
    Rect view = FrameOf(GetObject()).Bounds();
    Vec2 at = FrameOf(child).matrix.Apply(FrameOf(child).LocalRect().Center());
    ScrollBy(view.Center() - at);
}

}  // namespace Engine
