/*
 * Tests the layer between callers and a network's ad: load spacing, retries, a connection probe
 * and a display interval for full-screen ads, and flipped coordinates for banners. A load must
 * pass the load capper to reach the inner ad, and a failed one starts the retrier. A show must
 * pass the display capper; a loaded ad then waits just for the probe, while one not yet loaded
 * starts a load and waits for both the probe and a 300 ms grace. After a show the layer loads
 * again, which is visible in the inner ad's load count.
 */
#include <gtest/gtest.h>

#include <memory>

#include "AdTestSupport.h"
#include "Runtime/Ads/GenericAd.h"

using namespace AdTest;
using namespace Ovra::Internal;

namespace {

// Make reads `inner` when it is called, so a test that wants another fake has to replace the field
// before building the layer.
struct GenericFixture : ::testing::Test {
    ClockHost h;
    PlatformScope platform;
    std::shared_ptr<FakeFullScreenAd> inner = std::make_shared<FakeFullScreenAd>();

    std::shared_ptr<GenericFullScreenAd> Make(std::shared_ptr<ICapper> display, std::shared_ptr<ICapper> load,
                                              std::shared_ptr<IRetrier> retrier) {
        return std::make_shared<GenericFullScreenAd>(inner, display, load, retrier);
    }
    // These cappers impose no waiting time and the retrier makes no attempts, so what a test sees
    // comes from the layer's own show and load steps.
    std::shared_ptr<GenericFullScreenAd> MakeDefault() {
        return Make(std::make_shared<LockCapper>(), std::make_shared<LockCapper>(), std::make_shared<NullRetrier>());
    }
};

}  // namespace

TEST_F(GenericFixture, LoadIntervalKeepsAttemptsAwayFromTheNetwork) {
    inner->loadAnswer = false;
    // The multiplier of 1 keeps the pauses at 4 s. An attempt refused by the load capper counts as
    // a failure, so the loop carries on past it; the first multiple of 4 beyond 30 is 32.
    auto ad = Make(std::make_shared<LockCapper>(), std::make_shared<Capper>(30.0f),
                   std::make_shared<Retrier>(4.0f, 1.0f, 4.0f));
    EXPECT_FALSE(ad->Load().Result());  // reaches the network at 0 s, starts retrying
    EXPECT_EQ(inner->loadCalls, 1);
    h.Run(10.0, 0.1);
    EXPECT_FALSE(ad->Load().Result());  // at 10 s: inside the interval
    EXPECT_EQ(inner->loadCalls, 1);
    h.Run(19.5, 0.1);  // retries at 4, 8, ... 28 s all fall inside
    EXPECT_EQ(inner->loadCalls, 1);
    h.Run(3.0, 0.1);  // the retry at 32 s gets through
    EXPECT_EQ(inner->loadCalls, 2);
    ASSERT_EQ(inner->loadTimes.size(), 2u);
    EXPECT_GE(inner->loadTimes[1], 30.0);  // the first retry after the interval
    EXPECT_LT(inner->loadTimes[1], 33.0);
    ad->Destroy();
}

TEST_F(GenericFixture, ASuccessfulLoadEndsThePausingRetryLoop) {
    inner->loadAnswer = false;
    auto retrier = std::make_shared<Retrier>(2.0f, 1.0f, 2.0f);
    auto ad = Make(std::make_shared<LockCapper>(), std::make_shared<LockCapper>(), retrier);
    ad->Load();
    EXPECT_TRUE(retrier->IsProcessing());
    h.Run(1.0);
    inner->loadAnswer = true;
    // This load succeeds at 1 s, while the loop is pausing until 2 s. It has to stop the loop, or
    // the loaded ad would be requested again.
    EXPECT_TRUE(ad->Load().Result());
    EXPECT_EQ(inner->loadCalls, 2);
    h.Run(1.5);  // the loop's pause ends: it stops without another attempt
    EXPECT_EQ(inner->loadCalls, 2);
    EXPECT_FALSE(retrier->IsProcessing());
}

TEST_F(GenericFixture, RetriesGoOnUntilALoadSucceeds) {
    inner->loadAnswer = false;
    auto ad = Make(std::make_shared<LockCapper>(), std::make_shared<LockCapper>(),
                   std::make_shared<Retrier>(1.0f, 2.0f, 30.0f));
    ad->Load();
    h.Run(3.5);  // attempts at 1 and 3 s
    EXPECT_EQ(inner->loadCalls, 3);
    inner->loadAnswer = true;
    h.Run(4.0);  // attempt at 7 s succeeds
    EXPECT_EQ(inner->loadCalls, 4);
    // Had the loop gone on, its next pause of 8 s would have ended at 15 s, well within this run.
    h.Run(30.0, 0.5);
    EXPECT_EQ(inner->loadCalls, 4);
}

TEST_F(GenericFixture, LoadedAdWhoseProbeFailsAnswersNoInternet) {
    inner->loaded = true;
    platform.platform->online = false;
    auto ad = MakeDefault();
    auto show = ad->Show();
    ASSERT_TRUE(show.IsDone());
    EXPECT_EQ(show.Result(), AdResult::NoInternet);
    EXPECT_EQ(inner->showCalls, 0);
    EXPECT_EQ(inner->loadCalls, 0);  // no reload launched
    EXPECT_FLOAT_EQ(platform.platform->lastTimeOut, 0.5f);
    EXPECT_EQ(platform.platform->lastHost, GenericFullScreenAd::ProbeHost);
}

TEST_F(GenericFixture, AdLoadingWithinTheGraceIsShownAfterIt) {
    auto ad = MakeDefault();
    inner->showAnswer = AdResult::Completed;
    auto show = ad->Show();
    EXPECT_EQ(inner->loadCalls, 1);
    h.Run(0.1);
    // The load finishes at 0.1 s, yet the show waits out the grace: pending at 0.25 s, done at
    // 0.35 s.
    inner->ResolveLoad(true);
    h.Run(0.15);
    EXPECT_FALSE(show.IsDone());  // still within the 300 ms
    h.Run(0.1);
    ASSERT_TRUE(show.IsDone());
    EXPECT_EQ(show.Result(), AdResult::Completed);
    EXPECT_EQ(inner->showCalls, 1);
    EXPECT_EQ(inner->loadCalls, 2);  // the reload after the show
}

TEST_F(GenericFixture, WaitLastsUntilTheProbeAnswers) {
    // An empty `online` leaves the probe pending until ResolveProbe. At 0.5 s the grace is over
    // and the load has succeeded, so the probe alone is holding the show back.
    platform.platform->online.reset();
    inner->loadAnswer = true;
    inner->showAnswer = AdResult::Canceled;
    auto ad = MakeDefault();
    inner->loaded = false;
    auto show = ad->Show();
    h.Run(0.5);
    EXPECT_FALSE(show.IsDone());
    platform.platform->ResolveProbe(true);
    ASSERT_TRUE(show.IsDone());
    EXPECT_EQ(show.Result(), AdResult::Canceled);
}

TEST_F(GenericFixture, AdNotLoadedInTimeAnswersNotLoadedAndKeepsLoading) {
    auto ad = MakeDefault();
    auto show = ad->Show();
    h.Run(0.35);
    ASSERT_TRUE(show.IsDone());
    EXPECT_EQ(show.Result(), AdResult::NotLoaded);
    EXPECT_EQ(inner->showCalls, 0);
    ASSERT_EQ(inner->pendingLoads.size(), 1u);  // the load goes on
    inner->ResolveLoad(true);
}

TEST_F(GenericFixture, NotLoadedAndOfflineAnswersNoInternet) {
    platform.platform->online = false;
    auto ad = MakeDefault();
    // The load succeeds here, so NoInternet proves that a failed probe outweighs a loaded ad.
    inner->loadAnswer = true;
    auto show = ad->Show();
    h.Run(0.35);
    EXPECT_EQ(show.Result(), AdResult::NoInternet);
    EXPECT_EQ(inner->showCalls, 0);
}

TEST_F(GenericFixture, DisplayIntervalFollowsOnlyCompletedShows) {
    struct Case {
        AdResult shown;
        bool cappedAfter;
    };
    // A completed show starts the 60 s interval: further shows at 0 s and 59 s are capped, and the
    // one at 60.5 s gets through. Canceled and Failed start no interval, so their shows reach the
    // ad at each of these times.
    for (Case c : {Case{AdResult::Completed, true}, Case{AdResult::Canceled, false}, Case{AdResult::Failed, false}}) {
        inner = std::make_shared<FakeFullScreenAd>();
        inner->loadAnswer = true;
        inner->loaded = true;
        inner->showAnswer = c.shown;
        auto ad = Make(std::make_shared<Capper>(60.0f), std::make_shared<LockCapper>(), std::make_shared<NullRetrier>());
        EXPECT_EQ(ad->Show().Result(), c.shown);
        EXPECT_EQ(ad->Show().Result() == AdResult::Capped, c.cappedAfter) << static_cast<int>(c.shown);
        h.Run(59.0, 0.5);
        EXPECT_EQ(ad->Show().Result() == AdResult::Capped, c.cappedAfter);
        h.Run(1.5, 0.5);
        EXPECT_EQ(ad->Show().Result(), c.shown);
        h.Run(61.0, 0.5);
    }
}

TEST_F(GenericFixture, LockOnlyDisplayCapperShowsAgainAtOnce) {
    inner->loadAnswer = true;
    inner->loaded = true;
    inner->showAnswer = AdResult::Completed;
    auto ad = MakeDefault();
    EXPECT_EQ(ad->Show().Result(), AdResult::Completed);
    // The lock is already released, so this show depends only on the reload, which loadAnswer
    // finishes at once.
    EXPECT_EQ(ad->Show().Result(), AdResult::Completed);  // reloaded right after the first
    EXPECT_EQ(inner->showCalls, 2);
}

TEST_F(GenericFixture, EventsPassThrough) {
    auto ad = MakeDefault();
    EventCounter counter;
    ad->AddObserver(counter.Observer());
    inner->RaiseLoaded();
    inner->RaiseClicked();
    inner->RaiseLoadResult({"unity_ads", true, 0, std::nullopt});
    EXPECT_EQ(counter.loaded, 1);
    EXPECT_EQ(counter.clicked, 1);
    EXPECT_EQ(counter.loadResults, 1);
    ad->Destroy();
    EXPECT_EQ(inner->destroyCalls, 1);
    inner->RaiseLoaded();
    EXPECT_EQ(counter.loaded, 1);
}

TEST_F(GenericFixture, DestroyedLayerIsNotCalledBackByItsRetries) {
    inner->loadAnswer = false;
    {
        auto ad = Make(std::make_shared<LockCapper>(), std::make_shared<LockCapper>(),
                       std::make_shared<Retrier>(1.0f, 1.0f, 1.0f));
        ad->Load();
    }
    // Pauses of 1 s would bring attempts at 1, 2 and 3 s; the count stays at the one direct load.
    h.Run(3.0);
    EXPECT_EQ(inner->loadCalls, 1);
}

TEST(GenericBannerAd, FlipsTheVerticalAxisBothWays) {
    PlatformScope platform;
    platform.platform->viewSize = {1080, 1920};
    auto inner = std::make_shared<FakeBannerAd>();
    GenericBannerAd ad(inner, std::make_shared<LockCapper>(), std::make_shared<NullRetrier>());
    // The position's y becomes the view height minus y, here 1920 - 1920 = 0, and the anchor's y
    // becomes 1 - y, here 0. Both x values and the size pass unchanged, and the getters flip back
    // to the caller's values.
    ad.SetPosition({540, 1920});
    ad.SetAnchor({0.5f, 1.0f});
    ad.SetSize({320, 50});
    ad.SetVisible(true);
    EXPECT_EQ(inner->position, (Vec2{540, 0}));
    EXPECT_EQ(inner->anchor, (Vec2{0.5f, 0.0f}));
    EXPECT_EQ(inner->size, (Vec2{320, 50}));
    EXPECT_TRUE(inner->visible);
    EXPECT_EQ(ad.Position(), (Vec2{540, 1920}));
    EXPECT_EQ(ad.Anchor(), (Vec2{0.5f, 1.0f}));
    EXPECT_EQ(ad.Size(), (Vec2{320, 50}));

    platform.platform->viewSize = {1080, 1000};  // not followed
    // Still uses the earlier height: 1920 - 100 = 1820, where the new one would give 900.
    ad.SetPosition({0, 100});
    EXPECT_EQ(inner->position, (Vec2{0, 1820}));
}
