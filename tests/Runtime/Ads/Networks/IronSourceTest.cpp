/*
 * Checks the IronSource plug-in, which holds at most one interstitial, one rewarded ad and one
 * banner, whatever ids the caller passes. Its interstitial and rewarded events come through fixed
 * bridge tags that carry no ad id, so many tests send such notices by hand and check that they end
 * only a show of the matching ad. Messages sent are read from the simulated bridge, and Settle
 * delivers the native answers between the steps. Since the tags can have one owner at a time,
 * releasing the plug-in must hand them back before another can be made.
 */
#include "Runtime/Ads/Networks/IronSource.h"

#include <gtest/gtest.h>

#include "../NativeAdsTestSupport.h"
#include "Runtime/Ads/Networks/AdMob.h"
#include "Runtime/Ads/NullAd.h"

namespace {

using NativeAdsTest::AdsFixture;
using NativeAdsTest::EventCounter;
using NativeAdsTest::ResultOf;
using Ovra::AdResult;
using Ovra::Internal::IronSource;

class IronSourceTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        ironSource = Ovra::PluginManager::CreatePlugin<Ovra::IIronSource>();
        ClearCalls();
    }
    // Dropping the reference before the base TearDown keeps the plug-in from outliving the
    // environment that SetUp built for it.
    void TearDown() override {
        ironSource.reset();
        AdsFixture::TearDown();
    }
    // Returns a copy of the default behaviour, so a test can change a few fields and hand it to
    // SetBehaviour without touching the defaults.
    Native::Ads::AdBehaviour Behaviour() { return NativeAdsTest::FastSettings().defaults; }

    std::shared_ptr<Ovra::IIronSource> ironSource;
};

TEST_F(IronSourceTest, ConstructionRegistersTheNineNoticeTagsInOrder) {
    auto bridge = Ovra::PluginManager::GetBridge();
    for (const char* tag : IronSource::CallbackTags()) EXPECT_TRUE(bridge->HasHandler(tag)) << tag;
    EXPECT_EQ(std::string(IronSource::CallbackTags().front()), "IronSourceBridgeOnInterstitialAdLoaded");
    EXPECT_EQ(std::string(IronSource::CallbackTags().back()), "IronSourceBridgeOnRewardedAdClosed");
    // A second object cannot take the same tags.
    EXPECT_THROW(IronSource(bridge, Ovra::PluginManager::GetLogger(), nullptr), std::invalid_argument);
    // The failed construction must not take away handlers it did not register: the first object
    // still owns every tag after the throw.
    for (const char* tag : IronSource::CallbackTags()) EXPECT_TRUE(bridge->HasHandler(tag)) << tag;
}

TEST_F(IronSourceTest, InitializeSendsTheAppKey) {
    auto init = ironSource->Initialize("key-1");
    ASSERT_EQ(CallTags(), (std::vector<std::string>{"IronSourceBridgeInitialize"}));
    // The key is looked for as a fragment because the initialize request is a JSON object that
    // wraps it in a message field.
    EXPECT_NE(Calls()[0].message.find(R"("message":"key-1")"), std::string::npos);
    Settle();
    EXPECT_EQ(ResultOf(init), true);
    EXPECT_TRUE(sim->IsLoaded("IronSource", "rewarded", ""));  // the network keeps one ready
}

// The second create call ignores its id and returns the object made for "a". Creating sends
// nothing to the native side, and the id appears first when Show sends it, so a show started
// through b still carries "a".
TEST_F(IronSourceTest, OneInterstitialWhateverTheIdAndItShowsWithTheFirstId) {
    Engine::LogCapture log;
    auto a = ironSource->CreateInterstitialAd("a");
    auto b = ironSource->CreateInterstitialAd("b");
    EXPECT_EQ(a, b);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(log.Contains("ovra: IronSource: CreateInterstitialAd: id = a"));
    auto load = a->Load();
    Settle();
    ASSERT_EQ(ResultOf(load), true);
    auto show = b->Show();
    auto shows = native->MessageBridge()->CallsWithTag("IronSourceBridgeShowInterstitialAd");
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0].message, "a");
    Settle();
    EXPECT_EQ(sim->Screen().fullScreen->adId, "a");
    sim->CloseFullScreen();
    Settle();
    EXPECT_EQ(ResultOf(show), AdResult::Completed);
}

// A load asked for while one is pending does not reach the native side again. The first task gets
// the real answer; for the second, the test requires only that it is not left waiting.
TEST_F(IronSourceTest, TwoInterstitialLoadsSendOneMessage) {
    auto ad = ironSource->CreateInterstitialAd("a");
    auto first = ad->Load();
    auto second = ad->Load();
    EXPECT_EQ(CountCalls("IronSourceBridgeLoadInterstitialAd"), 1u);
    Settle();
    EXPECT_EQ(ResultOf(first), true);
    EXPECT_TRUE(second.IsDone());
}

// Native error details reach observers unchanged, while the load task itself carries just false.
// The result names the network "iron_source", which differs from the "IronSource" used as the key
// for the simulation.
TEST_F(IronSourceTest, InterstitialLoadFailureReportsCodeAndMessage) {
    auto noFill = Behaviour();
    noFill.fill = false;
    noFill.errorCode = 509;
    noFill.errorMessage = "No ads to show";
    sim->SetBehaviour({"IronSource", "interstitial", ""}, noFill);
    auto ad = ironSource->CreateInterstitialAd("a");
    EventCounter events;
    ad->AddObserver(events.Observer());
    auto load = ad->Load();
    Settle();
    EXPECT_EQ(ResultOf(load), false);
    ASSERT_EQ(events.results.size(), 1u);
    EXPECT_EQ(events.results[0].Network, "iron_source");
    EXPECT_EQ(events.results[0].ErrorCode, 509);
    EXPECT_EQ(events.results[0].ErrorMessage, "No ads to show");
}

TEST_F(IronSourceTest, InterstitialFailurePayloadGarbageReadsAsUnknown) {
    auto ad = ironSource->CreateInterstitialAd("a");
    EventCounter events;
    ad->AddObserver(events.Observer());
    // A load held open by a native side that never answers it.
    auto silent = Behaviour();
    // With the native side silent, the load can end only through the notice sent by hand below, so
    // the result cannot come from a regular answer.
    silent.neverAnswer = true;
    sim->SetBehaviour({"IronSource", "interstitial", ""}, silent);
    auto load = ad->Load();
    Engine::LogCapture log;
    // The text is not JSON, so no code or message can be read from it. The load must still end, as
    // a failure with code -1 and the text "Unknown error", or its caller would wait forever.
    Notice("IronSourceBridgeOnInterstitialAdFailedToLoad", "garbage");
    EXPECT_EQ(ResultOf(load), false);
    ASSERT_EQ(events.results.size(), 1u);
    EXPECT_EQ(events.results[0].ErrorCode, -1);
    EXPECT_EQ(events.results[0].ErrorMessage, "Unknown error");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "IronSource: OnInterstitialAdFailedToLoad: unreadable"));
}

// Load on the rewarded ad sends a readiness question and no load request, because the network
// fetches these ads by itself. The first answer is false, then the loaded notice arrives during
// Settle, and the second Load answers true. Not being ready yet is no failure, so observers get no
// failed result.
TEST_F(IronSourceTest, RewardedLoadOnlyAsksWhetherOneIsReady) {
    auto ad = ironSource->CreateRewardedAd("r");
    EventCounter events;
    ad->AddObserver(events.Observer());
    auto first = ad->Load();
    EXPECT_EQ(CallTags(), (std::vector<std::string>{"IronSourceBridgeHasRewardedAd"}));
    EXPECT_EQ(ResultOf(first), false);
    Settle();  // the network loads one by itself and says so
    EXPECT_EQ(events.loaded, 1);
    EXPECT_TRUE(events.results.empty());
    EXPECT_EQ(ResultOf(ad->Load()), true);
}

// Whether the native side grants the reward, and the result the rewarded show must then end with.
struct RewardCase {
    bool earned;
    AdResult expected;
};

class IronSourceRewardTest : public IronSourceTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(IronSourceRewardTest, RewardedShowCompletesOnlyWhenTheRewardWasEarned) {
    auto behaviour = Behaviour();
    behaviour.rewardEarned = GetParam().earned;
    // Both keys get the same behaviour, so the outcome does not depend on which of them the
    // simulation looks up.
    sim->SetBehaviour({"IronSource", "rewarded", ""}, behaviour);
    sim->SetBehaviour({"IronSource", "rewarded", "r"}, behaviour);
    auto ad = ironSource->CreateRewardedAd("r");
    (void)ad->Load();
    Settle();
    // The earlier Load may answer false, so its result is dropped. This one asks again after
    // Settle and confirms an ad is ready before the show.
    ASSERT_EQ(ResultOf(ad->Load()), true);
    auto show = ad->Show();
    EXPECT_EQ(native->MessageBridge()->CallsWithTag("IronSourceBridgeShowRewardedAd").at(0).message, "r");
    Settle();
    ASSERT_TRUE(sim->CloseFullScreen());
    Settle();
    EXPECT_EQ(ResultOf(show), GetParam().expected);
    // The network readies the next one.
    EXPECT_TRUE(sim->IsLoaded("IronSource", "rewarded", ""));
}

INSTANTIATE_TEST_SUITE_P(Rewards, IronSourceRewardTest,
                         ::testing::Values(RewardCase{true, AdResult::Completed}, RewardCase{false, AdResult::Canceled}));

// Shows of different networks wait on the same displayer, so a stray IronSource notice could end
// an AdMob show if the plug-in did not check whose show is running. It is tried first with no
// IronSource objects, then with both made but idle.
TEST_F(IronSourceTest, ItsCallbacksNeverEndAnotherNetworksShow) {
    auto adMob = Ovra::PluginManager::CreatePlugin<Ovra::IAdMob>();
    auto other = adMob->CreateRewardedAd("m");
    auto load = other->Load();
    Settle();
    ASSERT_EQ(ResultOf(load), true);
    auto show = other->Show();
    Settle();
    Engine::LogCapture log;
    // No interstitial or rewarded object of ironSource exists yet.
    Notice("IronSourceBridgeOnInterstitialAdClosed", "");
    // The payload "true" claims an earned reward, which would complete the AdMob show if it were
    // taken as its own.
    Notice("IronSourceBridgeOnRewardedAdClosed", "true");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "IronSource: OnInterstitialAdClosed without an interstitial"));
    EXPECT_FALSE(show.IsDone());
    // With its objects made but not showing, the same.
    auto interstitial = ironSource->CreateInterstitialAd("a");
    auto rewarded = ironSource->CreateRewardedAd("r");
    Notice("IronSourceBridgeOnInterstitialAdClosed", "");
    Notice("IronSourceBridgeOnRewardedAdClosed", "true");
    Notice("IronSourceBridgeOnRewardedAdFailedToShow", R"({"code":1,"message":"m"})");
    EXPECT_FALSE(show.IsDone());
    // The real close still ends the show as Completed, so the stray notices have neither ended it
    // nor spoiled its result.
    ASSERT_TRUE(sim->CloseFullScreen());
    Settle();
    EXPECT_EQ(ResultOf(show), AdResult::Completed);
}

// Two ads of one plug-in must be told apart as well: the interstitial is held but is not the one
// showing, so its close notice leaves the rewarded show pending.
TEST_F(IronSourceTest, InterstitialCloseNeverEndsTheRewardedShowOfTheSameNetwork) {
    auto rewarded = ironSource->CreateRewardedAd("r");
    auto interstitial = ironSource->CreateInterstitialAd("a");
    (void)rewarded->Load();
    Settle();
    ASSERT_EQ(ResultOf(rewarded->Load()), true);
    auto show = rewarded->Show();
    Settle();
    Notice("IronSourceBridgeOnInterstitialAdClosed", "");
    EXPECT_FALSE(show.IsDone());
    sim->CloseFullScreen();
    Settle();
    EXPECT_EQ(ResultOf(show), AdResult::Completed);
}

// The load succeeds and only the show fails. The displayer must be free afterwards, because a show
// left registered there would still count as the one in progress.
TEST_F(IronSourceTest, AFailedInterstitialShowEndsAsFailed) {
    auto failing = Behaviour();
    failing.failShow = true;
    sim->SetBehaviour({"IronSource", "interstitial", ""}, failing);
    sim->SetBehaviour({"IronSource", "interstitial", "a"}, failing);
    auto ad = ironSource->CreateInterstitialAd("a");
    auto load = ad->Load();
    Settle();
    ASSERT_EQ(ResultOf(load), true);
    auto show = ad->Show();
    Settle();
    EXPECT_EQ(ResultOf(show), AdResult::Failed);
    EXPECT_FALSE(Displayer().IsShowing());
}

// The id is ignored but the size is not: "b2" in the same size returns the banner of "b1", while
// "b1" in another size gives null, since the held banner cannot serve it. Neither call sends a
// message.
TEST_F(IronSourceTest, OneBannerWhateverTheIdButNeverForAnotherSize) {
    auto banner = ironSource->CreateBannerAd("b1", Ovra::IronSourceBannerAdSize::Banner);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(CallTags(),
              (std::vector<std::string>{"IronSourceBridgeCreateBannerAd", "IronSourceBridgeGetBannerAdSize"}));
    EXPECT_EQ(Calls()[0].message, R"({"adId":"b1","adSize":0})");
    ClearCalls();
    EXPECT_EQ(ironSource->CreateBannerAd("b2", Ovra::IronSourceBannerAdSize::Banner), banner);
    EXPECT_EQ(ironSource->CreateBannerAd("b1", Ovra::IronSourceBannerAdSize::Rectangle), nullptr);
    EXPECT_TRUE(Calls().empty());
}

// After a refused destroy the plug-in no longer holds the banner object, yet the native one still
// exists. The next create first repeats the destroy. While that is refused it returns null and
// sends no create message, so there are not two native banners at once.
TEST_F(IronSourceTest, ARefusedBannerDestroyIsAskedAgainBeforeTheNextBanner) {
    auto refuse = Behaviour();
    refuse.refuseDestroy = true;
    sim->SetBehaviour({"IronSource", "banner", "b1"}, refuse);
    auto banner = ironSource->CreateBannerAd("b1", Ovra::IronSourceBannerAdSize::Banner);
    banner->Destroy();
    EXPECT_FALSE(std::dynamic_pointer_cast<IronSource>(ironSource)->HasBanner());
    ClearCalls();
    EXPECT_EQ(ironSource->CreateBannerAd("b2", Ovra::IronSourceBannerAdSize::Banner), nullptr);
    EXPECT_EQ(CallTags(), (std::vector<std::string>{"IronSourceBridgeDestroyAd"}));
    // With the normal behaviour back, the repeated destroy succeeds, so "b1" is gone natively and
    // "b2" can be created as a new object.
    sim->SetBehaviour({"IronSource", "banner", "b1"}, Behaviour());
    auto next = ironSource->CreateBannerAd("b2", Ovra::IronSourceBannerAdSize::Banner);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, banner);
    EXPECT_FALSE(sim->Exists("IronSource", "b1"));
}

// The interstitial was never announced to the native side by its own create message, so destroying
// it is purely local. It does free the single slot, and the next create call makes a new object
// whose own id is sent by Show.
TEST_F(IronSourceTest, DestroyingTheInterstitialSendsNothingAndTheNextOneTakesTheNewId) {
    auto first = ironSource->CreateInterstitialAd("a");
    Engine::LogCapture log;
    first->Destroy();
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(log.Contains("ovra: IronSource: DestroyInterstitialAd: id = a"));
    auto second = ironSource->CreateInterstitialAd("b");
    EXPECT_NE(first, second);
    auto load = second->Load();
    Settle();
    (void)second->Show();
    EXPECT_EQ(native->MessageBridge()->CallsWithTag("IronSourceBridgeShowInterstitialAd").at(0).message, "b");
    Settle();
    // Closing the ad ends the show, so none is pending when TearDown runs.
    sim->CloseFullScreen();
    Settle();
}

// Three ads are held but one destroy message is sent, because only the banner was created
// natively; the other two are dropped locally.
TEST_F(IronSourceTest, ReleaseGivesTheTagsBackAndDestroysWhatWasCreated) {
    auto banner = ironSource->CreateBannerAd("b", Ovra::IronSourceBannerAdSize::Banner);
    auto interstitial = ironSource->CreateInterstitialAd("a");
    auto rewarded = ironSource->CreateRewardedAd("r");
    ClearCalls();
    // The concrete type is needed for the Has queries, and this reference keeps the object
    // readable after Destroy.
    auto plugin = std::dynamic_pointer_cast<IronSource>(ironSource);
    ironSource->Destroy();
    auto bridge = Ovra::PluginManager::GetBridge();
    for (const char* tag : IronSource::CallbackTags()) EXPECT_FALSE(bridge->HasHandler(tag)) << tag;
    EXPECT_EQ(CallTags(), (std::vector<std::string>{"IronSourceBridgeDestroyAd"}));
    EXPECT_FALSE(plugin->HasBanner());
    EXPECT_FALSE(plugin->HasInterstitial());
    EXPECT_FALSE(plugin->HasRewarded());
    EXPECT_FALSE(native->PluginManager()->HasPlugin("IronSource"));
    // A caller may still hold an ad after the release. Its show must end as Failed at once instead
    // of waiting for a notice that has no handler any more.
    EXPECT_EQ(ResultOf(interstitial->Show()), AdResult::Failed);
    // A new plug-in can take the tags.
    auto next = Ovra::PluginManager::CreatePlugin<Ovra::IIronSource>();
    // The old object is still referenced, so the new one cannot reuse its address. Its creation
    // would fail if the tags were still taken.
    EXPECT_NE(next, ironSource);
}

// The offline variant needs no bridge, so it is built directly. It does not keep the
// single-interstitial rule: two calls with one id give two objects.
TEST(IronSourceEditorTest, OfflineVariantAnswersNullAds) {
    Ovra::Internal::IronSourceImplEditor editor;
    EXPECT_EQ(ResultOf(editor.Initialize("k")), true);
    EXPECT_NE(std::dynamic_pointer_cast<Ovra::NullBannerAd>(
                  editor.CreateBannerAd("a", Ovra::IronSourceBannerAdSize::Large)),
              nullptr);
    EXPECT_NE(editor.CreateInterstitialAd("a"), editor.CreateInterstitialAd("a"));
    EXPECT_NE(std::dynamic_pointer_cast<Ovra::NullFullScreenAd>(editor.CreateRewardedAd("a")), nullptr);
}

}  // namespace
