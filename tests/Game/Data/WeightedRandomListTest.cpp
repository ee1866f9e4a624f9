/*
 * Tests a random pick in which each entry's chance follows its weight. The list stores running
 * sums of the weights, and Pick scales a draw between 0 and 1 by the total and takes the first
 * entry whose sum reaches it. GetRandom does the same with a draw from the generator it is given,
 * so a fixed seed makes the results repeatable.
 */
#include <gtest/gtest.h>

#include <map>

#include "Engine/Random.h"
#include "Game/Data/BattleEnums.h"
#include "Game/Data/WeightedRandomList.h"

namespace Tolvar {
namespace {

TEST(WeightedRandomList, RunningSumsInInsertionOrder) {
    WeightedRandomList<char> list;
    list.AddEntry('A', 1.0);
    list.AddEntry('B', 3.0);
    ASSERT_EQ(list.Entries().size(), 2u);
    EXPECT_DOUBLE_EQ(list.Entries()[0].accumulatedWeight, 1.0);
    EXPECT_DOUBLE_EQ(list.Entries()[1].accumulatedWeight, 4.0);
    EXPECT_DOUBLE_EQ(list.AccumulatedWeight(), 4.0);
}

TEST(WeightedRandomList, PicksTheFirstEntryThatReachesTheTarget) {
    WeightedRandomList<char> list;
    list.AddEntry('A', 1.0);
    list.AddEntry('B', 3.0);
    // With sums 1 and 4 a draw of 0.25 gives the target 1.0, which A just reaches, while 0.2501
    // gives 1.0004 and falls to B.
    const std::vector<std::pair<float, char>> cases{
        {0.0f, 'A'}, {0.1f, 'A'}, {0.25f, 'A'}, {0.2501f, 'B'}, {0.9f, 'B'}, {1.0f, 'B'}};
    for (const auto& [draw, expected] : cases) EXPECT_EQ(list.Pick(draw), expected) << draw;
}

TEST(WeightedRandomList, ZeroWeightFirstEntryOnlyOnAZeroDraw) {
    WeightedRandomList<int> list;
    // The sums become 0, 2 and 2. Entry 9 shares its sum with 8, which comes first, so 9 is not
    // picked even by a draw of 1.
    list.AddEntry(7, 0.0);
    list.AddEntry(8, 2.0);
    list.AddEntry(9, 0.0);
    EXPECT_EQ(list.Pick(0.0f), 7);
    EXPECT_EQ(list.Pick(0.001f), 8);
    // A draw of 1 lands on the last entry with a non-zero weight.
    EXPECT_EQ(list.Pick(1.0f), 8);
}

TEST(WeightedRandomList, EmptyOrClearedAnswersDefault) {
    WeightedRandomList<SoldierType> list;
    EXPECT_EQ(list.Pick(0.5f), SoldierType::Miner);
    WeightedRandomList<int> ints;
    ints.AddEntry(5, 1.0);
    ints.Clear();
    EXPECT_TRUE(ints.Empty());
    EXPECT_DOUBLE_EQ(ints.AccumulatedWeight(), 0.0);
    EXPECT_EQ(ints.Pick(0.5f), 0);
    // The running sum starts again from zero after Clear, so the new entry stands at 2 and not at
    // 3.
    ints.AddEntry(6, 2.0);
    EXPECT_DOUBLE_EQ(ints.Entries()[0].accumulatedWeight, 2.0);
}

TEST(WeightedRandomList, DistributionFollowsWeightsWithAFixedSeed) {
    WeightedRandomList<char> list;
    list.AddEntry('A', 1.0);
    list.AddEntry('B', 3.0);
    Engine::Random random(2024);
    std::map<char, int> counts;
    constexpr int draws = 20000;
    for (int i = 0; i < draws; ++i) ++counts[list.GetRandom(random)];
    // Over 20000 draws the standard deviation of this share is about 0.003, so the margin of 0.015
    // is roughly five times that.
    EXPECT_NEAR(counts['B'] / double(draws), 0.75, 0.015);
    EXPECT_NEAR(counts['A'] / double(draws), 0.25, 0.015);

    // The same seed gives the same sequence.
    Engine::Random first(7), second(7);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(list.GetRandom(first), list.GetRandom(second));
}

TEST(WeightedRandomList, SameItemTwiceCountsTwice) {
    WeightedRandomList<char> list;
    list.AddEntry('A', 1.0);
    list.AddEntry('B', 1.0);
    list.AddEntry('A', 2.0);
    Engine::Random random(99);
    int a = 0;
    constexpr int draws = 20000;
    // The comparison adds 1 for each A. Its two entries weigh 1 + 2 out of 4 together, hence the
    // expected 0.75.
    for (int i = 0; i < draws; ++i) a += list.GetRandom(random) == 'A';
    EXPECT_NEAR(a / double(draws), 0.75, 0.015);
}

}  // namespace
}  // namespace Tolvar
