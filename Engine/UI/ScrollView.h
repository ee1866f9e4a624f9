#pragma once
// A viewport that scrolls its content by dragging, with momentum, never past the content's ends.
// It clips what lies below it. Presses that turn into drags go to the view, not to the buttons
// under the pointer.

#include "Engine/Component.h"
#include "Engine/UI/Widget.h"

namespace Engine {

class ScrollView : public Component, public IDragHandler {
public:
    ObjectHandle content;
    bool horizontal = true;
    bool vertical = false;
    bool inertia = true;
    // Speed kept after one second of coasting.
    float decelerationRate = 0.135f;

    void OnBeginDrag(Vec2 screen) override;
    void OnDrag(Vec2 screen, Vec2 delta) override;
    void OnEndDrag(Vec2 screen) override;

    // Moves the content so that `child` is as near the middle of the view as the ends allow.
    void CenterOn(const Object& child);
    // Moves the content by a screen distance, within its ends.
    void ScrollBy(Vec2 screenDelta);
    Vec2 Velocity() const { return _velocity; }
    bool IsDragging() const { return _dragging; }

protected:
    void Awake() override;
    void Update(double deltaTime) override;

private:
    void Clamp();

    bool _dragging = false;
    Vec2 _velocity;
    Vec2 _lastDelta;
    double _lastDragTime = 0;
};

}  // namespace Engine
