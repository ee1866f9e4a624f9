/*
 * Checks the JSON readers on texts they must refuse and on texts they must read like nlohmann's
 * own parser. Each refused text goes through the sorted reader, the ordered one and the one that
 * answers a discarded value instead of throwing. The limits on depth and size are tested on both
 * sides of their edge.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/JsonText.h"

using namespace Engine;

namespace {

// Nested(3) gives "[[[]]]", so the number is exactly the depth of the arrays.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string ManyKeys(int count) {
    std::string text = "{";
    // The comma goes before each key but the first: ManyKeys(2) gives {"k0":0,"k1":1}.
    for (int i = 0; i < count; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    return text + "}";
}

struct Refused {
    std::string name;
    std::string text;
    std::string reason;
};

}  // namespace

TEST(JsonText, HostileTextsAreRefusedWithTheirReason) {
    const std::vector<Refused> cases = {
        {"nested 100,000 deep", Nested(100000), "nested deeper than 64 levels"},
        {"objects nested 100,000 deep", [] {
             // Built in a lambda called on the spot; the text is well formed, so only its depth
             // can be the reason for refusing it.
             std::string t;
             for (int i = 0; i < 100000; ++i) t += "{\"a\":";
             return t + "0" + std::string(100000, '}');
         }(), "nested deeper than 64 levels"},
        {"one level too deep", Nested(65), "nested deeper than 64 levels"},
        {"a number too large for a double", R"({"_basicGold": 1e400})", "number overflow"},
        {"a negative number too large", "[-1e400]", "number overflow"},
        {"not JSON", "{broken", "syntax error"},
        {"trailing text", "{} x", "syntax error"},
        {"empty", "", "syntax error"},
        {"invalid UTF-8 in a text", "[\"\xff\"]", "syntax error"},
    };
    for (const auto& c : cases) {
        for (bool ordered : {false, true}) {
            try {
                if (ordered)
                    ParseOrderedJsonText(c.text);
                else
                    ParseJsonText(c.text);
                // Reached only when nothing was thrown; it notes the failure and lets the
                // remaining cases run.
                ADD_FAILURE() << c.name << " was accepted";
            } catch (const JsonTextError& e) {
                // The reason need only be part of the message, which may say more, such as a
                // position.
                EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
            }
        }
        EXPECT_TRUE(ParseJsonTextOrDiscarded(c.text).is_discarded()) << c.name;
    }
}

TEST(JsonText, TheDeepestAllowedTextReads) {
    // 64 levels is the last depth the default allows; the case with 65 above is refused.
    auto json = ParseJsonText(Nested(64));
    EXPECT_TRUE(json.is_array());
    auto deeper = ParseJsonText(Nested(100), {.maxDepth = 100});
    EXPECT_TRUE(deeper.is_array());
}

TEST(JsonText, ATextLargerThanItsLimitIsRefusedBeforeReading) {
    std::string error;
    // The text has 7 bytes, one over the limit, and the message names both numbers; with a limit
    // of 7 it is read.
    EXPECT_TRUE(ParseJsonTextOrDiscarded("[1,2,3]", {.maxBytes = 6}, &error).is_discarded());
    EXPECT_EQ(error, "7 bytes, more than the limit of 6");
    EXPECT_EQ(ParseJsonText("[1,2,3]", {.maxBytes = 7}).size(), 3u);
}

TEST(JsonText, AHundredThousandKeysReadInOrder) {
    std::string text = ManyKeys(100000);
    auto ordered = ParseOrderedJsonText(text);
    ASSERT_EQ(ordered.size(), 100000u);
    EXPECT_EQ(ordered.begin().key(), "k0");
    EXPECT_EQ((--ordered.end()).key(), "k99999");
    EXPECT_EQ(ordered["k54321"], 54321);
    auto mapped = ParseJsonText(text);
    EXPECT_EQ(mapped.size(), 100000u);
    EXPECT_EQ(mapped["k99999"], 99999);
}

TEST(JsonText, ReadsWhatTheStandardReaderReads) {
    // The long number is the largest unsigned 64-bit value, which would lose digits if it were
    // read as a double.
    for (const char* text : {R"({"b":1,"a":[true,null,2.5,-3,"x"],"c":{"d":18446744073709551615}})", "\"t\"", "0",
                             R"({"z":{},"y":[]})"}) {
        EXPECT_EQ(ParseJsonText(text), nlohmann::json::parse(text)) << text;
        // Comparing the dumped texts also compares the order of the keys, here "b" before "a".
        EXPECT_EQ(ParseOrderedJsonText(text).dump(), nlohmann::ordered_json::parse(text).dump()) << text;
    }
}

TEST(JsonText, ADuplicateKeyKeepsItsFirstPlaceAndItsLastValue) {
    std::string many = ManyKeys(40);
    // The closing brace becomes a comma so that more pairs can follow; the last one brings its own
    // brace.
    many.back() = ',';
    many += "\"k3\":\"again\",\"k39\":0,\"k3\":\"last\"}";
    auto ordered = ParseOrderedJsonText(many);
    // 43 pairs with 40 different keys: the three repeats change values but add no entry.
    EXPECT_EQ(ordered.size(), 40u);
    EXPECT_EQ(std::next(ordered.begin(), 3).key(), "k3");
    EXPECT_EQ(ordered["k3"], "last");
    EXPECT_EQ(ordered["k39"], 0);
    EXPECT_EQ(ParseOrderedJsonText(R"({"a":1,"b":2,"a":3})").dump(), R"({"a":3,"b":2})");
    EXPECT_EQ(ParseJsonText(R"({"a":1,"b":2,"a":3})")["a"], 3);
}
