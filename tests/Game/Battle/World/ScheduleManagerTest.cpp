/*
 * Drives DefaultScheduleManager by hand: timers are made under integer keys, and each
 * ProcessUpdate pass ages them by its delta times their own scale and runs the actions that are
 * due. Repeating timers carry their remainder on, while one-shot timers vanish after firing. Much
 * of the testing concerns actions that reach back into the scheduler during a pass, by making
 * timers, clearing them or throwing.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "Game/Battle/World/ScheduleManager.h"

namespace Tolvar {
namespace {

// The counter runs on even through ClearAll, so an old key kept by a caller can never hit a newer
// timer.
TEST(ScheduleManager, KeysStartAtOneAndAreSharedByBothKinds) {
    DefaultScheduleManager s;
    EXPECT_EQ(s.Schedule(1.0f, [] {}), 1);
    EXPECT_EQ(s.ScheduleOnce(1.0f, [] {}), 2);
    EXPECT_EQ(s.Schedule(1.0f, [] {}), 3);
    s.ClearAll();
    EXPECT_EQ(s.ScheduleOnce(1.0f, [] {}), 4);  // never reused
}

// One pass may fire several times. With interval 2 and three deltas of 1.5 the elapsed time goes
// 1.5, then 3.0 fires and leaves 1.0, then 2.5 fires and leaves 0.5.
TEST(ScheduleManager, RepeatingTimerCatchesUpAndCarriesTheRemainder) {
    struct Case {
        float interval;
        std::vector<float> deltas;
        int fired;
        float elapsed;
    };
    const Case cases[] = {
        {1.0f, {3.5f}, 3, 0.5f},
        {2.0f, {5.0f}, 2, 1.0f},
        {2.0f, {1.0f, 0.5f}, 0, 1.5f},
        {2.0f, {1.5f, 1.5f, 1.5f}, 2, 0.5f},
        {0.5f, {0.0f}, 0, 0.0f},
    };
    for (const auto& c : cases) {
        DefaultScheduleManager s;
        int fired = 0;
        int key = s.Schedule(c.interval, [&] { ++fired; });
        for (float d : c.deltas) s.ProcessUpdate(d);
        EXPECT_EQ(fired, c.fired) << "interval " << c.interval;
        ASSERT_NE(s.GetEntry(key), nullptr);
        EXPECT_NEAR(s.GetEntry(key)->ElapsedTime(), c.elapsed, 1e-5f);
    }
}

TEST(ScheduleManager, OneShotFiresOnceThenIsGone) {
    DefaultScheduleManager s;
    int fired = 0;
    // A delay of 0 is already due, so even a pass with delta 0 fires it.
    int key = s.ScheduleOnce(0.0f, [&] { ++fired; });
    s.ProcessUpdate(0.0f);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(s.GetEntry(key), nullptr);
    s.ProcessUpdate(10.0f);
    EXPECT_EQ(fired, 1);

    int key2 = s.ScheduleOnce(2.0f, [&] { ++fired; });
    s.ProcessUpdate(1.9f);
    EXPECT_EQ(fired, 1);
    ASSERT_NE(s.GetEntry(key2), nullptr);
    EXPECT_FALSE(s.GetEntry(key2)->IsExpired());
    s.ProcessUpdate(0.1f);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(s.Count(), 0u);
}

TEST(ScheduleManager, PerEntryTimeScale) {
    DefaultScheduleManager s;
    int fired = 0;
    int key = s.ScheduleOnce(10.0f, [&] { ++fired; });
    s.GetEntry(key)->SetTimeScale(1.6f);
    // 6.2 * 1.6 = 9.92, just short of 10.
    s.ProcessUpdate(6.2f);
    EXPECT_EQ(fired, 0);
    s.ProcessUpdate(0.05f);  // 6.25 s of battle time = 10 s of its time
    EXPECT_EQ(fired, 1);

    // Doubling the scale halfway halves the battle time still needed.
    int key2 = s.ScheduleOnce(4.0f, [&] { ++fired; });
    s.ProcessUpdate(2.0f);
    // A new scale counts only for time still to come: 2.0 is already aged, and the other 2.0 now
    // takes 1.0 of battle time. After 0.99 the timer stands at 3.98.
    s.GetEntry(key2)->SetTimeScale(2.0f);
    s.ProcessUpdate(0.99f);
    EXPECT_EQ(fired, 1);
    s.ProcessUpdate(0.01f);
    EXPECT_EQ(fired, 2);

    // Scale 0 never ages.
    int key3 = s.ScheduleOnce(1.0f, [&] { ++fired; });
    s.GetEntry(key3)->SetTimeScale(0.0f);
    s.ProcessUpdate(100.0f);
    EXPECT_EQ(fired, 2);
    EXPECT_FLOAT_EQ(s.GetEntry(key3)->ElapsedTime(), 0.0f);
}

TEST(ScheduleManager, TimerClearingItselfFiresOnce) {
    DefaultScheduleManager s;
    int fired = 0;
    int key = 0;
    // The action reads key by reference; it is set by then, because actions run only inside
    // ProcessUpdate. A delta of 5 would allow five firings, so the catch-up has to stop as soon as
    // the timer is cleared.
    key = s.Schedule(1.0f, [&] {
        ++fired;
        s.Clear(key);
    });
    s.ProcessUpdate(5.0f);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(s.GetEntry(key), nullptr);
}

// Both timers are due in the same pass and fire in the order they were made, so the second is
// cleared after the pass has begun but before its turn.
TEST(ScheduleManager, TimerClearedByAnEarlierOneDoesNotFire) {
    DefaultScheduleManager s;
    int second = 0;
    int key2 = 0;
    s.ScheduleOnce(1.0f, [&] { s.Clear(key2); });
    key2 = s.ScheduleOnce(1.0f, [&] { ++second; });
    s.ProcessUpdate(1.0f);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(s.GetEntry(key2), nullptr);
}

TEST(ScheduleManager, TimersMadeDuringAPassWaitForTheNextPass) {
    DefaultScheduleManager s;
    int inner = 0;
    int innerKey = 0;
    s.ScheduleOnce(0.0f, [&] {
        // With delay 0 this timer would fire at once if the running pass reached it. An action
        // that always makes another such timer would then keep the pass from ending.
        innerKey = s.ScheduleOnce(0.0f, [&] { ++inner; });
        EXPECT_NE(s.GetEntry(innerKey), nullptr);  // found at once, waiting
    });
    s.ProcessUpdate(1.0f);
    EXPECT_EQ(inner, 0);
    s.ProcessUpdate(0.0f);
    EXPECT_EQ(inner, 1);

    // Made and cleared in the same pass: never fires.
    int never = 0;
    s.ScheduleOnce(0.0f, [&] {
        int k = s.ScheduleOnce(0.0f, [&] { ++never; });
        s.Clear(k);
    });
    s.ProcessUpdate(0.0f);
    // The second pass is the one that counts, since a timer made during the first could not have
    // fired in it anyway.
    s.ProcessUpdate(0.0f);
    EXPECT_EQ(never, 0);
    EXPECT_EQ(s.Count(), 0u);
}

// The pass that makes the timer gives it nothing of its 3.0, and the next pass adds all of its
// 2.5.
TEST(ScheduleManager, NewTimerFirstAgesInTheNextPassByItsWholeDelta) {
    DefaultScheduleManager s;
    int key = 0;
    s.ScheduleOnce(0.0f, [&] { key = s.ScheduleOnce(5.0f, [] {}); });
    s.ProcessUpdate(3.0f);
    EXPECT_FLOAT_EQ(s.GetEntry(key)->ElapsedTime(), 0.0f);
    s.ProcessUpdate(2.5f);
    EXPECT_FLOAT_EQ(s.GetEntry(key)->ElapsedTime(), 2.5f);
}

// 0, 999 and -3 were never handed out, and the second Clear(key) meets a key already gone. None of
// them may disturb the scheduler.
TEST(ScheduleManager, ClearIgnoresUnknownAndStaleKeys) {
    DefaultScheduleManager s;
    int fired = 0;
    int key = s.ScheduleOnce(1.0f, [&] { ++fired; });
    s.Clear(0);
    s.Clear(999);
    s.Clear(-3);
    s.Clear(key);
    s.Clear(key);
    s.ProcessUpdate(2.0f);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(s.GetEntry(999), nullptr);
}

TEST(ScheduleManager, ClearAllLeavesNothingOfTheRun) {
    DefaultScheduleManager s;
    int fired = 0;
    std::vector<int> keys;
    keys.push_back(s.Schedule(1.0f, [&] { ++fired; }));
    // A timer made during a pass (still waiting) is cleared too.
    keys.push_back(s.ScheduleOnce(0.0f, [&] { keys.push_back(s.ScheduleOnce(0.5f, [&] { ++fired; })); }));
    // Fires the one-shot timer, which adds the third key and leaves its new timer waiting with 0.5
    // to go.
    s.ProcessUpdate(0.0f);
    ASSERT_EQ(keys.size(), 3u);
    s.ClearAll();
    for (int k : keys) EXPECT_EQ(s.GetEntry(k), nullptr) << k;
    EXPECT_EQ(s.Count(), 0u);
    s.ProcessUpdate(10.0f);
    EXPECT_EQ(fired, 0);
}

TEST(ScheduleManager, ClearAllDuringAPassStopsEveryOtherTimer) {
    DefaultScheduleManager s;
    int later = 0;
    int afterClear = 0;
    s.ScheduleOnce(0.0f, [&] {
        s.ClearAll();
        s.ScheduleOnce(0.0f, [&] { ++afterClear; });  // made after the clear: kept
    });
    // Due in the very pass that clears it, so the clear has to reach timers the pass has not come
    // to yet.
    s.Schedule(0.1f, [&] { ++later; });
    s.ProcessUpdate(1.0f);
    EXPECT_EQ(later, 0);
    s.ProcessUpdate(1.0f);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(afterClear, 1);
    EXPECT_EQ(s.Count(), 0u);
}

TEST(ScheduleManager, NotAdvancedMeansFrozen) {
    DefaultScheduleManager s;
    int key = s.ScheduleOnce(3.0f, [] {});
    s.ProcessUpdate(1.0f);
    // A paused battle simply does not call ProcessUpdate.
    EXPECT_FLOAT_EQ(s.GetEntry(key)->ElapsedTime(), 1.0f);
}

// Catching up by an interval of 0 would never end, so such a timer gets one firing for each pass,
// whatever the delta.
TEST(ScheduleManager, NonPositiveIntervalFiresOncePerPass) {
    DefaultScheduleManager s;
    int fired = 0;
    s.Schedule(0.0f, [&] { ++fired; });
    s.ProcessUpdate(1.0f);
    s.ProcessUpdate(1.0f);
    EXPECT_EQ(fired, 2);
}

TEST(ScheduleManager, ThrowingActionPropagatesAndLeavesTheSchedulerUsable) {
    DefaultScheduleManager s;
    int fired = 0;
    int bad = s.ScheduleOnce(0.0f, [] { throw std::runtime_error("boom"); });
    EXPECT_THROW(s.ProcessUpdate(0.0f), std::runtime_error);
    // The exception must also end the pass; a flag left set would make later calls look as if they
    // came from inside an action.
    EXPECT_FALSE(s.IsProcessing());
    EXPECT_EQ(s.GetEntry(bad), nullptr);  // dropped, not re-fired every frame
    int key = s.ScheduleOnce(0.0f, [&] { ++fired; });
    s.ProcessUpdate(0.0f);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(s.GetEntry(key), nullptr);
}

// Each round makes 300 timers with delays 0, 1 and 2, clears every other one, and lets a pass of
// 5.0 fire the remaining 150. The gaps test that the surviving keys still lead to their own
// entries.
TEST(ScheduleManager, ManyTimersReuseSlotsAndKeyTableSurvivesChurn) {
    DefaultScheduleManager s;
    int fired = 0;
    for (int round = 0; round < 50; ++round) {
        std::vector<int> keys;
        for (int i = 0; i < 300; ++i) keys.push_back(s.ScheduleOnce(static_cast<float>(i % 3), [&] { ++fired; }));
        for (size_t i = 0; i < keys.size(); i += 2) s.Clear(keys[i]);
        for (size_t i = 1; i < keys.size(); i += 2) ASSERT_NE(s.GetEntry(keys[i]), nullptr);
        s.ProcessUpdate(5.0f);
        EXPECT_EQ(s.Count(), 0u);
    }
    EXPECT_EQ(fired, 50 * 150);
}

}  // namespace
}  // namespace Tolvar
