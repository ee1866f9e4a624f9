/*
 * Pins the starting values of Profile, the product rule of UpgradableValue and the tolerance of
 * the ApproximatelyEqual comparison. UpgradableValue combines a base and a multiplier that both
 * start at zero, and its setters drop a write that is too close to the value already held.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Game/Data/Profile.h"

namespace Tolvar {
namespace {

TEST(Profile, BaseValuesZeroMultipliersOne) {
    Profile p;
    EXPECT_EQ(p.HP, 0.0f);
    EXPECT_EQ(p.AttackDamage, 0.0f);
    EXPECT_EQ(p.AttackSpeed, 0.0f);
    EXPECT_EQ(p.MoveSpeed, 0.0f);
    EXPECT_EQ(p.AttackDistance, 0.0f);
    EXPECT_EQ(p.BagSize, 0);
    EXPECT_EQ(p.MineTime, 0.0f);
    for (float level : {p.HPLevel, p.AttackDamageLevel, p.AttackSpeedLevel, p.MoveSpeedLevel, p.AttackDistanceLevel,
                        p.BagSizeLevel, p.MineTimeLevel})
        EXPECT_EQ(level, 1.0f);
}

TEST(Profile, BagSizeTimesLevelIsAFloat) {
    Profile p;
    p.BagSize = 10;
    p.BagSizeLevel = 1.5f;
    EXPECT_FLOAT_EQ(static_cast<float>(p.BagSize) * p.BagSizeLevel, 15.0f);
}

TEST(UpgradableValue, ZeroUntilBothAreSet) {
    UpgradableValue v;
    EXPECT_EQ(v.Value(), 0.0f);
    v.SetBase(4.0f);
    EXPECT_EQ(v.Value(), 0.0f);
    v.SetMultiplier(1.0f);
    EXPECT_FLOAT_EQ(v.Value(), 4.0f);
    v.SetMultiplier(0.5f);
    EXPECT_FLOAT_EQ(v.Value(), 2.0f);
}

TEST(UpgradableValue, WritesWithinToleranceAreIgnored) {
    UpgradableValue v;
    v.SetBase(100.0f);
    v.SetBase(100.00005f);  // less than a millionth of 100 away
    EXPECT_EQ(v.Base(), 100.0f);
    // The step of 0.001 is ten times the tolerance of a millionth of 100, so this write is stored
    // exactly.
    v.SetBase(100.001f);
    EXPECT_EQ(v.Base(), 100.001f);
}

TEST(ApproximatelyEqual, Table) {
    const float tiny = std::numeric_limits<float>::min();
    // Next to zero a purely relative tolerance shrinks to nothing, so the rows with tiny show a
    // small absolute floor, which 1e-30 already exceeds.
    const std::vector<std::tuple<float, float, bool>> cases{
        {1.0f, 1.0f, true},         {1.0f, 1.0000005f, true}, {1.0f, 1.00001f, false},
        {0.0f, 0.0f, true},         {0.0f, 4.0f * tiny, true}, {0.0f, 1e-30f, false},
        {-5.0f, -5.000001f, true},  {-5.0f, 5.0f, false},
    };
    for (const auto& [a, b, same] : cases) EXPECT_EQ(ApproximatelyEqual(a, b), same) << a << " vs " << b;
}

}  // namespace
}  // namespace Tolvar
