#pragma once
// Small geometry helpers of the battle.

#include "Engine/Transform.h"

namespace Tolvar::MathUtils {

// The same place: less than 0.1 apart (squared distance below 0.01).
inline bool Approximately(Engine::Vec2 lhs, Engine::Vec2 rhs) {
    const float dx = lhs.x - rhs.x;
    const float dy = lhs.y - rhs.y;
    return dx * dx + dy * dy < 0.01f;
}

}  // namespace Tolvar::MathUtils
