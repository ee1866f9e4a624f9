/*
 * Feeds remote config files that are too deep, too large, out of range or of the wrong shape, and
 * checks that they are refused with an error log while the values in use stay as they were. The
 * same texts are used as the fetched file and as the saved state file, which are read at different
 * moments: during a fetch and while an App is constructed. The last two tests cover the other
 * side, big or deep input that must still be accepted.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Native/Firebase/App.h"

using namespace Native::Firebase;

namespace {

struct HostileRemoteConfigTest : ::testing::Test {
    std::shared_ptr<Engine::ManualClock> clock = std::make_shared<Engine::ManualClock>();
    Engine::Host host{Engine::HostOptions{.clock = clock}};
    std::filesystem::path dir = [] {
        std::random_device random;
        auto path = std::filesystem::temp_directory_path() / ("tolvar_remote_hostile_" + std::to_string(random()));
        std::filesystem::create_directories(path);
        return path;
    }();
    ~HostileRemoteConfigTest() override { std::filesystem::remove_all(dir); }

    void Write(const char* name, const std::string& text) {
        // Binary mode writes the bytes exactly as given, with no newline translation on any
        // platform.
        std::ofstream file(dir / name, std::ios::binary | std::ios::trunc);
        file << text;
    }
    Settings MakeSettings() {
        Settings settings;
        settings.dataDirectory = dir;
        settings.unixNow = [] { return std::int64_t{1'700'000'000}; };
        return settings;
    }
};

// Balanced nested arrays: Deep(3) is "[[[]]]".
std::string Deep(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The name goes into the failure trace, since the texts themselves are far too long to print.
struct Hostile {
    const char* name;
    std::string text;
};

// The oversized text holds 9 << 20, or 9,437,184, characters in one string. Every entry must make
// loading fail as a whole; none may be accepted in part.
std::vector<Hostile> HostileTexts() {
    return {
        {"a value nested 100,000 deep", "{\"ads_config\":" + Deep(100000) + "}"},
        {"a number too large for a double", R"({"initial_units":1e400})"},
        {"a file larger than a remote value may be", "{\"a\":\"" + std::string(9u << 20, 'x') + "\"}"},
        {"not an object", "[1,2]"},
    };
}

}  // namespace

TEST_F(HostileRemoteConfigTest, AHostileRemoteFileFailsTheFetchWithALogLineAndKeepsWhatWasActive) {
    Write(RemoteConfig::FileName, R"({"level":"9"})");
    for (const auto& c : HostileTexts()) {
        SCOPED_TRACE(c.name);
        // Each case starts a new App and activates a good value first, so there is something that
        // the bad fetch could damage.
        App app(MakeSettings());
        auto& config = app.GetRemoteConfig();
        config.FetchAsync(0);
        config.ActivateAsync();
        ASSERT_EQ(config.GetValue("level").StringValue(), "9");

        // Capturing starts after the good fetch, so the error found below belongs to the hostile
        // file.
        Engine::LogCapture capture;
        Write(RemoteConfig::FileName, c.text);
        config.FetchAsync(0);
        EXPECT_EQ(config.Info().lastFetchStatus, LastFetchStatus::Failure);
        EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, RemoteConfig::FileName));
        EXPECT_FALSE(config.ActivateAsync().Result());
        EXPECT_EQ(config.GetValue("level").StringValue(), "9");
        // Puts the good file back, because the next case begins by fetching it.
        Write(RemoteConfig::FileName, R"({"level":"9"})");
    }
}

TEST_F(HostileRemoteConfigTest, AHostileStateFileIsLoggedAndIgnored) {
    for (const auto& c : HostileTexts()) {
        SCOPED_TRACE(c.name);
        Engine::LogCapture capture;
        // Written before the App is built, since the state is loaded during construction.
        Write(RemoteConfig::StateFileName, c.text);
        App app(MakeSettings());
        EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, RemoteConfig::StateFileName));
        EXPECT_EQ(app.GetRemoteConfig().Info().lastFetchStatus, LastFetchStatus::Failure);
        EXPECT_EQ(app.GetRemoteConfig().GetValue("ads_config").StringValue(), "");
    }
}

TEST_F(HostileRemoteConfigTest, AFileOfAHundredThousandKeysIsFetchedAndKeptAcrossRuns) {
    std::string text = "{";
    // Only the first key goes without a leading comma, giving {"k0":0,"k1":1 and so on up to
    // k99999.
    for (int i = 0; i < 100000; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    Write(RemoteConfig::FileName, text + "}");
    {
        App app(MakeSettings());
        app.GetRemoteConfig().FetchAsync(0);
        ASSERT_EQ(app.GetRemoteConfig().Info().lastFetchStatus, LastFetchStatus::Success);
    }
    // This App does not fetch, so the values it activates come from the state the first one saved.
    App next(MakeSettings());
    EXPECT_TRUE(next.GetRemoteConfig().ActivateAsync().Result());
    EXPECT_EQ(next.GetRemoteConfig().GetValue("k99999").LongValue(), 99999);
}

TEST_F(HostileRemoteConfigTest, AValueAtTheDeepestAllowedNestingIsKeptAsItsText) {
    // The enclosing object adds one level, so 63 arrays make a total depth of 64.
    Write(RemoteConfig::FileName, "{\"ads_config\":" + Deep(63) + "}");
    App app(MakeSettings());
    app.GetRemoteConfig().FetchAsync(0);
    app.GetRemoteConfig().ActivateAsync();
    EXPECT_EQ(app.GetRemoteConfig().GetValue("ads_config").StringValue(), Deep(63));
}
