/*
 * Checks banners whose real view lives on the native side, reached through tagged messages over a
 * bridge. Calls go out under names built from a prefix, a verb and an id, and notices come back
 * under similar names to handlers the banner registered. Some tests go through the AdMob plug-in
 * and the simulated networks; others build a DefaultBannerAd directly and post the notices by
 * hand. Handler names can be held only once, so a banner must give them back on Destroy, on
 * destruction and when its construction fails.
 */
#include "Runtime/Ads/NativeBannerAd.h"

#include <gtest/gtest.h>

#include "NativeAdsTestSupport.h"
#include "Runtime/Ads/Networks/AdMob.h"

namespace {

using NativeAdsTest::AdsFixture;
using NativeAdsTest::EventCounter;
using NativeAdsTest::ResultOf;

class NativeBannerAdTest : public AdsFixture {
protected:
    void SetUp() override {
        // The base has to run first: it starts the plug-in manager and registers the network
        // plug-ins that CreatePlugin relies on.
        AdsFixture::SetUp();
        adMob = Ovra::PluginManager::CreatePlugin<Ovra::IAdMob>();
    }
    void TearDown() override {
        // Lets go of the plug-in before the base shuts the plug-in manager down and drops the
        // native side.
        adMob.reset();
        AdsFixture::TearDown();
    }

    // Collects the message bodies sent under one tag, so a test can read the last with back() or
    // compare the whole list. Call ClearCalls first to leave out earlier traffic.
    std::vector<std::string> Payloads(const std::string& tag) const {
        std::vector<std::string> payloads;
        for (const auto& call : native->MessageBridge()->CallsWithTag(tag)) payloads.push_back(call.message);
        return payloads;
    }

    std::shared_ptr<Ovra::IAdMob> adMob;
};

TEST(MessageHelperTest, NamesArePrefixVerbAndId) {
    // Both sides have to build the same names, so a changed verb would leave messages without a
    // receiver. The id at the end keeps two banners with the same prefix apart.
    Ovra::Internal::MessageHelper helper("AdMobBannerAd", "abc");
    EXPECT_EQ(helper.IsLoaded(), "AdMobBannerAd_isLoaded_abc");
    EXPECT_EQ(helper.Load(), "AdMobBannerAd_load_abc");
    EXPECT_EQ(helper.OnLoaded(), "AdMobBannerAd_onLoaded_abc");
    EXPECT_EQ(helper.OnFailedToLoad(), "AdMobBannerAd_onFailedToLoad_abc");
    EXPECT_EQ(helper.Show(), "AdMobBannerAd_show_abc");
    EXPECT_EQ(helper.OnFailedToShow(), "AdMobBannerAd_onFailedToShow_abc");
    EXPECT_EQ(helper.OnClicked(), "AdMobBannerAd_onClicked_abc");
    EXPECT_EQ(helper.OnClosed(), "AdMobBannerAd_onClosed_abc");
    EXPECT_EQ(helper.SetPosition(), "AdMobBannerAd_setPosition_abc");
    EXPECT_EQ(helper.SetSize(), "AdMobBannerAd_setSize_abc");
    EXPECT_EQ(helper.SetVisible(), "AdMobBannerAd_setVisible_abc");
    EXPECT_EQ(helper.GetPosition(), "AdMobBannerAd_getPosition_abc");
    EXPECT_EQ(helper.DestroyInternalAd(), "AdMobBannerAd_destroyInternalAd_abc");
}

TEST_F(NativeBannerAdTest, PlacesByTopLeftCornerAndKeepsTheAnchorPointOnResize) {
    auto banner = adMob->CreateBannerAd("b", Ovra::AdMobBannerAdSize::Normal);
    ASSERT_NE(banner, nullptr);
    // The test has set no size: this one was asked of the native side while the banner was
    // created.
    EXPECT_EQ(banner->Size(), (Engine::Vec2{320, 50}));
    ClearCalls();
    banner->SetAnchor({0.5f, 0.0f});
    banner->SetPosition({540, 0});
    // The native side places a banner by its top left corner, so the anchor's share of the size is
    // taken off: x = 540 - 0.5 * 320 = 380 and y = 0 - 0 * 50 = 0.
    EXPECT_EQ(Payloads("AdMobBannerAd_setPosition_b").back(), R"({"x":380,"y":0})");
    EXPECT_EQ(banner->Position(), (Engine::Vec2{540, 0}));
    ClearCalls();
    banner->SetSize({640, 100});
    // A resize also moves the corner, since the anchor point has to stay at 540: x = 540 - 0.5 *
    // 640 = 220. The new position is worked out with the new size and is sent before it.
    EXPECT_EQ(CallTags(), (std::vector<std::string>{"AdMobBannerAd_setPosition_b", "AdMobBannerAd_setSize_b"}));
    EXPECT_EQ(Payloads("AdMobBannerAd_setPosition_b"), (std::vector<std::string>{R"({"x":220,"y":0})"}));
    EXPECT_EQ(Payloads("AdMobBannerAd_setSize_b"), (std::vector<std::string>{R"({"width":640,"height":100})"}));
    EXPECT_EQ(banner->Position(), (Engine::Vec2{540, 0}));
}

TEST_F(NativeBannerAdTest, CornerIsTruncatedTowardZeroWhileReadsKeepFractions) {
    auto banner = adMob->CreateBannerAd("b", Ovra::AdMobBannerAdSize::Normal);
    ClearCalls();
    banner->SetPosition({10.9f, -0.5f});
    // Whole numbers are sent, with the fraction cut off: 10.9 becomes 10 and -0.5 becomes 0, where
    // rounding down would give -1. The banner keeps the exact values for reads, so nothing is lost
    // when the corner is worked out again.
    EXPECT_EQ(Payloads("AdMobBannerAd_setPosition_b").back(), R"({"x":10,"y":0})");
    EXPECT_FLOAT_EQ(banner->Position().x, 10.9f);
    EXPECT_FLOAT_EQ(banner->Position().y, -0.5f);
}

TEST_F(NativeBannerAdTest, ChangingTheAnchorMovesTheBannerAroundIt) {
    auto banner = adMob->CreateBannerAd("b", Ovra::AdMobBannerAdSize::Normal);
    banner->SetPosition({100, 100});
    ClearCalls();
    banner->SetAnchor({1.0f, 1.0f});
    // The position stays at (100,100) but now means the bottom right corner: x = 100 - 320 = -220
    // and y = 100 - 50 = 50. A corner off the screen is sent as it is, without clamping.
    EXPECT_EQ(Payloads("AdMobBannerAd_setPosition_b").back(), R"({"x":-220,"y":50})");
    EXPECT_EQ(banner->Position(), (Engine::Vec2{100, 100}));
    EXPECT_EQ(banner->Anchor(), (Engine::Vec2{1, 1}));
}

TEST_F(NativeBannerAdTest, NothingIsSentAtConstructionAndReadsComeFromKeptValues) {
    auto banner = adMob->CreateBannerAd("b", Ovra::AdMobBannerAdSize::Normal);
    // Creating the banner costs two calls, one to make it and one to ask for its size. No position
    // or visibility is sent until somebody sets it.
    EXPECT_EQ(CallTags(), (std::vector<std::string>{"AdMobBridgeCreateBannerAd", "AdMobBridgeGetBannerAdSize"}));
    EXPECT_FALSE(banner->IsVisible());
    EXPECT_EQ(banner->Position(), (Engine::Vec2{0, 0}));
    // Still two calls, so the reads above were answered from kept values without crossing the
    // bridge.
    EXPECT_EQ(CallTags().size(), 2u);
}

TEST_F(NativeBannerAdTest, LoadedVisibleBannerIsOnScreenAtItsPlaceAndForwardsClicks) {
    auto banner = adMob->CreateBannerAd("b", Ovra::AdMobBannerAdSize::Normal);
    EventCounter events;
    banner->AddObserver(events.Observer());
    banner->SetPosition({40, 600});
    banner->SetVisible(true);
    EXPECT_TRUE(sim->Screen().banners.empty());  // not loaded yet
    auto load = banner->Load();
    // The answer comes back as a notice that is handled on a later frame, so the task cannot be
    // done before Settle has run.
    EXPECT_FALSE(load.IsDone());
    Settle();
    EXPECT_EQ(ResultOf(load), true);
    EXPECT_TRUE(banner->IsLoaded());
    ASSERT_EQ(events.results.size(), 1u);
    EXPECT_EQ(events.results[0].Network, "ad_mob");
    EXPECT_TRUE(events.results[0].Result);
    EXPECT_EQ(events.results[0].ErrorCode, 0);
    EXPECT_FALSE(events.results[0].ErrorMessage.has_value());
    EXPECT_EQ(events.loaded, 1);

    auto screen = sim->Screen();
    ASSERT_EQ(screen.banners.size(), 1u);
    const auto& view = screen.banners[0];
    EXPECT_EQ(view.network, "AdMob");
    EXPECT_EQ(view.adId, "b");
    EXPECT_EQ(view.text, "Test advertisement - AdMob");
    // The anchor was left at (0,0), so the position is the corner itself and 40, 600 arrives
    // unchanged.
    EXPECT_EQ((std::vector<int>{view.x, view.y, view.width, view.height}), (std::vector<int>{40, 600, 320, 50}));

    // The banner covers x from 40 to 360 and y from 600 to 650, so this point misses it and
    // (45,610) hits. Only the hit is counted as a click.
    EXPECT_FALSE(sim->ClickAt(0, 0));
    EXPECT_TRUE(sim->ClickAt(45, 610));
    Settle();
    EXPECT_EQ(events.clicked, 1);

    banner->SetVisible(false);
    EXPECT_TRUE(sim->Screen().banners.empty());
    banner->Destroy();
}

TEST_F(NativeBannerAdTest, TwoLoadsBeforeTheNoticeSendOneLoadAndShareTheAnswer) {
    auto banner = adMob->CreateBannerAd("b", Ovra::AdMobBannerAdSize::Normal);
    auto first = banner->Load();
    auto second = banner->Load();
    // The guard lets one through; the native banner under it shares its own pending load too.
    EXPECT_EQ(CountCalls("AdMobBannerAd_load_b"), 1u);
    Settle();
    EXPECT_EQ(ResultOf(first), true);
    // Only checks that the second call has ended; its value is left open here.
    EXPECT_EQ(ResultOf(second).has_value(), true);
}

TEST_F(NativeBannerAdTest, DefaultBannerSharesOnePendingLoad) {
    auto bridge = Ovra::PluginManager::GetBridge();
    auto logger = Ovra::PluginManager::GetLogger();
    // Built directly, with no guard around it and no destroyer, so both loads reach the native
    // banner itself. It sends one message and gives both callers the answer of the one notice.
    Ovra::Internal::DefaultBannerAd banner("TestBannerAd", bridge, logger, nullptr, "test", "x", 320, 50);
    auto first = banner.Load();
    auto second = banner.Load();
    EXPECT_EQ(CountCalls("TestBannerAd_load_x"), 1u);
    Notice("TestBannerAd_onLoaded_x", "");
    EXPECT_EQ(ResultOf(first), true);
    EXPECT_EQ(ResultOf(second), true);
    banner.Destroy();
}

TEST_F(NativeBannerAdTest, LoadedNoticeWithoutAPendingLoadRaisesOnlyOnLoaded) {
    auto banner = adMob->CreateBannerAd("b", Ovra::AdMobBannerAdSize::Normal);
    EventCounter events;
    banner->AddObserver(events.Observer());
    Notice("AdMobBannerAd_onLoaded_b", "");
    EXPECT_EQ(events.loaded, 1);
    // A load result is reported only as the answer to a pending load. Nobody asked for one here,
    // so observers hear just the loaded event.
    EXPECT_TRUE(events.results.empty());
}

TEST_F(NativeBannerAdTest, NoFillAnswersFalseWithTheNativeCodeAndMessage) {
    Native::Ads::AdBehaviour noFill = NativeAdsTest::FastSettings().defaults;
    noFill.fill = false;
    noFill.errorCode = 3;
    noFill.errorMessage = "No fill";
    // The behaviour is tied to network, format and ad id, so other ads keep the fast defaults. It
    // is set before Load so that this load already meets it.
    sim->SetBehaviour({"AdMob", "banner", "b"}, noFill);
    auto banner = adMob->CreateBannerAd("b", Ovra::AdMobBannerAdSize::Normal);
    EventCounter events;
    banner->AddObserver(events.Observer());
    auto load = banner->Load();
    Settle();
    EXPECT_EQ(ResultOf(load), false);
    ASSERT_EQ(events.results.size(), 1u);
    EXPECT_FALSE(events.results[0].Result);
    EXPECT_EQ(events.results[0].ErrorCode, 3);
    EXPECT_EQ(events.results[0].ErrorMessage, "No fill");
    // A failed load raises only the result report and never the loaded event.
    EXPECT_EQ(events.loaded, 0);
}

// One failure notice with what the banner must make of it: the code and message handed to
// observers, and whether an unreadable payload is logged as an error.
struct GarbageCase {
    const char* payload;
    int code;
    const char* message;
    bool logged;
};

// Joins the native fixture with a parameter, so each row below runs on a freshly started host and
// native side.
class NativeBannerGarbageTest : public NativeBannerAdTest, public ::testing::WithParamInterface<GarbageCase> {};

TEST_P(NativeBannerGarbageTest, FailurePayloadsThatAreNotTheExpectedJsonReadAsUnknown) {
    const auto& c = GetParam();
    auto bridge = Ovra::PluginManager::GetBridge();
    Ovra::Internal::DefaultBannerAd banner("TestBannerAd", bridge, Ovra::PluginManager::GetLogger(), nullptr, "test",
                                           "x", 320, 50);
    EventCounter events;
    banner.AddObserver(events.Observer());
    auto load = banner.Load();
    // Capturing starts just before the notice, so the lines looked for can only come from reading
    // the payload.
    Engine::LogCapture log;
    Notice("TestBannerAd_onFailedToLoad_x", c.payload);
    // However bad the payload is, the load must end with false and one report. Otherwise a caller
    // would wait for an answer that never comes.
    EXPECT_EQ(ResultOf(load), false);
    ASSERT_EQ(events.results.size(), 1u);
    EXPECT_EQ(events.results[0].ErrorCode, c.code);
    EXPECT_EQ(events.results[0].ErrorMessage, c.message);
    EXPECT_EQ(log.Contains(Engine::LogLevel::Error, "unreadable failure payload"), c.logged);
    banner.Destroy();
}

// Code and message are read separately, so one bad field does not cost the other: a code of "3" in
// quotes gives -1 but keeps "m", and a lone code 7 is kept with the default message. A fraction
// such as 2.5, or 99999999999, which does not fit a 32-bit int, also falls back to -1. Each
// fallback is logged; only the first row, which is complete, stays quiet.
INSTANTIATE_TEST_SUITE_P(
    Payloads, NativeBannerGarbageTest,
    ::testing::Values(GarbageCase{R"({"code":3,"message":"No fill"})", 3, "No fill", false},
                      GarbageCase{"not json", -1, "Unknown error", true},
                      GarbageCase{"[1,2]", -1, "Unknown error", true},
                      GarbageCase{R"({"code":"3","message":"m"})", -1, "m", true},
                      GarbageCase{R"({"code":2.5,"message":"m"})", -1, "m", true},
                      GarbageCase{R"({"code":99999999999,"message":"m"})", -1, "m", true},
                      GarbageCase{R"({"code":7})", 7, "Unknown error", true},
                      GarbageCase{"", -1, "Unknown error", true}));

TEST_F(NativeBannerAdTest, DestroyDeregistersOnceAndRunsTheDestroyerOnce) {
    auto bridge = Ovra::PluginManager::GetBridge();
    int destroyed = 0;
    auto banner = std::make_shared<Ovra::Internal::DefaultBannerAd>(
        "TestBannerAd", bridge, Ovra::PluginManager::GetLogger(), [&] { ++destroyed; }, "test", "x", 320, 50);
    EXPECT_TRUE(bridge->HasHandler("TestBannerAd_onLoaded_x"));
    auto load = banner->Load();
    banner->Destroy();
    // A second Destroy must do nothing: the names are already given back, and running the
    // destroyer twice would ask for the same native ad to be removed again.
    banner->Destroy();
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(bridge->HasHandler("TestBannerAd_onLoaded_x"));
    EXPECT_FALSE(bridge->HasHandler("TestBannerAd_onFailedToLoad_x"));
    EXPECT_FALSE(bridge->HasHandler("TestBannerAd_onClicked_x"));
    // The load that could no longer hear its notice has ended.
    EXPECT_EQ(ResultOf(load), false);
    Engine::LogCapture log;
    Notice("TestBannerAd_onLoaded_x", "");
    // A notice that arrives late finds no handler, and the bridge reports this as an error in the
    // log. Waiting callers and observers are no longer involved.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Failed to call handler: TestBannerAd_onLoaded_x"));
}

TEST_F(NativeBannerAdTest, ABannerDroppedWithoutDestroyGivesItsNamesBack) {
    auto bridge = Ovra::PluginManager::GetBridge();
    {
        // Leaves the scope without Destroy, so giving the names back is up to the destructor.
        Ovra::Internal::DefaultBannerAd banner("TestBannerAd", bridge, Ovra::PluginManager::GetLogger(), nullptr,
                                               "test", "x", 320, 50);
    }
    EXPECT_FALSE(bridge->HasHandler("TestBannerAd_onLoaded_x"));
    // Taking the same names again works only because they are free; a name still held would make
    // this constructor throw.
    Ovra::Internal::DefaultBannerAd again("TestBannerAd", bridge, Ovra::PluginManager::GetLogger(), nullptr, "test",
                                          "x", 320, 50);
    again.Destroy();
}

TEST_F(NativeBannerAdTest, ATakenHandlerNameFailsConstructionAndLeavesNothingBehind) {
    auto bridge = Ovra::PluginManager::GetBridge();
    // Takes the click name first, so that the banner's constructor meets a name that is already
    // held.
    bridge->RegisterHandler([](const std::string&) {}, "TestBannerAd_onClicked_x");
    EXPECT_THROW(Ovra::Internal::DefaultBannerAd("TestBannerAd", bridge, Ovra::PluginManager::GetLogger(), nullptr,
                                                 "test", "x", 320, 50),
                 std::invalid_argument);
    // C++ does not run the destructor of an object whose constructor threw. The constructor itself
    // must therefore give back any name it had already taken, or these two would stay blocked.
    EXPECT_FALSE(bridge->HasHandler("TestBannerAd_onLoaded_x"));
    EXPECT_FALSE(bridge->HasHandler("TestBannerAd_onFailedToLoad_x"));
    // This handler belongs to the test and not to the failed banner, so the test removes it.
    bridge->DeregisterHandler("TestBannerAd_onClicked_x");
}

TEST_F(NativeBannerAdTest, DebugLinesNameTheAdAndThePendingFlag) {
    // Capturing has to start before the banner is built, or the constructor's line would be
    // missed.
    Engine::LogCapture log;
    auto bridge = Ovra::PluginManager::GetBridge();
    Ovra::Internal::DefaultBannerAd banner("TestBannerAd", bridge, Ovra::PluginManager::GetLogger(), nullptr, "test",
                                           "x", 320, 50);
    auto load = banner.Load();
    (void)banner.Load();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "ovra: DefaultBannerAd: constructor: prefix = TestBannerAd id = x"));
    // The flag is logged as it stood when Load was entered: False for the first call, and True for
    // the second, which finds the first still pending.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info,
                             "ovra: DefaultBannerAd: Load: prefix = TestBannerAd id = x loading = False"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info,
                             "ovra: DefaultBannerAd: Load: prefix = TestBannerAd id = x loading = True"));
    banner.Destroy();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "ovra: DefaultBannerAd: Destroy: prefix = TestBannerAd id = x"));
}

}  // namespace
