#pragma once
// A precomputed table of ballistic paths by launch angle (0 to 180 degrees, straight up over
// the left to straight down) and speed (0 to 20), looked up with interpolation between the
// neighbouring angle and speed steps.

#include <vector>

#include "Engine/Transform.h"

namespace Tolvar {

class PathHelper {
public:
    static constexpr float MaxAngle = 180.0f;
    static constexpr float MaxSpeed = 20.0f;
    static constexpr int IterationsPerPoint = 10;

    // Builds the table: (angleSegments + 1) x (speedSegments + 1) paths of maxPoints points.
    // Segment counts below 1 are raised to 1 (with a logged error); maxPoints below 0 counts as 0.
    void Initialize(Engine::Vec2 gravity, float timeStep, float mass, float drag, int angleSegments,
                    int speedSegments, int maxPoints);
    bool IsInitialized() const { return _initialized; }

    // The path at this angle and speed, blended bilinearly from the four surrounding table
    // paths. Values outside the table are clamped to its edge. The answer is this table's own
    // list, refilled by every call; empty before Initialize.
    const std::vector<Engine::Vec2>& GetPositions(float angle, float speed);

    // One stored path point; for checks against the table itself.
    Engine::Vec2 TablePoint(int angleStep, int speedStep, int point) const;
    int AngleSegments() const { return _angleSegments; }
    int SpeedSegments() const { return _speedSegments; }
    int MaxPoints() const { return _maxPoints; }

private:
    size_t Index(int angleStep, int speedStep, int point) const;

    std::vector<Engine::Vec2> _positions;  // by angle step, speed step, point
    int _angleSegments = 0;
    int _speedSegments = 0;
    int _maxPoints = 0;
    std::vector<Engine::Vec2> _result;
    bool _initialized = false;
};

}  // namespace Tolvar
