/*
 * Simulates a grid of paths once and afterwards answers any angle and speed by blending stored
 * points, which spares a simulation per query. Initialize fills one flat array, Index maps a grid
 * cell and point to its slot, and Locate turns a query value into two neighbouring steps and a
 * fraction. GetPositions combines these into a list that is reused, so a caller who needs the
 * points after the next call must copy them.
 */
#include "Game/Battle/World/Aiming/PathHelper.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Engine/Log.h"
#include "Game/Battle/World/Aiming/AimMath.h"
#include "Game/Battle/World/Aiming/PathUtils.h"

namespace Tolvar {

namespace {

// At least one segment is needed because the count is a divisor both when building the table and
// when looking it up.
int AtLeastOneSegment(int segments, const char* name) {
    if (segments >= 1) return segments;
    Engine::Log::Error(std::string("PathHelper: ") + name + " " + std::to_string(segments) +
                       " is below 1; using 1");
    return 1;
}

// Where a value falls between the table's steps: the lower and upper step and the fraction
// of the way from one to the other. Out-of-range values (and NaN) stay on the table's edge.
struct StepBlend {
    int lower = 0;
    int upper = 0;
    float fraction = 0.0f;
};

// With a maximum of 180 and 10 segments a step is 18, so 63 scales to 3.5: lower 3, upper 4,
// fraction 0.5. A value of 54 gives 3 for both and fraction 0.
StepBlend Locate(float value, float maxValue, int segments) {
    // The negated test also catches NaN, which fails every comparison.
    if (!(value >= 0.0f)) value = 0.0f;
    value = std::min(value, maxValue);
    const float scaled = value / (maxValue / static_cast<float>(segments));
    StepBlend blend;
    // Rounding in the division could push the scaled value slightly past the last step, so both
    // steps are clamped to keep the index inside the table.
    blend.lower = std::clamp(static_cast<int>(std::floor(scaled)), 0, segments);
    blend.upper = std::clamp(static_cast<int>(std::ceil(scaled)), 0, segments);
    blend.fraction = blend.upper == blend.lower ? 0.0f : std::clamp(scaled - static_cast<float>(blend.lower), 0.0f, 1.0f);
    return blend;
}

}  // namespace

void PathHelper::Initialize(Engine::Vec2 gravity, float timeStep, float mass, float drag, int angleSegments,
                            int speedSegments, int maxPoints) {
    // The counts must be stored before the loops, since Index computes its strides from them.
    _angleSegments = AtLeastOneSegment(angleSegments, "angle segments");
    _speedSegments = AtLeastOneSegment(speedSegments, "speed segments");
    _maxPoints = std::max(maxPoints, 0);
    // Both ends of each range are stored, hence the + 1: 10 by 10 segments with 20 points take 11
    // * 11 * 20 = 2420 entries.
    _positions.assign(static_cast<size_t>(_angleSegments + 1) * static_cast<size_t>(_speedSegments + 1) *
                          static_cast<size_t>(_maxPoints),
                      Engine::Vec2{});
    for (int i = 0; i <= _angleSegments; ++i) {
        const float angle = static_cast<float>(i) * MaxAngle / static_cast<float>(_angleSegments);
        const Engine::Vec2 direction = Aiming::DirectionAt(angle);
        for (int j = 0; j <= _speedSegments; ++j) {
            const float speed = static_cast<float>(j) * MaxSpeed / static_cast<float>(_speedSegments);
            const auto path = PathUtils::CalculatePath(direction * speed, gravity, timeStep, mass, drag,
                                                       IterationsPerPoint, _maxPoints);
            // CalculatePath returns exactly `_maxPoints` points, so each copy fills its own slot
            // and cannot run into the next.
            std::copy(path.begin(), path.end(), _positions.begin() + static_cast<std::ptrdiff_t>(Index(i, j, 0)));
        }
    }
    _result.clear();
    _result.reserve(static_cast<size_t>(_maxPoints));
    _initialized = true;
}

size_t PathHelper::Index(int angleStep, int speedStep, int point) const {
    // Points of one path lie side by side, then speeds, then angles. With 10 speed segments and 20
    // points, (3, 4, 5) maps to (3 * 11 + 4) * 20 + 5 = 745.
    return (static_cast<size_t>(angleStep) * static_cast<size_t>(_speedSegments + 1) + static_cast<size_t>(speedStep)) *
               static_cast<size_t>(_maxPoints) +
           static_cast<size_t>(point);
}

Engine::Vec2 PathHelper::TablePoint(int angleStep, int speedStep, int point) const {
    if (!_initialized || angleStep < 0 || angleStep > _angleSegments || speedStep < 0 || speedStep > _speedSegments ||
        point < 0 || point >= _maxPoints)
        return {};
    return _positions[Index(angleStep, speedStep, point)];
}

const std::vector<Engine::Vec2>& PathHelper::GetPositions(float angle, float speed) {
    _result.clear();
    if (!_initialized) return _result;
    const StepBlend a = Locate(angle, MaxAngle, _angleSegments);
    const StepBlend s = Locate(speed, MaxSpeed, _speedSegments);
    // Products of the fractions: each corner weighs by the area opposite it, so the weights sum
    // to 1, a whole step gives its stored path, and the blend is continuous across steps.
    const float w00 = (1.0f - a.fraction) * (1.0f - s.fraction);
    const float w01 = (1.0f - a.fraction) * s.fraction;
    const float w10 = a.fraction * (1.0f - s.fraction);
    const float w11 = a.fraction * s.fraction;
    for (int n = 0; n < _maxPoints; ++n) {
        // On a grid cell the stored points are returned exactly, without rounding from the blend.
        if (a.fraction == 0.0f && s.fraction == 0.0f) {
            _result.push_back(_positions[Index(a.lower, s.lower, n)]);
            continue;
        }
        const Engine::Vec2 p00 = _positions[Index(a.lower, s.lower, n)];
        const Engine::Vec2 p01 = _positions[Index(a.lower, s.upper, n)];
        const Engine::Vec2 p10 = _positions[Index(a.upper, s.lower, n)];
        const Engine::Vec2 p11 = _positions[Index(a.upper, s.upper, n)];
        _result.push_back(p00 * w00 + p01 * w01 + p10 * w10 + p11 * w11);
    }
    return _result;
}

}  // namespace Tolvar
