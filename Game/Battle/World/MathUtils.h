#pragma once
// Small geometry helpers of the battle.

#include <algorithm>
#include <cmath>

#include "Engine/Transform.h"

namespace Tolvar::MathUtils {

// The same place: less than 0.1 apart (squared distance below 0.01).
inline bool Approximately(Engine::Vec2 lhs, Engine::Vec2 rhs) {
    const float dx = lhs.x - rhs.x;
    const float dy = lhs.y - rhs.y;
    return dx * dx + dy * dy < 0.01f;
}

// One step of a thrown projectile (arrow, bomb) along its arc from `from` to `to`: `step` further
// along x from `currentX`, never past the end, on the straight line between the ends raised by a
// parabola that peaks at `launchHeight` half-way. The ends must differ in x.
struct ArcStep {
    float nextX = 0.0f;
    float baseY = 0.0f;
    float height = 0.0f;
    Engine::Vec2 Point() const { return {nextX, baseY + height}; }
};
inline ArcStep StepAlongArc(Engine::Vec2 from, Engine::Vec2 to, float currentX, float step, float launchHeight) {
    const float dist = to.x - from.x;
    ArcStep s;
    s.nextX = to.x > currentX ? std::min(currentX + step, to.x) : std::max(currentX - step, to.x);
    const float t = std::clamp((s.nextX - from.x) / dist, 0.0f, 1.0f);
    s.baseY = from.y + (to.y - from.y) * t;
    s.height = launchHeight * (s.nextX - from.x) * (s.nextX - to.x) / (-0.25f * dist * dist);
    return s;
}

// Below the field or beyond either end of it (a field `width` wide and `height` high, centred).
inline bool IsOutsideField(Engine::Vec2 point, float width, float height) {
    return point.y < -height / 2.0f || point.x < -width / 2.0f || point.x > width / 2.0f;
}

}  // namespace Tolvar::MathUtils
