#pragma once
// Sizes the battle camera so that the visible world has a fixed width (landscape) or height
// (portrait) in world units, and offers the view's size and nine anchor points.

#include "Engine/Component.h"
#include "Engine/Transform.h"
#include "Engine/Video/Canvas.h"

namespace Tolvar {

class BattleCamera;

class ViewportHandler : public Engine::Component {
public:
    enum class Constraint { Landscape = 0, Portrait = 1 };

    // Set in the template.
    Engine::Color wireColor{255, 255, 255, 255};
    float unitsSize = 1.0f;
    Constraint constraint = Constraint::Portrait;

    // The camera on the same object (found when it is created).
    BattleCamera* camera() const;
    float Width() const { return _width; }
    float Height() const { return _height; }
    // The camera's width-to-height ratio (the 1920 x 1080 reference).
    float Aspect() const;

    Engine::Vec2 BottomLeft() const { return _anchors[0]; }
    Engine::Vec2 BottomCenter() const { return _anchors[1]; }
    Engine::Vec2 BottomRight() const { return _anchors[2]; }
    Engine::Vec2 MiddleLeft() const { return _anchors[3]; }
    Engine::Vec2 MiddleCenter() const { return _anchors[4]; }
    Engine::Vec2 MiddleRight() const { return _anchors[5]; }
    Engine::Vec2 TopLeft() const { return _anchors[6]; }
    Engine::Vec2 TopCenter() const { return _anchors[7]; }
    Engine::Vec2 TopRight() const { return _anchors[8]; }

    // Works the sizes out again (also done when it is created).
    void Apply();

protected:
    void Awake() override { Apply(); }

private:
    float _width = 0.0f;
    float _height = 0.0f;
    Engine::Vec2 _anchors[9];
};

}  // namespace Tolvar
