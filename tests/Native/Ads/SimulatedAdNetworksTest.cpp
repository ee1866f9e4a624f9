/*
 * Drives the simulated ad networks the way the managed side does: requests go in as tagged calls
 * on the message bridge, and answers come back as tagged messages to a recording callback. A
 * call's direct reply is returned at once, while loads, shows and closes are answered later, when
 * the manual clock advances and the host runs a frame. Tests therefore call, step, then take the
 * messages and compare tags and payloads. Behaviours set per network, format or ad id bring about
 * failures, delays and silence. The last part checks that the networks and the native side share
 * one on-line state.
 */
#include "Native/Ads/SimulatedAdNetworks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <ostream>
#include <thread>

#include <nlohmann/json.hpp>

#include "Engine/Clock.h"
#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Native/Platform/NativeSide.h"

namespace {

using Native::Ads::AdBehaviour;
using Native::Ads::AdSimSettings;
using Native::Ads::Connectivity;
using Native::Ads::SimulatedAdNetworks;

// Collects what the native side sends to the managed side, with the sending thread.
class RecordingCallback final : public Native::IMessageBridgeCallback {
public:
    // Messages arrive on the native thread while the test reads on its own, so both sides take the
    // mutex.
    void CallCpp(const std::string& tag, const std::string& message) override {
        std::lock_guard guard(mutex);
        messages.push_back({tag, message});
        threads.push_back(std::this_thread::get_id());
    }
    // Hands over what has arrived and leaves the list empty, so the next call sees just what came
    // since. The thread ids are not cleared and keep counting from the first message of the test.
    std::vector<Native::BridgeMessage> Taken() {
        std::lock_guard guard(mutex);
        auto taken = std::move(messages);
        // A moved-from vector holds an unspecified value, so it is cleared to be certainly empty.
        messages.clear();
        return taken;
    }
    std::mutex mutex;
    std::vector<Native::BridgeMessage> messages;
    std::vector<std::thread::id> threads;
};

TEST(AdSimSettingsTest, TheMostSpecificBehaviourWins) {
    AdSimSettings settings;
    settings.defaults.errorCode = 0;
    // The error code serves as a marker that tells which rule was chosen; 0 stands for the
    // defaults.
    auto with = [](int code) {
        AdBehaviour b;
        b.errorCode = code;
        return b;
    };
    // An empty part of a key matches anything. The rules below overlap on purpose, so that several
    // of them fit one request.
    settings.Set({"AdMob", "", ""}, with(1));
    settings.Set({"AdMob", "rewarded", ""}, with(2));
    settings.Set({"", "", "x"}, with(3));
    settings.Set({"AdMob", "rewarded", "x"}, with(4));
    settings.Set({"", "banner", ""}, with(5));
    struct Case {
        const char* network;
        const char* format;
        const char* adId;
        int expected;
    };
    // The ad id outweighs the format, and the format outweighs the network. For example,
    // AdMob/interstitial/x fits rules 1 and 3 and gets 3 by its id, while AdMob/banner/y fits 1
    // and 5 and gets 5 by its format. UnityAds/placement/y fits none and falls back to 0.
    const Case cases[] = {
        {"AdMob", "rewarded", "x", 4}, {"AdMob", "interstitial", "x", 3}, {"AdMob", "rewarded", "y", 2},
        {"AdMob", "interstitial", "y", 1}, {"UnityAds", "placement", "x", 3}, {"UnityAds", "banner", "y", 5},
        {"AdMob", "banner", "y", 5},   {"UnityAds", "placement", "y", 0}, {"AdMob", "", "", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settings.For(c.network, c.format, c.adId).errorCode, c.expected)
            << c.network << "/" << c.format << "/" << c.adId;
    }
    EXPECT_DOUBLE_EQ(settings.Delay(1.0), 1.0);
    settings.connectivity = Connectivity::Slow;
    EXPECT_DOUBLE_EQ(settings.Delay(1.0), 1.0 + settings.slowExtraDelay);
}

class SimulatedAdNetworksTest : public ::testing::Test {
protected:
    // Called from SetUp rather than a constructor, so an override in a derived fixture takes
    // effect.
    virtual Native::NativeSettings MakeNativeSettings() { return {}; }

    void SetUp() override {
        clock = std::make_shared<Engine::ManualClock>();
        host = std::make_unique<Engine::Host>(Engine::HostOptions{.clock = clock});
        native = std::make_shared<Native::NativeSide>(MakeNativeSettings());
        native->MessageBridge()->Initialize(callback);
        AdSimSettings settings;
        // With the delays at zero an answer is due on the next frame, so a plain Step is enough to
        // receive it. Tests about waiting set their own delays.
        settings.defaults.initializeDelay = 0.0;
        settings.defaults.loadDelay = 0.0;
        settings.defaults.rewardedCloseDelay = 0.0;
        sim = std::make_unique<SimulatedAdNetworks>(native, settings);
    }

    // The UI thread is stopped first, then things go in the reverse of the order they were made.
    // Resetting the simulator is harmless when a test has already dropped it.
    void TearDown() override {
        native->GetUiThread().Stop();
        sim.reset();
        native.reset();
        host.reset();
    }

    // A copy to be changed and passed to SetBehaviour. Starting from the defaults keeps the zero
    // delays, which a newly made AdBehaviour need not have.
    AdBehaviour Fast() const { return sim->Settings().defaults; }

    // Time passes; what fell due is sent from the native thread (bounded wait).
    void Step(double dt = 1.0 / 60.0) {
        clock->Advance(dt);
        host->Frame();
        // Waiting here is what makes it right to look at the callback straight after a Step. A
        // failed assertion leaves this function but not the test that called it.
        ASSERT_TRUE(native->WaitIdle(5.0));
    }

    // Returns the direct reply to the call; messages sent later reach the callback instead.
    std::string Call(const std::string& tag, const std::string& message = "") {
        return native->MessageBridge()->Call(tag, message);
    }

    // Wraps a payload with the tag under which its answer is to come back, so a test can tell
    // apart the answers to several requests.
    static std::string Async(const std::string& callbackTag, const std::string& message) {
        return nlohmann::json{{"callback_tag", callbackTag}, {"message", message}}.dump();
    }

    // Takes the messages as well as listing their tags, so payloads can no longer be read
    // afterwards.
    std::vector<std::string> Tags() {
        std::vector<std::string> tags;
        for (const auto& m : callback->Taken()) tags.push_back(m.tag);
        return tags;
    }

    std::shared_ptr<RecordingCallback> callback = std::make_shared<RecordingCallback>();
    std::shared_ptr<Engine::ManualClock> clock;
    std::unique_ptr<Engine::Host> host;
    std::shared_ptr<Native::NativeSide> native;
    std::unique_ptr<SimulatedAdNetworks> sim;
};

TEST_F(SimulatedAdNetworksTest, InitialisationIsAnsweredOnceOnTheNextFramesFromTheNativeThread) {
    EXPECT_EQ(Call("AdMobBridgeInitialize", Async("AdMobBridgeInitialize0", "")), "");
    // Nothing may be sent from within the call itself; the answer has to wait for a frame.
    EXPECT_TRUE(callback->Taken().empty());
    Step();
    Step();
    auto messages = callback->Taken();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].tag, "AdMobBridgeInitialize0");
    EXPECT_EQ(messages[0].message, "true");
    // The id is still there because taking the messages leaves the thread list alone.
    EXPECT_NE(callback->threads[0], std::this_thread::get_id());
    EXPECT_TRUE(sim->IsInitialized("AdMob"));
    Step();
    EXPECT_TRUE(callback->Taken().empty());
}

TEST_F(SimulatedAdNetworksTest, AFullScreenAdLoadsShowsAndClosesThroughItsOwnTags) {
    EXPECT_EQ(Call("AdMobBridgeCreateRewardedAd", "r"), "true");
    EXPECT_EQ(Call("AdMobBridgeCreateRewardedAd", "r"), "false");  // one native ad per id
    EXPECT_EQ(Call("AdMobRewardedAd_isLoaded_r"), "false");
    Call("AdMobRewardedAd_load_r");
    Step();
    EXPECT_EQ(Tags(), (std::vector<std::string>{"AdMobRewardedAd_onLoaded_r"}));
    EXPECT_EQ(Call("AdMobRewardedAd_isLoaded_r"), "true");
    Call("AdMobRewardedAd_show_r");
    Step();
    // Tags() above took the loaded message, so the opened message of this show is the first of the
    // three checked at the end.
    auto screen = sim->Screen();
    ASSERT_TRUE(screen.fullScreen.has_value());
    EXPECT_EQ(screen.fullScreen->network, "AdMob");
    EXPECT_EQ(screen.fullScreen->format, "rewarded");
    EXPECT_EQ(Call("AdMobRewardedAd_isLoaded_r"), "false");  // used up by the show
    EXPECT_TRUE(sim->ClickFullScreen());
    EXPECT_TRUE(sim->CloseFullScreen());
    // The ad has already left the screen, so there is nothing to close and no second closed
    // message.
    EXPECT_FALSE(sim->CloseFullScreen());
    Step();
    auto messages = callback->Taken();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].tag, "AdMobRewardedAd_onOpened_r");
    EXPECT_EQ(messages[1].tag, "AdMobRewardedAd_onClicked_r");
    EXPECT_EQ(messages[2].tag, "AdMobRewardedAd_onClosed_r");
    // The closed message of a rewarded ad carries whether the reward was earned.
    EXPECT_EQ(messages[2].message, "true");
}

struct FailCase {
    const char* name;
    bool load;       // loaded before the show
    bool failShow;   // the behaviour fails shows
    bool busy;       // another ad is on screen
    // The code expected in the failed-to-show message.
    int code;
};

// The base fixture is already a gtest Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in Test a second time.
class SimulatedShowFailureTest : public SimulatedAdNetworksTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(SimulatedShowFailureTest, FailedShowsSayWhy) {
    const auto& c = GetParam();
    auto behaviour = Fast();
    behaviour.failShow = c.failShow;
    // Set in all three cases, but it is reported just where failShow is on. The other two must
    // come back with the simulator's own codes instead.
    behaviour.showErrorCode = 1;
    sim->SetBehaviour({"AdMob", "interstitial", "i"}, behaviour);
    Call("AdMobBridgeCreateInterstitialAd", "i");
    // The behaviour above is set for the id "i" alone, so "other" loads and shows normally and is
    // left open to occupy the screen.
    if (c.busy) {
        Call("AdMobBridgeCreateInterstitialAd", "other");
        Call("AdMobInterstitialAd_load_other");
        Step();
        Call("AdMobInterstitialAd_show_other");
        Step();
        ASSERT_TRUE(sim->Screen().fullScreen.has_value());
    }
    if (c.load) {
        Call("AdMobInterstitialAd_load_i");
        Step();
    }
    // Drops the loading messages and those of the other ad, so that what follows is the answer to
    // this one show.
    callback->Taken();
    Call("AdMobInterstitialAd_show_i");
    Step();
    auto messages = callback->Taken();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].tag, "AdMobInterstitialAd_onFailedToShow_i");
    EXPECT_EQ(nlohmann::json::parse(messages[0].message)["code"], c.code);
}

INSTANTIATE_TEST_SUITE_P(Reasons, SimulatedShowFailureTest,
                         ::testing::Values(FailCase{"not loaded", false, false, false, Native::Ads::kNotLoadedErrorCode},
                                           FailCase{"refused", true, true, false, 1},
                                           FailCase{"busy", true, false, true, Native::Ads::kBusyErrorCode}));

TEST_F(SimulatedAdNetworksTest, NoFillAndOfflineLoadsFailWithTheirCodes) {
    auto noFill = Fast();
    noFill.fill = false;
    noFill.errorCode = 3;
    noFill.errorMessage = "No fill";
    sim->SetBehaviour({"FacebookAds", "", "empty"}, noFill);
    Call("FacebookAdsBridgeCreateInterstitialAd", "empty");
    Call("FacebookAdsBridgeCreateInterstitialAd", "full");
    Call("FacebookInterstitialAd_load_empty");
    // Switched off between the two loads: "empty" keeps its own code 3 although the answer is sent
    // after the switch, while "full" fails with the network error.
    sim->SetConnectivity(Connectivity::Off);
    Call("FacebookInterstitialAd_load_full");
    Step();
    auto messages = callback->Taken();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].tag, "FacebookInterstitialAd_onFailedToLoad_empty");
    EXPECT_EQ(messages[0].message, R"({"code":3,"message":"No fill"})");
    EXPECT_EQ(messages[1].tag, "FacebookInterstitialAd_onFailedToLoad_full");
    EXPECT_EQ(messages[1].message, R"({"code":2,"message":"Network error"})");
}

TEST_F(SimulatedAdNetworksTest, ASlowConnectionAddsItsDelay) {
    sim->SetConnectivity(Connectivity::Slow);
    Call("AdMobBridgeCreateInterstitialAd", "i");
    Call("AdMobInterstitialAd_load_i");
    // The load delay itself is zero, so what is waited for is the slow connection's extra. It is
    // not over after 1 second and is over after 1 + 2.5 = 3.5.
    Step(1.0);
    EXPECT_TRUE(callback->Taken().empty());
    Step(2.5);
    EXPECT_EQ(Tags(), (std::vector<std::string>{"AdMobInterstitialAd_onLoaded_i"}));
}

TEST_F(SimulatedAdNetworksTest, AModeThatNeverAnswers) {
    auto silent = Fast();
    silent.neverAnswer = true;
    sim->SetBehaviour({"AdMob", "", ""}, silent);
    Call("AdMobBridgeInitialize", Async("AdMobBridgeInitialize0", ""));
    EXPECT_EQ(Call("AdMobBridgeCreateInterstitialAd", "i"), "true");  // replies still come
    Call("AdMobInterstitialAd_load_i");
    Call("AdMobInterstitialAd_show_i");
    // Fifty seconds pass on the clock, enough to show that the answers are withheld and not just
    // late.
    for (int i = 0; i < 5; ++i) Step(10.0);
    EXPECT_TRUE(callback->Taken().empty());
    EXPECT_FALSE(sim->Screen().fullScreen.has_value());
}

TEST_F(SimulatedAdNetworksTest, RewardedCloseButtonWaitsAndAutoCloseNeverComesEarlier) {
    auto behaviour = Fast();
    behaviour.rewardedCloseDelay = 5.0;
    // Shorter than the close delay on purpose: the automatic close falls due after 1 second but
    // has to wait until the close button is enabled at 5.
    behaviour.autoCloseAfter = 1.0;
    behaviour.rewardEarned = false;
    behaviour.clickOnShow = true;
    sim->SetBehaviour({"AdMob", "rewarded_interstitial", ""}, behaviour);
    Call("AdMobBridgeCreateRewardedInterstitialAd", "ri");
    Call("AdMobRewardedInterstitialAd_load_ri");
    Step();
    Call("AdMobRewardedInterstitialAd_show_ri");
    Step();
    // The click comes without a call to ClickFullScreen, because clickOnShow reports it right
    // after the opening.
    EXPECT_EQ(Tags(), (std::vector<std::string>{"AdMobRewardedInterstitialAd_onLoaded_ri",
                                                "AdMobRewardedInterstitialAd_onOpened_ri",
                                                "AdMobRewardedInterstitialAd_onClicked_ri"}));
    auto view = sim->Screen().fullScreen;
    ASSERT_TRUE(view.has_value());
    EXPECT_FALSE(view->closeEnabled);
    EXPECT_EQ(view->text, "This is a test advertisement from AdMob (rewarded interstitial).");
    // Two seconds in, the automatic close time has passed but the close delay has not, so the ad
    // stays and a close by hand is refused. After 3.5 more, 5.5 in all, it closes by itself.
    Step(2.0);
    EXPECT_TRUE(sim->Screen().fullScreen.has_value());
    EXPECT_FALSE(sim->CloseFullScreen());
    Step(3.5);
    EXPECT_FALSE(sim->Screen().fullScreen.has_value());
    auto messages = callback->Taken();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].tag, "AdMobRewardedInterstitialAd_onClosed_ri");
    EXPECT_EQ(messages[0].message, "false");
}

TEST_F(SimulatedAdNetworksTest, CreateAndDestroyCanBeRefused) {
    auto refuse = Fast();
    refuse.refuseCreate = true;
    sim->SetBehaviour({"AdMob", "", "no"}, refuse);
    EXPECT_EQ(Call("AdMobBridgeCreateInterstitialAd", "no"), "false");
    auto keep = Fast();
    keep.refuseDestroy = true;
    sim->SetBehaviour({"AdMob", "", "keep"}, keep);
    EXPECT_EQ(Call("AdMobBridgeCreateInterstitialAd", "keep"), "true");
    // A refused destroy has to leave the ad whole: it still exists and its handlers still answer.
    EXPECT_EQ(Call("AdMobBridgeDestroyAd", "keep"), "false");
    EXPECT_TRUE(sim->Exists("AdMob", "keep"));
    EXPECT_TRUE(native->MessageBridge()->HasHandler("AdMobInterstitialAd_load_keep"));
    // Setting the same key again replaces the earlier behaviour, so the destroy now goes through
    // and takes the ad's handlers with it. A second destroy finds no ad and is refused.
    sim->SetBehaviour({"AdMob", "", "keep"}, Fast());
    EXPECT_EQ(Call("AdMobBridgeDestroyAd", "keep"), "true");
    EXPECT_FALSE(sim->Exists("AdMob", "keep"));
    EXPECT_FALSE(native->MessageBridge()->HasHandler("AdMobInterstitialAd_load_keep"));
    EXPECT_EQ(Call("AdMobBridgeDestroyAd", "keep"), "false");
}

TEST_F(SimulatedAdNetworksTest, BannersAreStripsAtTheirPlaceWhenLoadedAndVisible) {
    EXPECT_EQ(Call("UnityAdsBridgeCreateBannerAd", R"({"adId":"b","adSize":0})"), "true");
    Call("UnityBannerAd_setPosition_b", R"({"x":480,"y":670})");
    Call("UnityBannerAd_setVisible_b", "true");
    // Placed and made visible but not yet loaded, so there is no strip to draw. Both loading and
    // visibility are required.
    EXPECT_TRUE(sim->Screen().banners.empty());
    Call("UnityBannerAd_load_b");
    Step();
    auto banners = sim->Screen().banners;
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ((std::vector<int>{banners[0].x, banners[0].y, banners[0].width, banners[0].height}),
              (std::vector<int>{480, 670, 320, 50}));
    Call("UnityBannerAd_setSize_b", R"({"width":640,"height":100})");
    EXPECT_EQ(sim->Screen().banners[0].width, 640);
    callback->Taken();
    // The top left corner belongs to the banner and the pixel to its left does not.
    EXPECT_TRUE(sim->ClickAt(480, 670));
    EXPECT_FALSE(sim->ClickAt(479, 670));
    Step();
    EXPECT_EQ(Tags(), (std::vector<std::string>{"UnityBannerAd_onClicked_b"}));
    // Hiding takes effect within the call; no frame is needed before the strip is gone.
    Call("UnityBannerAd_setVisible_b", "false");
    EXPECT_TRUE(sim->Screen().banners.empty());
}

TEST_F(SimulatedAdNetworksTest, MalformedRequestsAreLoggedAndRefused) {
    // Has to be in place before the first bad call, as the errors are counted at the end: two
    // creates, one size, one initialise and one position make five.
    Engine::LogCapture log;
    EXPECT_EQ(Call("AdMobBridgeCreateBannerAd", "banner please"), "false");
    EXPECT_EQ(Call("AdMobBridgeCreateBannerAd", R"({"adId":"b","adSize":9})"), "false");
    EXPECT_EQ(Call("AdMobBridgeGetBannerAdSize", "x"), "{}");
    EXPECT_EQ(Call("AdMobBridgeInitialize", "not a request"), "");
    // The refused creates left nothing behind under this id, so it can still be made. The ad is
    // needed for its setPosition handler to exist.
    EXPECT_EQ(Call("AdMobBridgeCreateBannerAd", R"({"adId":"b","adSize":0})"), "true");
    Call("AdMobBannerAd_setPosition_b", "[]");
    EXPECT_GE(log.Count(Engine::LogLevel::Error), 5u);
    Step();
    // The malformed initialise carried no callback tag, so there is nowhere to send an answer.
    EXPECT_TRUE(callback->Taken().empty());
}

// The same size number means different things per network: 2 is a full-width strip for AdMob, the
// whole screen for FacebookAds and a 300 by 250 box for IronSource.
struct SizeCase {
    const char* network;
    int size;
    float density;
    int width;
    int height;
};

class SimulatedBannerSizeTest : public SimulatedAdNetworksTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SimulatedBannerSizeTest, SizesInPixels) {
    const auto& c = GetParam();
    // The density is changed after the simulator was made, so sizes have to be worked out from the
    // settings at the time of the call. AdMob's size 3 at 1.5 gives 300 * 1.5 = 450 by 250 * 1.5 =
    // 375.
    native->UpdateSettings([&](Native::NativeSettings& s) { s.density = c.density; });
    auto reply = nlohmann::json::parse(Call(std::string(c.network) + "BridgeGetBannerAdSize", std::to_string(c.size)));
    EXPECT_EQ(reply["width"], c.width);
    EXPECT_EQ(reply["height"], c.height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SimulatedBannerSizeTest,
                         ::testing::Values(SizeCase{"AdMob", 0, 1.0f, 320, 50}, SizeCase{"AdMob", 0, 2.0f, 640, 100},
                                           SizeCase{"AdMob", 1, 1.0f, 320, 100}, SizeCase{"AdMob", 2, 1.0f, 1280, 50},
                                           SizeCase{"AdMob", 3, 1.5f, 450, 375},
                                           SizeCase{"FacebookAds", 0, 1.0f, 1280, 50},
                                           SizeCase{"FacebookAds", 1, 1.0f, 1280, 90},
                                           SizeCase{"FacebookAds", 2, 1.0f, 1280, 720},
                                           SizeCase{"FacebookAds", 3, 1.0f, 1280, 250},
                                           SizeCase{"IronSource", 0, 1.0f, 320, 50},
                                           SizeCase{"IronSource", 1, 1.0f, 320, 90},
                                           SizeCase{"IronSource", 2, 1.0f, 300, 250},
                                           SizeCase{"UnityAds", 0, 1.0f, 320, 50}));

TEST_F(SimulatedAdNetworksTest, IronSourceKeepsARewardedAdReadyAndSaysSoOnItsTags) {
    // Asking is what starts the first load here: the reply is still false, and the loaded message
    // follows on the next frame.
    EXPECT_EQ(Call("IronSourceBridgeHasRewardedAd"), "false");
    Step();
    EXPECT_EQ(Tags(), (std::vector<std::string>{"IronSourceBridgeOnRewardedAdLoaded"}));
    EXPECT_EQ(Call("IronSourceBridgeHasRewardedAd"), "true");
    Call("IronSourceBridgeShowRewardedAd", "placement");
    Step();
    EXPECT_EQ(sim->Screen().fullScreen->adId, "placement");
    EXPECT_TRUE(sim->CloseFullScreen());
    Step();
    // The second step is for the ad that is loaded by itself after the close. Interstitials,
    // further down, have to be asked for.
    Step();
    auto messages = callback->Taken();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].tag, "IronSourceBridgeOnRewardedAdOpened");
    EXPECT_EQ(messages[1].tag, "IronSourceBridgeOnRewardedAdClosed");
    EXPECT_EQ(messages[1].message, "true");
    EXPECT_EQ(messages[2].tag, "IronSourceBridgeOnRewardedAdLoaded");  // the next one
    Call("IronSourceBridgeLoadInterstitialAd");
    Step();
    EXPECT_EQ(Tags(), (std::vector<std::string>{"IronSourceBridgeOnInterstitialAdLoaded"}));
    EXPECT_EQ(Call("IronSourceBridgeHasInterstitialAd"), "true");
}

TEST_F(SimulatedAdNetworksTest, UnityPlacementsAnswerTheirLoadsAndCloseWithTheirIds) {
    EXPECT_EQ(Call("UnityAdsBridgeHasRewardedAd", "video"), "false");
    // One load brings two messages: the network's general loaded event with the placement, then
    // the answer on the tag given in the request.
    Call("UnityAdsBridgeLoadRewardedAd", Async("UnityAdsBridgeLoadRewardedAd3", "video"));
    Step();
    auto messages = callback->Taken();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].tag, "UnityAdsBridgeOnLoaded");
    EXPECT_EQ(messages[0].message, "video");
    EXPECT_EQ(messages[1].tag, "UnityAdsBridgeLoadRewardedAd3");
    EXPECT_EQ(messages[1].message, "true");
    EXPECT_EQ(Call("UnityAdsBridgeHasRewardedAd", "video"), "true");
    Call("UnityAdsBridgeShowRewardedAd", "video");
    Step();
    EXPECT_EQ(sim->Screen().fullScreen->text, "This is a test advertisement from UnityAds (video).");
    // The click is accepted on screen, yet no message follows, so just the start and the close are
    // expected below.
    EXPECT_TRUE(sim->ClickFullScreen());  // Unity Ads reports no clicks
    sim->CloseFullScreen();
    Step();
    messages = callback->Taken();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].tag, "UnityAdsBridgeOnStarted");
    EXPECT_EQ(messages[0].message, "video");
    EXPECT_EQ(messages[1].tag, "UnityAdsBridgeOnClosed");
    EXPECT_EQ(messages[1].message, R"({"ad_id":"video","rewarded":true})");
    // The earlier show used up the load, so this one fails, and the message names the placement
    // because the tag is shared by all of them.
    Call("UnityAdsBridgeShowRewardedAd", "video");
    Step();
    messages = callback->Taken();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].tag, "UnityAdsBridgeOnFailedToShow");
    EXPECT_EQ(nlohmann::json::parse(messages[0].message)["ad_id"], "video");
}

TEST_F(SimulatedAdNetworksTest, AdColonyChecksItsRequest) {
    Call("AdColonyBridgeInitialize", Async("AdColonyBridgeInitialize0", R"({"appId":"a","zoneIds":["z"]})"));
    // The inner payload is malformed but the wrapper with its tag is not, so the request can still
    // be answered, with "false".
    Call("AdColonyBridgeInitialize", Async("AdColonyBridgeInitialize1", "zones"));
    Step();
    auto messages = callback->Taken();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, "true");
    EXPECT_EQ(messages[1].message, "false");
}

TEST_F(SimulatedAdNetworksTest, GoingAwayTakesEveryHandlerBack) {
    Call("AdMobBridgeCreateInterstitialAd", "i");
    EXPECT_TRUE(native->MessageBridge()->HasHandler("AdMobBridgeInitialize"));
    EXPECT_TRUE(native->MessageBridge()->HasHandler("AdMobInterstitialAd_show_i"));
    // Leaves an answer pending when the simulator goes. The host and the native side live on, so
    // the Step below would deliver it if it had not been dropped.
    Call("AdMobInterstitialAd_load_i");
    sim.reset();
    EXPECT_FALSE(native->MessageBridge()->HasHandler("AdMobBridgeInitialize"));
    EXPECT_FALSE(native->MessageBridge()->HasHandler("AdMobInterstitialAd_show_i"));
    EXPECT_FALSE(native->MessageBridge()->HasHandler("UnityAdsBridgeShowRewardedAd"));
    Step();
    EXPECT_TRUE(callback->Taken().empty());  // the answer on its way was dropped
}

}  // namespace

namespace {

// What the device says about its connection: the side's connection test and an ad load.
struct Connection {
    // The payload of the connection test's answer; stays empty if none arrives.
    std::string test;
    // The tag and the payload joined by a space, so that success and failure of the load differ in
    // one string.
    std::string load;
};

class OneConnectionSwitchTest : public SimulatedAdNetworksTest {
protected:
    // Asks both sides about the connection in the same frames and gathers their answers. Messages
    // left from earlier are dropped first, so they cannot be mistaken for these.
    Connection Probe() {
        callback->Taken();
        Call("Platform_testConnection", Async("Platform_testConnection0", R"({"host_name":"h","time_out":1})"));
        Call("FacebookAdsBridgeCreateInterstitialAd", "probe");
        Call("FacebookInterstitialAd_load_probe");
        Step();
        Step();
        Connection seen;
        for (const auto& m : callback->Taken()) {
            if (m.tag == "Platform_testConnection0") seen.test = m.message;
            // Matching the start of the tag catches both the loaded and the failed message.
            if (m.tag.find("FacebookInterstitialAd_on") == 0) seen.load = m.tag + " " + m.message;
        }
        // An id can be created just once while it exists, so the ad is removed to let the next
        // probe make it anew.
        Call("FacebookAdsBridgeDestroyAd", "probe");
        return seen;
    }
};

// The trailing space is the joint before an empty payload: a loaded message carries no text.
const Connection OnLine{"true", "FacebookInterstitialAd_onLoaded_probe "};
const Connection OffLine{"false", R"(FacebookInterstitialAd_onFailedToLoad_probe {"code":2,"message":"Network error"})"};

// EXPECT_EQ needs the comparison, and the stream operator below makes a failure print both answers
// readably.
bool operator==(const Connection& a, const Connection& b) { return a.test == b.test && a.load == b.load; }
std::ostream& operator<<(std::ostream& out, const Connection& c) { return out << c.test << " / " << c.load; }

TEST_F(OneConnectionSwitchTest, EveryWayOfGoingOffLineIsOneSwitchForTheTestAndTheNetworks) {
    struct Case {
        const char* name;
        std::function<void(bool online)> set;
    };
    const Case cases[] = {
        {"the networks' connectivity",
         [&](bool online) { sim->SetConnectivity(online ? Connectivity::On : Connectivity::Off); }},
        {"the networks' settings",
         [&](bool online) {
             // Works on a copy of the present settings, since SetSettings takes the whole set and
             // the behaviours have to stay as they are.
             auto settings = sim->Settings();
             settings.connectivity = online ? Connectivity::On : Connectivity::Off;
             sim->SetSettings(settings);
         }},
        {"the native side", [&](bool online) { native->SetOnline(online); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(false);
        EXPECT_EQ(Probe(), OffLine);
        // Whichever switch was used, both records of the state must agree, or a later change on
        // one side would start from a wrong value on the other.
        EXPECT_EQ(sim->Settings().connectivity, Connectivity::Off);
        EXPECT_FALSE(native->Settings().online);
        c.set(true);
        EXPECT_EQ(Probe(), OnLine);
        EXPECT_EQ(sim->Settings().connectivity, Connectivity::On);
        EXPECT_TRUE(native->Settings().online);
    }
}

TEST_F(OneConnectionSwitchTest, NetworksMadeOffLineTakeTheSideOffLineAndDefaultsLeaveItAsItIs) {
    AdSimSettings settings;
    // Read before the simulator is dropped, because Fast() looks into it.
    settings.defaults = Fast();
    // Dropped explicitly, since make_unique would otherwise build the new simulator while the old
    // one still had its handlers on the same bridge.
    sim.reset();
    settings.connectivity = Connectivity::Off;
    sim = std::make_unique<SimulatedAdNetworks>(native, settings);
    EXPECT_EQ(Probe(), OffLine);
    sim.reset();
    // No connectivity is given here, and that must not count as a wish to be on line: the native
    // side was left off line by the previous simulator and stays so.
    sim = std::make_unique<SimulatedAdNetworks>(native, AdSimSettings{.defaults = settings.defaults});
    EXPECT_EQ(Probe(), OffLine) << "the side's own switch stands";
    native->SetOnline(true);
    EXPECT_EQ(Probe(), OnLine);
}

TEST_F(OneConnectionSwitchTest, ASlowConnectionStaysSlowAcrossTheSideGoingOffLineAndBack) {
    sim->SetConnectivity(Connectivity::Slow);
    native->SetOnline(false);
    // Off line hides the slow setting but does not forget it; coming back restores Slow rather
    // than plain On.
    EXPECT_EQ(sim->Settings().connectivity, Connectivity::Off);
    native->SetOnline(true);
    EXPECT_EQ(sim->Settings().connectivity, Connectivity::Slow);
    EXPECT_TRUE(native->Settings().online);
}

TEST_F(SimulatedAdNetworksTest, AShownAdIsReportedOpenedOnItsNetworksTag) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> prepare;  // calls before the show
        std::string show;
        std::string showPayload;
        Native::BridgeMessage opened;
    };
    // The tags differ in what they carry: per-ad tags contain the id, ironSource's have neither id
    // nor payload, and Unity's puts the placement in the payload. The rewarded ironSource ad is
    // prepared by asking whether there is one, which starts its load.
    const std::vector<Case> cases = {
        {"per-ad tags",
         {{"AdMobBridgeCreateInterstitialAd", "i"}, {"AdMobInterstitialAd_load_i", ""}},
         "AdMobInterstitialAd_show_i",
         "",
         {"AdMobInterstitialAd_onOpened_i", ""}},
        {"ironSource interstitial",
         {{"IronSourceBridgeLoadInterstitialAd", ""}},
         "IronSourceBridgeShowInterstitialAd",
         "i",
         {"IronSourceBridgeOnInterstitialAdOpened", ""}},
        {"ironSource rewarded",
         {{"IronSourceBridgeHasRewardedAd", ""}},
         "IronSourceBridgeShowRewardedAd",
         "r",
         {"IronSourceBridgeOnRewardedAdOpened", ""}},
        {"Unity placement",
         {{"UnityAdsBridgeLoadRewardedAd", Async("UnityAdsBridgeLoadRewardedAd0", "video")}},
         "UnityAdsBridgeShowRewardedAd",
         "video",
         {"UnityAdsBridgeOnStarted", "video"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [tag, message] : c.prepare) Call(tag, message);
        Step();
        // The loading messages go, so the one message left after the show is the opening.
        callback->Taken();
        Call(c.show, c.showPayload);
        Step();
        auto messages = callback->Taken();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].tag, c.opened.tag);
        EXPECT_EQ(messages[0].message, c.opened.message);
        // The cases share one simulator, and an ad left open would make the next show fail as
        // busy. The steps after it let the closed message and ironSource's next load arrive, to be
        // thrown away before the next case.
        EXPECT_TRUE(sim->CloseFullScreen());
        Step();
        Step();
        callback->Taken();
    }
}

}  // namespace
