/*
 * Takes full-screen ads through load, show and close against a simulated native side and checks
 * the result each show ends with. Many tests create the ad through the AdMob or Facebook plugin
 * and steer the simulator; others build the ad object with Direct and send its native notices by
 * hand, which fixes the exact order of events. Shows made through the fixture go through the one
 * displayer held by MediationManager, so a pending show of one ad affects the others. AdDisplayer,
 * MediationManager and the result parsers also have tests of their own without the fixture.
 */
#include "Runtime/Ads/NativeFullScreenAd.h"

#include <gtest/gtest.h>

#include "NativeAdsTestSupport.h"
#include "Runtime/Ads/Networks/AdMob.h"
#include "Runtime/Ads/Networks/FacebookAds.h"

namespace {

using NativeAdsTest::AdsFixture;
using NativeAdsTest::EventCounter;
using NativeAdsTest::ResultOf;
using Ovra::AdResult;

class NativeFullScreenAdTest : public AdsFixture {
protected:
    // The base set-up runs before the plugins are created and the base tear-down after they are
    // released, so the plugins live strictly inside the fixture's environment.
    void SetUp() override {
        AdsFixture::SetUp();
        adMob = Ovra::PluginManager::CreatePlugin<Ovra::IAdMob>();
        facebook = Ovra::PluginManager::CreatePlugin<Ovra::IFacebookAds>();
    }
    void TearDown() override {
        adMob.reset();
        facebook.reset();
        AdsFixture::TearDown();
    }

    // Created and loaded.
    template <typename Create>
    std::shared_ptr<Ovra::IFullScreenAd> Loaded(Create create) {
        // EXPECT_NE records a failure without leaving the function, so the null check is still
        // needed before Load. The load is answered only while Settle runs, and the result is read
        // after it.
        auto ad = create();
        EXPECT_NE(ad, nullptr);
        if (!ad) return ad;
        auto load = ad->Load();
        Settle();
        EXPECT_EQ(ResultOf(load), true);
        return ad;
    }

    // Builds an ad that uses the real bridge and displayer but has no simulated ad behind it, so
    // its answers come from Notice. Tags are made of prefix, event and id, as in
    // TestRewardedAd_onClosed_x. Every ad built here parses its close payload with RewardEarned,
    // even one with an interstitial prefix, so only "true" gives Completed. Such an ad can be
    // shown without a load.
    std::shared_ptr<Ovra::Internal::DefaultFullScreenAd> Direct(const std::string& prefix, const std::string& id,
                                                               int* destroyed = nullptr) {
        return std::make_shared<Ovra::Internal::DefaultFullScreenAd>(
            prefix, Ovra::PluginManager::GetBridge(), Ovra::PluginManager::GetLogger(),
            Ovra::Internal::MediationManager::Instance().AdDisplayer(),
            [destroyed] {
                // The counter is optional. The callback keeps only its address, so the int must
                // outlive the ad.
                if (destroyed) ++*destroyed;
            },
            Ovra::Internal::ResultParsers::RewardEarned, "test", id);
    }

    std::shared_ptr<Ovra::IAdMob> adMob;
    std::shared_ptr<Ovra::IFacebookAds> facebook;
};

// AlwaysCompleted ignores the payload. RewardEarned compares the whole text and its case, so
// "True" and "1" both count as Canceled; only "true" grants the reward.
TEST(ResultParsersTest, RewardedKindsCompleteOnlyWhenTheRewardWasEarned) {
    using Ovra::Internal::ResultParsers;
    for (const char* payload : {"true", "false", "", "True", "1", "{}"}) {
        EXPECT_EQ(ResultParsers::AlwaysCompleted(payload), AdResult::Completed) << payload;
        EXPECT_EQ(ResultParsers::RewardEarned(payload),
                  std::string(payload) == "true" ? AdResult::Completed : AdResult::Canceled)
            << payload;
    }
}

// Show sends its message at once, which is why the call is counted before Settle. The panel
// appears during the first Settle, the result stays open while it is on screen, and the close
// reaches the ad in the second Settle.
TEST_F(NativeFullScreenAdTest, ShownAdIsATestPanelUntilClosed) {
    auto ad = Loaded([&] { return adMob->CreateInterstitialAd("i"); });
    auto show = ad->Show();
    EXPECT_EQ(CountCalls("AdMobInterstitialAd_show_i"), 1u);
    Settle();
    auto screen = sim->Screen();
    ASSERT_TRUE(screen.fullScreen.has_value());
    EXPECT_EQ(screen.fullScreen->title, "Test advertisement");
    EXPECT_EQ(screen.fullScreen->text, "This is a test advertisement from AdMob (interstitial).");
    EXPECT_EQ(screen.fullScreen->closeLabel, "Close");
    EXPECT_TRUE(screen.fullScreen->closeEnabled);
    EXPECT_FALSE(show.IsDone());
    EXPECT_TRUE(sim->CloseFullScreen());
    Settle();
    EXPECT_EQ(ResultOf(show), AdResult::Completed);
    EXPECT_FALSE(sim->Screen().fullScreen.has_value());
    EXPECT_FALSE(Displayer().IsShowing());
}

// One row of the outcome table: how the simulator behaves for the ad and the result its show must
// end with.
struct ShowCase {
    const char* format;
    bool rewardEarned;
    bool failShow;
    AdResult expected;
};

class NativeFullScreenShowTest : public NativeFullScreenAdTest, public ::testing::WithParamInterface<ShowCase> {};

// The behaviour is set before the ad is created and loaded. The id is "x" in every row, so one
// behaviour entry serves all the formats.
TEST_P(NativeFullScreenShowTest, ShowOutcomes) {
    const auto& c = GetParam();
    auto behaviour = NativeAdsTest::FastSettings().defaults;
    behaviour.rewardEarned = c.rewardEarned;
    behaviour.failShow = c.failShow;
    sim->SetBehaviour({"AdMob", "", "x"}, behaviour);
    std::string format = c.format;
    auto ad = Loaded([&]() -> std::shared_ptr<Ovra::IFullScreenAd> {
        if (format == "app_open") return adMob->CreateAppOpenAd("x");
        if (format == "interstitial") return adMob->CreateInterstitialAd("x");
        if (format == "rewarded_interstitial") return adMob->CreateRewardedInterstitialAd("x");
        // Reached for "rewarded", the one format in the table without a test of its own above.
        return adMob->CreateRewardedAd("x");
    });
    auto show = ad->Show();
    Settle();
    // A show told to fail has to end by itself during Settle; the other rows need the close button
    // to end theirs.
    if (!c.failShow) {
        EXPECT_TRUE(sim->CloseFullScreen());
    }
    Settle();
    EXPECT_EQ(ResultOf(show), c.expected);
    EXPECT_FALSE(Displayer().IsShowing());
}

// The reward flag matters only for the rewarded kinds: an interstitial without a reward is still
// Completed, while a rewarded ad without one is Canceled. A failed show outranks the flag, so
// reward true with failShow true gives Failed.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, NativeFullScreenShowTest,
    ::testing::Values(ShowCase{"app_open", false, false, AdResult::Completed},
                      ShowCase{"interstitial", false, false, AdResult::Completed},
                      ShowCase{"interstitial", true, false, AdResult::Completed},
                      ShowCase{"rewarded_interstitial", true, false, AdResult::Completed},
                      ShowCase{"rewarded_interstitial", false, false, AdResult::Canceled},
                      ShowCase{"rewarded", true, false, AdResult::Completed},
                      ShowCase{"rewarded", false, false, AdResult::Canceled},
                      ShowCase{"interstitial", true, true, AdResult::Failed},
                      ShowCase{"rewarded", true, true, AdResult::Failed}));

// With a delay of 5 s, the button is still disabled right after the show and a close is turned
// down, leaving the panel up. After 5 more seconds the same call succeeds. The check for more than
// 4.0 s left tolerates a little time passing in Settle.
TEST_F(NativeFullScreenAdTest, RewardedCloseButtonWorksOnlyAfterItsDelay) {
    auto behaviour = NativeAdsTest::FastSettings().defaults;
    behaviour.rewardedCloseDelay = 5.0;
    sim->SetBehaviour({"AdMob", "rewarded", ""}, behaviour);
    auto ad = Loaded([&] { return adMob->CreateRewardedAd("r"); });
    auto show = ad->Show();
    Settle();
    auto screen = sim->Screen();
    ASSERT_TRUE(screen.fullScreen.has_value());
    EXPECT_EQ(screen.fullScreen->text, "This is a test advertisement from AdMob (rewarded).");
    EXPECT_FALSE(screen.fullScreen->closeEnabled);
    EXPECT_GT(screen.fullScreen->closeEnabledIn, 4.0);
    EXPECT_FALSE(sim->CloseFullScreen());
    Advance(5.0);
    EXPECT_TRUE(sim->Screen().fullScreen->closeEnabled);
    EXPECT_TRUE(sim->CloseFullScreen());
    Settle();
    EXPECT_EQ(ResultOf(show), AdResult::Completed);
}

// A click is reported to the observers but does not end the show; its result still waits for the
// close.
TEST_F(NativeFullScreenAdTest, ClicksOnTheShownAdReachTheObservers) {
    auto ad = Loaded([&] { return adMob->CreateInterstitialAd("i"); });
    EventCounter events;
    ad->AddObserver(events.Observer());
    auto show = ad->Show();
    Settle();
    EXPECT_TRUE(sim->ClickFullScreen());
    Settle();
    EXPECT_EQ(events.clicked, 1);
    sim->CloseFullScreen();
    Settle();
    EXPECT_EQ(ResultOf(show), AdResult::Completed);
}

// The ads come from different networks, so the rule of one show at a time has to sit in the shared
// displayer and not in a plugin. A second ad is turned away without a message, unlike a second
// Show of the same ad, which joins the pending one.
TEST_F(NativeFullScreenAdTest, AShowOfAnotherAdWhileOneIsPendingSendsNothingAndNeverTakesItsResult) {
    auto interstitial = Loaded([&] { return adMob->CreateInterstitialAd("i"); });
    auto rewarded = Loaded([&] { return facebook->CreateRewardedAd("r"); });
    auto first = interstitial->Show();
    auto second = rewarded->Show();
    EXPECT_EQ(CountCalls("FacebookRewardedAd_show_r"), 0u);
    Settle();
    EXPECT_TRUE(sim->CloseFullScreen());
    Settle();
    EXPECT_EQ(ResultOf(first), AdResult::Completed);
    // The rewarded ad was never on screen: no reward for the interstitial's close.
    EXPECT_EQ(ResultOf(second), AdResult::Failed);
}

// Both notices belong to a loaded ad that has no show of its own. If they were matched to whatever
// show is pending, the first would complete the interstitial's show early and the second would
// fail it.
TEST_F(NativeFullScreenAdTest, ANoticeOfAnotherAdNeverEndsThePendingShow) {
    auto interstitial = Loaded([&] { return adMob->CreateInterstitialAd("i"); });
    auto rewarded = Loaded([&] { return facebook->CreateRewardedAd("r"); });
    auto show = interstitial->Show();
    Settle();
    Notice("FacebookRewardedAd_onClosed_r", "true");
    Notice("FacebookRewardedAd_onFailedToShow_r", R"({"code":1,"message":"m"})");
    EXPECT_FALSE(show.IsDone());
    sim->CloseFullScreen();
    Settle();
    EXPECT_EQ(ResultOf(show), AdResult::Completed);
}

// Notices that come while no show is pending must leave no result behind. The show that follows
// has to start normally and take its result from its own close.
TEST_F(NativeFullScreenAdTest, NoticesWithNothingPendingChangeNothing) {
    auto ad = Loaded([&] { return adMob->CreateRewardedAd("r"); });
    Notice("AdMobRewardedAd_onClosed_r", "true");
    Notice("AdMobRewardedAd_onFailedToShow_r", R"({"code":1,"message":"m"})");
    EXPECT_FALSE(Displayer().IsShowing());
    auto show = ad->Show();
    Settle();
    sim->CloseFullScreen();
    Settle();
    EXPECT_EQ(ResultOf(show), AdResult::Completed);
}

TEST_F(NativeFullScreenAdTest, AShowThatHearsNothingEndsAsFailedAfterTheBoundedWait) {
    auto behaviour = NativeAdsTest::FastSettings().defaults;
    auto ad = Loaded([&] { return adMob->CreateInterstitialAd("i"); });
    // Switched on only after the load has succeeded, since Loaded expects an answer.
    behaviour.neverAnswer = true;
    sim->SetBehaviour({"AdMob", "", "i"}, behaviour);
    Displayer().SetShowTimeout(30.0);
    auto show = ad->Show();
    // The limit is 30 s: at 29 s the show is still pending, and the further 1.5 s carry it to 30.5
    // s, where it fails and frees the displayer for other ads.
    Advance(29.0);
    EXPECT_FALSE(show.IsDone());
    EXPECT_TRUE(Displayer().IsShowing());
    Engine::LogCapture log;
    Advance(1.5);
    EXPECT_EQ(ResultOf(show), AdResult::Failed);
    EXPECT_FALSE(Displayer().IsShowing());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Ad displayer: the ad was not reported opened within 30 s"));
}

// The first show starts at about 0 s with a limit of 10 s and is closed at about 6 s. The second
// starts then and is checked 6 s later, at about 12 s: beyond the first limit but inside its own.
// A timer must therefore be tied to the show that started it.
TEST_F(NativeFullScreenAdTest, TheBoundedWaitOfAnEndedShowDoesNotEndTheNextOne) {
    auto ad = Loaded([&] { return adMob->CreateInterstitialAd("i"); });
    Displayer().SetShowTimeout(10.0);
    auto first = ad->Show();
    Advance(6.0);
    sim->CloseFullScreen();
    Settle();
    EXPECT_EQ(ResultOf(first), AdResult::Completed);
    auto load = ad->Load();
    Settle();
    ASSERT_EQ(ResultOf(load), true);
    auto second = ad->Show();
    Advance(6.0);  // past the first show's time-out
    EXPECT_FALSE(second.IsDone());
    sim->CloseFullScreen();
    Settle();
    EXPECT_EQ(ResultOf(second), AdResult::Completed);
}

// The time limit covers only the wait for the opened notice. Once that arrives the ad may play for
// 50 s against a limit of 10 s, and only the close ends the show.
TEST_F(NativeFullScreenAdTest, AShowReportedOpenedWaitsForItsCloseHoweverLongTheAdPlays) {
    auto ad = Direct("TestRewardedAd", "x");
    Displayer().SetShowTimeout(10.0);
    auto show = ad->Show();
    Notice("TestRewardedAd_onOpened_x", "");
    EXPECT_TRUE(Displayer().IsOpened());
    for (int i = 0; i < 5; ++i) Advance(10.0);
    EXPECT_FALSE(show.IsDone());
    Notice("TestRewardedAd_onClosed_x", "true");
    EXPECT_EQ(ResultOf(show), AdResult::Completed);
    ad->Destroy();
}

// An opened notice lifts the limit only for the ad that owns the pending show. Here it comes from
// y while x is showing, so x still fails at 10.5 s.
TEST_F(NativeFullScreenAdTest, AnOpenedNoticeOfAnotherAdLeavesThePendingShowBounded) {
    auto shown = Direct("TestRewardedAd", "x");
    auto other = Direct("TestInterstitialAd", "y");
    Displayer().SetShowTimeout(10.0);
    auto show = shown->Show();
    Notice("TestInterstitialAd_onOpened_y", "");
    EXPECT_FALSE(Displayer().IsOpened());
    Advance(10.5);
    EXPECT_EQ(ResultOf(show), AdResult::Failed);
    // The next show starts unopened.
    auto next = other->Show();
    EXPECT_FALSE(Displayer().IsOpened());
    // A close ends the show even when no opened notice came before it.
    Notice("TestInterstitialAd_onClosed_y", "true");
    EXPECT_EQ(ResultOf(next), AdResult::Completed);
    shown->Destroy();
    other->Destroy();
}

class FailingShowTest : public NativeFullScreenAdTest {
protected:
    // The failing tag includes the id, so creating and loading the ad still work and only its show
    // message fails.
    Native::NativeSettings MakeNativeSettings() override {
        Native::NativeSettings settings;
        settings.failingTags = {"AdMobInterstitialAd_show_i"};
        return settings;
    }
};

// There is no Settle before the result is read: the failure is noticed while the message is being
// sent, so the show has already ended when Show returns. Without this the caller would wait out
// the whole time limit.
TEST_F(FailingShowTest, AShowWhoseMessageFailsEndsAsFailedAtOnce) {
    auto ad = Loaded([&] { return adMob->CreateInterstitialAd("i"); });
    Engine::LogCapture log;
    auto show = ad->Show();
    EXPECT_EQ(ResultOf(show), AdResult::Failed);
    EXPECT_FALSE(Displayer().IsShowing());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "the show message failed"));
}

// Destroy has to end the pending show, or whoever waits for it would be left hanging. The second
// Destroy does not run the destroy callback again, and later calls on the dead ad are answered at
// once, with Failed for a show and false for a load.
TEST_F(NativeFullScreenAdTest, DestroyingTheShowingAdEndsItsShowAsFailed) {
    int destroyed = 0;
    auto ad = Direct("TestRewardedAd", "x", &destroyed);
    auto show = ad->Show();
    EXPECT_TRUE(Displayer().IsShowing());
    ad->Destroy();
    ad->Destroy();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(ResultOf(show), AdResult::Failed);
    EXPECT_EQ(ResultOf(ad->Show()), AdResult::Failed);
    EXPECT_EQ(ResultOf(ad->Load()), false);
}

// A Load made while another is pending joins it instead of sending a second message, so the single
// loaded notice answers both callers.
TEST_F(NativeFullScreenAdTest, TwoLoadsSendOneMessageAndShareTheAnswer) {
    auto ad = Direct("TestRewardedAd", "x");
    auto first = ad->Load();
    auto second = ad->Load();
    EXPECT_EQ(CountCalls("TestRewardedAd_load_x"), 1u);
    Notice("TestRewardedAd_onLoaded_x", "");
    EXPECT_EQ(ResultOf(first), true);
    EXPECT_EQ(ResultOf(second), true);
    ad->Destroy();
}

// The payload only describes the failure. When it can't be parsed the show must still end, so the
// error is logged and the result is Failed all the same.
TEST_F(NativeFullScreenAdTest, FailedToShowPayloadThatIsNotJsonIsLoggedAndFailsTheShow) {
    auto ad = Direct("TestRewardedAd", "x");
    auto show = ad->Show();
    Engine::LogCapture log;
    Notice("TestRewardedAd_onFailedToShow_x", "<html>oops</html>");
    EXPECT_EQ(ResultOf(show), AdResult::Failed);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "DefaultFullScreenAd: OnFailedToShow: unreadable failure payload"));
    ad->Destroy();
}

// The payload is valid JSON that lacks only its code. The message is kept and kUnknownErrorCode
// fills the gap, so observers still get one complete failure result.
TEST_F(NativeFullScreenAdTest, FailedToLoadPayloadGarbageReadsAsUnknownFailure) {
    auto ad = Direct("TestRewardedAd", "x");
    EventCounter events;
    ad->AddObserver(events.Observer());
    auto load = ad->Load();
    Notice("TestRewardedAd_onFailedToLoad_x", R"({"message":"no code"})");
    EXPECT_EQ(ResultOf(load), false);
    ASSERT_EQ(events.results.size(), 1u);
    EXPECT_EQ(events.results[0].ErrorCode, Ovra::Internal::kUnknownErrorCode);
    EXPECT_EQ(events.results[0].ErrorMessage, "no code");
    ad->Destroy();
}

// Destroy takes the ad's handlers off the bridge, so a late notice finds nobody and is logged by
// the bridge as an error.
TEST_F(NativeFullScreenAdTest, AfterDestroyNoticesReachNoHandler) {
    auto ad = Direct("TestRewardedAd", "x");
    ad->Destroy();
    Engine::LogCapture log;
    Notice("TestRewardedAd_onClosed_x", "true");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Failed to call handler: TestRewardedAd_onClosed_x"));
}

// The displaying value is read before the show takes effect and covers the whole displayer, not
// the ad itself: False for x, which comes first, then True for y because x is pending.
TEST_F(NativeFullScreenAdTest, ShowDebugLineTellsWhetherAnyShowIsPending) {
    auto first = Direct("TestRewardedAd", "x");
    auto second = Direct("TestInterstitialAd", "y");
    Engine::LogCapture log;
    auto show = first->Show();
    (void)second->Show();
    EXPECT_TRUE(log.Contains("DefaultFullScreenAd: Show: prefix = TestRewardedAd id = x displaying = False"));
    EXPECT_TRUE(log.Contains("DefaultFullScreenAd: Show: prefix = TestInterstitialAd id = y displaying = True"));
    first->Destroy();
    second->Destroy();
}

// Process works without owners: a call made while one is pending shares its result and its sender
// is not run, so sent stays at 1. The finalizer receives the result given to Resolve, and a null
// finalizer is accepted.
TEST(AdDisplayerTest, PlainHelperContractSharesThePendingShowAndRunsTheFinalizer) {
    Ovra::Internal::AdDisplayer displayer;
    int sent = 0;
    std::optional<AdResult> finalized;
    auto first = displayer.Process([&] { ++sent; }, [&](const AdResult& r) { finalized = r; });
    auto second = displayer.Process([&] { ++sent; }, nullptr);
    EXPECT_EQ(sent, 1);
    EXPECT_TRUE(displayer.IsProcessing());
    displayer.Resolve(AdResult::Canceled);
    EXPECT_EQ(finalized, AdResult::Canceled);
    EXPECT_EQ(ResultOf(first), AdResult::Canceled);
    EXPECT_EQ(ResultOf(second), AdResult::Canceled);
    EXPECT_FALSE(displayer.IsProcessing());
}

// Each ad shows under its own owner token. Resolve with another token returns false and leaves the
// show pending; with the right one it ends every result handed out for that show.
TEST(AdDisplayerTest, OnlyTheOwnerEndsItsShow) {
    Ovra::Internal::AdDisplayer displayer;
    auto a = displayer.NewOwner();
    auto b = displayer.NewOwner();
    EXPECT_NE(a, b);
    EXPECT_NE(a, Ovra::Internal::AdDisplayer::kNoOwner);
    auto show = displayer.Show(a, [] {});
    EXPECT_FALSE(displayer.Resolve(b, AdResult::Completed));
    EXPECT_FALSE(show.IsDone());
    // FAIL() returns from the function around it, which works here because the lambda returns
    // void.
    auto again = displayer.Show(a, [] { FAIL() << "sent twice"; });
    EXPECT_TRUE(displayer.Resolve(a, AdResult::Canceled));
    EXPECT_EQ(ResultOf(show), AdResult::Canceled);
    EXPECT_EQ(ResultOf(again), AdResult::Canceled);
}

// Allowing one show at a time depends on this: with two displayers, two ads could be shown at once
// without either noticing the other.
TEST(MediationManagerTest, OneDisplayerForTheProcess) {
    auto& first = Ovra::Internal::MediationManager::Instance();
    auto& second = Ovra::Internal::MediationManager::Instance();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.AdDisplayer(), second.AdDisplayer());
    ASSERT_NE(first.AdDisplayer(), nullptr);
}

}  // namespace
