/*
 * Checks the Facebook ads plug-in against a simulated native side: tests call the public
 * interface, then compare the bridge messages it sent, the log lines it wrote and the results its
 * tasks give. The fixture builds a fresh plug-in for each test and clears the recorded calls, so
 * call lists hold what the test itself caused. Native answers arrive when Settle runs, so a load
 * or show needs a Settle before its result is read. The last test builds the offline variant
 * directly, without the fixture.
 */
#include "Runtime/Ads/Networks/FacebookAds.h"

#include <gtest/gtest.h>

#include "../NativeAdsTestSupport.h"
#include "Runtime/Ads/NullAd.h"

namespace {

using NativeAdsTest::AdsFixture;
using NativeAdsTest::ResultOf;
using Ovra::AdResult;

class FacebookAdsTest : public AdsFixture {
protected:
    // The log capture opens after the base SetUp and before CreatePlugin, so constructionLines
    // counts what is logged while the plug-in is created. The number has to be taken here because
    // the object already exists when a test body starts.
    void SetUp() override {
        AdsFixture::SetUp();
        Engine::LogCapture log;
        facebook = Ovra::PluginManager::CreatePlugin<Ovra::IFacebookAds>();
        constructionLines = log.Entries().size();
        ClearCalls();
    }
    // The plug-in is released before the base fixture goes down. Left to the member's destructor,
    // it would outlive the environment it was created in, since destructors run after TearDown.
    void TearDown() override {
        facebook.reset();
        AdsFixture::TearDown();
    }

    std::shared_ptr<Ovra::IFacebookAds> facebook;
    std::size_t constructionLines = 0;
};

TEST_F(FacebookAdsTest, ConstructionWritesNoLineAndSendsNothing) {
    EXPECT_EQ(constructionLines, 0u);
    EXPECT_TRUE(native->PluginManager()->HasPlugin("FacebookAds"));
}

TEST_F(FacebookAdsTest, InitializeAndTestDevices) {
    auto init = facebook->Initialize();
    Settle();
    EXPECT_EQ(ResultOf(init), true);
    EXPECT_EQ(facebook->GetTestDeviceHash(), "FACEBOOK-TEST-DEVICE-HASH");
    facebook->AddTestDevice("h1");
    facebook->AddTestDevice("h2");
    // The list keeps the order of adding, and ClearTestDevices empties it as a whole.
    EXPECT_EQ(sim->TestDevices("FacebookAds"), (std::vector<std::string>{"h1", "h2"}));
    facebook->ClearTestDevices();
    EXPECT_TRUE(sim->TestDevices("FacebookAds").empty());
    EXPECT_EQ(CallTags(),
              (std::vector<std::string>{"FacebookAdsBridgeInitialize", "FacebookAdsBridgeGetTestDeviceHash",
                                        "FacebookAdsBridgeAddTestDevice", "FacebookAdsBridgeAddTestDevice",
                                        "FacebookAdsBridgeClearTestDevices"}));
}

TEST_F(FacebookAdsTest, RectangleBannerSendsSizeValueThree) {
    Engine::LogCapture log;
    auto banner = facebook->CreateBannerAd("rect", Ovra::FacebookBannerAdSize::RectangleHeight250);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(CallTags(),
              (std::vector<std::string>{"FacebookAdsBridgeCreateBannerAd", "FacebookAdsBridgeGetBannerAdSize"}));
    // The enum value goes out twice: as adSize in the JSON of the create message, and as the bare
    // text 3 in the size query that follows. The answer to that query gives the banner its 1280 by
    // 250 size.
    EXPECT_EQ(Calls()[0].message, R"({"adId":"rect","adSize":3})");
    EXPECT_EQ(Calls()[1].message, "3");
    EXPECT_EQ(banner->Size(), (Engine::Vec2{1280, 250}));
    EXPECT_TRUE(log.Contains("ovra: FacebookAds: CreateBannerAd: id = rect size = RectangleHeight250"));
    // Banner events have a handler per ad, with the ad id at the end of the tag, so two banners do
    // not share one.
    EXPECT_TRUE(Ovra::PluginManager::GetBridge()->HasHandler("FacebookBannerAd_onLoaded_rect"));
}

// A repeated id returns the object already held and sends no second create message. Interstitial
// and rewarded ads share one set of ids here, so asking for "i" as the other kind gives null
// instead of a second ad.
TEST_F(FacebookAdsTest, SameInterstitialIdTwiceSendsOneCreate) {
    auto first = facebook->CreateInterstitialAd("i");
    auto second = facebook->CreateInterstitialAd("i");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(CountCalls("FacebookAdsBridgeCreateInterstitialAd"), 1u);
    EXPECT_EQ(facebook->CreateRewardedAd("i"), nullptr);
}

// One row of the close test: the kind of ad, whether the native side reports a reward, and the
// result the show must end with.
struct CloseCase {
    bool rewarded;
    bool earned;
    AdResult expected;
};

class FacebookCloseTest : public FacebookAdsTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(FacebookCloseTest, CloseResults) {
    const auto& c = GetParam();
    auto behaviour = NativeAdsTest::FastSettings().defaults;
    behaviour.rewardEarned = c.earned;
    sim->SetBehaviour({"FacebookAds", "", ""}, behaviour);
    auto ad = c.rewarded ? facebook->CreateRewardedAd("x") : facebook->CreateInterstitialAd("x");
    auto load = ad->Load();
    Settle();
    ASSERT_EQ(ResultOf(load), true);
    auto show = ad->Show();
    // The show message is counted before Settle, which pins that Show sends it at once. The Settle
    // after it lets the ad open, so that CloseFullScreen has something to close.
    EXPECT_EQ(CountCalls(c.rewarded ? "FacebookRewardedAd_show_x" : "FacebookInterstitialAd_show_x"), 1u);
    Settle();
    ASSERT_TRUE(sim->CloseFullScreen());
    Settle();
    EXPECT_EQ(ResultOf(show), c.expected);
}

// A missing reward matters to the rewarded kind alone: without one, the interstitial still ends as
// Completed while the rewarded ad ends as Canceled.
INSTANTIATE_TEST_SUITE_P(Kinds, FacebookCloseTest,
                         ::testing::Values(CloseCase{false, false, AdResult::Completed},
                                           CloseCase{true, false, AdResult::Canceled},
                                           CloseCase{true, true, AdResult::Completed}));

TEST_F(FacebookAdsTest, ReleaseDestroysEveryAdAndThenTellsTheManager) {
    facebook->CreateBannerAd("b", Ovra::FacebookBannerAdSize::BannerHeight50);
    facebook->CreateRewardedAd("r");
    ClearCalls();
    Engine::LogCapture log;
    // Two ads are held, b and r, so two destroy messages are expected, and the native side must
    // hold no ad and no plug-in afterwards.
    facebook->Destroy();
    EXPECT_EQ(CountCalls("FacebookAdsBridgeDestroyAd"), 2u);
    EXPECT_TRUE(log.Contains("ovra: FacebookAds: DestroyAd: id = b"));
    EXPECT_TRUE(log.Contains("ovra: FacebookAds: DestroyAd: id = r"));
    EXPECT_FALSE(native->PluginManager()->HasPlugin("FacebookAds"));
    EXPECT_EQ(sim->AdCount("FacebookAds"), 0u);
}

TEST(FacebookAdsEditorTest, OfflineVariantAnswersNullAds) {
    Ovra::Internal::FacebookAdsImplEditor editor;
    EXPECT_EQ(ResultOf(editor.Initialize()), true);
    EXPECT_EQ(editor.GetTestDeviceHash(), "");
    EXPECT_NE(std::dynamic_pointer_cast<Ovra::NullBannerAd>(
                  editor.CreateBannerAd("a", Ovra::FacebookBannerAdSize::BannerHeight90)),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<Ovra::NullFullScreenAd>(editor.CreateInterstitialAd("a")), nullptr);
    // Offline ads are not kept by id: the same id gives a new object each time. Both temporaries
    // live until the end of the comparison, so their addresses cannot coincide.
    EXPECT_NE(editor.CreateRewardedAd("a"), editor.CreateRewardedAd("a"));
}

}  // namespace
