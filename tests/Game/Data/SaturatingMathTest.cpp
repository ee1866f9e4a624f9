/*
 * Checks integer arithmetic that stops at the ends of int instead of overflowing, and the
 * conversion of a double to int under the same limits. Both tests run tables of cases whose
 * expected results are written out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Game/Data/SaturatingMath.h"

namespace Tolvar {
namespace {

constexpr int Max = std::numeric_limits<int>::max();
constexpr int Min = std::numeric_limits<int>::min();

TEST(SaturatingMath, SumsStopAtTheEndsOfInt) {
    struct Case {
        int a, b, sum, difference;
    };
    // Negating Min does not fit in int: 0 - Min would be 2147483648, one past Max, so it is held
    // at Max, while -5 - Min is 2147483643 and fits.
    const Case cases[] = {
        {30, 12, 42, 18},
        {30, 2147483637, Max, 30 - 2147483637},
        {Max, 1, Max, Max - 1},
        {Min, -1, Min, Min + 1},
        {Min, Max, -1, Min},
        {0, Min, Min, Max},
        {-5, Min, Min, 2147483643},
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SaturatingMath::Add(c.a, c.b), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(SaturatingMath::Subtract(c.a, c.b), c.difference) << c.a << " - " << c.b;
    }
}

TEST(SaturatingMath, TruncationIsHeldWithinInt) {
    struct Case {
        double value;
        int expected;
    };
    // Fractions are cut toward zero, so -3.7 gives -3, and NaN gives 0.
    const Case cases[] = {
        {12.9, 12},
        {-3.7, -3},
        {0.0, 0},
        {2147483647.0, Max},
        // A bag of 2147483647 as a float is 2147483648: past int, not a debt.
        {static_cast<double>(static_cast<float>(2147483647)), Max},
        {1e300, Max},
        {-1e300, Min},
        {std::numeric_limits<double>::infinity(), Max},
        {-std::numeric_limits<double>::infinity(), Min},
        {std::nan(""), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(SaturatingMath::TruncateToInt(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace Tolvar
