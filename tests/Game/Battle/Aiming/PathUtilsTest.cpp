#include "Game/Battle/World/Aiming/PathUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>
#include <vector>

#include "Game/Battle/World/Aiming/AimMath.h"
#include "Game/Battle/World/Aiming/PathHelper.h"

namespace Tolvar {
namespace {

using Engine::Vec2;

void ExpectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(AimCalculatePath, WithoutGravityOrDragPointsLieEquallySpacedOnAStraightLine) {
    // One step moves velocity / mass * timeStep = (0.15, 0.2); a point every 5 steps.
    const auto points = PathUtils::CalculatePath({3.0f, 4.0f}, {}, 0.1f, 2.0f, 0.0f, 5, 4);
    ASSERT_EQ(points.size(), 4u);
    for (int n = 1; n <= 4; ++n) ExpectNear(points[n - 1], Vec2{0.75f, 1.0f} * static_cast<float>(n));
}

TEST(AimCalculatePath, GravityAddsToEveryStepBeforeItIsTaken) {
    // Without drag the kth step is s0 + k g dt^2, so after N steps p = N s0 + g dt^2 N(N+1)/2.
    const Vec2 velocity{-2.0f, 6.0f};
    const Vec2 gravity{0.0f, -9.81f};
    const float dt = 1.0f / 30.0f;
    const auto points = PathUtils::CalculatePath(velocity, gravity, dt, 1.0f, 0.0f, 10, 3);
    ASSERT_EQ(points.size(), 3u);
    for (int n = 1; n <= 3; ++n) {
        const float steps = 10.0f * static_cast<float>(n);
        ExpectNear(points[n - 1], velocity * dt * steps + gravity * (dt * dt * steps * (steps + 1) / 2), 1e-3f);
    }
}

TEST(AimCalculatePath, DragThatCancelsEachStepKeepsEveryPointAtTheLaunchPoint) {
    const auto points = PathUtils::CalculatePath({5.0f, 5.0f}, {0.0f, -9.81f}, 1.0f / 30.0f, 1.0f, 30.0f, 10, 5);
    ASSERT_EQ(points.size(), 5u);
    for (Vec2 p : points) ExpectNear(p, {0.0f, 0.0f});
}

TEST(AimCalculatePath, NoPointsAskedGivesAnEmptyPath) {
    EXPECT_TRUE(PathUtils::CalculatePath({1.0f, 1.0f}, {0.0f, -9.81f}, 0.1f, 1.0f, 0.0f, 10, 0).empty());
    EXPECT_TRUE(PathUtils::CalculatePath({1.0f, 1.0f}, {0.0f, -9.81f}, 0.1f, 1.0f, 0.0f, 10, -3).empty());
}

// The height at which a finely stepped flight with this launch velocity passes x (on its way
// down), under the same settings the shared table uses.
float HeightWhenPassing(Vec2 velocity, float x) {
    const auto fine = PathUtils::CalculatePath(velocity, PathUtils::Gravity, PathUtils::TableTimeStep, 1.0f, 0.0f,
                                               1, 600);
    Vec2 previous{};
    for (Vec2 p : fine) {
        if ((velocity.x < 0 && p.x <= x) || (velocity.x > 0 && p.x >= x)) {
            const float t = (x - previous.x) / (p.x - previous.x);
            return previous.y + (p.y - previous.y) * t;
        }
        previous = p;
    }
    return NAN;
}

struct ReachableCase {
    Vec2 target;
};

void PrintTo(const ReachableCase& c, std::ostream* os) { *os << c.target.x << "," << c.target.y; }

class AimLaunchSolverReachable : public ::testing::TestWithParam<ReachableCase> {};

TEST_P(AimLaunchSolverReachable, TheShotPassesCloseToTheTarget) {
    const Vec2 target = GetParam().target;
    Engine::Random random(7);
    const ShotSolution shot = PathUtils::CalculateVelocity(target, 0.0f, 20.0f, random);
    EXPECT_GT(shot.Power, 0.5f);
    EXPECT_LT(shot.Power, 19.5f);
    ExpectNear(shot.Velocity, Aiming::DirectionAt(shot.Angle) * shot.Power);
    // The solver judges a path by points a third of a second apart, so it lands within a
    // couple of units of the target, not on it.
    const float height = HeightWhenPassing(shot.Velocity, target.x);
    EXPECT_NEAR(height, target.y, 2.0f) << "target " << target.x << "," << target.y;
}

INSTANTIATE_TEST_SUITE_P(Targets, AimLaunchSolverReachable,
                         ::testing::Values(ReachableCase{{-5.0f, 0.0f}}, ReachableCase{{-10.0f, 0.0f}},
                                           ReachableCase{{-8.0f, 2.0f}}, ReachableCase{{-12.0f, -3.0f}},
                                           ReachableCase{{6.0f, 0.0f}}, ReachableCase{{15.0f, 1.0f}}));

TEST(AimLaunchSolver, AFarTargetTakesNearlyTheGreatestPower) {
    Engine::Random random(3);
    const ShotSolution shot = PathUtils::CalculateVelocity({-500.0f, 0.0f}, 2.0f, 18.0f, random);
    // Ten halvings of the 16-wide range leave the lower bound within 16 / 1024 of the top.
    EXPECT_NEAR(shot.Power, 18.0f - 16.0f / 1024.0f, 1e-4f);
}

TEST(AimLaunchSolver, ATargetHighOverheadTakesTheLeastPower) {
    Engine::Random random(3);
    const ShotSolution shot = PathUtils::CalculateVelocity({-0.1f, 200.0f}, 2.0f, 18.0f, random);
    EXPECT_FLOAT_EQ(shot.Power, 2.0f);
}

TEST(AimLaunchSolver, ATargetStraightAheadIsSolvedMirroredWithANegativeAngle) {
    Engine::Random random(11);
    const ShotSolution shot = PathUtils::CalculateVelocity({0.0f, 3.0f}, 1.0f, 20.0f, random);
    EXPECT_LE(shot.Angle, -60.0f);
    EXPECT_GE(shot.Angle, -69.0f);
    // Every path has already passed x = 0 at its first point, so every round counts as high.
    EXPECT_FLOAT_EQ(shot.Power, 1.0f);
    EXPECT_GT(shot.Velocity.x, 0.0f);
}

TEST(AimLaunchSolver, MirroredTargetsGiveMirroredShots) {
    for (Vec2 target : {Vec2{-7.0f, 1.0f}, Vec2{-14.0f, -2.0f}, Vec2{-3.0f, 0.5f}}) {
        Engine::Random left(21);
        Engine::Random right(21);
        const ShotSolution a = PathUtils::CalculateVelocity(target, 0.0f, 20.0f, left);
        const ShotSolution b = PathUtils::CalculateVelocity({-target.x, target.y}, 0.0f, 20.0f, right);
        EXPECT_FLOAT_EQ(b.Angle, -a.Angle);
        EXPECT_FLOAT_EQ(b.Power, a.Power);
        EXPECT_FLOAT_EQ(b.Velocity.x, -a.Velocity.x);
        EXPECT_FLOAT_EQ(b.Velocity.y, a.Velocity.y);
    }
}

TEST(AimLaunchSolver, TheAngleIsAWholeNumberFromSixtyToSixtyNine) {
    Engine::Random random(5);
    std::set<float> seen;
    for (int i = 0; i < 300; ++i) {
        const float angle = PathUtils::CalculateVelocity({-6.0f, 0.0f}, 0.0f, 20.0f, random).Angle;
        EXPECT_EQ(angle, std::round(angle));
        seen.insert(angle);
    }
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_EQ(*seen.begin(), 60.0f);
    EXPECT_EQ(*seen.rbegin(), 69.0f);
}

TEST(AimLaunchSolver, TheSharedTableUsesTwentyPointsOverTenByTenSteps) {
    PathHelper& table = PathUtils::SharedTable();
    EXPECT_TRUE(table.IsInitialized());
    EXPECT_EQ(table.AngleSegments(), 10);
    EXPECT_EQ(table.SpeedSegments(), 10);
    EXPECT_EQ(table.MaxPoints(), 20);
}

}  // namespace
}  // namespace Tolvar
