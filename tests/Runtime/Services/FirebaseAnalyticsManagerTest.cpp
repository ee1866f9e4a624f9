/*
 * Runs FirebaseAnalyticsManager on a Firebase app whose readiness is set by the test, and reads
 * back the events the app received. Calls made before Firebase is ready are held and replayed in
 * order; if it can't be used they are thrown away, and the held list has an upper limit. On the
 * way out, event objects have their names and texts cut to length and their values converted to
 * integers, floats or texts. Time comes from a manual clock, so a delayed start happens only when
 * a test steps the clock and runs a frame.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Host.h"
#include "Native/Firebase/App.h"
#include "Runtime/Services/FirebaseAnalyticsManager.h"
#include "Runtime/Services/FirebaseManager.h"

using namespace Ovra;
using Native::Firebase::Settings;

namespace {

struct FirebaseAnalyticsTest : ::testing::Test {
    std::shared_ptr<Engine::ManualClock> clock = std::make_shared<Engine::ManualClock>();
    Engine::Host host{Engine::HostOptions{.clock = clock}};
    std::shared_ptr<Native::Firebase::App> app;

    // Replaces app on each call, and Sent reads from that member. After a second Make in the same
    // test, Sent shows the events of the newer manager only.
    std::shared_ptr<FirebaseAnalyticsManager> Make(Settings::Readiness readiness, double delay = 0.0) {
        Settings settings;
        settings.readiness = readiness;
        settings.readyDelaySeconds = delay;
        app = std::make_shared<Native::Firebase::App>(settings);
        return std::make_shared<FirebaseAnalyticsManager>(std::make_shared<FirebaseManager>(app));
    }
    // Each event as "name p=v ..." with integers, floats and texts told apart.
    std::vector<std::string> Sent() const {
        std::vector<std::string> out;
        for (const auto& e : app->GetAnalytics().RecentEvents()) {
            std::string text = e.name;
            // The letter after "=" tells the stored type: i for integer, d for double, s for text.
            // Without it an integer 1 and a text "1" would look alike.
            for (const auto& p : e.parameters) {
                text += " " + p.name + "=";
                if (auto* i = std::get_if<std::int64_t>(&p.value)) text += "i" + std::to_string(*i);
                if (auto* d = std::get_if<double>(&p.value)) text += "d" + std::to_string(*d);
                if (auto* s = std::get_if<std::string>(&p.value)) text += "s" + *s;
            }
            out.push_back(text);
        }
        return out;
    }
    // Moves the clock first and then runs one frame, so that work waiting on time can see the new
    // time in that frame. A test that needs to look at a moment in between takes two steps.
    void Step(double seconds) {
        clock->Advance(seconds);
        host.Frame();
    }
};

}  // namespace

TEST_F(FirebaseAnalyticsTest, ScreenStackIsReportedAsScreenViews) {
    auto analytics = Make(Settings::Readiness::Ready);
    analytics->Initialize();
    analytics->PushScreen("A");
    analytics->PushScreen("B");
    analytics->PopScreen();
    // The stack holds A only, so this pop empties it and a screen_view without a name goes out. Of
    // the six screen calls in this test five lead to an event, because popping an empty stack is
    // not reported again.
    analytics->PopScreen();
    analytics->PopScreen();
    analytics->PopAllScreens();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"screen_view screen_name=sA", "screen_view screen_name=sB",
                                                "screen_view screen_name=sA", "screen_view", "screen_view"}));
}

TEST_F(FirebaseAnalyticsTest, ParametersAreConvertedAndCut) {
    auto analytics = Make(Settings::Readiness::Ready);
    analytics->Initialize();
    // Each length is above its limit: 45 against 40 for a parameter name, 120 against 100 for a
    // text value, and 50 against 40 for an event name.
    std::string longName(45, 'n');
    std::string longText(120, 't');
    std::string longEvent(50, 'e');
    // Besides the cuts, this covers the conversions: booleans become integers 1 and 0, a float
    // becomes a double, and the parameter without a value is left out altogether, so "none" is
    // absent from the expected text.
    analytics->LogEvent(std::make_shared<AnalyticsEventImpl>(
        longEvent, AnalyticsParameters{{longName, longText},
                                       {"flag", true},
                                       {"off", false},
                                       {"ratio", 2.5},
                                       {"small", 0.5f},
                                       {"count", std::int64_t{3}},
                                       {"none", std::monostate{}}}));
    analytics->LogEvent(longEvent);
    auto sent = Sent();
    // Stops the test if the count is wrong, since the lines below index into the list.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], std::string(40, 'e') + " " + std::string(40, 'n') + "=s" + std::string(100, 't') +
                           " flag=i1 off=i0 ratio=d2.500000 small=d0.500000 count=i3");
    EXPECT_EQ(sent[1], longEvent);  // a bare name is not cut
}

// The strings are UTF-8 but the limit counts UTF-16 units, so bytes and units differ. Two units of
// "é" are four bytes. An emoji takes four bytes and two units: with "a" before it and a limit of
// 2, just one unit is left, and the emoji is dropped whole.
TEST(FirebaseAnalyticsImpl, LimitLengthCountsSixteenBitUnits) {
    struct Case {
        std::string value;
        size_t length;
        std::string expected;
    };
    // The "b" is a separate literal because a hex escape takes in as many hex digits as follow it:
    // written together, "\x80b" would be read as one escape.
    for (const auto& [value, length, expected] : {
             Case{"abcdef", 3, "abc"},
             Case{"abc", 3, "abc"},
             Case{"ab", 5, "ab"},
             Case{"\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\xC3\xA9\xC3\xA9"},             // é is one unit
             Case{"a\xF0\x9F\x98\x80" "b", 2, "a"},                              // an emoji is two units, never split
             Case{"a\xF0\x9F\x98\x80" "b", 3, "a\xF0\x9F\x98\x80"},
         }) {
        EXPECT_EQ(FirebaseAnalyticsImpl::LimitLength(value, length), expected) << value;
    }
}

TEST_F(FirebaseAnalyticsTest, EarlyCallsAreReplayedInOrderBeforeLaterOnes) {
    auto analytics = Make(Settings::Readiness::Delayed, 2.0);
    auto click = std::make_shared<AnalyticsEventImpl>("track_click", AnalyticsParameters{{"n", std::int64_t{1}}});
    // Two calls before Initialize and one after it, all before Firebase is ready: the three must
    // be held in one queue to come out in this order.
    analytics->PushScreen("menu");
    analytics->LogEvent(click);
    auto init = analytics->Initialize();
    analytics->LogEvent("conv_first");
    Step(1.0);
    // Start-up doesn't wait for the full two seconds. After one second the task ends with true
    // while nothing has been sent, so a slow Firebase can't hold up the game.
    EXPECT_TRUE(init.IsDone());
    EXPECT_TRUE(init.Result());
    EXPECT_TRUE(Sent().empty());
    Step(1.0);
    // Made after the replay, so it must come last. Sent directly while calls were still held, it
    // would overtake them.
    analytics->LogEvent("conv_after");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"screen_view screen_name=smenu", "track_click n=i1", "conv_first",
                                                "conv_after"}));
    // The screen pushed before Initialize is on the stack as well as in the sent events, so a
    // later pop works from the right state.
    EXPECT_EQ(analytics->Screens(), (std::vector<std::string>{"menu"}));
}

namespace {
// Its value can change between logging and replay, which is what the next test needs.
struct Counter : DynamicAnalyticsEvent {
    int value = 0;
    std::string EventName() const override { return "counter"; }
    void MarkedParameters(AnalyticsParameterWriter& mark) const override { OVRA_ANALYTICS_PARAMETER(mark, value); }
};
}  // namespace

TEST_F(FirebaseAnalyticsTest, AHeldEventReadsItsParametersWhenReplayed) {
    auto analytics = Make(Settings::Readiness::Delayed, 0.5);
    auto counter = std::make_shared<Counter>();
    analytics->Initialize();
    analytics->LogEvent(counter);
    // Changed after LogEvent but before the replay, and 9 is what arrives. The queue holds the
    // event object itself, not a copy of its parameters, so a caller who reuses an event changes
    // what a held call will send.
    counter->value = 9;
    Step(0.5);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"counter value=i9"}));
}

TEST_F(FirebaseAnalyticsTest, HeldCallsAreBoundedAndDroppedWhenFirebaseCannotBeUsed) {
    auto never = Make(Settings::Readiness::Never);
    never->Initialize();
    // Ten calls more than fit. They all carry the same name, so the test fixes how many are
    // dropped but not which ones.
    for (size_t i = 0; i < FirebaseAnalyticsManager::MaxPendingCalls + 10; ++i) never->LogEvent("e");
    EXPECT_EQ(never->PendingCount(), FirebaseAnalyticsManager::MaxPendingCalls);
    EXPECT_EQ(never->DroppedCount(), 10u);

    auto unavailable = Make(Settings::Readiness::Unavailable);
    // Held first, then thrown away when Initialize finds Firebase unusable. The later call isn't
    // held either: nothing would ever empty the queue again. Initialize still answers true, as
    // analytics must not stop the start-up.
    unavailable->LogEvent("early");
    EXPECT_TRUE(unavailable->Initialize().Result());
    unavailable->LogEvent("late");
    EXPECT_EQ(unavailable->PendingCount(), 0u);
    EXPECT_FALSE(unavailable->IsReady());
    EXPECT_TRUE(Sent().empty());
}

TEST_F(FirebaseAnalyticsTest, EventsReachTheAnalyticsFile) {
    std::random_device random;
    // The random part keeps runs at the same time from sharing a directory.
    auto dir = std::filesystem::temp_directory_path() / ("tolvar_analytics_" + std::to_string(random()));
    std::filesystem::create_directories(dir);
    {
        Settings settings;
        settings.dataDirectory = dir;
        // A fixed time makes the whole line predictable, so the file can be compared as exact
        // text.
        settings.unixNow = [] { return std::int64_t{1}; };
        auto firebase = std::make_shared<FirebaseManager>(std::make_shared<Native::Firebase::App>(settings));
        FirebaseAnalyticsManager analytics(firebase);
        analytics.Initialize();
        analytics.LogEvent(std::make_shared<AnalyticsEventImpl>("track_play", AnalyticsParameters{{"level", std::int64_t{3}}}));
    }
    std::ifstream file(dir / "analytics.jsonl");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "{\"time\":1,\"name\":\"track_play\",\"parameters\":{\"level\":3}}\n");
    std::filesystem::remove_all(dir);
}
