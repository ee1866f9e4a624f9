/*
 * Steps shots through time and searches for the launch power that reaches a target. The solver
 * draws an angle, then halves the power range repeatedly, judging each trial by a path from the
 * shared table instead of simulating it. Only leftward targets are searched; others are mirrored
 * before and after.
 */
#include "Game/Battle/World/Aiming/PathUtils.h"

#include <algorithm>
#include <iterator>

#include "Engine/Host.h"
#include "Game/Battle/World/Aiming/AimMath.h"
#include "Game/Battle/World/Aiming/PathHelper.h"

namespace Tolvar::PathUtils {

namespace {
constexpr int TableAngleSegments = 10;
constexpr int TableSpeedSegments = 10;
constexpr int TablePoints = 20;
constexpr int BisectionRounds = 10;
constexpr int MinLaunchAngle = 60;
constexpr int MaxLaunchAngle = 69;
}  // namespace

std::vector<Engine::Vec2> CalculatePath(Engine::Vec2 velocity, Engine::Vec2 gravity, float timeStep, float mass,
                                        float drag, int maxIterations, int maxPoints) {
    std::vector<Engine::Vec2> points;
    if (maxPoints <= 0) return points;
    points.reserve(static_cast<size_t>(maxPoints));
    Engine::Vec2 p{};
    // Velocity is held as displacement per step, which is why gravity below is scaled by the time
    // step squared. Mass divides only the launch velocity and must not be zero.
    Engine::Vec2 step = velocity / mass * timeStep;
    const float keep = 1.0f - timeStep * drag;
    const Engine::Vec2 fall = gravity * (timeStep * timeStep);
    while (static_cast<int>(points.size()) < maxPoints) {
        for (int i = 0; i < maxIterations; ++i) {
            // Gravity and drag act before the move, so the first step is already slowed. Launching
            // at (0, 10) with step 0.1, gravity -10, mass 1 and no drag first rises 0.9, not 1.
            step = (step + fall) * keep;
            p += step;
        }
        points.push_back(p);
    }
    return points;
}

PathHelper& SharedTable() {
    static PathHelper table = [] {
        PathHelper built;
        // Mass 1 and no drag make the solver's power equal to the launch speed.
        built.Initialize(Gravity, TableTimeStep, 1.0f, 0.0f, TableAngleSegments, TableSpeedSegments, TablePoints);
        return built;
    }();
    return table;
}

namespace {

// Solves a target on the left (the table holds leftward shots only).
ShotSolution SolveLeftward(Engine::Vec2 target, float minPower, float maxPower, Engine::Random& random) {
    PathHelper& table = SharedTable();
    // The + 1 lets the draw include the largest angle.
    const float angle = static_cast<float>(random.Range(MinLaunchAngle, MaxLaunchAngle + 1));
    for (int round = 0; round < BisectionRounds; ++round) {
        const float speed = (minPower + maxPower) / 2.0f;
        const auto& path = table.GetPositions(angle, speed);
        // High: still above the target when the path passes it, or past it from the first point.
        const auto passed = std::find_if(path.begin(), path.end(), [&](Engine::Vec2 p) { return p.x < target.x; });
        // Testing for the first point beforehand keeps std::prev from stepping before the start of
        // the path.
        const bool high = passed == path.begin() || std::prev(passed)->y > target.y;
        if (high)
            maxPower = speed;
        else
            minPower = speed;
    }
    // The lower bound is the strongest trial not judged high, or the original minimum if all were.
    // Ten halvings narrow a range of 20 to about 0.02.
    return {angle, minPower, Aiming::DirectionAt(angle) * minPower};
}

}  // namespace

ShotSolution CalculateVelocity(Engine::Vec2 target, float minPower, float maxPower, Engine::Random& random) {
    if (target.x < 0.0f) return SolveLeftward(target, minPower, maxPower, random);
    // A target on the right (or straight ahead) is aimed at as its mirror image.
    ShotSolution mirrored = SolveLeftward({-target.x, target.y}, minPower, maxPower, random);
    // Angle and velocity are flipped together so that they still describe the same launch; power
    // has no side.
    mirrored.Angle = -mirrored.Angle;
    mirrored.Velocity.x = -mirrored.Velocity.x;
    return mirrored;
}

ShotSolution CalculateVelocity(Engine::Vec2 target, float minPower, float maxPower) {
    if (Engine::Host::HasCurrent()) return CalculateVelocity(target, minPower, maxPower, Engine::CurrentRandom());
    // Static, so successive calls without a host continue one random sequence.
    static Engine::Random fallback;
    return CalculateVelocity(target, minPower, maxPower, fallback);
}

}  // namespace Tolvar::PathUtils
