/*
 * Follows analytics calls from the managers a game talks to down to a recorder at the end, and
 * compares the recorded text. DefaultAnalyticsManager wraps an inner manager: screens, bare names
 * and game events go to it unchanged, while event objects whose name starts with "ovra_" go
 * through the rules of a JSON configuration and may come out as no event, one or several.
 * NullAnalyticsManager writes lines to a log service instead, once it has been initialized. The
 * recorders keep calls in arrival order, so one vector comparison checks content, order and the
 * absence of extra calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Runtime/Services/AnalyticsManager.h"
#include "Runtime/Services/LogManager.h"

using namespace Ovra;

namespace {

// Writes a different prefix for the two LogEvent overloads, "name" for a bare string and "event"
// for an object, so a test can tell which overload the outer manager used.
struct RecordingAnalytics : IAnalyticsManager {
    std::vector<std::string> calls;
    int destroyed = 0;
    void PushScreen(const std::string& s) override { calls.push_back("push " + s); }
    void PopScreen() override { calls.push_back("pop"); }
    void PopAllScreens() override { calls.push_back("popall"); }
    void LogEvent(const std::string& name) override { calls.push_back("name " + name); }
    // Parameters are read and turned into text during the call. The entry is therefore a snapshot,
    // and later changes to the event object don't alter it.
    void LogEvent(AnalyticsEventPtr e) override {
        std::string text = "event " + e->EventName();
        for (const auto& [n, v] : e->Parameters()) text += " " + n + "=" + AnalyticsValueText(v);
        calls.push_back(text);
    }
    Engine::Task<bool> Initialize() override { return Engine::FromResult(true); }
    void Destroy() override { ++destroyed; }
};

struct RecordingLog : ILogManager {
    using ILogManager::Log;
    std::vector<std::string> lines;
    // Path and line number are left out of the entry on purpose: expectations then hold however
    // the source lines move. The member name stays, because it tells which analytics method wrote
    // the line.
    void Log(const std::string& message, const std::string& member, const std::string&, int) override {
        lines.push_back(member + "|" + message);
    }
    Engine::Task<bool> Initialize() override { return Engine::FromResult(true); }
    void Destroy() override {}
};

// Covers a text, an integer, a boolean and a float, and marks "button" twice. The second mark
// replaces the value but keeps the first position: the recorded text begins with button=play! and
// level follows.
struct ClickEvent : DynamicAnalyticsEvent {
    std::string button = "play";
    int level = 1;
    bool first = true;
    float ratio = 0.5f;
    std::string EventName() const override { return "track_click"; }
    void MarkedParameters(AnalyticsParameterWriter& mark) const override {
        // The macro uses the member's own name as the parameter name. Calling mark directly, as
        // for "first_time", is the way to give a name that differs from the member.
        OVRA_ANALYTICS_PARAMETER(mark, button);
        OVRA_ANALYTICS_PARAMETER(mark, level);
        mark("first_time", first);
        OVRA_ANALYTICS_PARAMETER(mark, ratio);
        mark("button", button + "!");  // same name again: the later one wins
    }
};

// Rules name events without the "ovra_" prefix, so "ad" here matches "ovra_ad". The first rule
// takes any ad event and translates its result through mapper R, which knows only "completed". The
// second also asks for format "rewarded". An event that is both rewarded and completed thus meets
// both rules.
const char* AdConfig = R"({"mappers":{"R":{"completed":"done"}},"events":[
    {"from":{"name":"ad"},"to":{"name":"conv_ad","parameters":{"r":"{mappers.R[event.parameters.result]}"}}},
    {"from":{"name":"ad","parameters":{"format":"rewarded"}},"to":{"name":"conv_rewarded"}}]})";

}  // namespace

TEST(AnalyticsUtils, AdTexts) {
    struct FormatCase {
        AdFormat value;
        const char* text;
    };
    // Banner and Rectangle have no text of their own and give "null", the same answer as Null and
    // as 99, a number outside the named values. Unknown input gets a text too, not an exception.
    for (auto [value, text] : {FormatCase{AdFormat::Banner, "null"}, FormatCase{AdFormat::Rectangle, "null"},
                               FormatCase{AdFormat::AppOpen, "app_open"}, FormatCase{AdFormat::Interstitial, "interstitial"},
                               FormatCase{AdFormat::RewardedInterstitial, "rewarded_interstitial"},
                               FormatCase{AdFormat::Rewarded, "rewarded"}, FormatCase{AdFormat::Null, "null"},
                               FormatCase{static_cast<AdFormat>(99), "null"}})
        EXPECT_EQ(AnalyticsUtils::ParseAdFormat(value), text);
    struct ResultCase {
        AdResult value;
        const char* text;
    };
    // The cast of -1 checks the fallback below the named values, as 99 does above them for
    // formats.
    for (auto [value, text] : {ResultCase{AdResult::Failed, "failed"}, ResultCase{AdResult::Canceled, "canceled"},
                               ResultCase{AdResult::Completed, "completed"},
                               ResultCase{AdResult::NotInitialized, "not_initialized"},
                               ResultCase{AdResult::NotConfigured, "not_configured"}, ResultCase{AdResult::Capped, "capped"},
                               ResultCase{AdResult::NoInternet, "no_internet"}, ResultCase{AdResult::NotLoaded, "not_loaded"},
                               ResultCase{static_cast<AdResult>(-1), "null"}})
        EXPECT_EQ(AnalyticsUtils::ParseAdResult(value), text);
    EXPECT_EQ(AnalyticsUtils::MakeLibraryEvent("ad"), "ovra_ad");
    EXPECT_TRUE(AnalyticsUtils::IsLibraryEvent("ovra_ad"));
    // One letter short of the prefix: a near match must not count as a library event, or a game
    // event with a similar name would be sent through the rules.
    EXPECT_FALSE(AnalyticsUtils::IsLibraryEvent("ovr_ad"));
}

TEST(DynamicAnalyticsEvent, ReadsMarkedMembersOnEveryRead) {
    ClickEvent click;
    // The int member comes back as std::int64_t and the float stays a float. The expected values
    // must use these exact types, since the value type is part of the comparison.
    EXPECT_EQ(click.Parameters(), (AnalyticsParameters{{"button", std::string("play!")},
                                                        {"level", std::int64_t{1}},
                                                        {"first_time", true},
                                                        {"ratio", 0.5f}}));
    // Changing the member after a first read shows that parameters are collected anew on each
    // read: the second read gives 4, not a remembered 1.
    click.level = 4;
    EXPECT_EQ(*click.Parameters().Find("level"), AnalyticsValue(std::int64_t{4}));
}

TEST(DefaultAnalyticsManager, GameEventsAndScreensPassThrough) {
    auto inner = std::make_shared<RecordingAnalytics>();
    DefaultAnalyticsManager analytics(inner, AdConfig);
    analytics.PushScreen("menu");
    analytics.PopScreen();
    analytics.PopAllScreens();
    analytics.LogEvent("conv_start");
    analytics.LogEvent("ovra_ad");  // a bare name is never mapped
    auto click = std::make_shared<ClickEvent>();
    analytics.LogEvent(click);
    // The by-value call goes through the interface type, so that name lookup uses the overloads
    // declared there. Level 2 makes its line distinct from that of the shared event, which has
    // level 1.
    IAnalyticsManager& asInterface = analytics;
    ClickEvent byValue;
    byValue.level = 2;
    asInterface.LogEvent(byValue);
    EXPECT_EQ(inner->calls, (std::vector<std::string>{"push menu", "pop", "popall", "name conv_start", "name ovra_ad",
                                                      "event track_click button=play! level=1 first_time=true ratio=0.5",
                                                      "event track_click button=play! level=2 first_time=true ratio=0.5"}));
    EXPECT_TRUE(analytics.Initialize().Result());
    analytics.Destroy();
    // Exactly one: the outer Destroy must reach the inner manager, and must not do so twice.
    EXPECT_EQ(inner->destroyed, 1);
}

TEST(DefaultAnalyticsManager, LibraryEventsAreMappedToNoneOneOrSeveral) {
    auto inner = std::make_shared<RecordingAnalytics>();
    DefaultAnalyticsManager analytics(inner, AdConfig);
    // Traced through AdConfig: the first rule looks up "completed" in R and sends conv_ad with
    // r=done; the second matches format "rewarded" and sends conv_rewarded without parameters. The
    // order of the output is the order of the rules.
    analytics.LogEvent(std::make_shared<AnalyticsEventImpl>(
        "ovra_ad", AnalyticsParameters{{"format", std::string("rewarded")}, {"result", std::string("completed")}}));
    analytics.LogEvent(std::make_shared<AnalyticsEventImpl>("ovra_unknown"));
    EXPECT_EQ(inner->calls, (std::vector<std::string>{"event conv_ad r=done", "event conv_rewarded"}));
}

TEST(DefaultAnalyticsManager, AMappingFailureSendsNothingOfThatCallAndIsLogged) {
    // The capture has to exist before the call that logs, because the test searches it for the
    // error afterwards.
    Engine::LogCapture capture;
    auto inner = std::make_shared<RecordingAnalytics>();
    DefaultAnalyticsManager analytics(inner, AdConfig);
    // "failed" is missing from the mapper: the second rule would match, but nothing is sent.
    analytics.LogEvent(std::make_shared<AnalyticsEventImpl>(
        "ovra_ad", AnalyticsParameters{{"format", std::string("rewarded")}, {"result", std::string("failed")}}));
    EXPECT_TRUE(inner->calls.empty());
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "ovra_ad"));
}

TEST(DefaultAnalyticsManager, AnUnreadableConfigurationIsLoggedAndMapsToNothing) {
    Engine::LogCapture capture;
    auto inner = std::make_shared<RecordingAnalytics>();
    // "events" is a number where a list belongs. The constructor doesn't throw; it logs an error
    // that names the key, and the manager stays usable.
    DefaultAnalyticsManager analytics(inner, "{\"events\": 3}");
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "events"));
    analytics.LogEvent(std::make_shared<AnalyticsEventImpl>("ovra_ad"));
    analytics.LogEvent(std::make_shared<ClickEvent>());
    // The one call is the game event. The library event finds no rule and is dropped, so a broken
    // configuration costs only the mapped events.
    EXPECT_EQ(inner->calls.size(), 1u);
}

TEST(NullAnalyticsManager, WritesLinesAfterItsLogServiceIsReady) {
    auto clock = std::make_shared<Engine::ManualClock>();
    Engine::Host host{Engine::HostOptions{.clock = clock}};
    auto log = std::make_shared<RecordingLog>();
    NullAnalyticsManager analytics(log);
    analytics.PushScreen("dropped");  // before Initialize: dropped, not held
    EXPECT_TRUE(analytics.Initialize().Result());
    analytics.PushScreen("menu");
    analytics.PushScreen("map");
    // The stack holds menu and map. The first pop uncovers menu, the second empties the stack and
    // reports null, and the third finds it empty and writes no line. PopAllScreens does write its
    // null line on an empty stack.
    analytics.PopScreen();
    analytics.PopScreen();
    analytics.PopScreen();
    analytics.PopAllScreens();
    analytics.LogEvent("conv_x");
    // No mapping takes place here: the library event is written under its own name with its
    // original parameters, each in brackets.
    analytics.LogEvent(std::make_shared<AnalyticsEventImpl>(
        "ovra_ad", AnalyticsParameters{{"format", std::string("interstitial")}, {"result", std::string("completed")}}));
    EXPECT_EQ(log->lines, (std::vector<std::string>{
                              "PushScreen|current_screen = menu", "PushScreen|current_screen = map",
                              "PopScreen|current_screen = menu", "PopScreen|current_screen = null",
                              "PopAllScreens|current_screen = null", "LogEvent|[conv_x]",
                              "LogEvent|[ovra_ad] [format=interstitial] [result=completed]"}));
}

// A parser answers with the list of events to send. Library events give an empty list, and a game
// event gives a list of one.
TEST(NullAnalyticsParser, DropsLibraryEvents) {
    NullAnalyticsParser parser;
    EXPECT_TRUE(parser.Parse(std::make_shared<AnalyticsEventImpl>("ovra_ad")).empty());
    EXPECT_EQ(parser.Parse(std::make_shared<AnalyticsEventImpl>("track_play")).size(), 1u);
}
