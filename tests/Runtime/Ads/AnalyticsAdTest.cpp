/*
 * Checks how ad results become analytics events, first as plain text and then through the
 * AnalyticsFullScreenAd wrapper. The wrapper forwards loads, ad events and Destroy to the ad it
 * holds, and logs an event when a show's task completes, with the same result the caller receives.
 * A LazyFullScreenAd inside it produces refusals that involve no real ad; a fake held directly
 * lets a test choose when shows end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AdTestSupport.h"
#include "Runtime/Ads/AnalyticsAd.h"
#include "Runtime/Ads/Capper.h"
#include "Runtime/Ads/LazyAd.h"

using namespace AdTest;
using namespace Ovra::Internal;
using Ovra::AdEvent;
using Ovra::AdFormat;

TEST(AdEvent, NameAndParameterTexts) {
    struct Case {
        AdFormat format;
        AdResult result;
        const char* expected;
    };
    // The four full-screen formats have their own texts, while Banner, Rectangle and Null all give
    // "null". The last row casts 42 to AdResult: a value that matches no name falls back to "null"
    // as well.
    const Case cases[] = {
        {AdFormat::AppOpen, AdResult::Failed, "ovra_ad format=app_open result=failed"},
        {AdFormat::Interstitial, AdResult::Canceled, "ovra_ad format=interstitial result=canceled"},
        {AdFormat::RewardedInterstitial, AdResult::Completed,
         "ovra_ad format=rewarded_interstitial result=completed"},
        {AdFormat::Rewarded, AdResult::NotInitialized, "ovra_ad format=rewarded result=not_initialized"},
        {AdFormat::Banner, AdResult::NotConfigured, "ovra_ad format=null result=not_configured"},
        {AdFormat::Rectangle, AdResult::Capped, "ovra_ad format=null result=capped"},
        {AdFormat::Null, AdResult::NoInternet, "ovra_ad format=null result=no_internet"},
        {AdFormat::Rewarded, AdResult::NotLoaded, "ovra_ad format=rewarded result=not_loaded"},
        {AdFormat::Rewarded, static_cast<AdResult>(42), "ovra_ad format=rewarded result=null"},
    };
    for (const auto& c : cases) {
        RecordingAnalytics analytics;
        analytics.LogEvent(std::make_shared<AdEvent>(c.format, c.result));
        EXPECT_EQ(analytics.events, std::vector<std::string>{c.expected});
    }
}

TEST(AnalyticsFullScreenAd, UnboundRewardedShowIsReportedAsNotInitialized) {
    auto analytics = std::make_shared<RecordingAnalytics>();
    // SetAd is not called, so the holder has no ad to ask and answers the show by itself.
    auto holder = std::make_shared<LazyFullScreenAd>(std::make_shared<Capper>(0.1f));
    AnalyticsFullScreenAd ad(holder, analytics, AdFormat::Rewarded);
    EXPECT_EQ(ad.Show().Result(), AdResult::NotInitialized);
    EXPECT_EQ(analytics->events, std::vector<std::string>{"ovra_ad format=rewarded result=not_initialized"});
}

TEST(AnalyticsFullScreenAd, RefusedShowIsReportedAsCapped) {
    auto analytics = std::make_shared<RecordingAnalytics>();
    auto capper = std::make_shared<Capper>(0.1f);
    auto holder = std::make_shared<LazyFullScreenAd>(capper);
    holder->SetAd(std::make_shared<FakeFullScreenAd>());
    // An ad is bound, which rules out NotInitialized, so the lock alone must cause the refusal.
    capper->Lock();
    AnalyticsFullScreenAd ad(holder, analytics, AdFormat::Interstitial);
    EXPECT_EQ(ad.Show().Result(), AdResult::Capped);
    EXPECT_EQ(analytics->events, std::vector<std::string>{"ovra_ad format=interstitial result=capped"});
}

TEST(AnalyticsFullScreenAd, OneEventPerShowInTheOrderTheyComplete) {
    auto analytics = std::make_shared<RecordingAnalytics>();
    auto inner = std::make_shared<FakeFullScreenAd>();
    AnalyticsFullScreenAd ad(inner, analytics, AdFormat::Interstitial);
    auto first = ad.Show();
    auto second = ad.Show();
    EXPECT_TRUE(analytics->events.empty());
    // Each ResolveShow answers the oldest pending show: the first gets Completed, the second
    // NotLoaded.
    inner->ResolveShow(AdResult::Completed);
    inner->ResolveShow(AdResult::NotLoaded);
    EXPECT_EQ(analytics->events, (std::vector<std::string>{"ovra_ad format=interstitial result=completed",
                                                           "ovra_ad format=interstitial result=not_loaded"}));
    EXPECT_EQ(first.Result(), AdResult::Completed);
    EXPECT_EQ(second.Result(), AdResult::NotLoaded);
}

TEST(AnalyticsFullScreenAd, PassesLoadsEventsAndDestroy) {
    auto analytics = std::make_shared<RecordingAnalytics>();
    auto inner = std::make_shared<FakeFullScreenAd>();
    inner->loadAnswer = true;
    AnalyticsFullScreenAd ad(inner, analytics, AdFormat::Rewarded);
    EventCounter counter;
    ad.AddObserver(counter.Observer());
    EXPECT_TRUE(ad.Load().Result());
    EXPECT_TRUE(ad.IsLoaded());
    // The fake's Load raised no loaded event itself, so this raise alone makes the count 1.
    inner->RaiseLoaded();
    EXPECT_EQ(counter.loaded, 1);
    ad.Destroy();
    EXPECT_EQ(inner->destroyCalls, 1);
    // The inner ad can still raise events after Destroy, but they must no longer reach the
    // observer.
    inner->RaiseLoaded();
    EXPECT_EQ(counter.loaded, 1);
    EXPECT_TRUE(analytics->events.empty());
}
