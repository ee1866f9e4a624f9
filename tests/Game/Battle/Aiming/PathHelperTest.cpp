/*
 * Checks a table of precomputed ballistic paths, indexed by launch angle and speed, and the lookup
 * that blends between its entries. Stored entries are compared with paths calculated directly, and
 * lookups with a weighted sum of the four surrounding entries. GetPositions answers with a
 * reference to one list that the table refills on each call, so tests that compare several lookups
 * copy the results first. The rest covers input outside the table, lookups before Initialize and
 * unusable segment counts.
 */
#include "Game/Battle/World/Aiming/PathHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "Engine/Log.h"
#include "Game/Battle/World/Aiming/AimMath.h"
#include "Game/Battle/World/Aiming/PathUtils.h"

namespace Tolvar {
namespace {

using Engine::Vec2;

// Kept small, since it is both the length of each stored path and the bound of the point loops
// below.
constexpr int Points = 4;

// Angle steps of 18 degrees and speed steps of 2, with gravity so that paths bend.
PathHelper MakeTable() {
    PathHelper table;
    // With 10 segments each, angles run from 0 to 180 and speeds from 0 to 20. Both borders are
    // stored, so step indices run from 0 to 10 inclusive.
    table.Initialize({0.0f, -9.81f}, 1.0f / 30.0f, 1.0f, 0.0f, 10, 10, Points);
    return table;
}

TEST(AimPathTable, EveryStoredPathIsTheBallisticPathAtItsAngleAndSpeed) {
    PathHelper table = MakeTable();
    // Covers both borders and an inner step. For example, i = 3 and j = 4 stand for 54 degrees at
    // speed 8.
    for (int i : {0, 3, 10})
        for (int j : {0, 4, 10}) {
            const Vec2 velocity = Aiming::DirectionAt(18.0f * static_cast<float>(i)) * (2.0f * static_cast<float>(j));
            const auto expected = PathUtils::CalculatePath(velocity, {0.0f, -9.81f}, 1.0f / 30.0f, 1.0f, 0.0f, 10, Points);
            for (int n = 0; n < Points; ++n) {
                EXPECT_FLOAT_EQ(table.TablePoint(i, j, n).x, expected[n].x);
                EXPECT_FLOAT_EQ(table.TablePoint(i, j, n).y, expected[n].y);
            }
        }
}

// A lookup and the corners it must blend: the lower and upper steps and the fraction between.
struct LookupCase {
    const char* where;
    float angle;
    float speed;
    // On an exact step both indices are the same and the fraction is 0. Between steps they are
    // neighbours: 36.9 / 18 = 2.05 gives steps 2 and 3 with fraction 0.05.
    int a0, a1;
    float fa;
    int s0, s1;
    float fs;
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.where; }

class AimPathTableLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(AimPathTableLookup, BlendsTheFourCornersByTheProductsOfTheirFractions) {
    const LookupCase c = GetParam();
    PathHelper table = MakeTable();
    const auto& path = table.GetPositions(c.angle, c.speed);
    ASSERT_EQ(path.size(), static_cast<size_t>(Points)) << c.where;
    for (int n = 0; n < Points; ++n) {
        // The four weights add up to 1. In the "uneven" case, fractions 0.5 and 0.75 give weights
        // 0.125, 0.375, 0.125 and 0.375.
        const Vec2 expected = table.TablePoint(c.a0, c.s0, n) * ((1 - c.fa) * (1 - c.fs)) +
                              table.TablePoint(c.a0, c.s1, n) * ((1 - c.fa) * c.fs) +
                              table.TablePoint(c.a1, c.s0, n) * (c.fa * (1 - c.fs)) +
                              table.TablePoint(c.a1, c.s1, n) * (c.fa * c.fs);
        // The table works out its fractions in float from angle and speed, while the case states
        // them as literals, so the two agree only to within rounding.
        EXPECT_NEAR(path[n].x, expected.x, 1e-3f) << c.where << " point " << n;
        EXPECT_NEAR(path[n].y, expected.y, 1e-3f) << c.where << " point " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AimPathTableLookup,
    ::testing::Values(
        // Corners of the table.
        LookupCase{"up, still", 0.0f, 0.0f, 0, 0, 0.0f, 0, 0, 0.0f},
        LookupCase{"up, fastest", 0.0f, 20.0f, 0, 0, 0.0f, 10, 10, 0.0f},
        LookupCase{"down, still", 180.0f, 0.0f, 10, 10, 0.0f, 0, 0, 0.0f},
        LookupCase{"down, fastest", 180.0f, 20.0f, 10, 10, 0.0f, 10, 10, 0.0f},
        // Edges: one value on the table's border, the other between steps.
        LookupCase{"up edge", 0.0f, 3.0f, 0, 0, 0.0f, 1, 2, 0.5f},
        LookupCase{"fastest edge", 27.0f, 20.0f, 1, 2, 0.5f, 10, 10, 0.0f},
        LookupCase{"down edge", 180.0f, 5.0f, 10, 10, 0.0f, 2, 3, 0.5f},
        LookupCase{"still edge", 171.0f, 0.0f, 9, 10, 0.5f, 0, 0, 0.0f},
        // On one step, between the other's steps.
        LookupCase{"whole angle", 54.0f, 7.0f, 3, 3, 0.0f, 3, 4, 0.5f},
        LookupCase{"whole speed", 63.0f, 8.0f, 3, 4, 0.5f, 4, 4, 0.0f},
        // Inside a cell.
        LookupCase{"middle", 27.0f, 3.0f, 1, 2, 0.5f, 1, 2, 0.5f},
        LookupCase{"near a corner", 36.9f, 4.2f, 2, 3, 0.05f, 2, 3, 0.1f},
        LookupCase{"uneven", 99.0f, 17.5f, 5, 6, 0.5f, 8, 9, 0.75f},
        LookupCase{"three quarters", 131.4f, 12.5f, 7, 8, 0.3f, 6, 7, 0.25f}));

TEST(AimPathTable, ALookupOnTableStepsAnswersTheStoredPathUnchanged) {
    PathHelper table = MakeTable();
    const auto& path = table.GetPositions(72.0f, 12.0f);
    ASSERT_EQ(path.size(), static_cast<size_t>(Points));
    // Compared exactly, not within a tolerance: 72 / 18 = 4 and 12 / 2 = 6 are whole steps, so
    // blending must not disturb the stored values.
    for (int n = 0; n < Points; ++n) EXPECT_EQ(path[n], table.TablePoint(4, 6, n));
}

TEST(AimPathTable, TheBlendIsContinuousAcrossAStep) {
    PathHelper table = MakeTable();
    // Declared as a value, not a reference, because the next lookup refills the list behind it.
    // With references all three names would show the last result.
    const auto onStep = table.GetPositions(36.0f, 5.0f);
    // The two neighbours of 36 degrees fall into different cells, steps 2 to 3 and steps 1 to 2.
    // Wrong indices or fractions at the boundary would show as a jump.
    const auto justPast = table.GetPositions(36.001f, 5.0f);
    const auto justBefore = table.GetPositions(35.999f, 5.0f);
    for (int n = 0; n < Points; ++n) {
        EXPECT_NEAR(justPast[n].x, onStep[n].x, 1e-3f);
        EXPECT_NEAR(justPast[n].y, onStep[n].y, 1e-3f);
        EXPECT_NEAR(justBefore[n].x, onStep[n].x, 1e-3f);
        EXPECT_NEAR(justBefore[n].y, onStep[n].y, 1e-3f);
    }
}

TEST(AimPathTable, SpeedBlendIsExactWherePathsGrowLinearlyWithSpeed) {
    // Without gravity a path is proportional to its launch velocity.
    PathHelper table;
    table.Initialize({}, 0.1f, 1.0f, 0.0f, 10, 10, 3);
    const auto& path = table.GetPositions(90.0f, 7.0f);
    for (int n = 0; n < 3; ++n) {
        // Each point is 10 steps of 0.1 at mass 1, so it advances by the full velocity. Speed 7
        // lies halfway between the stored speeds 6 and 8, whose first points at -6 and -8 blend to
        // -7. The minus sign is there because 90 degrees points left in this table.
        EXPECT_NEAR(path[n].x, -7.0f * static_cast<float>(n + 1), 1e-4f);
        EXPECT_NEAR(path[n].y, 0.0f, 1e-4f);
    }
}

TEST(AimPathTable, TheAnswerIsTheTablesOwnListRefilledByEveryCall) {
    PathHelper table = MakeTable();
    const auto& first = table.GetPositions(10.0f, 3.0f);
    const auto& second = table.GetPositions(100.0f, 15.0f);
    // Compares addresses: a caller that keeps the first result sees it change with the next
    // lookup.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.size(), static_cast<size_t>(Points));
}

// Values outside the table read its nearest edge.
struct ClampCase {
    float angle, speed;
    float inAngle, inSpeed;
};

void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.angle << "," << c.speed; }

class AimPathTableClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(AimPathTableClamp, OutsideTheTableReadsItsEdge) {
    const ClampCase c = GetParam();
    PathHelper table = MakeTable();
    // Copied, since the second lookup would otherwise overwrite this path and the comparison would
    // pass whatever the clamping did.
    const auto outside = table.GetPositions(c.angle, c.speed);
    const auto inside = table.GetPositions(c.inAngle, c.inSpeed);
    ASSERT_EQ(outside.size(), inside.size());
    for (size_t n = 0; n < inside.size(); ++n) EXPECT_EQ(outside[n], inside[n]) << c.angle << "," << c.speed;
}

// Angle and speed are clamped independently, so (-45, 40) reads the corner (0, 20). NaN compares
// false with both bounds and would pass through an ordinary clamp; here it must read the lowest
// angle. Infinity reads the top speed.
INSTANTIATE_TEST_SUITE_P(
    Cases, AimPathTableClamp,
    ::testing::Values(ClampCase{-10.0f, 5.0f, 0.0f, 5.0f}, ClampCase{200.0f, 5.0f, 180.0f, 5.0f},
                      ClampCase{90.0f, 25.0f, 90.0f, 20.0f}, ClampCase{90.0f, -1.0f, 90.0f, 0.0f},
                      ClampCase{-45.0f, 40.0f, 0.0f, 20.0f}, ClampCase{190.0f, -3.0f, 180.0f, 0.0f},
                      ClampCase{std::numeric_limits<float>::quiet_NaN(), 4.0f, 0.0f, 4.0f},
                      ClampCase{60.0f, std::numeric_limits<float>::infinity(), 60.0f, 20.0f}));

TEST(AimPathTable, BeforeInitializeALookupAnswersNoPoints) {
    PathHelper table;
    EXPECT_FALSE(table.IsInitialized());
    EXPECT_TRUE(table.GetPositions(45.0f, 10.0f).empty());
}

TEST(AimPathTable, SegmentCountsBelowOneAreRaisedToOneWithAnError) {
    Engine::LogCapture log;
    PathHelper table;
    // The counts 0 and -2 are each raised to 1, which leaves only the borders as steps. A lookup
    // in between must still give paths of the requested 2 points.
    table.Initialize({0.0f, -9.81f}, 0.1f, 1.0f, 0.0f, 0, -2, 2);
    EXPECT_EQ(table.AngleSegments(), 1);
    EXPECT_EQ(table.SpeedSegments(), 1);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "angle segments"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "speed segments"));
    EXPECT_EQ(table.GetPositions(90.0f, 10.0f).size(), 2u);
}

}  // namespace
}  // namespace Tolvar
