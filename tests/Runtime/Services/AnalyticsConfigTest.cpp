/*
 * Checks how a JSON document of rules turns one analytics event into zero or more new ones. Parse
 * reads the rules and rejects badly formed ones with AnalyticsConfigError. Map then tries the
 * rules in document order, and each one whose "from" part matches makes an event by filling the
 * templates in its "to" part. Failures that depend on the event's data appear only in Map, as
 * AnalyticsMappingError. Most tests turn the made events into one line of text each and compare
 * those.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Services/AnalyticsConfig.h"

using namespace Ovra;

namespace {

// The event carries the full name "ovra_ad", while the rules below select it as "ad".
AnalyticsEventImpl AdEvent(const std::string& format, const std::string& result) {
    return AnalyticsEventImpl("ovra_ad", {{"format", format}, {"result", result}});
}

// Parameters are written in the order the event lists them, so the expected texts fix that order
// too.
std::string Describe(const AnalyticsEventPtr& e) {
    std::string text = e->EventName();
    for (const auto& [name, value] : e->Parameters()) text += " " + name + "=" + AnalyticsValueText(value);
    return text;
}

// Parses the document again on each call, and lets exceptions from Parse and Map through to the
// test.
std::vector<std::string> MapAll(const std::string& config, const IAnalyticsEvent& event) {
    std::vector<std::string> out;
    for (auto& e : AnalyticsConfig::Parse(config).Map(event)) out.push_back(Describe(e));
    return out;
}

}  // namespace

TEST(AnalyticsConfig, AnEmptyDocumentMapsEveryEventToNothing) {
    EXPECT_TRUE(MapAll("{}", AdEvent("interstitial", "completed")).empty());
    // A config that was never parsed behaves like the empty document.
    EXPECT_TRUE(AnalyticsConfig().Map(AdEvent("interstitial", "completed")).empty());
}

TEST(AnalyticsConfig, TwoMatchingRulesGiveTwoEventsInDocumentOrder) {
    // The rule in the middle names another event and is passed over without ending the search. The
    // last one has an empty "from", which matches any event.
    auto out = MapAll(R"({"events":[
        {"from":{"name":"ad"},"to":{"name":"first"}},
        {"from":{"name":"other"},"to":{"name":"never"}},
        {"from":{},"to":{"name":"second"}}]})",
                      AdEvent("rewarded", "completed"));
    EXPECT_EQ(out, (std::vector<std::string>{"first", "second"}));
}

TEST(AnalyticsConfig, SelectorNameMatchesOnlyThatLibraryEvent) {
    const char* config = R"({"events":[{"from":{"name":"ad"},"to":{"name":"x"}}]})";
    // The selector "ad" stands for exactly "ovra_ad". It is not a prefix match, so "ovra_adx"
    // fails, and so does a bare "ad" without the prefix.
    EXPECT_EQ(MapAll(config, AdEvent("a", "b")).size(), 1u);
    EXPECT_TRUE(MapAll(config, AnalyticsEventImpl("ovra_adx")).empty());
    EXPECT_TRUE(MapAll(config, AnalyticsEventImpl("ad")).empty());
}

TEST(AnalyticsConfig, TemplatesAreFilledFromTheEventAndTheMappers) {
    const char* config = R"({
        "mappers":{"M":{"completed":"done","failed":null}},
        "events":[{"from":{"name":"ad"},"to":{"name":"{event.name}",
            "parameters":{"kind":"{event.parameters.format}","r":"ad_{mappers.M[event.parameters.result]}",
                          "plain":"fixed","raw":"{abc}","mix":"{event.parameters.format}/{event.parameters.result}"}}}]})";
    // The result "completed" is looked up in mapper M, which gives "done", and the text around the
    // slot is kept: "ad_done". A slot like {abc}, which is no event or mapper path, becomes its
    // own inner text.
    EXPECT_EQ(MapAll(config, AdEvent("interstitial", "completed")),
              (std::vector<std::string>{"ovra_ad kind=interstitial r=ad_done plain=fixed raw=abc mix=interstitial/completed"}));
    // A null mapper value fills its slot with nothing.
    EXPECT_EQ(MapAll(config, AdEvent("rewarded", "failed")),
              (std::vector<std::string>{"ovra_ad kind=rewarded r=ad_ plain=fixed raw=abc mix=rewarded/failed"}));
}

TEST(AnalyticsConfig, MadeEventsHoldTextsOnly) {
    // An integer, a floating point number and a bool go in; the made event holds the texts "2",
    // "2.5" and "true".
    AnalyticsEventImpl event("ovra_x", {{"n", std::int64_t{2}}, {"f", 2.5}, {"b", true}});
    auto out = AnalyticsConfig::Parse(R"({"events":[{"from":{},"to":{"name":"y",
        "parameters":{"n":"{event.parameters.n}","f":"{event.parameters.f}","b":"{event.parameters.b}"}}}]})")
                   .Map(event);
    ASSERT_EQ(out.size(), 1u);
    auto parameters = out[0]->Parameters();
    EXPECT_EQ(parameters, (AnalyticsParameters{{"n", std::string("2")}, {"f", std::string("2.5")}, {"b", std::string("true")}}));
}

TEST(AnalyticsConfig, SelectorParametersMustBeEqualTexts) {
    const char* config = R"({"events":[{"from":{"name":"ad","parameters":{"result":"completed"}},"to":{"name":"ok"}}]})";
    EXPECT_EQ(MapAll(config, AdEvent("x", "completed")).size(), 1u);
    EXPECT_TRUE(MapAll(config, AdEvent("x", "failed")).empty());
    // The event has the parameter but holds a number in it, and in the next case it lacks the
    // parameter altogether. Both simply do not match; neither is an error.
    EXPECT_TRUE(MapAll(config, AnalyticsEventImpl("ovra_ad", {{"result", std::int64_t{2}}})).empty());
    EXPECT_TRUE(MapAll(config, AnalyticsEventImpl("ovra_ad")).empty());
}

TEST(AnalyticsConfig, ReadingFailures) {
    // Apart from the first text, these are valid JSON with a wrong type or a missing part at some
    // level, from the root down to a single parameter. The last one shows that a template's event
    // path is checked while reading, before there is any event.
    for (const char* text : {
             "not json",
             "[]",
             R"({"mappers":[]})",
             R"({"mappers":{"M":"x"}})",
             R"({"mappers":{"M":{"k":1}}})",
             R"({"events":{}})",
             R"({"events":[1]})",
             R"({"events":[{"to":{"name":"x"}}]})",
             R"({"events":[{"from":{},"to":"x"}]})",
             R"({"events":[{"from":{},"to":{}}]})",
             R"({"events":[{"from":{},"to":{"name":1}}]})",
             R"({"events":[{"from":{},"to":{"name":"x","parameters":[]}}]})",
             R"({"events":[{"from":{},"to":{"name":"x","parameters":{"p":2}}}]})",
             R"({"events":[{"from":{"name":3},"to":{"name":"x"}}]})",
             R"({"events":[{"from":{"parameters":{"a":1}},"to":{"name":"x"}}]})",
             R"({"events":[{"from":{},"to":{"name":"{event.short}"}}]})",
         }) {
        EXPECT_THROW(AnalyticsConfig::Parse(std::string(text)), AnalyticsConfigError) << text;
    }
}

TEST(AnalyticsConfig, MappingFailures) {
    auto event = AdEvent("x", "completed");
    // In order: a parameter the event lacks, a mapper that does not exist, a mapper without the
    // needed key, a mapper key that is no event path, and a closing brace with no opening one.
    for (const char* text : {
             R"({"events":[{"from":{},"to":{"name":"{event.parameters.missing}"}}]})",
             R"({"events":[{"from":{},"to":{"name":"{mappers.None[event.parameters.result]}"}}]})",
             R"({"mappers":{"M":{}},"events":[{"from":{},"to":{"name":"{mappers.M[event.parameters.result]}"}}]})",
             R"({"mappers":{"M":{"a":"b"}},"events":[{"from":{},"to":{"name":"{mappers.M[literal]}"}}]})",
             R"({"events":[{"from":{},"to":{"name":"a}b"}}]})",
         }) {
        // Stands outside EXPECT_THROW on purpose: these documents must be read without complaint
        // and fail only when an event is mapped.
        auto config = AnalyticsConfig::Parse(std::string(text));
        EXPECT_THROW(config.Map(event), AnalyticsMappingError) << text;
    }
    // Mapper keys are looked up only with text values. The number 2 is not converted to match the
    // key "2", although a plain template slot would write it as "2".
    AnalyticsEventImpl numeric("ovra_ad", {{"result", std::int64_t{2}}});
    auto config = AnalyticsConfig::Parse(
        std::string(R"({"mappers":{"M":{"2":"x"}},"events":[{"from":{},"to":{"name":"{mappers.M[event.parameters.result]}"}}]})"));
    EXPECT_THROW(config.Map(numeric), AnalyticsMappingError);
}
