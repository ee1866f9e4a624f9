#pragma once
// Base values with the multipliers that upgrades scale them by.

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tolvar {

// Two floats count as the same value when they differ by less than a millionth of the larger
// (or by less than a few of the smallest positive floats near zero).
inline bool ApproximatelyEqual(float a, float b) {
    const float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::max(0.000001f * scale, 8.0f * std::numeric_limits<float>::min());
}

// The stat record of one unit about to be spawned: base values start at 0, multipliers at 1.
struct Profile {
    float HP = 0.0f;
    float AttackDamage = 0.0f;
    float AttackSpeed = 0.0f;
    float MoveSpeed = 0.0f;
    float AttackDistance = 0.0f;
    int BagSize = 0;
    float MineTime = 0.0f;

    float HPLevel = 1.0f;
    float AttackDamageLevel = 1.0f;
    float AttackSpeedLevel = 1.0f;
    float MoveSpeedLevel = 1.0f;
    float AttackDistanceLevel = 1.0f;
    float BagSizeLevel = 1.0f;
    float MineTimeLevel = 1.0f;
};

// A base and a multiplier read as their product; both 0 until set.
class UpgradableValue {
public:
    float Base() const { return _base; }
    void SetBase(float value) {
        if (!ApproximatelyEqual(_base, value)) _base = value;
    }
    float Multiplier() const { return _multiplier; }
    void SetMultiplier(float value) {
        if (!ApproximatelyEqual(_multiplier, value)) _multiplier = value;
    }
    float Value() const { return _base * _multiplier; }

private:
    float _base = 0.0f;
    float _multiplier = 0.0f;
};

}  // namespace Tolvar
