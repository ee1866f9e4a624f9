#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iomanip>
#include <set>
#include <vector>

#include "Engine/Random.h"

using namespace Engine;

namespace {

// A mixed run of every kind of draw, so that a difference in any of them shows.
std::vector<double> Draws(Random& random, int count) {
    std::vector<double> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(random.Range(-1000, 1000));
        out.push_back(random.Range(-2.5f, 7.25f));
        out.push_back(random.Value());
        out.push_back(random.Range(INT_MIN, INT_MAX));
    }
    return out;
}

}  // namespace

TEST(RandomTest, SameSeedGivesTheSameSequence) {
    Random a(777u), b(777u), other(778u);
    EXPECT_EQ(a.CurrentSeed(), 777u);
    auto first = Draws(a, 500);
    EXPECT_EQ(Draws(b, 500), first);
    EXPECT_NE(Draws(other, 500), first);

    // Seeding again starts the sequence over.
    a.Seed(777u);
    EXPECT_EQ(Draws(a, 500), first);
    other.Seed(777u);
    EXPECT_EQ(other.CurrentSeed(), 777u);
    EXPECT_EQ(Draws(other, 500), first);

    // The sequence rests only on the standard's fully specified mt19937, so these values hold with
    // every standard library (a seed replays the same battle everywhere).
    Random pinned;  // default seed
    EXPECT_EQ(pinned.CurrentSeed(), 12345u);
    EXPECT_EQ(pinned.Range(0, 100), 21);
    EXPECT_EQ(pinned.Range(0, 100), 13);
    EXPECT_EQ(pinned.Range(0, 100), 1);
    EXPECT_EQ(pinned.Range(0, 100), 18);
    EXPECT_FLOAT_EQ(pinned.Value(), 0.567725003f);
    EXPECT_EQ(pinned.Range(INT_MIN, INT_MAX), -1599348672);
}

// Integers: from min up to but excluding max; min when max <= min.
TEST(RandomTest, IntegerRangeExcludesMaxAndAnswersMinWhenEmpty) {
    struct Case {
        int min, max;
        int lowest, highest;  // the values every draw must lie within, both inclusive
        bool everyValueSeen;  // small spans: each value comes up over the draws
    };
    const Case cases[] = {
        {0, 1, 0, 0, true},
        {-1, 0, -1, -1, true},
        {-3, 3, -3, 2, true},
        {0, 10, 0, 9, true},
        {5, 5, 5, 5, true},            // empty
        {7, 2, 7, 7, true},            // reversed: min
        {-4, -9, -4, -4, true},        // reversed, negative
        {INT_MAX - 1, INT_MAX, INT_MAX - 1, INT_MAX - 1, true},
        {INT_MIN, INT_MIN + 2, INT_MIN, INT_MIN + 1, true},
        {INT_MAX, INT_MIN, INT_MAX, INT_MAX, true},
        {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1, false},
    };
    Random random(2024u);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Range(" << c.min << ", " << c.max << ")");
        std::set<int> seen;
        bool negative = false, positive = false;
        for (int i = 0; i < 20000; ++i) {
            int v = random.Range(c.min, c.max);
            ASSERT_GE(v, c.lowest);
            ASSERT_LE(v, c.highest);
            if (c.everyValueSeen) seen.insert(v);
            negative |= v < 0;
            positive |= v > 0;
        }
        if (c.everyValueSeen) {
            EXPECT_EQ(seen.size(), static_cast<size_t>(static_cast<std::int64_t>(c.highest) - c.lowest + 1));
        } else {
            // The whole 32-bit span is used, not a truncated one.
            EXPECT_TRUE(negative);
            EXPECT_TRUE(positive);
        }
    }
}

// Floats: from min to max inclusive, in either order; Value() is Range(0, 1).
TEST(RandomTest, FloatRangeStaysWithinBothEndsInEitherOrder) {
    struct Case {
        float a, b;
    };
    const Case cases[] = {
        {0.0f, 1.0f}, {1.0f, 0.0f}, {-2.0f, 2.0f}, {2.0f, -2.0f}, {3.0f, 3.0f},
        {-1e6f, 1e6f}, {0.25f, 0.5f}, {-8.0f, -4.0f},
    };
    Random random(99u);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Range(" << c.a << "f, " << c.b << "f)");
        const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        float least = hi, most = lo;
        for (int i = 0; i < 20000; ++i) {
            float v = random.Range(c.a, c.b);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            least = std::min(least, v);
            most = std::max(most, v);
        }
        // Both ends are approached: the draws cover the range, not a part of it.
        EXPECT_LE(least, lo + (hi - lo) * 0.001f);
        EXPECT_GE(most, hi - (hi - lo) * 0.001f);
    }
    for (int i = 0; i < 20000; ++i) {
        float v = random.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

// Value() reaches exactly 1 about once in 3e7 draws; seed 1 gets there after 18,743,123 draws,
// where the unclamped sum would round one step past the far end of the range.
TEST(RandomTest, FloatRangeStaysInsideWhenTheDrawIsExactlyOne) {
    Random random(1u);
    for (int i = 0; i < 18743123; ++i) random.Value();
    {
        Random probe = random;
        ASSERT_EQ(probe.Value(), 1.0f) << "the draw this test relies on";
    }
    Random reversed = random;
    const float high = random.Range(-1.9f, 0.5f);
    const float low = reversed.Range(0.3f, 0.1f);
    EXPECT_LE(high, 0.5f) << std::setprecision(9) << high;
    EXPECT_GE(low, 0.1f) << std::setprecision(9) << low << " below " << 0.1f;
}
