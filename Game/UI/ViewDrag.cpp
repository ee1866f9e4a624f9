/*
 * Turns finger travel into movement of the focus object and watches where the camera itself ends
 * up. SetMapWidth has to come before dragging, since until then both ends of the range are 0 and a
 * drag pins the focus there. The start of a touch stores the anchor that later moves are measured
 * from, while a repeating timer compares the camera with the two ends and tells the observers when
 * the state changes.
 */
#include "Game/UI/ViewDrag.h"

#include <algorithm>
#include <cmath>

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Game/UI/BattleCamera.h"
#include "Game/UI/ViewportHandler.h"

namespace Tolvar {

bool ViewDrag::Approximately(float a, float b) { return std::abs(a - b) < 0.1f; }

void ViewDrag::Awake() {
    auto self = HandleAs<ViewDrag>();
    // The callback holds a handle, not a pointer, so a tick that finds this component gone does
    // nothing.
    _checkTimer = Engine::CurrentLoop().InvokeRepeating(
        FirstCheckSeconds, CheckIntervalSeconds,
        [self] {
            if (ViewDrag* drag = self.Get()) drag->CheckBounder();
        },
        Lifetime());
}

void ViewDrag::OnDestroy() {
    if (Engine::Host::HasCurrent()) Engine::CurrentLoop().Cancel(_checkTimer);
    _checkTimer = 0;
}

float ViewDrag::FocusX() const {
    Engine::Object* focus = camFocus.Get();
    return focus ? focus->LocalPosition().x : 0.0f;
}

void ViewDrag::MoveFocusX(float x) {
    Engine::Object* focus = camFocus.Get();
    if (!focus) return;
    focus->SetLocalPosition({x, focus->LocalPosition().y});
}

float ViewDrag::CameraX() const {
    BattleCamera* cam = camera.Get();
    return cam ? cam->X() : FocusX();
}

void ViewDrag::SetMapWidth(float mapWidth) {
    // A NaN width is never near the old one, so it passes this test and is caught by the next.
    if (Approximately(mapWidth, _mapWidth)) return;
    if (!std::isfinite(mapWidth)) {
        Engine::Log::Error("ViewDrag: map width is not a number; the range is kept");
        return;
    }
    _mapWidth = mapWidth;
    float width = BattleCamera::DefaultViewWidth;
    BattleCamera* cam = camera.Get();
    if (ViewportHandler* viewport = cam ? cam->GetComponent<ViewportHandler>() : nullptr) width = viewport->Width();
    else if (cam) width = cam->ViewWidth();
    // With a view 20 wide and a map 50 wide the focus runs from -15 to 15, which stops the view's
    // edges at the map's.
    _minX = width / 2 - mapWidth / 2;
    _maxX = mapWidth / 2 - width / 2;
    MoveFocusX(_minX);
}

void ViewDrag::OnTouchBegan(float x, float y) {
    _hitPosition = {x, y};
    Engine::Object* focus = camFocus.Get();
    _focusCamPositionOnTouchBegin = focus ? focus->LocalPosition() : Engine::Vec2{};
}

void ViewDrag::OnTouchMoved(float x, float y) {
    _currentPosition = {x, y};
    LeftMouseDrag();
}

void ViewDrag::LeftMouseDrag() {
    // Measured from the touch's start, not from the last move: a finger 2 units to the right puts
    // the focus 8 units left of where it began.
    float x = _focusCamPositionOnTouchBegin.x - (_currentPosition.x - _hitPosition.x) * MOVE_SPEED;
    // A map narrower than the view has min above max: the focus then stays at min.
    x = std::max(_minX, std::min(x, _maxX));
    if (Engine::Object* focus = camFocus.Get()) focus->SetLocalPosition({x, 0.0f});
}

void ViewDrag::ScrollToLeft() {
    if (Approximately(FocusX(), _minX)) return;
    MoveFocusX(_minX);
}

void ViewDrag::ScrollToRight() {
    if (Approximately(FocusX(), _maxX)) return;
    MoveFocusX(_maxX);
}

Engine::Vec2 ViewDrag::GetWorldPosition(float x, float y) const {
    BattleCamera* cam = camera.Get();
    if (!cam) return {x, y};
    return cam->ScreenToWorld({x, y});
}

void ViewDrag::Dispatch(void (*pick)(const ViewDragObserver&)) { _observerManager.DispatchEvent(pick); }

void ViewDrag::CheckBounder() {
    const float c = CameraX();
    if (_state != State::LeftBounder && Approximately(c, _minX)) {
        _state = State::LeftBounder;
        Dispatch([](const ViewDragObserver& o) {
            if (o.EnteredLeftBounder) o.EnteredLeftBounder();
        });
    } else if (_state != State::RightBounder && Approximately(c, _maxX)) {
        _state = State::RightBounder;
        Dispatch([](const ViewDragObserver& o) {
            if (o.EnteredRightBounder) o.EnteredRightBounder();
        });
    }
    // Arriving needs a distance below 0.1 but leaving needs more than 2, so small movements near
    // an end do not report again and again. With min at -15 the middle begins above -13.
    if ((_state == State::LeftBounder && c > _minX + BOUNDER_GAP) ||
        (_state == State::RightBounder && c < _maxX - BOUNDER_GAP)) {
        _state = State::Middle;
        Dispatch([](const ViewDragObserver& o) {
            if (o.EnterMiddleBounder) o.EnterMiddleBounder();
        });
    }
}

}  // namespace Tolvar
