/*
 * Exercises the Firebase App through its public calls, with a manual clock for delays, a settable
 * Unix time for timestamps, and a fresh temporary directory for its files. A test builds Settings,
 * constructs an App from them, calls analytics, crash logging or remote config, and then checks
 * the returned future, the in-memory state or the file on disk. Delayed answers arrive only when
 * Step moves the clock and runs a host frame. Several tests build more than one App over the same
 * directory, which is how a restart is imitated.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Native/Firebase/App.h"

using namespace Native::Firebase;

namespace {

// The random suffix gives each fixture its own directory, so files left by one test cannot be read
// by another.
std::filesystem::path MakeTempDir() {
    std::random_device random;
    auto dir = std::filesystem::temp_directory_path() / ("tolvar_firebase_" + std::to_string(random()));
    std::filesystem::create_directories(dir);
    return dir;
}

// A file that cannot be opened yields an empty string, because streaming its buffer inserts
// nothing. A missing log therefore shows up as a failed comparison, not as an exception.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Replaces the whole content. The stream closes on return, so the text is in the file before the
// next call reads it.
void WriteAll(const std::filesystem::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::trunc);
    file << text;
}

// Members are built in declaration order: the clock must exist before the host that takes it. The
// directory is removed with the fixture, after the Apps local to the test body are gone.
struct StandInTest : ::testing::Test {
    std::shared_ptr<Engine::ManualClock> clock = std::make_shared<Engine::ManualClock>();
    Engine::Host host{Engine::HostOptions{.clock = clock}};
    std::filesystem::path dir = MakeTempDir();
    // Wall time in seconds, separate from the clock: Step does not change it, so timestamps stay
    // constant unless a test changes this field.
    std::int64_t now = 1'700'000'000;
    ~StandInTest() override { std::filesystem::remove_all(dir); }

    Settings MakeSettings(Settings::Readiness readiness = Settings::Readiness::Ready, double delay = 0.0) {
        Settings settings;
        settings.readiness = readiness;
        settings.readyDelaySeconds = delay;
        settings.dataDirectory = dir;
        // Reads the field at each call, so a test can move time after the App exists. The captured
        // pointer ties the settings to the fixture's lifetime.
        settings.unixNow = [this] { return now; };
        return settings;
    }
    // The clock moves first, so the frame that follows already sees the new time and can complete
    // what has just come due.
    void Step(double seconds) {
        clock->Advance(seconds);
        host.Frame();
    }
};

}  // namespace

TEST_F(StandInTest, DependencyCheckAnswersAsTheSettingsSay) {
    {
        App app(MakeSettings(Settings::Readiness::Ready));
        auto check = app.CheckAndFixDependenciesAsync();
        ASSERT_TRUE(check.IsDone());
        EXPECT_EQ(check.Result(), DependencyStatus::Available);
    }
    {
        App app(MakeSettings(Settings::Readiness::Delayed, 2.0));
        auto check = app.CheckAndFixDependenciesAsync();
        // Half of the 2.0 second delay: the check is still open at 1.0 and done at exactly 2.0, so
        // the limit itself counts as reached.
        Step(1.0);
        EXPECT_FALSE(check.IsDone());
        Step(1.0);
        ASSERT_TRUE(check.IsDone());
        EXPECT_EQ(check.Result(), DependencyStatus::Available);
    }
    {
        App app(MakeSettings(Settings::Readiness::Unavailable));
        EXPECT_EQ(app.CheckAndFixDependenciesAsync().Result(), DependencyStatus::UnavailableOther);
    }
    {
        App app(MakeSettings(Settings::Readiness::Never));
        auto check = app.CheckAndFixDependenciesAsync();
        Step(100.0);
        EXPECT_FALSE(check.IsDone());
        // The check is counted when it is requested, even though it is never answered.
        EXPECT_EQ(app.DependencyChecks(), 1);
    }
}

TEST_F(StandInTest, AnalyticsWritesOneJsonLinePerEvent) {
    App app(MakeSettings());
    app.GetAnalytics().LogEvent("screen_view");
    // Parameters keep the order given here. In the expected line the string is quoted while 3 and
    // 2.5 are bare JSON numbers.
    app.GetAnalytics().LogEvent("ad", {{"format", std::string("rewarded")}, {"count", std::int64_t{3}}, {"ratio", 2.5}});
    EXPECT_EQ(ReadAll(dir / "analytics.jsonl"),
              "{\"time\":1700000000,\"name\":\"screen_view\",\"parameters\":{}}\n"
              "{\"time\":1700000000,\"name\":\"ad\",\"parameters\":{\"format\":\"rewarded\",\"count\":3,\"ratio\":2.5}}\n");
    ASSERT_EQ(app.GetAnalytics().RecentEvents().size(), 2u);
    EXPECT_EQ(app.GetAnalytics().RecentEvents()[1].parameters[1].value, (Parameter{"count", std::int64_t{3}}).value);
}

TEST_F(StandInTest, WithoutADataDirectoryEverythingStaysInBoundedMemory) {
    Settings settings;
    settings.memoryLimit = 3;
    App app(settings);
    for (int i = 0; i < 5; ++i) {
        app.GetAnalytics().LogEvent("e" + std::to_string(i));
        app.GetCrashlytics().Log("line " + std::to_string(i));
    }
    ASSERT_EQ(app.GetAnalytics().RecentEvents().size(), 3u);
    EXPECT_EQ(app.GetAnalytics().RecentEvents().front().name, "e2");
    ASSERT_EQ(app.GetCrashlytics().RecentLines().size(), 3u);
    EXPECT_EQ(app.GetCrashlytics().RecentLines().back(), "line 4");
}

TEST_F(StandInTest, CrashReportLinesAreAppendedToTheLogFile) {
    App app(MakeSettings());
    app.GetCrashlytics().Log("Screen.cpp:14: OnOk");
    app.GetCrashlytics().Log("Screen.cpp:15: OnCancel: x");
    EXPECT_EQ(ReadAll(dir / "crash_report.log"), "1700000000 Screen.cpp:14: OnOk\n1700000000 Screen.cpp:15: OnCancel: x\n");
}

TEST_F(StandInTest, FetchedValuesStayApartUntilActivated) {
    WriteAll(dir / "remote_config.json", R"({"ads_config":{"a":1},"level":"7","flag":true,"ratio":0.5,"gone":null})");
    App app(MakeSettings());
    auto& config = app.GetRemoteConfig();
    // "level" is both a default and a remote key, so it shows which one wins at each stage;
    // "only_default" shows that activation does not hide defaults the remote file lacks.
    config.SetDefaultsAsync({{"level", "1"}, {"only_default", "d"}});
    EXPECT_EQ(config.GetValue("level").StringValue(), "1");
    auto fetch = config.FetchAsync(0);
    ASSERT_TRUE(fetch.IsDone());
    EXPECT_EQ(config.Info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(config.Info().fetchTime, now);
    EXPECT_EQ(config.GetValue("level").StringValue(), "1");  // fetched, not active
    // The first activation moves the fetched values into use and answers true. The second finds
    // nothing fetched since and answers false.
    EXPECT_TRUE(config.ActivateAsync().Result());
    EXPECT_FALSE(config.ActivateAsync().Result());  // nothing new
    EXPECT_EQ(config.GetValue("level").LongValue(), 7);
    EXPECT_EQ(config.GetValue("level").Source(), ValueSource::Remote);
    // A nested object is not flattened: its JSON text becomes the string value.
    EXPECT_EQ(config.GetValue("ads_config").StringValue(), R"({"a":1})");
    EXPECT_TRUE(config.GetValue("flag").BooleanValue());
    EXPECT_DOUBLE_EQ(config.GetValue("ratio").DoubleValue(), 0.5);
    EXPECT_EQ(config.GetValue("only_default").StringValue(), "d");
    // A JSON null counts as no value at all, so the source is Static and not Remote.
    EXPECT_EQ(config.GetValue("gone").Source(), ValueSource::Static);
    EXPECT_EQ(config.GetValue("missing").StringValue(), "");
    EXPECT_EQ(config.GetValue("missing").LongValue(), 0);
}

TEST_F(StandInTest, AFetchTakesTheConfiguredTimeAndAnAbsentFileFetchesNothing) {
    Settings settings = MakeSettings();
    settings.fetchDelaySeconds = 3.0;
    App app(settings);
    auto fetch = app.GetRemoteConfig().FetchAsync(0);
    // The outcome is decided only when the delay ends: the status is Pending for 3.0 seconds, even
    // though there is no file to read.
    EXPECT_EQ(app.GetRemoteConfig().Info().lastFetchStatus, LastFetchStatus::Pending);
    Step(2.0);
    EXPECT_FALSE(fetch.IsDone());
    Step(1.0);
    ASSERT_TRUE(fetch.IsDone());
    EXPECT_EQ(app.GetRemoteConfig().Info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_FALSE(app.GetRemoteConfig().ActivateAsync().Result());
}

TEST_F(StandInTest, AFetchOfOneRunIsActivatedInTheNext) {
    WriteAll(dir / "remote_config.json", R"({"level":"9"})");
    {
        // This run fetches without activating, so "level" still reads as empty here and the
        // fetched value has to survive on disk.
        App first(MakeSettings());
        first.GetRemoteConfig().FetchAsync(0);
        EXPECT_EQ(first.GetRemoteConfig().GetValue("level").StringValue(), "");
    }
    // With the source file gone, the value can reach the second App only through the state saved
    // by the first.
    std::filesystem::remove(dir / "remote_config.json");
    App second(MakeSettings());
    EXPECT_EQ(second.GetRemoteConfig().Info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_TRUE(second.GetRemoteConfig().ActivateAsync().Result());
    EXPECT_EQ(second.GetRemoteConfig().GetValue("level").StringValue(), "9");
    // The second App is still alive here, so the activated state must have been saved by the
    // activation and not by a destructor.
    App third(MakeSettings());
    EXPECT_EQ(third.GetRemoteConfig().GetValue("level").StringValue(), "9");  // still active
}

TEST_F(StandInTest, MalformedFilesAreLoggedAndIgnored) {
    // Must exist before the App, because the broken state file is already reported by the time
    // construction ends.
    Engine::LogCapture capture;
    WriteAll(dir / "remote_config.json", "[1,2");
    WriteAll(dir / "remote_config_state.json", "{broken");
    App app(MakeSettings());
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "remote_config_state.json"));
    app.GetRemoteConfig().FetchAsync(0);
    EXPECT_EQ(app.GetRemoteConfig().Info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "remote_config.json"));
    // This text is valid JSON, but the top level has to be an object, so the fetch fails as well.
    WriteAll(dir / "remote_config.json", "[1,2]");
    app.GetRemoteConfig().FetchAsync(0);
    EXPECT_EQ(app.GetRemoteConfig().Info().lastFetchStatus, LastFetchStatus::Failure);
}

TEST_F(StandInTest, CacheExpirationSkipsAFreshFetch) {
    WriteAll(dir / "remote_config.json", R"({"a":"1"})");
    App app(MakeSettings());
    app.GetRemoteConfig().FetchAsync(0);
    // No time has passed since the first fetch, so its age of 0 is within 3600 and the count stays
    // at 1. After 7200 seconds the same call fetches again.
    app.GetRemoteConfig().FetchAsync(3600);
    EXPECT_EQ(app.GetRemoteConfig().FetchCount(), 1);
    now += 7200;
    app.GetRemoteConfig().FetchAsync(3600);
    EXPECT_EQ(app.GetRemoteConfig().FetchCount(), 2);
}

TEST(ConfigValue, TypedReadings) {
    struct Case {
        const char* text;
        bool boolean;
        std::int64_t integer;
        double number;
    };
    // Each reading judges the text by itself: "YES" is true but has no number, "42" is a number
    // but not true, and "2.5" gives 0 as an integer instead of being cut to 2. Text that does not
    // parse gives false or zero.
    for (auto [text, boolean, integer, number] :
         {Case{"true", true, 0, 0.0}, Case{"1", true, 1, 1.0}, Case{"YES", true, 0, 0.0}, Case{"false", false, 0, 0.0},
          Case{"42", false, 42, 42.0}, Case{"2.5", false, 0, 2.5}, Case{"", false, 0, 0.0}, Case{"abc", false, 0, 0.0}}) {
        ConfigValue value(text, ValueSource::Remote);
        EXPECT_EQ(value.BooleanValue(), boolean) << text;
        EXPECT_EQ(value.LongValue(), integer) << text;
        EXPECT_DOUBLE_EQ(value.DoubleValue(), number) << text;
    }
}
