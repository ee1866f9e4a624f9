#pragma once
// What interface components share: drawing on their canvas's layer, clipped by their scroll
// views, and whether they catch the pointer. Handlers of pointer events are found by bubbling
// from the widget hit up through its ancestors.

#include "Engine/Component.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/Video/Canvas.h"

namespace Engine {

class UiCanvas;

class Widget : public Component {
public:
    // Catches the pointer (a full-screen image that does is an input blocker).
    bool raycastTarget = false;

    // Whether a pointer at this screen point lands on this widget (its rect, inside its clips).
    virtual bool HitTest(Vec2 screen) const;

protected:
    int RenderLayer() const override;
    void Render(ICanvas& canvas) final;
    // Draws inside the frame; clipping is already set.
    virtual void Draw(ICanvas& canvas, const UiFrame& frame, float alpha) = 0;

private:
    // The canvas found last, and the newest transform stamp of the object's chain then: the
    // frame's draw order asks for the layer many times, and the chain rarely changes.
    mutable ComponentHandle<UiCanvas> _canvas;
    mutable std::uint64_t _canvasStamp = 0;
};

// Press and release on an object (buttons). `inside` tells whether the release is still over it.
class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    virtual void OnPointerDown(Vec2 screen) = 0;
    virtual void OnPointerUp(Vec2 screen, bool inside) = 0;
    // A drag took the pointer over (a scroll view): no click follows.
    virtual void OnPointerCancel() = 0;
};

// Dragging (scroll views, the battlefield). A drag starts once the pointer has moved a little.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(Vec2 screen) = 0;
    virtual void OnDrag(Vec2 screen, Vec2 delta) = 0;
    virtual void OnEndDrag(Vec2 screen) = 0;
};

// The first component of the object or its ancestors that is a T and active, or none.
template <typename T>
T* FindHandlerUp(Object* object);

}  // namespace Engine

#include "Engine/Object.h"

namespace Engine {

template <typename T>
T* FindHandlerUp(Object* object) {
    for (Object* o = object; o; o = o->Parent()) {
        for (auto& c : o->Components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsActiveAndEnabled()) return t;
    }
    return nullptr;
}

}  // namespace Engine
