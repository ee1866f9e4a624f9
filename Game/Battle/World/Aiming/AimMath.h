#pragma once
// Plane geometry of aimed shots. Angles are degrees; angle 0 points straight up and positive
// angles turn counter-clockwise, towards the left.

#include <cmath>

#include "Engine/Transform.h"

namespace Tolvar::Aiming {

constexpr float DegreesToRadians = 3.14159265358979323846f / 180.0f;

// The up vector turned counter-clockwise by `degrees`: (-sin a, cos a).
inline Engine::Vec2 DirectionAt(float degrees) {
    const float radians = degrees * DegreesToRadians;
    return {-std::sin(radians), std::cos(radians)};
}

// A unit vector along v; zero for a vector too short to have a direction.
inline Engine::Vec2 UnitOrZero(Engine::Vec2 v) {
    const float length = v.Length();
    return length < 0.00001f ? Engine::Vec2{} : v / length;
}

}  // namespace Tolvar::Aiming
