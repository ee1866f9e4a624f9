// The runtime's readers of outside text, each given the same hostile texts: every one is
// refused with the reader's own error (or a logged fallback), none crashes or hangs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Log.h"
#include "Runtime/Ads/AdsConfig.h"
#include "Runtime/Ads/NativeMessages.h"
#include "Runtime/Core/Json.h"
#include "Runtime/Services/AnalyticsConfig.h"
#include "Runtime/Services/RemoteConfigManager.h"

using namespace Ovra;

namespace {

struct Hostile {
    std::string name;
    std::string text;
};

// The third text also carries events, mappers and networks, so that its oversized number is the
// thing left to refuse: 1e400 exceeds the largest double, about 1.8e308. The last text holds
// 3145728 letters in a single string.
std::vector<Hostile> HostileTexts() {
    std::string deep = std::string(100000, '[') + std::string(100000, ']');
    return {
        {"nested 100,000 deep at the top", deep},
        {"nested 100,000 deep in a member", R"({"ads_config":)" + deep + "}"},
        {"a number too large for a double", R"({"events":[],"mappers":{},"networks":[],"x":1e400})"},
        {"larger than a remote value may be", R"({"x":")" + std::string(3u << 20, 'a') + "\"}"},
    };
}

// Wraps parsers with different result types behind one signature. The parsed result is dropped,
// since only the exception matters.
struct Reader {
    const char* name;
    // Throws the reader's own error for a refused text.
    std::function<void(const std::string&)> read;
    // The reader's error type, by what its message starts with.
    const char* prefix;
};

// The remote defaults and the saved record share a prefix, because both report the JSON layer's
// own refusal; the two configuration readers put their own wording in front.
std::vector<Reader> Readers() {
    return {
        {"remote-configuration defaults", [](const std::string& t) { Internal::FirebaseUtils::ParseDefaults(t); },
         "refused as JSON"},
        {"analytics configuration", [](const std::string& t) { AnalyticsConfig::Parse(t); }, "analytics config"},
        {"ads configuration", [](const std::string& t) { Internal::AdsConfig::Parse(t, nullptr); },
         "ads configuration"},
        {"saved record", [](const std::string& t) { Json::Parse(t); }, "refused as JSON"},
    };
}

}  // namespace

// Runs each of the four readers on each of the four texts. Catching std::exception alone would let
// a stray library error pass, so the start of the message is checked as well.
TEST(HostileText, EveryReaderRefusesEveryHostileTextWithItsOwnError) {
    for (const auto& reader : Readers()) {
        for (const auto& c : HostileTexts()) {
            SCOPED_TRACE(std::string(reader.name) + ": " + c.name);
            try {
                reader.read(c.text);
                ADD_FAILURE() << "accepted";
            } catch (const std::exception& e) {
                // Searching backwards from position 0 can only match at the very start, so a
                // result of 0 means the message begins with the prefix.
                EXPECT_EQ(std::string(e.what()).rfind(reader.prefix, 0), 0u) << e.what();
            }
        }
    }
}

// Bad defaults do not make the constructor throw. The manager ends up without the key, so the
// lookup throws the ordinary key error and the log tells why.
TEST(HostileText, DefaultsThatCannotBeReadAreLoggedAndGiveNone) {
    for (const auto& c : HostileTexts()) {
        SCOPED_TRACE(c.name);
        Engine::LogCapture capture;
        NullRemoteConfigManager manager(c.text);
        EXPECT_THROW(manager.GetString("ads_config"), RemoteConfigKeyError);
        EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "the defaults cannot be read"));
    }
}

// The map holds 100000 generated keys plus ads_config. The nested object is kept as text with its
// members as written, z before a and y before b, so a reader that sorted keys would fail here.
// Whole numbers become 64-bit integers.
TEST(HostileText, DefaultsOfAHundredThousandKeysReadAndKeepTheirNestedTextsInOrder) {
    std::string text = R"({"ads_config":{"z":1,"a":[2,{"y":3,"b":4}]})";
    for (int i = 0; i < 100000; ++i) text += ",\"k" + std::to_string(i) + "\":" + std::to_string(i);
    auto defaults = Internal::FirebaseUtils::ParseDefaults(text + "}");
    EXPECT_EQ(defaults.size(), 100001u);
    EXPECT_EQ(defaults.at("ads_config"), RemoteValue(std::string(R"({"z":1,"a":[2,{"y":3,"b":4}]})")));
    EXPECT_EQ(defaults.at("k99999"), RemoteValue(std::int64_t{99999}));
}

TEST(HostileText, ANativeFailurePayloadThatCannotBeReadIsAnUnknownFailure) {
    struct Log final : ILogger {
        std::vector<std::string> errors;
        // The view may refer to a temporary message, so the text is copied into a string.
        void Error(std::string_view text) override { errors.emplace_back(text); }
        void Warn(std::string_view) override {}
        void Debug(std::string_view) override {}
    };
    for (const auto& c : HostileTexts()) {
        SCOPED_TRACE(c.name);
        Log log;
        auto failure = Internal::ReadFailure(c.text, log, "test");
        // ReadFailure does not throw on a bad payload. It returns the unknown code and logs
        // exactly one error, which stays short even when the payload is over three million
        // characters.
        EXPECT_EQ(failure.code, Internal::kUnknownErrorCode);
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_LT(log.errors[0].size(), 400u);  // the payload is shortened in the log
    }
}
