/*
 * Pins the game's economy and timing constants to fixed numbers, so that changing one in the
 * header has to be matched by a deliberate change here. Nothing is loaded or run; the tests
 * compare values, and the last one checks the arithmetic of free army places.
 */
#include <gtest/gtest.h>

#include "Game/Data/Constant.h"

namespace Tolvar {
namespace {

TEST(Constant, EconomyTable) {
    EXPECT_EQ(Constant::SOLDIER_SPACE, 50);
    EXPECT_EQ(Constant::REWARD_COIN_LEVEL_COMPLETE, 200);
    EXPECT_EQ(Constant::REWARD_GEM_LEVEL_COMPLETE, 10);
    // The doubled amount pins the constant itself at 400, and the gem line below pins its constant
    // at 20.
    EXPECT_EQ(2 * Constant::REWARD_COIN_BOSS_LEVEL_COMPLETE, 800);
    EXPECT_EQ(2 * Constant::REWARD_GEM_BOSS_LEVEL_COMPLETE, 40);
    EXPECT_EQ(Constant::REWARD_COIN_NEW_USER, 1000);
    EXPECT_EQ(Constant::PLAY_COST, 100);
    EXPECT_EQ(Constant::REWARD_END_LEVEL, 100);
    EXPECT_EQ(Constant::REWARD_GEM_WATCH_ADS, 40);
    EXPECT_EQ(Constant::REWARD_COIN_WATCH_ADS, 1000);
    EXPECT_EQ(Constant::REWARD_COIN_NEWBIE, 200);
    EXPECT_EQ(Constant::REWARD_GEM_NEWBIE, 20);
    EXPECT_EQ(Constant::REWARD_MINE_HARDER_NEWBIE, 1);
    EXPECT_EQ(Constant::DUR_BOOSTER_TRAINING, 20);
    EXPECT_EQ(Constant::DUR_BOOSTER_NIGHTWING, 30);
    EXPECT_EQ(Constant::MAX_TIME_WATCH_FREE_ADS, 3);
    EXPECT_FLOAT_EQ(Constant::LIMITED_OFFER_DELAY_SHOW, 2.0f);
    EXPECT_EQ(Constant::LIMITED_OFFER_COIN, 1000);
    EXPECT_EQ(Constant::LUCKY_WHEEL_MAX_TIME_WATCH_FREE_ADS, 1);
    EXPECT_EQ(Constant::MAX_TIME_SHOW_NEWBIE_DIALOG, 2);
    EXPECT_FALSE(Constant::ENABLE_CHEAT_GEM);
    EXPECT_FALSE(Constant::ENABLE_CHEAT_MAP);
    EXPECT_FLOAT_EQ(Constant::DEFAULT_BUY_MULTIPLIER, 1.0f);
}

TEST(Constant, DurationsAreWholeDaysAndHours) {
    // Durations are held in seconds: two days are 172800, one day 86400, eight hours 28800 and two
    // hours 7200.
    EXPECT_EQ(Constant::DUR_LIMITED_OFFER, 2 * 24 * 3600);
    EXPECT_EQ(Constant::DUR_FREE_UPGRADE, 24 * 3600);
    EXPECT_EQ(Constant::LUCKY_WHEEL_DUR_FREE_TICKET, 8 * 3600);
    EXPECT_EQ(Constant::DUR_FREE_ADS_BONUS, 2 * 3600);
}

TEST(Constant, LimitedOfferBoostersInGrantOrder) {
    // The order is part of the contract, since entries are compared index by index; sorting or
    // regrouping the constant fails the test.
    const std::vector<BoosterType> expected{BoosterType::MineHarder,   BoosterType::BurningArrows,
                                            BoosterType::FranticThunder, BoosterType::Nightwing,
                                            BoosterType::StatueTurret,  BoosterType::TrainingHasty};
    // This must stop the test on a mismatch, because the loop indexes the constant by the length
    // of the expected list.
    ASSERT_EQ(Constant::LIMITED_OFFER_BOOSTERS.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Constant::LIMITED_OFFER_BOOSTERS[i].first, expected[i]);
        EXPECT_EQ(Constant::LIMITED_OFFER_BOOSTERS[i].second, 1);
    }
}

TEST(Constant, GiantNeedsFourFreePlaces) {
    // With 46 places taken, 50 - 46 leaves exactly 4 and a giant fits. With 47 taken only 3 are
    // left, too few for a giant but enough for a unit that needs one place.
    constexpr int giantRoom = 4;
    EXPECT_GE(Constant::SOLDIER_SPACE - 46, giantRoom);
    EXPECT_LT(Constant::SOLDIER_SPACE - 47, giantRoom);
    EXPECT_GE(Constant::SOLDIER_SPACE - 47, 1);
}

}  // namespace
}  // namespace Tolvar
