/*
 * Works out the view's world size from unitsSize and the fixed reference aspect, then lays nine
 * anchors around the object's local position; the results stand until Apply runs again.
 */
#include "Game/UI/ViewportHandler.h"

#include <algorithm>

#include "Engine/Log.h"
#include "Engine/Object.h"
#include "Game/UI/BattleCamera.h"

namespace Tolvar {

BattleCamera* ViewportHandler::camera() const { return GetComponent<BattleCamera>(); }

float ViewportHandler::Aspect() const {
    return static_cast<float>(Engine::ICanvas::ReferenceWidth) / static_cast<float>(Engine::ICanvas::ReferenceHeight);
}

void ViewportHandler::Apply() {
    // Written as a negation so that NaN is replaced as well.
    if (!(unitsSize > 0.0f)) {
        Engine::Log::Error("ViewportHandler '" + GetObject().Name() + "': unitsSize must be above 0; 1 is used");
        unitsSize = 1.0f;
    }
    const float aspect = Aspect();
    // At 16:9, a landscape unitsSize of 16 gives a height of 9, and a portrait one of 9 gives a
    // width of 16.
    const float halfHeight = constraint == Constraint::Landscape ? unitsSize / aspect / 2 : unitsSize / 2;
    _height = 2 * halfHeight;
    _width = _height * aspect;
    const Engine::Vec2 at = GetObject().LocalPosition();
    const float xs[3] = {at.x - _width / 2, at.x, at.x + _width / 2};
    const float ys[3] = {at.y - _height / 2, at.y, at.y + _height / 2};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) _anchors[row * 3 + column] = {xs[column], ys[row]};
}

}  // namespace Tolvar
