/*
 * Checks the Unity ads plug-in, which keeps interstitial and rewarded ads by kind and id, while
 * its three notice tags are shared by all of them. A notice therefore has to be matched to an ad
 * by the id in its payload and to the show in progress, and most of the tests send wrong, late or
 * unreadable notices to pin that matching. A load starts a native load but answers at once whether
 * an ad is ready, so tests load, Settle, and load again before they show. IsDisplaying tells
 * whether a show of this plug-in is running, apart from the displayer it shares with other
 * networks.
 */
#include "Runtime/Ads/Networks/UnityAds.h"

#include <gtest/gtest.h>

#include "../NativeAdsTestSupport.h"
#include "Runtime/Ads/Networks/AdMob.h"
#include "Runtime/Ads/NullAd.h"

namespace {

using NativeAdsTest::AdsFixture;
using NativeAdsTest::EventCounter;
using NativeAdsTest::ResultOf;
using Ovra::AdResult;
using Ovra::Internal::UnityAds;

class UnityAdsTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        unity = Ovra::PluginManager::CreatePlugin<Ovra::IUnityAds>();
        // This is the same object seen through its concrete type, which gives tests access to
        // IsDisplaying and FullScreenAdCount.
        plugin = std::dynamic_pointer_cast<UnityAds>(unity);
        ClearCalls();
    }
    // Both references must go, since either one would keep the plug-in alive past the base
    // TearDown.
    void TearDown() override {
        plugin.reset();
        unity.reset();
        AdsFixture::TearDown();
    }
    Native::Ads::AdBehaviour Behaviour() { return NativeAdsTest::FastSettings().defaults; }

    // Returns an ad that is ready to show. The first Load starts the native load, and the second
    // confirms readiness after Settle. Since each Load also starts a native load, a last Settle
    // drains the second one before the test goes on. EXPECT is used because ASSERT cannot appear
    // in a function that returns a value.
    std::shared_ptr<Ovra::IFullScreenAd> LoadedAd(bool rewarded, const std::string& id) {
        auto ad = rewarded ? unity->CreateRewardedAd(id) : unity->CreateInterstitialAd(id);
        (void)ad->Load();
        Settle();
        EXPECT_EQ(ResultOf(ad->Load()), true);
        Settle();
        return ad;
    }

    // Another network's show, pending on the shared displayer.
    Engine::Task<AdResult> OtherNetworksShow() {
        // The plug-in is stored in the fixture, not in a local, so it stays alive while the
        // returned show is pending.
        adMob = Ovra::PluginManager::CreatePlugin<Ovra::IAdMob>();
        auto other = adMob->CreateRewardedAd("m");
        auto load = other->Load();
        Settle();
        EXPECT_EQ(ResultOf(load), true);
        auto show = other->Show();
        Settle();
        return show;
    }

    std::shared_ptr<Ovra::IUnityAds> unity;
    std::shared_ptr<UnityAds> plugin;
    std::shared_ptr<Ovra::IAdMob> adMob;
};

TEST_F(UnityAdsTest, ConstructionRegistersTheThreeNoticeTags) {
    auto bridge = Ovra::PluginManager::GetBridge();
    for (const char* tag : {"UnityAdsBridgeOnLoaded", "UnityAdsBridgeOnFailedToShow", "UnityAdsBridgeOnClosed"}) {
        EXPECT_TRUE(bridge->HasHandler(tag)) << tag;
    }
    EXPECT_FALSE(plugin->IsDisplaying());
}

TEST_F(UnityAdsTest, InitializeSendsTheGameIdAndTestMode) {
    auto init = unity->Initialize("game-7", false);
    ASSERT_EQ(CallTags(), (std::vector<std::string>{"UnityAdsBridgeInitialize"}));
    auto request = nlohmann::json::parse(Calls()[0].message);
    // The inner message is itself JSON carried as a string, so after the outer request is parsed
    // it is compared as text, including its key order.
    EXPECT_EQ(request["message"], R"({"gameId":"game-7","testModeEnabled":false})");
    Settle();
    EXPECT_EQ(ResultOf(init), true);
    unity->SetDebugModeEnabled(true);
    EXPECT_TRUE(sim->DebugMode());
}

// Kind and id together identify an ad: "x" gives two objects, and asking again for either kind
// returns the one already held. Creating them sends nothing; the native side hears of an ad when
// it is loaded.
TEST_F(UnityAdsTest, AnInterstitialAndARewardedAdOfOneIdAreTwoObjects) {
    auto interstitial = unity->CreateInterstitialAd("x");
    auto rewarded = unity->CreateRewardedAd("x");
    EXPECT_NE(interstitial, rewarded);
    EXPECT_EQ(unity->CreateInterstitialAd("x"), interstitial);
    EXPECT_EQ(unity->CreateRewardedAd("x"), rewarded);
    EXPECT_EQ(plugin->FullScreenAdCount(), 2u);
    EXPECT_TRUE(Calls().empty());
}

// The load request goes out before the readiness question, yet the first answer is false because
// the native load has not finished. The loaded notice comes during Settle, and the next Load
// answers true. Observers see one loaded event and no failure for the early false.
TEST_F(UnityAdsTest, LoadStartsANativeLoadAndAnswersWhetherTheAdIsReadyNow) {
    auto ad = unity->CreateRewardedAd("video");
    EventCounter events;
    ad->AddObserver(events.Observer());
    auto load = ad->Load();
    EXPECT_EQ(CallTags(), (std::vector<std::string>{"UnityAdsBridgeLoadRewardedAd", "UnityAdsBridgeHasRewardedAd"}));
    EXPECT_EQ(Calls()[1].message, "video");
    EXPECT_EQ(ResultOf(load), false);
    Settle();
    EXPECT_EQ(events.loaded, 1);
    EXPECT_TRUE(events.results.empty());
    EXPECT_EQ(ResultOf(ad->Load()), true);
}

// The loaded notice carries an id but no kind, so both ads named "x" are told. The id "unknown"
// matches no ad and must leave both counters at 1.
TEST_F(UnityAdsTest, LoadedNoticeReachesBothKindsOfTheIdAndNothingElse) {
    auto interstitial = unity->CreateInterstitialAd("x");
    auto rewarded = unity->CreateRewardedAd("x");
    EventCounter a;
    EventCounter b;
    interstitial->AddObserver(a.Observer());
    rewarded->AddObserver(b.Observer());
    Notice("UnityAdsBridgeOnLoaded", "x");
    Notice("UnityAdsBridgeOnLoaded", "unknown");
    EXPECT_EQ(a.loaded, 1);
    EXPECT_EQ(b.loaded, 1);
}

// Kind of ad, whether the native side reports a reward, and the result the show must end with.
struct CloseCase {
    bool rewardedAd;
    bool earned;
    AdResult expected;
};

class UnityCloseTest : public UnityAdsTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(UnityCloseTest, CloseResults) {
    const auto& c = GetParam();
    auto behaviour = Behaviour();
    behaviour.rewardEarned = c.earned;
    // The behaviour is set before the ad is loaded, so it covers both the load and the show.
    sim->SetBehaviour({"UnityAds", "", "x"}, behaviour);
    auto ad = LoadedAd(c.rewardedAd, "x");
    ClearCalls();
    auto show = ad->Show();
    // Interstitials are shown with this same message, so the native side does not tell the kinds
    // apart. The plug-in has to judge the close by the kind of the object that is showing.
    EXPECT_EQ(CallTags(), (std::vector<std::string>{"UnityAdsBridgeShowRewardedAd"}));
    EXPECT_EQ(Calls()[0].message, "x");
    // The show counts as running from the call itself, before any native answer has been
    // delivered.
    EXPECT_TRUE(plugin->IsDisplaying());
    Settle();
    ASSERT_TRUE(sim->CloseFullScreen());
    Settle();
    EXPECT_EQ(ResultOf(show), c.expected);
    EXPECT_FALSE(plugin->IsDisplaying());
}

// The reward flag changes the result for the rewarded kind only; an interstitial ends as Completed
// with either value.
INSTANTIATE_TEST_SUITE_P(Kinds, UnityCloseTest,
                         ::testing::Values(CloseCase{false, false, AdResult::Completed},
                                           CloseCase{false, true, AdResult::Completed},
                                           CloseCase{true, false, AdResult::Canceled},
                                           CloseCase{true, true, AdResult::Completed}));

TEST_F(UnityAdsTest, AnInterstitialsCloseNeverGrantsAReward) {
    auto interstitial = unity->CreateInterstitialAd("x");
    auto rewarded = LoadedAd(true, "x");
    auto show = rewarded->Show();
    Settle();
    // The rewarded object of the id is not the interstitial: a close without the reward cancels.
    Notice("UnityAdsBridgeOnClosed", R"({"ad_id":"x","rewarded":false})");
    EXPECT_EQ(ResultOf(show), AdResult::Canceled);
    // The notice above was sent by hand, so the simulated ad is still open. Its real close now
    // arrives after the show has already ended.
    sim->CloseFullScreen();
    Settle();
}

// With no show of its own, the plug-in logs a warning and ignores both notices, even though the
// first claims a reward. Otherwise they would end the AdMob show on the shared displayer.
TEST_F(UnityAdsTest, WithoutAShowOfItsOwnCallbacksNeverEndAnotherNetworksShow) {
    auto show = OtherNetworksShow();
    Engine::LogCapture log;
    Notice("UnityAdsBridgeOnClosed", R"({"ad_id":"x","rewarded":true})");
    Notice("UnityAdsBridgeOnFailedToShow", R"({"ad_id":"x","message":"m"})");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "UnityAds: OnClosed: no show of ours in progress"));
    EXPECT_FALSE(show.IsDone());
    sim->CloseFullScreen();
    Settle();
    EXPECT_EQ(ResultOf(show), AdResult::Completed);
}

// The show in progress belongs to "x", so a close for "y" changes nothing, and the plug-in still
// counts as displaying. The real close then completes it.
TEST_F(UnityAdsTest, ACallbackForAnotherIdDoesNotEndItsShow) {
    auto ad = LoadedAd(true, "x");
    auto show = ad->Show();
    Settle();
    Notice("UnityAdsBridgeOnClosed", R"({"ad_id":"y","rewarded":true})");
    EXPECT_FALSE(show.IsDone());
    EXPECT_TRUE(plugin->IsDisplaying());
    sim->CloseFullScreen();
    Settle();
    EXPECT_EQ(ResultOf(show), AdResult::Completed);
}

TEST_F(UnityAdsTest, AShowOfANotLoadedPlacementFails) {
    auto ad = LoadedAd(true, "x");
    auto silent = Behaviour();
    silent.failShow = true;
    silent.showErrorMessage = "Placement not ready";
    // The failure is set after LoadedAd returns, so the load succeeds under the default behaviour
    // and the show alone fails.
    sim->SetBehaviour({"UnityAds", "", "x"}, silent);
    auto show = ad->Show();
    Settle();
    EXPECT_EQ(ResultOf(show), AdResult::Failed);
    EXPECT_FALSE(plugin->IsDisplaying());
}

// Destroying the ad ends its pending show as Failed and frees the displayer at once, so a caller
// waiting on the task is released without the native close. When that close comes later there is
// no ad left to take it.
TEST_F(UnityAdsTest, AnAdDestroyedDuringItsShowLeavesNothingWaiting) {
    auto ad = LoadedAd(true, "x");
    auto show = ad->Show();
    Settle();
    ad->Destroy();
    EXPECT_EQ(ResultOf(show), AdResult::Failed);
    EXPECT_FALSE(Displayer().IsShowing());
    // Its late close is only logged.
    Engine::LogCapture log;
    sim->CloseFullScreen();
    Settle();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "is no longer held"));
    EXPECT_FALSE(plugin->IsDisplaying());
}

// The payload cannot be parsed, so it names no id and is taken to be about the show in progress.
// That show ends as Failed rather than Completed, so no reward is granted on a text that cannot be
// read.
TEST_F(UnityAdsTest, AnUnreadableClosePayloadEndsItsShowAsFailed) {
    auto ad = LoadedAd(true, "x");
    auto show = ad->Show();
    Settle();
    Engine::LogCapture log;
    Notice("UnityAdsBridgeOnClosed", "rewarded!");
    EXPECT_EQ(ResultOf(show), AdResult::Failed);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "UnityAds: OnClosed: unreadable payload"));
}

// The same rule holds for the failure notice: without a readable id it still ends the running
// show, here of an interstitial, instead of leaving it pending.
TEST_F(UnityAdsTest, AnUnreadableFailedToShowPayloadIsAnUnknownFailureOfItsShow) {
    auto ad = LoadedAd(false, "x");
    auto show = ad->Show();
    Settle();
    Engine::LogCapture log;
    Notice("UnityAdsBridgeOnFailedToShow", "{");
    EXPECT_EQ(ResultOf(show), AdResult::Failed);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "UnityAds: OnFailedToShow: unreadable payload"));
}

// Banners are kept apart from full-screen ads, so "x" can name both. Only the banner is created
// natively here, which is why the two messages are its own.
TEST_F(UnityAdsTest, OneIdCanNameABannerAndAFullScreenAd) {
    auto banner = unity->CreateBannerAd("x", Ovra::UnityBannerAdSize::Normal);
    auto full = unity->CreateRewardedAd("x");
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(CallTags(), (std::vector<std::string>{"UnityAdsBridgeCreateBannerAd", "UnityAdsBridgeGetBannerAdSize"}));
    EXPECT_EQ(banner->Size(), (Engine::Vec2{320, 50}));
    EXPECT_TRUE(Ovra::PluginManager::GetBridge()->HasHandler("UnityBannerAd_onLoaded_x"));
}

// Two ads are held, but one destroy message is sent, for the banner; the interstitial is dropped
// locally.
TEST_F(UnityAdsTest, ReleaseGivesTheTagsBackAndDestroysBannersAndFullScreenAds) {
    unity->CreateBannerAd("b", Ovra::UnityBannerAdSize::Normal);
    auto full = unity->CreateInterstitialAd("x");
    ClearCalls();
    unity->Destroy();
    auto bridge = Ovra::PluginManager::GetBridge();
    EXPECT_FALSE(bridge->HasHandler("UnityAdsBridgeOnClosed"));
    EXPECT_EQ(CallTags(), (std::vector<std::string>{"UnityAdsBridgeDestroyAd"}));
    EXPECT_EQ(plugin->FullScreenAdCount(), 0u);
    // An ad still held by the caller answers false after the release, so its load does not hang.
    EXPECT_EQ(ResultOf(full->Load()), false);
    EXPECT_FALSE(native->PluginManager()->HasPlugin("UnityAds"));
}

// The offline variant is built without the fixture and keeps no ads by id: the same id gives a new
// object each time.
TEST(UnityAdsEditorTest, OfflineVariantAnswersNullAds) {
    Ovra::Internal::UnityAdsImplEditor editor;
    EXPECT_EQ(ResultOf(editor.Initialize("g", true)), true);
    EXPECT_NE(std::dynamic_pointer_cast<Ovra::NullBannerAd>(editor.CreateBannerAd("a", Ovra::UnityBannerAdSize::Normal)),
              nullptr);
    EXPECT_NE(editor.CreateInterstitialAd("a"), editor.CreateInterstitialAd("a"));
}

}  // namespace
