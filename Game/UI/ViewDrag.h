#pragma once
// Pans the battle camera sideways by dragging: the focus object that the camera follows moves
// four units per unit of finger travel, never past the map's ends. It jumps to either end on
// request and reports, twice a second at first and then every second, when the camera reaches
// the left end, the right end, or has left an end far enough to count as in the middle again.

#include <functional>

#include "Engine/Component.h"
#include "Engine/Loop.h"
#include "Engine/Transform.h"
#include "Runtime/Core/Observer.h"

namespace Tolvar {

class BattleCamera;

struct ViewDragObserver {
    std::function<void()> EnteredLeftBounder;
    std::function<void()> EnteredRightBounder;
    std::function<void()> EnterMiddleBounder;
};

class ViewDrag : public Engine::Component {
public:
    enum class State { Middle = 0, LeftBounder = 1, RightBounder = 2 };

    static constexpr float MOVE_SPEED = 4.0f;
    static constexpr float BOUNDER_GAP = 2.0f;
    static constexpr double FirstCheckSeconds = 0.5;
    static constexpr double CheckIntervalSeconds = 1.0;

    // Set in the template: the battle camera and the object it follows.
    Engine::ComponentHandle<BattleCamera> camera;
    Engine::ObjectHandle camFocus;

    float MapWidth() const { return _mapWidth; }
    // Ignored within 0.1 of the width held; otherwise works out the pan range from the view's
    // width and puts the focus at the left (the player's) end.
    void SetMapWidth(float mapWidth);
    float MinX() const { return _minX; }
    float MaxX() const { return _maxX; }
    State GetState() const { return _state; }

    // World points.
    void OnTouchBegan(float x, float y);
    void OnTouchMoved(float x, float y);
    void LeftMouseDrag();
    void ScrollToLeft();
    void ScrollToRight();
    // The world point under a screen point, through the camera.
    Engine::Vec2 GetWorldPosition(float x, float y) const;
    static bool Approximately(float a, float b);

    Ovra::IObserverManager<ViewDragObserver>& ObserverManager() { return _observerManager; }
    // The end check the timer runs.
    void CheckBounder();
    // The focus's x (0 without a focus).
    float FocusX() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void MoveFocusX(float x);
    float CameraX() const;
    void Dispatch(void (*pick)(const ViewDragObserver&));

    Engine::Vec2 _hitPosition;
    Engine::Vec2 _currentPosition;
    Engine::Vec2 _focusCamPositionOnTouchBegin;
    float _minX = 0.0f;
    float _maxX = 0.0f;
    float _mapWidth = 0.0f;
    State _state = State::Middle;
    Ovra::ObserverManager<ViewDragObserver> _observerManager;
    Engine::TimerId _checkTimer = 0;
};

}  // namespace Tolvar
