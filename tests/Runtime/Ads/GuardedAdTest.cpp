/*
 * Checks the guards wrapped around an ad by putting a fake inside and counting which calls get
 * through. The fake answers at once when its loadAnswer or showAnswer is set; otherwise the task
 * stays pending until the test resolves it. The guard keeps its own loading, loaded and displaying
 * state, which follows the answers to its calls and not the events the inner ad raises. A
 * full-screen show needs a loaded, idle guard and uses the load up, while a banner stays loaded.
 */
#include <gtest/gtest.h>

#include <memory>

#include "AdTestSupport.h"
#include "Runtime/Ads/GuardedAd.h"

using namespace AdTest;
using Ovra::Internal::GuardedBannerAd;
using Ovra::Internal::GuardedFullScreenAd;

TEST(GuardedAd, TwoLoadsTogetherReachTheInnerAdOnce) {
    auto inner = std::make_shared<FakeFullScreenAd>();
    GuardedFullScreenAd guard(inner);
    auto first = guard.Load();
    auto second = guard.Load();
    EXPECT_EQ(inner->loadCalls, 1);
    // The second call is turned away at once with false instead of waiting for the first, so false
    // here does not mean that the ad failed to load.
    ASSERT_TRUE(second.IsDone());
    EXPECT_FALSE(second.Result());
    EXPECT_TRUE(guard.IsLoading());
    inner->ResolveLoad(true);
    EXPECT_TRUE(first.Result());
    EXPECT_TRUE(guard.IsLoaded());
    EXPECT_FALSE(guard.IsLoading());
}

TEST(GuardedAd, LoadWhenLoadedAnswersTrueWithoutTheInnerAd) {
    auto inner = std::make_shared<FakeFullScreenAd>();
    inner->loadAnswer = true;
    GuardedFullScreenAd guard(inner);
    EXPECT_TRUE(guard.Load().Result());
    EXPECT_TRUE(guard.Load().Result());
    EXPECT_EQ(inner->loadCalls, 1);
}

TEST(GuardedAd, FailedLoadLeavesItUnloaded) {
    auto inner = std::make_shared<FakeFullScreenAd>();
    inner->loadAnswer = false;
    GuardedFullScreenAd guard(inner);
    EXPECT_FALSE(guard.Load().Result());
    EXPECT_FALSE(guard.IsLoaded());
    // A failed answer is not kept: this call goes to the inner ad again, which makes the count 2.
    EXPECT_FALSE(guard.Load().Result());
    EXPECT_EQ(inner->loadCalls, 2);
}

TEST(GuardedAd, ShowOnlyWhenLoadedAndIdle) {
    auto inner = std::make_shared<FakeFullScreenAd>();
    GuardedFullScreenAd guard(inner);
    EXPECT_EQ(guard.Show().Result(), AdResult::Failed);
    EXPECT_EQ(inner->showCalls, 0);

    // From here loads are answered at once, but showAnswer stays unset, so the show below remains
    // pending until ResolveShow.
    inner->loadAnswer = true;
    guard.Load();
    auto show = guard.Show();
    EXPECT_EQ(inner->showCalls, 1);
    EXPECT_TRUE(guard.IsDisplaying());
    EXPECT_EQ(guard.Show().Result(), AdResult::Failed);  // while the first is showing
    EXPECT_FALSE(guard.Load().Result());                // no load while showing
    EXPECT_EQ(inner->loadCalls, 1);

    inner->ResolveShow(AdResult::Completed);
    EXPECT_EQ(show.Result(), AdResult::Completed);
    EXPECT_FALSE(guard.IsDisplaying());
    // A finished show uses the ad up, so the next Load has to reach the inner ad and the count
    // goes from 1 to 2.
    EXPECT_FALSE(guard.IsLoaded());
    EXPECT_TRUE(guard.Load().Result());
    EXPECT_EQ(inner->loadCalls, 2);
}

TEST(GuardedAd, ShowWhileLoadingFails) {
    auto inner = std::make_shared<FakeFullScreenAd>();
    GuardedFullScreenAd guard(inner);
    guard.Load();
    EXPECT_EQ(guard.Show().Result(), AdResult::Failed);
    // Answers the load the fake still holds, so the test does not end with it pending.
    inner->ResolveLoad(false);
}

TEST(GuardedAd, AFailingShowLeavesTheGuardIdle) {
    auto inner = std::make_shared<FakeFullScreenAd>();
    inner->loadAnswer = true;
    GuardedFullScreenAd guard(inner);
    guard.Load();
    auto show = guard.Show();
    inner->FailShow();
    // The fault reaches the caller, and the displaying flag must be cleared on this path too. If
    // it stayed set, later calls would be refused as they are during a real show.
    EXPECT_TRUE(show.IsFaulted());
    EXPECT_FALSE(guard.IsDisplaying());
}

TEST(GuardedAd, BannerPassesGeometryAndStaysLoaded) {
    auto inner = std::make_shared<FakeBannerAd>();
    inner->loadAnswer = true;
    GuardedBannerAd guard(inner);
    guard.SetVisible(true);
    guard.SetAnchor({0.5f, 1.0f});
    guard.SetPosition({10, 20});
    guard.SetSize({320, 50});
    EXPECT_TRUE(inner->visible);
    EXPECT_EQ(guard.Anchor(), (Vec2{0.5f, 1.0f}));
    EXPECT_EQ(guard.Position(), (Vec2{10, 20}));
    EXPECT_EQ(guard.Size(), (Vec2{320, 50}));
    // Being visible does not count as displaying for a banner, so the loads below are not refused.
    EXPECT_FALSE(guard.IsDisplaying());
    EXPECT_TRUE(guard.Load().Result());
    EXPECT_TRUE(guard.Load().Result());
    EXPECT_EQ(inner->loadCalls, 1);
}

TEST(GuardedAd, EventsPassOutwardAndStopAfterDestroy) {
    auto inner = std::make_shared<FakeFullScreenAd>();
    GuardedFullScreenAd guard(inner);
    EventCounter counter;
    guard.AddObserver(counter.Observer());
    guard.AddObserver(Ovra::AdObserver{});  // all empty: skipped
    Ovra::AdLoadResult report{"ad_mob", false, 3, std::string("no fill")};
    inner->RaiseLoaded();
    inner->RaiseLoadResult(report);
    inner->RaiseClicked();
    EXPECT_EQ(counter.loaded, 1);
    EXPECT_EQ(counter.loadResults, 1);
    EXPECT_EQ(counter.lastResult, &report);  // the very same record
    EXPECT_EQ(counter.clicked, 1);
    EXPECT_FALSE(guard.IsLoaded());  // events do not touch the guard's flags

    guard.Destroy();
    EXPECT_EQ(inner->destroyCalls, 1);
    // Destroy cuts the link to the inner ad, so this event leaves the count at 1.
    inner->RaiseLoaded();
    EXPECT_EQ(counter.loaded, 1);
}
