/*
 * Checks the null ads, which answer about a second after each request with a random result and
 * have no real ad behind them. The timed tests step a clock by hand to 0.9 seconds, where the
 * answer must still be pending, and then to 1.1, where it must have arrived. Because the answers
 * are random, these tests repeat the request hundreds of times and judge the spread.
 */
#include <gtest/gtest.h>

#include <map>

#include "AdTestSupport.h"
#include "Runtime/Ads/NullAd.h"

using namespace AdTest;
using Ovra::NullAd;
using Ovra::NullBannerAd;
using Ovra::NullFullScreenAd;

TEST(NullAd, LoadAnswersAfterOneSecondAtRandomAndNeverLoads) {
    ClockHost h;
    NullAd ad;
    int trues = 0;
    const int runs = 200;
    for (int i = 0; i < runs; ++i) {
        auto load = ad.Load();
        h.Run(0.9, 0.1);
        ASSERT_FALSE(load.IsDone());
        h.Run(0.2, 0.1);
        ASSERT_TRUE(load.IsDone());
        trues += load.Result() ? 1 : 0;
        EXPECT_FALSE(ad.IsLoaded());
    }
    // With 200 runs the count of true answers must lie strictly between 50 and 150, so an even
    // chance passes comfortably while a constant answer fails.
    EXPECT_GT(trues, runs / 4);
    EXPECT_LT(trues, runs * 3 / 4);
}

TEST(NullAd, RaisesNoEventsAndDestroyDoesNothing) {
    ClockHost h;
    NullFullScreenAd ad;
    EventCounter counter;
    ad.AddObserver(counter.Observer());
    ad.Load();
    ad.Show();
    h.Run(1.5, 0.1);
    ad.Destroy();
    EXPECT_EQ(counter.loaded + counter.loadResults + counter.clicked, 0);
}

TEST(NullBannerAd, StartsEmptyAndHidden) {
    NullBannerAd ad;
    EXPECT_EQ(ad.Anchor(), (Vec2{0, 0}));
    EXPECT_EQ(ad.Position(), (Vec2{0, 0}));
    EXPECT_EQ(ad.Size(), (Vec2{0, 0}));
    EXPECT_FALSE(ad.IsVisible());
    ad.SetVisible(true);
    EXPECT_TRUE(ad.IsVisible());
}

TEST(NullBannerAd, AnchorAndSizeChangesKeepTheReportedPosition) {
    NullBannerAd ad;
    ad.SetSize({320, 50});
    ad.SetAnchor({0.5f, 1.0f});
    ad.SetPosition({160, 50});
    EXPECT_EQ(ad.Position(), (Vec2{160, 50}));
    ad.SetSize({640, 100});
    EXPECT_EQ(ad.Position(), (Vec2{160, 50}));
    EXPECT_EQ(ad.Size(), (Vec2{640, 100}));
    ad.SetAnchor({0, 0});
    EXPECT_EQ(ad.Position(), (Vec2{160, 50}));
}

TEST(NullFullScreenAd, ShowsAfterOneSecondAndNeverAnswersCapped) {
    ClockHost h;
    NullFullScreenAd ad;
    std::map<AdResult, int> seen;
    for (int i = 0; i < 400; ++i) {
        auto show = ad.Show();
        h.Run(0.9, 0.1);
        ASSERT_FALSE(show.IsDone());
        h.Run(0.2, 0.1);
        ASSERT_TRUE(show.IsDone());
        ++seen[show.Result()];
    }
    EXPECT_EQ(seen.count(AdResult::Capped), 0u);
    // This must come before the indexing below, because operator[] on a map inserts an absent key
    // and would raise the size.
    EXPECT_EQ(seen.size(), 7u);  // the other seven results all appear
    EXPECT_GT(seen[AdResult::Canceled], seen[AdResult::Completed]);
}
