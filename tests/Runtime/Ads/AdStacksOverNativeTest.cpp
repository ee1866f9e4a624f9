// The library ads service built from a configuration text over the real network plug-ins, with
// the simulated networks answering them: long shows, lost notices and an off-line device, as a
// player meets them.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AdTestSupport.h"
#include "Engine/Resources.h"
#include "NativeAdsTestSupport.h"
#include "Runtime/Ads/AdsConfig.h"
#include "Runtime/Ads/MultiAd.h"
#include "Runtime/Ads/NetworkConfig.h"
#include "Runtime/Ads/NullAd.h"
#include "Runtime/Services/AdsManager.h"

namespace {

using NativeAdsTest::ResultOf;
using Ovra::AdResult;
using Native::Ads::AdBehaviour;
using Native::Ads::Connectivity;

// The service is null until a test calls Start, so simulator settings meant for the first load
// must be in place before that call. The simulator, the clock and the stepping helpers come from
// the base fixture, which is why TearDown drops the service before the base's own TearDown runs.
class AdStacksOverNativeTest : public NativeAdsTest::AdsFixture {
protected:
    void TearDown() override {
        // A test that stops before Start leaves no service to take down.
        if (ads) {
            // As the game's shutdown does: the ads let go of their plug-ins' handlers first.
            for (const auto& ad : {ads->BannerAd(), ads->RectangleAd()}) ad->Destroy();
            // A braced list in a range-for needs one element type, so the banner kinds and the
            // full-screen kinds take a loop each.
            for (const auto& ad : {ads->AppOpenAd(), ads->InterstitialAd(), ads->RewardedInterstitialAd(),
                                   ads->RewardedAd()}) {
                ad->Destroy();
            }
            // The service must be gone before the base fixture takes down what it set up around
            // it.
            ads.reset();
        }
        AdsFixture::TearDown();
    }

    // Builds the service from `config` and starts it.
    void Start(const std::string& config) {
        // The recorder is handed over without being kept, since no test here reads the analytics
        // events.
        ads = std::make_unique<Ovra::DefaultAdsManager>(config, std::make_shared<AdTest::RecordingAnalytics>());
        ads->Initialize();
        Settle();
    }

    // Steps the clock by `step` until `done` holds or `seconds` have passed.
    bool RunUntil(const std::function<bool()>& done, double seconds, double step = 0.25) {
        // The condition is tested before each step and once more after the last, so one that turns
        // true on the final step still counts. With 5 s and the default step that makes 20 steps
        // and up to 21 tests. A condition that already holds costs no time at all.
        for (double t = 0; t < seconds; t += step) {
            if (done()) return true;
            Advance(step);
        }
        return done();
    }

    // Reads the settings, changes one part and writes them back whole, so the other settings keep
    // their values. It suits tests where one network is in play; SetBehaviour aims at a single ad
    // instead.
    void SetDefaults(const AdBehaviour& behaviour) {
        auto settings = sim->Settings();
        settings.defaults = behaviour;
        sim->SetSettings(settings);
    }

    std::unique_ptr<Ovra::DefaultAdsManager> ads;
};

// A configuration with one network and one ad entry for `format` from it.
std::string OneAd(const std::string& network, const std::string& networkKeys, const std::string& format,
                  const std::string& adKeys = "") {
    // The extra keys are pasted in as raw text right after a value, so they must be empty or begin
    // with a comma. OneAd("ad_mob", "", "rewarded") gives
    // {"networks":[{"network":"ad_mob"}],"ads":[{"format":"rewarded","instance":{"network":"ad_mob","id":"x"}}]}.
    // The id is fixed to x, and the tests that address one ad in the simulator rely on that.
    return R"({"networks":[{"network":")" + network + "\"" + networkKeys + R"(}],"ads":[{"format":")" + format +
           "\"" + adKeys + R"(,"instance":{"network":")" + network + R"(","id":"x"}}]})";
}

// Failed loads are tried again 1 s later.
const char* Retried = R"(,"reload_params":[1,2,30])";

struct RewardedCase {
    // Becomes the end of the test's name, where GoogleTest accepts letters, digits and
    // underscores.
    const char* name;
    std::string config;
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from the fixture.
class LongRewardedShowTest : public AdStacksOverNativeTest, public ::testing::WithParamInterface<RewardedCase> {};

TEST_P(LongRewardedShowTest, ARewardedAdOfOneHundredFiftySecondsPlaysToItsEndAndEarnsTheReward) {
    auto behaviour = NativeAdsTest::FastSettings().defaults;
    // The two times are equal, so the ad closes by itself at the moment closing starts to count as
    // watched to the end.
    behaviour.rewardedCloseDelay = 150.0;
    behaviour.autoCloseAfter = 150.0;
    SetDefaults(behaviour);
    Start(GetParam().config);
    auto rewarded = ads->RewardedAd();
    ASSERT_TRUE(RunUntil([&] { return rewarded->IsLoaded(); }, 5.0));

    auto show = rewarded->Show();
    ASSERT_TRUE(RunUntil([&] { return sim->Screen().fullScreen.has_value(); }, 2.0));
    // Well past the displayer's bound on a show that never starts.
    const double shown = clock->Now();
    while (clock->Now() - shown < 148.0) Advance(1.0);
    // The ad was noticed at most one 0.25 s step after it opened, and the loop above ends 148 s
    // later. It has then been up for 148 to 148.25 s, still short of 150, and the 5 s allowed next
    // cover the rest.
    EXPECT_FALSE(show.IsDone()) << "the ad is still on screen";
    EXPECT_TRUE(sim->Screen().fullScreen.has_value());
    ASSERT_TRUE(RunUntil([&] { return show.IsDone(); }, 5.0));
    EXPECT_EQ(ResultOf(show), AdResult::Completed);
}

// The iron_source entry must carry an app_id, because the parser rejects the whole text without
// one.
INSTANTIATE_TEST_SUITE_P(
    Networks, LongRewardedShowTest,
    ::testing::Values(RewardedCase{"AdMob", OneAd("ad_mob", "", "rewarded", Retried)},
                      RewardedCase{"IronSource", OneAd("iron_source", R"(,"app_id":"a")", "rewarded", Retried)},
                      RewardedCase{"UnityAds", OneAd("unity_ads", R"(,"app_id":"g")", "rewarded", Retried)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdStacksOverNativeTest, AShowWhoseAdIsNeverReportedOpenedStillEndsAsFailedAfterTheBound) {
    Start(OneAd("ad_mob", "", "rewarded"));
    auto rewarded = ads->RewardedAd();
    ASSERT_TRUE(RunUntil([&] { return rewarded->IsLoaded(); }, 5.0));
    // The ad is silenced only after it has loaded. Set before Start, the same behaviour would lose
    // the load and the test would never reach the show.
    auto silent = NativeAdsTest::FastSettings().defaults;
    silent.neverAnswer = true;
    sim->SetBehaviour({"AdMob", "", "x"}, silent);
    // A bound set here keeps the arithmetic below exact: the show is still pending after 19 s and
    // has failed after 19 + 1.5 = 20.5 s.
    Displayer().SetShowTimeout(20.0);

    auto show = rewarded->Show();
    Settle();  // the connection test answers and the show goes out
    Advance(19.0);
    EXPECT_FALSE(show.IsDone());
    // Opened just before the bound passes, so the message is looked for in that last stretch
    // alone.
    Engine::LogCapture log;
    Advance(1.5);
    EXPECT_EQ(ResultOf(show), AdResult::Failed);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Ad displayer: the ad was not reported opened within 20 s"));
}

struct LostLoadCase {
    const char* name;
    std::string config;
    Native::Ads::AdKey ad;  // the ad, as the simulated networks know it
    // Picks which of the service's ads the test watches; it has to agree with the format in the
    // configuration.
    bool banner;
    // Seconds after which the load is given up, as the configuration or the default sets it.
    double timeOut;
};

class LostLoadNoticeTest : public AdStacksOverNativeTest, public ::testing::WithParamInterface<LostLoadCase> {};

// The first load goes out while the service starts and gets no answer. The test then checks three
// things in turn: nothing is reported before the time-out, a failure is reported just after it,
// and a retry brings the ad in.
TEST_P(LostLoadNoticeTest, ALoadWhoseNoticeIsLostFailsAfterTheTimeOutAndIsRetried) {
    const auto& c = GetParam();
    auto lost = NativeAdsTest::FastSettings().defaults;
    lost.neverAnswer = true;
    // Must come before Start, which already sends the first load.
    sim->SetBehaviour(c.ad, lost);
    Start(c.config);
    // The banner pointer is converted by hand because both branches of the conditional need a
    // common type.
    std::shared_ptr<Ovra::IAd> ad = c.banner ? std::shared_ptr<Ovra::IAd>(ads->BannerAd()) : ads->InterstitialAd();
    NativeAdsTest::EventCounter events;
    ad->AddObserver(events.Observer());
    // The network recovers; the notice of the first load stays lost.
    sim->SetBehaviour(c.ad, NativeAdsTest::FastSettings().defaults);

    // Stops 1 s short of the time-out, and the next step goes 0.5 s past it: 29 and 30.5 s for a
    // limit of 30, 4 and 5.5 s for a limit of 5.
    Advance(c.timeOut - 1.0);
    EXPECT_FALSE(ad->IsLoaded());
    EXPECT_TRUE(events.results.empty());
    Engine::LogCapture log;
    Advance(1.5);
    // An ASSERT, since front() on an empty vector is undefined. The first result is the one that
    // belongs to the lost load.
    ASSERT_FALSE(events.results.empty());
    EXPECT_FALSE(events.results.front().Result);
    EXPECT_EQ(events.results.front().ErrorCode, Ovra::Internal::kLoadTimedOutErrorCode);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "the load ends as failed"));
    // The retrier's first pause is 1 s.
    EXPECT_TRUE(RunUntil([&] { return ad->IsLoaded(); }, 3.0));
}

// The first three cases set no time_out and wait 30 s, while the Unity case takes its 5 s from the
// configuration. The simulator's key differs too: the IronSource ad is found by its format with an
// empty id, the others by the id x.
INSTANTIATE_TEST_SUITE_P(
    Networks, LostLoadNoticeTest,
    ::testing::Values(
        LostLoadCase{"AdMobInterstitialByDefault", OneAd("ad_mob", "", "interstitial", Retried),
                     {"AdMob", "", "x"}, false, 30.0},
        LostLoadCase{"FacebookBannerByDefault", OneAd("facebook_ads", "", "banner", Retried),
                     {"FacebookAds", "", "x"}, true, 30.0},
        LostLoadCase{"IronSourceInterstitialByDefault",
                     OneAd("iron_source", R"(,"app_id":"a")", "interstitial", Retried),
                     {"IronSource", "interstitial", ""}, false, 30.0},
        LostLoadCase{"UnityBannerByItsTimeOut", OneAd("unity_ads", R"(,"app_id":"g","time_out":5)", "banner", Retried),
                     {"UnityAds", "", "x"}, true, 5.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdStacksOverNativeTest, AnOffLineSimulatorAnswersNoInternetAsAPlayerWithoutANetworkSees) {
    Start(OneAd("ad_mob", "", "rewarded"));
    auto rewarded = ads->RewardedAd();
    ASSERT_TRUE(RunUntil([&] { return rewarded->IsLoaded(); }, 5.0));
    // The connection is cut after the load, so the ad is ready and only the show can be refused.
    sim->SetConnectivity(Connectivity::Off);

    auto show = rewarded->Show();
    ASSERT_TRUE(RunUntil([&] { return show.IsDone(); }, 2.0));
    EXPECT_EQ(ResultOf(show), AdResult::NoInternet);
    // The refusal must come before anything reaches the screen.
    EXPECT_FALSE(sim->Screen().fullScreen.has_value());

    sim->SetConnectivity(Connectivity::On);
    Advance(0.5);  // past the holders' shared display interval
    // No load is awaited here, so the refused show must have left an ad ready to go.
    auto again = rewarded->Show();
    ASSERT_TRUE(RunUntil([&] { return sim->Screen().fullScreen.has_value(); }, 2.0));
    ASSERT_TRUE(sim->CloseFullScreen());
    ASSERT_TRUE(RunUntil([&] { return again.IsDone(); }, 2.0));
    EXPECT_EQ(ResultOf(again), AdResult::Completed);
}

// Every instance of a format's entry, waterfalls walked, as (network, id).
template <typename T, typename Waterfall>
void CollectInstances(const Ovra::Internal::IAdInstanceConfig<T>& instance,
                      std::vector<const Ovra::Internal::SingleInstanceConfig<T>*>& out) {
    // Walks depth first in list order, so [[a],b] yields a, then b. The pointers belong to the
    // configuration and hold only while it lives. An instance of neither class adds nothing, which
    // the caller notices as an empty list.
    if (auto single = dynamic_cast<const Ovra::Internal::SingleInstanceConfig<T>*>(&instance)) {
        out.push_back(single);
    } else if (auto waterfall = dynamic_cast<const Ovra::Internal::WaterfallInstanceConfig<T, Waterfall>*>(&instance)) {
        for (const auto& item : waterfall->Instances()) CollectInstances<T, Waterfall>(*item, out);
    }
}

TEST_F(AdStacksOverNativeTest, EveryInstanceOfTheShippedConfigurationComesFromANetworkThatServesItsFormat) {
    using namespace Ovra::Internal;
    const Engine::Resources assets(Engine::Resources::DefaultRoot());
    const auto text = assets.LoadText("Configs/ads_config_android");
    ASSERT_TRUE(text.has_value());
    std::vector<std::shared_ptr<INetworkConfig>> networks;
    auto config = AdsConfig::Parse(*text, [&](const NetworkEntry& entry) {
        // A second reference is kept here so that the test can later ask the same started network
        // for ads.
        networks.push_back(CreateNetworkConfig(entry));
        return networks.back();
    });
    // Networks must be started before ads are asked for: a network configuration without its
    // plug-in answers CreateAd with null.
    config.Initialize();
    Settle();
    // Gives the first configured network of that kind, or null if the configuration lists none.
    // The return type is spelled out because the two return statements would deduce different
    // types.
    auto networkOf = [&](Ovra::AdNetwork network) -> std::shared_ptr<INetworkConfig> {
        for (const auto& n : networks)
            if (n->Network() == network) return n;
        return nullptr;
    };
    int instances = 0;
    for (const auto& entry : config.Ads().Ads()) {
        const auto format = entry->Format();
        SCOPED_TRACE(static_cast<int>(format));
        std::vector<std::pair<Ovra::AdNetwork, std::string>> found;
        // An entry that is neither a banner nor a full-screen one leaves the list empty and fails
        // the check below.
        if (auto banner = dynamic_cast<const BannerAdConfigBase*>(entry.get())) {
            std::vector<const SingleInstanceConfig<Ovra::IBannerAd>*> singles;
            CollectInstances<Ovra::IBannerAd, Ovra::MultiBannerAd>(banner->Instance(), singles);
            for (const auto* single : singles) found.emplace_back(single->Network(), single->Id());
        } else if (auto fullScreen = dynamic_cast<const FullScreenAdConfigBase*>(entry.get())) {
            std::vector<const SingleInstanceConfig<Ovra::IFullScreenAd>*> singles;
            CollectInstances<Ovra::IFullScreenAd, Ovra::MultiFullScreenAd>(fullScreen->Instance(), singles);
            for (const auto* single : singles) found.emplace_back(single->Network(), single->Id());
        }
        EXPECT_FALSE(found.empty());
        for (const auto& [network, id] : found) {
            SCOPED_TRACE(id);
            ++instances;
            auto source = networkOf(network);
            ASSERT_NE(source, nullptr) << "the network is not started";
            auto ad = source->CreateAd(format, id);
            // Null and a NullAd are separate outcomes, no ad at all against an ad that stands in
            // for one, so each has its own check.
            ASSERT_NE(ad, nullptr);
            EXPECT_EQ(std::dynamic_pointer_cast<Ovra::NullAd>(ad), nullptr) << "a placeholder: the network has no such format";
        }
    }
    // Without a lower bound, a configuration with no entries would pass, as the loops would check
    // nothing.
    EXPECT_GE(instances, 6);
}

}  // namespace
