/*
 * Checks patterns that turn one shot into a list of shots by appending to a vector the caller
 * supplies. The single shot is the base, and the diagonal, front and multi patterns each wrap an
 * inner pattern and add angles, positions or delays to what it produces. Nesting therefore
 * multiplies the counts, and the tests fix the order of the entries as well as their values. Shots
 * already in the vector must come through unchanged.
 */
#include "Game/Battle/World/Aiming/ShotStrategy.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace Tolvar {
namespace {

using Engine::Vec2;

std::shared_ptr<IShotStrategy> Single() { return std::make_shared<SingleShotStrategy>(); }

// Starts from an empty list, so indices in the result are those of the pattern itself. Tests about
// shots already present call the strategy directly.
std::vector<ShotConfig> Build(IShotStrategy& strategy, Vec2 position, float angle, float power = 8.0f) {
    std::vector<ShotConfig> items;
    strategy.Build(position, angle, power, items);
    return items;
}

void ExpectShot(const ShotConfig& shot, Vec2 position, float angle, float power, float delay) {
    EXPECT_NEAR(shot.Position.x, position.x, 1e-5f);
    EXPECT_NEAR(shot.Position.y, position.y, 1e-5f);
    EXPECT_FLOAT_EQ(shot.Angle, angle);
    EXPECT_FLOAT_EQ(shot.Power, power);
    EXPECT_FLOAT_EQ(shot.Delay, delay);
}

TEST(AimShotPatterns, SingleAppendsOneShotWithoutDelay) {
    SingleShotStrategy single;
    // The fields are position, angle, power and delay, in that order.
    std::vector<ShotConfig> items{{{9.0f, 9.0f}, 1.0f, 1.0f, 1.0f}};
    single.Build({2.0f, 3.0f}, 30.0f, 5.0f, items);
    ASSERT_EQ(items.size(), 2u);
    ExpectShot(items[0], {9.0f, 9.0f}, 1.0f, 1.0f, 1.0f);  // what the caller had stays
    ExpectShot(items[1], {2.0f, 3.0f}, 30.0f, 5.0f, 0.0f);
}

TEST(AimShotPatterns, DiagonalFiresAtTheAngleThenAtEachOffsetInOrder) {
    auto diagonal = StrategyUtils::MakeDiagonal(Single(), {10.0f, -10.0f, 25.0f});
    const auto items = Build(*diagonal, {1.0f, 1.0f}, 40.0f);
    ASSERT_EQ(items.size(), 4u);
    // Each offset is added to the original angle, not to the previous shot's: accumulating them
    // would give 50, 40 and 65 after the first shot.
    const float angles[] = {40.0f, 50.0f, 30.0f, 65.0f};
    for (size_t i = 0; i < items.size(); ++i) ExpectShot(items[i], {1.0f, 1.0f}, angles[i], 8.0f, 0.0f);
}

// The shot at the unchanged angle does not come from the offset list, so an empty list still fires
// once.
TEST(AimShotPatterns, DiagonalWithoutOffsetsIsTheInnerPatternAlone) {
    auto diagonal = StrategyUtils::MakeDiagonal(Single(), {});
    const auto items = Build(*diagonal, {1.0f, 1.0f}, 40.0f);
    ASSERT_EQ(items.size(), 1u);
    ExpectShot(items[0], {1.0f, 1.0f}, 40.0f, 8.0f, 0.0f);
}

struct FrontCase {
    const char* name;
    float angle;
    int count;
    // The gap between neighbouring shots, not the width of the whole row.
    float distance;
    std::vector<Vec2> positions;  // around the shot at (5, 2)
};

void PrintTo(const FrontCase& c, std::ostream* os) { *os << c.name; }

class AimFrontPattern : public ::testing::TestWithParam<FrontCase> {};

TEST_P(AimFrontPattern, SpreadsShotsAcrossTheirDirectionCentredOnTheShot) {
    const FrontCase c = GetParam();
    auto front = StrategyUtils::MakeFront(Single(), c.count, c.distance);
    const auto items = Build(*front, {5.0f, 2.0f}, c.angle);
    ASSERT_EQ(items.size(), c.positions.size()) << c.name;
    for (size_t i = 0; i < items.size(); ++i) {
        // ExpectShot reports failures at its own lines, so the trace adds the name of the case
        // that called it.
        SCOPED_TRACE(c.name);
        ExpectShot(items[i], c.positions[i], c.angle, 8.0f, 0.0f);
    }
}

// Shot i lies (count - 1) / 2 - i gaps along the firing direction turned clockwise by a quarter.
// For "left two" that direction is up, so the shots sit at 2 + 0.5 * 2 = 3 and 2 - 0.5 * 2 = 1. An
// odd count keeps a shot in the centre, and a count of 0 still leaves the inner shot where it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, AimFrontPattern,
    ::testing::Values(
        // Up: across is the x axis, from right to left.
        FrontCase{"up three", 0.0f, 3, 1.0f, {{6.0f, 2.0f}, {5.0f, 2.0f}, {4.0f, 2.0f}}},
        // Left: across runs from top to bottom.
        FrontCase{"left two", 90.0f, 2, 2.0f, {{5.0f, 3.0f}, {5.0f, 1.0f}}},
        // Right (angle -90): from bottom to top.
        FrontCase{"right three", -90.0f, 3, 0.5f, {{5.0f, 1.5f}, {5.0f, 2.0f}, {5.0f, 2.5f}}},
        FrontCase{"one", 0.0f, 1, 3.0f, {{5.0f, 2.0f}}},
        FrontCase{"none abreast", 0.0f, 0, 3.0f, {{5.0f, 2.0f}}}));

TEST(AimShotPatterns, FrontAppendsCopiesAfterEveryInnerShot) {
    // Two inner shots (up and left), each spread into two: the moved originals stay in place,
    // the copies follow at the end.
    auto front = StrategyUtils::MakeFront(StrategyUtils::MakeDiagonal(Single(), {90.0f}), 2, 2.0f);
    const auto items = Build(*front, {0.0f, 0.0f}, 0.0f);
    ASSERT_EQ(items.size(), 4u);
    ExpectShot(items[0], {1.0f, 0.0f}, 0.0f, 8.0f, 0.0f);
    // Each shot is spread across its own angle, not the angle passed to Build: this one flies
    // left, so its pair is split along y while the upward pair is split along x.
    ExpectShot(items[1], {0.0f, 1.0f}, 90.0f, 8.0f, 0.0f);
    ExpectShot(items[2], {-1.0f, 0.0f}, 0.0f, 8.0f, 0.0f);
    ExpectShot(items[3], {0.0f, -1.0f}, 90.0f, 8.0f, 0.0f);
}

TEST(AimShotPatterns, MultiRepeatsTheShotOncePerDelay) {
    auto multi = StrategyUtils::MakeMulti(Single(), {0.2f, 0.4f});
    const auto items = Build(*multi, {1.0f, 2.0f}, 15.0f);
    ASSERT_EQ(items.size(), 3u);
    ExpectShot(items[0], {1.0f, 2.0f}, 15.0f, 8.0f, 0.0f);
    // Both delays count from the original shot. Adding them up would put the last repeat at 0.6.
    ExpectShot(items[1], {1.0f, 2.0f}, 15.0f, 8.0f, 0.2f);
    ExpectShot(items[2], {1.0f, 2.0f}, 15.0f, 8.0f, 0.4f);
}

TEST(AimShotPatterns, MultiWithoutDelaysIsTheInnerPatternAlone) {
    auto multi = StrategyUtils::MakeMulti(Single(), {});
    EXPECT_EQ(Build(*multi, {}, 0.0f).size(), 1u);
}

TEST(AimShotPatterns, NestedPatternsMultiplyInTheirOrder) {
    // Multi over front over diagonal: (1 + 1 offset) x 3 abreast x (1 + 2 delays).
    auto pattern = StrategyUtils::MakeMulti(
        StrategyUtils::MakeFront(StrategyUtils::MakeDiagonal(Single(), {20.0f}), 3, 1.0f), {0.1f, 0.3f});
    const auto items = Build(*pattern, {0.0f, 0.0f}, 0.0f);
    // The multi pattern is outermost, so the 2 * 3 = 6 undelayed shots come first and the 12
    // repeats follow.
    ASSERT_EQ(items.size(), 18u);
    for (size_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(items[i].Delay, 0.0f);
    // Each of the six volley shots is followed, in order, by its two delayed repeats.
    for (size_t i = 0; i < 6; ++i) {
        // For i = 5 the repeats are items 16 and 17, the last two of the 18.
        EXPECT_EQ(items[6 + 2 * i].Position, items[i].Position);
        EXPECT_FLOAT_EQ(items[6 + 2 * i].Delay, 0.1f);
        EXPECT_FLOAT_EQ(items[7 + 2 * i].Angle, items[i].Angle);
        EXPECT_FLOAT_EQ(items[7 + 2 * i].Delay, 0.3f);
    }
}

TEST(AimShotPatterns, CompositesLeaveEarlierShotsAlone) {
    auto pattern = StrategyUtils::MakeMulti(StrategyUtils::MakeFront(Single(), 3, 1.0f), {0.5f});
    std::vector<ShotConfig> items{{{9.0f, 9.0f}, 0.0f, 1.0f, 0.7f}};
    pattern->Build({0.0f, 0.0f}, 0.0f, 4.0f, items);
    // One earlier shot plus 3 abreast, doubled by the single delay: 1 + 3 * 2 = 7. A wrapper has
    // to work only on entries its inner pattern added; if the multi pattern also repeated the
    // earlier shot, there would be 8.
    ASSERT_EQ(items.size(), 7u);
    ExpectShot(items[0], {9.0f, 9.0f}, 0.0f, 1.0f, 0.7f);
}

TEST(AimShotPatterns, AMissingInnerPatternFiresNothing) {
    std::vector<ShotConfig> items;
    // An empty braced argument gives a null inner pattern. Each wrapper gets a usable offset,
    // count or delay, so the empty result comes from the missing inner pattern and not from having
    // nothing to add.
    DiagonalShotStrategy({}, {10.0f}).Build({}, 0.0f, 1.0f, items);
    FrontShotStrategy({}, 3, 1.0f).Build({}, 0.0f, 1.0f, items);
    MultiShotStrategy({}, {0.1f}).Build({}, 0.0f, 1.0f, items);
    EXPECT_TRUE(items.empty());
}

}  // namespace
}  // namespace Tolvar
