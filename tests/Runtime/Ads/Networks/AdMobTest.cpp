/*
 * Tests the AdMob plugin against the simulated native side: the messages it sends and what becomes
 * of the ads it holds. The plugin keeps each created ad under its id, so asking again for the same
 * kind answers the same object, asking for another kind answers none, and destroying the ad frees
 * the id unless the native side refuses. Tests steer the simulator through behaviours and
 * connectivity, clear the recorded calls before the step they check, and use Settle or Advance to
 * let asynchronous answers arrive. The editor variants come last and need no native side.
 */
#include "Runtime/Ads/Networks/AdMob.h"

#include <gtest/gtest.h>

#include "../NativeAdsTestSupport.h"
#include "Runtime/Ads/GuardedAd.h"
#include "Runtime/Ads/NullAd.h"

namespace {

using NativeAdsTest::AdsFixture;
using NativeAdsTest::ResultOf;
using Ovra::AdResult;

class AdMobTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        adMob = Ovra::PluginManager::CreatePlugin<Ovra::IAdMob>();
        // Tests that list or count messages start from an empty record, without those of the
        // set-up.
        ClearCalls();
    }
    void TearDown() override {
        adMob.reset();
        AdsFixture::TearDown();
    }
    // Gives a fresh copy of the fast defaults, so a test changes only the fields it is about.
    Native::Ads::AdBehaviour Behaviour() { return NativeAdsTest::FastSettings().defaults; }

    std::shared_ptr<Ovra::IAdMob> adMob;
};

// SetUp has already created the plugin, so it is released and PluginManager is shut down and
// started again; otherwise the constructor would not run while the log is captured. The last check
// shows that a second CreatePlugin answers the existing object.
TEST_F(AdMobTest, ConstructionWritesItsLineAndSendsNothing) {
    adMob.reset();
    Ovra::PluginManager::Shutdown();
    Ovra::PluginManager::InitializePlugins(native);
    ClearCalls();
    Engine::LogCapture log;
    auto plugin = Ovra::PluginManager::CreatePlugin<Ovra::IAdMob>();
    EXPECT_NE(std::dynamic_pointer_cast<Ovra::Internal::AdMob>(plugin), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "ovra: AdMob: constructor"));
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(native->PluginManager()->HasPlugin("AdMob"));
    EXPECT_EQ(Ovra::PluginManager::CreatePlugin<Ovra::IAdMob>(), plugin);
}

// One start attempt: whether the network agrees to start, the state of the connection, and the
// answer expected. The simulator's own state must match that answer too.
struct InitCase {
    bool initializes;
    Native::Ads::Connectivity connectivity;
    bool expected;
};

class AdMobInitTest : public AdMobTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(AdMobInitTest, InitializeAnswersWhetherTheCallbackSaysTrue) {
    const auto& c = GetParam();
    auto behaviour = Behaviour();
    behaviour.initializes = c.initializes;
    sim->SetBehaviour({"AdMob", "", ""}, behaviour);
    sim->SetConnectivity(c.connectivity);
    auto init = adMob->Initialize();
    EXPECT_EQ(CallTags(), (std::vector<std::string>{"AdMobBridgeInitialize"}));
    // An asynchronous request is wrapped: its answer comes back under callback_tag, which differs
    // from the tag the request went out on, and the payload sits in message.
    EXPECT_EQ(Calls()[0].message, R"({"callback_tag":"AdMobBridgeInitialize0","message":""})");
    EXPECT_FALSE(init.IsDone());
    // On a slow connection the answer needs simulated time, and 3.5 s is enough. In the other rows
    // it needs none, yet it still arrives only when Advance runs, as the check that init is not
    // done shows.
    Advance(c.connectivity == Native::Ads::Connectivity::Slow ? 3.5 : 0.0);
    EXPECT_EQ(ResultOf(init), c.expected);
    EXPECT_EQ(sim->IsInitialized("AdMob"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Answers, AdMobInitTest,
                         ::testing::Values(InitCase{true, Native::Ads::Connectivity::On, true},
                                           InitCase{true, Native::Ads::Connectivity::Slow, true},
                                           InitCase{false, Native::Ads::Connectivity::On, false},
                                           InitCase{true, Native::Ads::Connectivity::Off, false}));

// Initialize has no time limit of its own, unlike a show, so a caller that needs one has to add
// it.
TEST_F(AdMobTest, InitializeThatIsNeverAnsweredStaysPending) {
    auto behaviour = Behaviour();
    behaviour.neverAnswer = true;
    sim->SetBehaviour({"AdMob", "", ""}, behaviour);
    auto init = adMob->Initialize();
    Advance(60.0);
    EXPECT_FALSE(init.IsDone());
}

// These calls take effect at once, so there is no Settle before the checks. The hash is the native
// side's reply, passed on unchanged.
TEST_F(AdMobTest, TestDeviceAndTestSuitePassThrough) {
    EXPECT_EQ(adMob->GetEmulatorTestDeviceHash(), "EMULATOR-TEST-DEVICE-HASH");
    adMob->AddTestDevice("abc");
    adMob->OpenTestSuite();
    EXPECT_EQ(sim->TestDevices("AdMob"), (std::vector<std::string>{"abc"}));
    EXPECT_TRUE(sim->TestSuiteOpened());
    EXPECT_EQ(CallTags(), (std::vector<std::string>{"AdMobBridgeGetEmulatorTestDeviceHash", "AdMobBridgeAddTestDevice",
                                                    "AdMobBridgeOpenTestSuite"}));
}

// Creation takes two messages: one creates the ad and the other asks for its size. MediumRectangle
// travels as 3 in both, and Size() then gives 300 by 250. The same request again answers the held
// object, so the count stays at 2. What the caller gets is the guarded wrapper.
TEST_F(AdMobTest, BannerIsCreatedOnceWithItsQueriedSize) {
    Engine::LogCapture log;
    auto banner = adMob->CreateBannerAd("abc", Ovra::AdMobBannerAdSize::MediumRectangle);
    ASSERT_NE(banner, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<Ovra::Internal::GuardedBannerAd>(banner), nullptr);
    EXPECT_EQ(CallTags(), (std::vector<std::string>{"AdMobBridgeCreateBannerAd", "AdMobBridgeGetBannerAdSize"}));
    EXPECT_EQ(Calls()[0].message, R"({"adId":"abc","adSize":3})");
    EXPECT_EQ(Calls()[1].message, "3");
    EXPECT_EQ(banner->Size(), (Engine::Vec2{300, 250}));
    EXPECT_TRUE(log.Contains("ovra: AdMob: CreateBannerAd: id = abc size = MediumRectangle"));
    EXPECT_EQ(adMob->CreateBannerAd("abc", Ovra::AdMobBannerAdSize::MediumRectangle), banner);
    EXPECT_EQ(Calls().size(), 2u);
}

// A held banner answers only for the size it was created with. Handing out the Normal banner here
// would give the caller an ad of the wrong size, so the answer is null and no message is sent.
TEST_F(AdMobTest, ABannerAndARectangleOfOneIdNeverShareAnObject) {
    auto banner = adMob->CreateBannerAd("abc", Ovra::AdMobBannerAdSize::Normal);
    ASSERT_NE(banner, nullptr);
    ClearCalls();
    EXPECT_EQ(adMob->CreateBannerAd("abc", Ovra::AdMobBannerAdSize::MediumRectangle), nullptr);
    EXPECT_TRUE(Calls().empty());
}

// A refusal leaves nothing behind. The refused banner is not asked for its size, and its id stays
// free, so the interstitial request under the same id still goes out. The later request sends its
// message again, which makes 2 in all.
TEST_F(AdMobTest, RefusedCreateAnswersNoAdAndTheNextRequestAsksAgain) {
    auto behaviour = Behaviour();
    behaviour.refuseCreate = true;
    sim->SetBehaviour({"AdMob", "", "x"}, behaviour);
    EXPECT_EQ(adMob->CreateBannerAd("x", Ovra::AdMobBannerAdSize::Normal), nullptr);
    EXPECT_EQ(adMob->CreateInterstitialAd("x"), nullptr);
    EXPECT_EQ(CallTags(), (std::vector<std::string>{"AdMobBridgeCreateBannerAd", "AdMobBridgeCreateInterstitialAd"}));
    behaviour.refuseCreate = false;
    sim->SetBehaviour({"AdMob", "", "x"}, behaviour);
    EXPECT_NE(adMob->CreateInterstitialAd("x"), nullptr);
    EXPECT_EQ(CountCalls("AdMobBridgeCreateInterstitialAd"), 2u);
}

// The kind is compared before any message is sent. Checking the interface would not be enough,
// because an interstitial and a rewarded ad are both IFullScreenAd.
TEST_F(AdMobTest, AnIdHeldAsAnotherKindAnswersNoAdWithoutAMessage) {
    ASSERT_NE(adMob->CreateBannerAd("b", Ovra::AdMobBannerAdSize::Normal), nullptr);
    ASSERT_NE(adMob->CreateInterstitialAd("i"), nullptr);
    ClearCalls();
    EXPECT_EQ(adMob->CreateInterstitialAd("b"), nullptr);
    EXPECT_EQ(adMob->CreateRewardedAd("i"), nullptr);  // an interstitial is never a rewarded ad
    EXPECT_EQ(adMob->CreateBannerAd("i", Ovra::AdMobBannerAdSize::Normal), nullptr);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(AdMobTest, FullScreenCreatorsSendTheirTagsAndPrefixes) {
    // Pairs each creator with the tag of its create message and the prefix of its ad's notices.
    struct Case {
        std::function<std::shared_ptr<Ovra::IFullScreenAd>(const std::string&)> create;
        const char* tag;
        const char* prefix;
    };
    const Case cases[] = {
        {[&](const std::string& id) { return adMob->CreateAppOpenAd(id); }, "AdMobBridgeCreateAppOpenAd", "AdMobAppOpenAd"},
        {[&](const std::string& id) { return adMob->CreateInterstitialAd(id); }, "AdMobBridgeCreateInterstitialAd",
         "AdMobInterstitialAd"},
        {[&](const std::string& id) { return adMob->CreateRewardedInterstitialAd(id); },
         "AdMobBridgeCreateRewardedInterstitialAd", "AdMobRewardedInterstitialAd"},
        {[&](const std::string& id) { return adMob->CreateRewardedAd(id); }, "AdMobBridgeCreateRewardedAd",
         "AdMobRewardedAd"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each kind gets its own id, from id0 to id3, because an id already held as another kind
        // would answer null.
        std::string id = "id" + std::to_string(n++);
        ClearCalls();
        Engine::LogCapture log;
        auto ad = c.create(id);
        ASSERT_NE(ad, nullptr) << c.tag;
        EXPECT_EQ(CallTags(), (std::vector<std::string>{c.tag}));
        EXPECT_EQ(Calls()[0].message, id);
        EXPECT_TRUE(log.Contains("ovra: AdMob: CreateFullScreenAd: id = " + id));
        // The handlers are registered as part of creation, for example
        // AdMobAppOpenAd_onClosed_id0. With a wrong prefix the native notices would reach no
        // handler and a show could not hear its close.
        EXPECT_TRUE(Ovra::PluginManager::GetBridge()->HasHandler(std::string(c.prefix) + "_onClosed_" + id));
        EXPECT_EQ(c.create(id), ad);
        // Still one message: the second create was answered from the held ads.
        EXPECT_EQ(CallTags().size(), 1u);
    }
}

// The no-fill behaviour is bound to the id "empty", so the two loads run side by side and must not
// take each other's answers. The observer sits on the empty ad only and gets exactly one failure,
// with the simulator's code and message. The network is reported as "ad_mob", not under the plugin
// name AdMob.
TEST_F(AdMobTest, LoadFillAndNoFill) {
    auto noFill = Behaviour();
    noFill.fill = false;
    noFill.errorCode = 3;
    noFill.errorMessage = "No fill";
    sim->SetBehaviour({"AdMob", "rewarded", "empty"}, noFill);
    auto filled = adMob->CreateRewardedAd("full");
    auto empty = adMob->CreateRewardedAd("empty");
    NativeAdsTest::EventCounter events;
    empty->AddObserver(events.Observer());
    auto a = filled->Load();
    auto b = empty->Load();
    Settle();
    EXPECT_EQ(ResultOf(a), true);
    EXPECT_EQ(ResultOf(b), false);
    EXPECT_TRUE(filled->IsLoaded());
    EXPECT_FALSE(empty->IsLoaded());
    ASSERT_EQ(events.results.size(), 1u);
    EXPECT_EQ(events.results[0].Network, "ad_mob");
    EXPECT_EQ(events.results[0].ErrorCode, 3);
    EXPECT_EQ(events.results[0].ErrorMessage, "No fill");
}

// The connection is off before the ad is created, yet creation still gives an ad. Only the load
// needs the network, and it fails with kNetworkErrorCode.
TEST_F(AdMobTest, LoadWhileOfflineFailsWithANetworkError) {
    sim->SetConnectivity(Native::Ads::Connectivity::Off);
    auto ad = adMob->CreateInterstitialAd("i");
    NativeAdsTest::EventCounter events;
    ad->AddObserver(events.Observer());
    auto load = ad->Load();
    Settle();
    EXPECT_EQ(ResultOf(load), false);
    ASSERT_EQ(events.results.size(), 1u);
    EXPECT_EQ(events.results[0].ErrorCode, Native::Ads::kNetworkErrorCode);
}

// The load is pending after 1.0 s and has ended once 3.5 s have passed in all.
TEST_F(AdMobTest, SlowConnectionDelaysTheLoad) {
    sim->SetConnectivity(Native::Ads::Connectivity::Slow);
    auto ad = adMob->CreateInterstitialAd("i");
    auto load = ad->Load();
    Advance(1.0);
    EXPECT_FALSE(load.IsDone());
    Advance(2.5);
    EXPECT_EQ(ResultOf(load), true);
}

// The caller's pointer keeps the object alive after Destroy, so a repeated call has to be
// harmless: the ad is no longer held and no message goes out.
TEST_F(AdMobTest, DestroyAdOfAnUnknownIdSendsNothing) {
    auto ad = adMob->CreateInterstitialAd("i");
    ad->Destroy();
    ClearCalls();
    ad->Destroy();  // the second destroy reaches nothing
    EXPECT_TRUE(Calls().empty());
}

// Destroy frees the id on both sides, so the next create sends its own message. The old ad is
// still referenced here, so its address can't be reused and the comparison of pointers really
// tells two objects apart.
TEST_F(AdMobTest, DestroyRemovesTheNativeAdAndTheIdCanBeCreatedAgain) {
    auto ad = adMob->CreateInterstitialAd("i");
    Engine::LogCapture log;
    ad->Destroy();
    EXPECT_EQ(CountCalls("AdMobBridgeDestroyAd"), 1u);
    EXPECT_TRUE(log.Contains("ovra: AdMob: DestroyAd: id = i"));
    EXPECT_FALSE(sim->Exists("AdMob", "i"));
    auto again = adMob->CreateInterstitialAd("i");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, ad);
    EXPECT_EQ(CountCalls("AdMobBridgeCreateInterstitialAd"), 2u);
}

// After a refused destroy our object is dead while the native ad still exists. The next create
// therefore repeats the destroy first: if it is refused again, the answer is null and no create is
// sent; once it is accepted, the create follows. The order matters because the native side still
// holds the id.
TEST_F(AdMobTest, ARefusedDestroyLeavesNoDeadObjectAnsweringTheId) {
    auto refuse = Behaviour();
    refuse.refuseDestroy = true;
    sim->SetBehaviour({"AdMob", "", "i"}, refuse);
    auto ad = adMob->CreateInterstitialAd("i");
    Engine::LogCapture log;
    ad->Destroy();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "AdMob: DestroyAd: id = i was refused natively"));
    ClearCalls();
    // Still refused: asked again, and no ad rather than the dead one.
    EXPECT_EQ(adMob->CreateInterstitialAd("i"), nullptr);
    EXPECT_EQ(CallTags(), (std::vector<std::string>{"AdMobBridgeDestroyAd"}));
    sim->SetBehaviour({"AdMob", "", "i"}, Behaviour());
    ClearCalls();
    auto fresh = adMob->CreateInterstitialAd("i");
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, ad);
    EXPECT_EQ(CallTags(), (std::vector<std::string>{"AdMobBridgeDestroyAd", "AdMobBridgeCreateInterstitialAd"}));
    // Loading the new ad shows that its handlers are in place after the old ad of the same id was
    // given up.
    auto load = fresh->Load();
    Settle();
    EXPECT_EQ(ResultOf(load), true);
}

// Three held ads give three destroy messages, and only then does the plugin leave both registries.
// Wrappers destroyed afterwards must add none, so the count is still 3 at the end.
TEST_F(AdMobTest, ReleaseDestroysEachHeldAdOnceThenCallsTheDestroyer) {
    auto banner = adMob->CreateBannerAd("b", Ovra::AdMobBannerAdSize::Normal);
    auto interstitial = adMob->CreateInterstitialAd("i");
    auto rewarded = adMob->CreateRewardedAd("r");
    ClearCalls();
    adMob->Destroy();
    EXPECT_EQ(CountCalls("AdMobBridgeDestroyAd"), 3u);
    EXPECT_EQ(sim->AdCount("AdMob"), 0u);
    EXPECT_FALSE(native->PluginManager()->HasPlugin("AdMob"));
    EXPECT_FALSE(Ovra::PluginManager::HasPlugin<Ovra::IAdMob>());
    // The layers above may still destroy their wrappers: nothing more happens.
    banner->Destroy();
    interstitial->Destroy();
    EXPECT_EQ(CountCalls("AdMobBridgeDestroyAd"), 3u);
    auto bridge = Ovra::PluginManager::GetBridge();
    // Releasing the plugin also removes the handlers of ads that nobody destroyed by hand.
    EXPECT_FALSE(bridge->HasHandler("AdMobRewardedAd_onClosed_r"));
}

TEST_F(AdMobTest, ReleaseAsksAgainForADestroyThatWasRefused) {
    auto refuse = Behaviour();
    refuse.refuseDestroy = true;
    sim->SetBehaviour({"AdMob", "", "i"}, refuse);
    // The returned pointer is dropped at once, so it is the plugin that has to remember the
    // unfinished destroy.
    adMob->CreateInterstitialAd("i")->Destroy();
    sim->SetBehaviour({"AdMob", "", "i"}, Behaviour());
    ClearCalls();
    adMob->Destroy();
    EXPECT_EQ(CallTags(), (std::vector<std::string>{"AdMobBridgeDestroyAd"}));
    EXPECT_FALSE(sim->Exists("AdMob", "i"));
}

// Replaces the simulator's size reply with one that lacks a height. The missing value reads as 0
// while the width of 320 is kept, and the banner is still created.
TEST_F(AdMobTest, ASizeReplyWithoutHeightGivesHeightZero) {
    native->MessageBridge()->RegisterHandler("AdMobBridgeGetBannerAdSize",
                                             [](const std::string&) { return std::string(R"({"width":320})"); });
    auto banner = adMob->CreateBannerAd("b", Ovra::AdMobBannerAdSize::Normal);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->Size(), (Engine::Vec2{320, 0}));
}

// A size reply that is not JSON costs only the size: an error is logged, both sides read as 0, and
// the caller still gets a banner.
TEST_F(AdMobTest, AnUnreadableSizeReplyIsLoggedAndGivesZero) {
    native->MessageBridge()->RegisterHandler("AdMobBridgeGetBannerAdSize",
                                             [](const std::string&) { return std::string("huge"); });
    Engine::LogCapture log;
    auto banner = adMob->CreateBannerAd("b", Ovra::AdMobBannerAdSize::Normal);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->Size(), (Engine::Vec2{0, 0}));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "unreadable banner size"));
}

// The offline variant holds no ads, so the same id gives a new null ad on every request, unlike
// the real plugin, which answers the object it already has.
TEST(AdMobEditorTest, OfflineVariantAnswersANewNullAdEveryTime) {
    Ovra::Internal::AdMobImplEditor editor;
    EXPECT_EQ(ResultOf(editor.Initialize()), true);
    EXPECT_EQ(editor.GetEmulatorTestDeviceHash(), "");
    auto first = editor.CreateBannerAd("a", Ovra::AdMobBannerAdSize::Normal);
    auto second = editor.CreateBannerAd("a", Ovra::AdMobBannerAdSize::Normal);
    EXPECT_NE(std::dynamic_pointer_cast<Ovra::NullBannerAd>(first), nullptr);
    EXPECT_NE(first, second);
    for (auto ad : {editor.CreateAppOpenAd("a"), editor.CreateInterstitialAd("a"), editor.CreateRewardedInterstitialAd("a"),
                    editor.CreateRewardedAd("a")}) {
        EXPECT_NE(std::dynamic_pointer_cast<Ovra::NullFullScreenAd>(ad), nullptr);
    }
    // Both temporaries live until the comparison is finished, so different addresses mean two
    // objects.
    EXPECT_NE(editor.CreateRewardedAd("a"), editor.CreateRewardedAd("a"));
    editor.Destroy();
}

// Passing a null native side is what selects the editor variants, and the same interfaces are
// requested as in the real case. The test has no fixture, so it makes its own clock and host.
TEST(AdNetworkPluginsTest, WithoutNativeSideThePluginsAreTheirOfflineVariants) {
    auto clock = std::make_shared<Engine::ManualClock>();
    Engine::Host host(Engine::HostOptions{.clock = clock});
    Ovra::PluginManager::InitializePlugins(nullptr);
    Ovra::RegisterAdNetworkPlugins();
    EXPECT_NE(std::dynamic_pointer_cast<Ovra::Internal::AdMobImplEditor>(Ovra::PluginManager::CreatePlugin<Ovra::IAdMob>()),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<Ovra::Internal::FacebookAdsImplEditor>(
                  Ovra::PluginManager::CreatePlugin<Ovra::IFacebookAds>()),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<Ovra::Internal::IronSourceImplEditor>(
                  Ovra::PluginManager::CreatePlugin<Ovra::IIronSource>()),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<Ovra::Internal::UnityAdsImplEditor>(
                  Ovra::PluginManager::CreatePlugin<Ovra::IUnityAds>()),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<Ovra::Internal::AdColonyImplEditor>(
                  Ovra::PluginManager::CreatePlugin<Ovra::IAdColony>()),
              nullptr);
    // PluginManager's state is shared by the whole process, so it is shut down here to keep these
    // variants out of later tests.
    Ovra::PluginManager::Shutdown();
}

}  // namespace
