#pragma once
// Ballistic paths and the launch solver that finds how hard to shoot to reach a point.

#include <vector>

#include "Engine/Random.h"
#include "Engine/Transform.h"

namespace Tolvar {

class PathHelper;

struct ShotSolution {
    float Angle = 0.0f;  // degrees
    float Power = 0.0f;
    Engine::Vec2 Velocity;
};

namespace PathUtils {

// The physics world's gravity.
constexpr Engine::Vec2 Gravity{0.0f, -9.81f};
// The shared table's step: 1/30 s, so that ten steps put path points 1/3 s apart.
constexpr float TableTimeStep = 0.033333335f;

// Points of a path relative to the launch point, one every `maxIterations` steps, the first
// after `maxIterations` steps; maxPoints 0 gives none.
std::vector<Engine::Vec2> CalculatePath(Engine::Vec2 velocity, Engine::Vec2 gravity, float timeStep, float mass,
                                        float drag, int maxIterations, int maxPoints);

// The launch (angle, power, velocity) that carries a shot to `target`, relative to the launch
// point, with a power between minPower and maxPower. Targets on the right are solved as their
// mirror image and answer a negative angle. The angle is drawn from 60 to 69 degrees.
ShotSolution CalculateVelocity(Engine::Vec2 target, float minPower, float maxPower, Engine::Random& random);
// The same with the host's random source.
ShotSolution CalculateVelocity(Engine::Vec2 target, float minPower, float maxPower);

// The shared trajectory table, built on first use.
PathHelper& SharedTable();

}  // namespace PathUtils

}  // namespace Tolvar
