/*
 * Checks the rewards that depend on elapsed time: ad bonuses, the limited offer and the lucky
 * wheel, plus the text of a countdown. A ManualUnixClock shared with the managers replaces real
 * time, so a test moves the clock and then asks for the remaining time or the availability. Those
 * questions can change state: they may refill a counter, open a new window or hand out a ticket,
 * so the order of the calls matters. The stored JSON shows which of these changes are also saved.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Game/Services/AdsBonusManager.h"
#include "Game/Services/LimitedOfferManager.h"
#include "Game/Services/LuckyWheelManager.h"
#include "Game/Services/StoreHelper.h"
#include "Game/Services/TimeHelper.h"
#include "ServiceTestSupport.h"

using namespace Tolvar;
using TolvarTest::Done;
using TolvarTest::ServiceHost;

namespace {
// Start time in Unix seconds. Expected records spell out the sums, so T + 20 appears in them as
// 1700000020.
constexpr std::int32_t T = 1700000000;
}

TEST(AdsBonus, ThreeBonusesThenAWaitOfTwoHoursAfterTheLast) {
    ServiceHost env;
    auto clock = std::make_shared<ManualUnixClock>(T);
    DefaultAdsBonusManager bonus(env.data, clock);
    ASSERT_TRUE(Done(bonus.Initialize()));
    EXPECT_TRUE(bonus.IsAvailable());
    EXPECT_LT(bonus.GetRemainingTime(), 0);  // never taken: long past

    // Three calls take the count from 3 to 0. Bonuses that are left can be taken without waiting,
    // so it is still available after the second.
    bonus.EarnReward();
    clock->Set(T + 10);
    bonus.EarnReward();
    EXPECT_TRUE(bonus.IsAvailable());
    clock->Set(T + 20);
    bonus.EarnReward();
    EXPECT_FALSE(bonus.IsAvailable());
    EXPECT_EQ(env.Stored("ads_bonus_manager"), R"({"_lastTimePoint":1700000020,"_remainCount":0})");

    // The wait runs from the last bonus at T + 20, not from the first: 20 + 7200 - 7000 = 220
    // seconds.
    clock->Set(T + 7000);
    EXPECT_EQ(bonus.GetRemainingTime(), 220);
    clock->Set(T + 20 + 7000);
    EXPECT_EQ(bonus.GetRemainingTime(), 200);
    clock->Set(T + 20 + 7199);
    EXPECT_EQ(bonus.GetRemainingTime(), 1);
    EXPECT_FALSE(bonus.IsAvailable());
    // The period ends exactly at 7200 seconds: at 7199 the bonus is still refused, here it is open
    // and the count is back at 3.
    clock->Set(T + 20 + 7200);
    EXPECT_EQ(bonus.GetRemainingTime(), 0);
    EXPECT_TRUE(bonus.IsAvailable());
    EXPECT_EQ(bonus.GetData()._remainCount, 3);
    // The refill is not saved by itself.
    EXPECT_EQ(env.Stored("ads_bonus_manager"), R"({"_lastTimePoint":1700000020,"_remainCount":0})");

    // An empty counter stays at zero and still restarts the period.
    DefaultAdsBonusManager::Data empty;
    empty._remainCount = 0;
    // Puts the zero count into the shared data, so that the new manager below loads it instead of
    // the first manager's state.
    env.data->Set("ads_bonus_manager", empty);
    DefaultAdsBonusManager again(env.data, clock);
    Done(again.Initialize());
    // Taking a reward at zero neither refills the count nor makes it negative, but it moves the
    // time point to the current clock, T + 20 + 7200.
    again.EarnReward();
    EXPECT_EQ(again.GetData()._remainCount, 0);
    EXPECT_EQ(again.GetData()._lastTimePoint, T + 7220);
}

TEST(LimitedOffer, WindowsOfTwoDaysFollowEachOther) {
    ServiceHost env;
    auto clock = std::make_shared<ManualUnixClock>(T);
    DefaultLimitedOfferManager offer(env.data, clock);
    ASSERT_TRUE(Done(offer.Initialize()));
    EXPECT_EQ(offer.GetRemainingTime(), 172800);
    EXPECT_TRUE(offer.IsAvailable());
    EXPECT_EQ(env.Stored("limited_offer_manager"), "");  // the first window opens in memory

    clock->Set(T + 172799);
    EXPECT_EQ(offer.GetRemainingTime(), 1);
    // At the very end of the window the next one opens: asking for the time sets the start to
    // 1700000000 + 172800 and, unlike the first window, saves it.
    clock->Set(T + 172800);
    EXPECT_EQ(offer.GetRemainingTime(), 172800);
    EXPECT_EQ(env.Stored("limited_offer_manager"),
              R"({"_lastTimePoint":1700172800,"_isBought":false,"_isFirstShow":false})");
    clock->Set(T + 172801);
    EXPECT_EQ(offer.GetRemainingTime(), 172799);

    EXPECT_FALSE(offer.IsFirstShow());
    offer.SetFirstShow(true);
    EXPECT_TRUE(offer.IsFirstShow());

    // Marks the offer as bought and stamps the current time, T + 172801, which is the value in the
    // record below.
    offer.EarnReward();
    EXPECT_FALSE(offer.IsAvailable());
    // Ten window lengths after the start the offer is still closed, so once bought it does not
    // return with a later window.
    clock->Set(T + 10 * 172800);
    EXPECT_FALSE(offer.IsAvailable());
    EXPECT_EQ(env.Stored("limited_offer_manager"),
              R"({"_lastTimePoint":1700172801,"_isBought":true,"_isFirstShow":true})");
}

TEST(LuckyWheel, AFreshPlayerMaySpinAndGetsOneFreeTicket) {
    ServiceHost env;
    auto clock = std::make_shared<ManualUnixClock>(T);
    auto store = StoreHelper::CreateStoreManager(env.data);
    DefaultLuckyWheelManager wheel(env.data, store, clock);
    ASSERT_TRUE(Done(wheel.Initialize()));  // also starts the store
    // Available with no tickets in the store, because a fresh wheel starts with one free spin. The
    // check leaves the ticket balance at 0.
    EXPECT_TRUE(wheel.IsAvailable());
    EXPECT_EQ(store->GetBalance("lucky_wheel_ticket"), 0);

    // Asking for the remaining time is what delivers the ticket: the last spin counts as time 0,
    // so the wait is long over. The saved _isGetFreeTicket flag keeps the second call below from
    // giving another.
    EXPECT_LT(wheel.GetRemainingTime(), 0);
    EXPECT_EQ(store->GetBalance("lucky_wheel_ticket"), 1);
    EXPECT_EQ(env.Stored("lucky_wheel_manager"), R"({"_lastTimePoint":0,"_remainCount":1,"_isGetFreeTicket":true})");
    wheel.GetRemainingTime();
    EXPECT_EQ(store->GetBalance("lucky_wheel_ticket"), 1);
}

TEST(LuckyWheel, TheNextFreeTicketComesEightHoursAfterTheLastSpin) {
    ServiceHost env;
    auto clock = std::make_shared<ManualUnixClock>(T);
    auto store = StoreHelper::CreateStoreManager(env.data);
    DefaultLuckyWheelManager wheel(env.data, store, clock);
    Done(wheel.Initialize());
    wheel.EarnReward();  // spin at S = T
    EXPECT_EQ(env.Stored("lucky_wheel_manager"),
              R"({"_lastTimePoint":1700000000,"_remainCount":0,"_isGetFreeTicket":false})");
    EXPECT_FALSE(wheel.IsAvailable());  // no tickets, no free spin, still waiting

    // 28800 seconds of waiting less the 100 that have passed leaves 28700.
    clock->Set(T + 100);
    EXPECT_EQ(wheel.GetRemainingTime(), 28700);
    clock->Set(T + 28799);
    EXPECT_EQ(wheel.GetRemainingTime(), 1);
    EXPECT_EQ(store->GetBalance("lucky_wheel_ticket"), 0);
    clock->Set(T + 28800);
    EXPECT_EQ(wheel.GetRemainingTime(), 0);
    EXPECT_EQ(store->GetBalance("lucky_wheel_ticket"), 1);
    // The remaining time is not held at zero: 28800 - 30000 = -1200. The ticket is still given
    // once for this period.
    clock->Set(T + 30000);
    EXPECT_EQ(wheel.GetRemainingTime(), -1200);
    EXPECT_EQ(store->GetBalance("lucky_wheel_ticket"), 1);
    EXPECT_TRUE(wheel.IsAvailable());

    // Spent on a spin: the wait starts again.
    store->AddBalance("lucky_wheel_ticket", -1);
    // EarnReward restarts the wait from T + 30000 and leaves the tickets alone, so the caller has
    // to take the spent ticket from the store.
    wheel.EarnReward();
    EXPECT_FALSE(wheel.IsAvailable());
    clock->Set(T + 30000 + 28800);
    EXPECT_TRUE(wheel.IsAvailable());  // gives the ticket on the way
    EXPECT_EQ(store->GetBalance("lucky_wheel_ticket"), 1);
    EXPECT_EQ(wheel.GetData()._remainCount, 1);
}

TEST(TimedRewards, StateSurvivesARestartAndCorruptRecordsFallBackToTheDefaults) {
    TolvarTest::TempDatabase file;
    auto clock = std::make_shared<ManualUnixClock>(T);
    {
        ServiceHost env(std::make_shared<Engine::SqliteStore>(file.Path()));
        DefaultAdsBonusManager bonus(env.data, clock);
        DefaultLimitedOfferManager offer(env.data, clock);
        auto store = StoreHelper::CreateStoreManager(env.data);
        DefaultLuckyWheelManager wheel(env.data, store, clock);
        Done(bonus.Initialize());
        Done(offer.Initialize());
        Done(wheel.Initialize());
        bonus.EarnReward();
        offer.EarnReward();
        wheel.EarnReward();
    }
    {
        ServiceHost env(std::make_shared<Engine::SqliteStore>(file.Path()));
        DefaultAdsBonusManager bonus(env.data, clock);
        DefaultLimitedOfferManager offer(env.data, clock);
        auto store = StoreHelper::CreateStoreManager(env.data);
        DefaultLuckyWheelManager wheel(env.data, store, clock);
        Done(bonus.Initialize());
        Done(offer.Initialize());
        Done(wheel.Initialize());
        // One of the three bonuses was taken before the restart, so 2 are left.
        EXPECT_EQ(bonus.GetData()._remainCount, 2);
        EXPECT_EQ(bonus.GetData()._lastTimePoint, T);
        EXPECT_FALSE(offer.IsAvailable());
        EXPECT_EQ(wheel.GetData()._remainCount, 0);
        // The clock has not moved since the spin, so the full wait remains.
        EXPECT_EQ(wheel.GetRemainingTime(), 28800);

        // Cuts the JSON off after the colon in the three records, so none of them can be parsed on
        // the next start.
        for (const char* key : {"ads_bonus_manager", "limited_offer_manager", "lucky_wheel_manager"})
            env.storage->SetString(key, "{\"_lastTimePoint\":");
    }
    ServiceHost env(std::make_shared<Engine::SqliteStore>(file.Path()));
    DefaultAdsBonusManager bonus(env.data, clock);
    DefaultLimitedOfferManager offer(env.data, clock);
    auto store = StoreHelper::CreateStoreManager(env.data);
    DefaultLuckyWheelManager wheel(env.data, store, clock);
    EXPECT_TRUE(Done(bonus.Initialize()));
    EXPECT_TRUE(Done(offer.Initialize()));
    EXPECT_TRUE(Done(wheel.Initialize()));
    // Back to the starting values: three bonuses, an offer that is no longer marked as bought, and
    // one free spin.
    EXPECT_EQ(bonus.GetData()._remainCount, 3);
    EXPECT_TRUE(offer.IsAvailable());
    EXPECT_EQ(wheel.GetData()._remainCount, 1);
    // The broken text is kept unchanged under the key with ".unreadable" added.
    EXPECT_EQ(env.Stored("ads_bonus_manager.unreadable"), "{\"_lastTimePoint\":");
}

TEST(TimeHelper, CountdownTexts) {
    // Hours appear from 3600 seconds on; below that the text is minutes and seconds. C++ division
    // keeps the sign in both quotient and remainder, so -65 splits into -1 and -5 and shows two
    // minus signs. 90061 is 25 hours, 1 minute and 1 second.
    const std::pair<int, const char*> cases[] = {
        {65, "01:05"},       {0, "00:00"},        {59, "00:59"},    {3600, "01:00:00"},  {7199, "01:59:59"},
        {28700, "07:58:20"}, {28800, "08:00:00"}, {86399, "23:59:59"}, {-65, "-01:-05"},
        // A day or more keeps its hours in full.
        {86400, "24:00:00"}, {90061, "25:01:01"}, {172799, "47:59:59"}, {172800, "48:00:00"}, {360000, "100:00:00"},
    };
    for (auto [seconds, text] : cases) EXPECT_EQ(TimeHelper::GetTimeString(seconds), text) << seconds;
}
