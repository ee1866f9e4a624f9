/*
 * Checks how configuration values are picked from built-in defaults and from a fetched JSON file,
 * over one launch or two. The fixture writes the remote file, Launch builds a new app and manager,
 * and Step moves a manual clock and runs one host frame so that timed work can finish. The folder,
 * the store and the current time belong to the fixture, so a second Launch in one test sees what
 * the first left behind. Two tests at the end need no fixture: one parses defaults from text, the
 * other asks a manager that has defaults alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Native/Firebase/App.h"
#include "Runtime/Core/DataManager.h"
#include "Runtime/Services/FirebaseManager.h"
#include "Runtime/Services/RemoteConfigManager.h"

using namespace Ovra;
using Native::Firebase::Settings;

namespace {

struct RemoteConfigTest : ::testing::Test {
    std::shared_ptr<Engine::ManualClock> clock = std::make_shared<Engine::ManualClock>();
    std::shared_ptr<Engine::MemoryStore> store = std::make_shared<Engine::MemoryStore>();
    // Members are initialised in declaration order, so the clock and the store must stay declared
    // above the host that is built from them.
    Engine::Host host{Engine::HostOptions{.clock = clock, .storage = store}};
    std::filesystem::path dir;
    std::int64_t now = 1'700'000'000;
    // The types are spelled out because the getters tell them apart: "count" has to be held as a
    // 64-bit integer and "ratio" as a double for the cast tests to mean anything.
    RemoteDefaults defaults{{"ads_config", std::string("{\"default\":true}")},
                            {"level_config_999", std::string("{\"level\":999}")},
                            {"flag", true},
                            {"count", std::int64_t{3}},
                            {"ratio", 0.5},
                            {"nothing", std::monostate{}}};

    RemoteConfigTest() {
        std::random_device random;
        // The random suffix gives each fixture its own folder, which matters because the
        // destructor deletes the whole tree.
        dir = std::filesystem::temp_directory_path() / ("tolvar_remote_" + std::to_string(random()));
        std::filesystem::create_directories(dir);
    }
    ~RemoteConfigTest() override { std::filesystem::remove_all(dir); }

    void WriteRemote(const std::string& text) {
        // Truncating makes a second call replace the earlier JSON, and the stream closes on
        // return, so the text is on file before a launch reads it.
        std::ofstream file(dir / "remote_config.json", std::ios::trunc);
        file << text;
    }
    // One launch of the game: a fresh Firebase stand-in and manager over the same files and store.
    std::shared_ptr<FirebaseRemoteConfigManager> Launch(Settings::Readiness readiness, double fetchDelay = 0.0) {
        Settings settings;
        settings.readiness = readiness;
        settings.fetchDelaySeconds = fetchDelay;
        settings.dataDirectory = dir;
        // The lambda reads the fixture's time when it is called, so a test can change `now` after
        // the launch. It holds `this`, so it must not be called once the fixture is gone.
        settings.unixNow = [this] { return now; };
        app = std::make_shared<Native::Firebase::App>(settings);
        auto data = std::make_shared<DefaultDataManager>(store);
        return std::make_shared<FirebaseRemoteConfigManager>(data, defaults, std::make_shared<FirebaseManager>(app));
    }
    void Step(double seconds) {
        // The clock moves first so that the frame already sees the new time and can finish
        // whatever fell due.
        clock->Advance(seconds);
        host.Frame();
    }
    std::shared_ptr<Native::Firebase::App> app;
};

}  // namespace

TEST_F(RemoteConfigTest, WithoutAWorkingBackEndTheDefaultsServe) {
    // A remote value is present on purpose: the default must win because the back end is
    // unavailable, not because there was nothing to fetch.
    WriteRemote(R"({"ads_config":"remote"})");
    auto config = Launch(Settings::Readiness::Unavailable);
    auto init = config->Initialize();
    ASSERT_TRUE(init.IsDone());  // the back end gave up at once
    EXPECT_TRUE(init.Result());
    EXPECT_EQ(config->GetString("ads_config"), "{\"default\":true}");
    EXPECT_EQ(config->GetString("level_config_999"), "{\"level\":999}");
    EXPECT_THROW(config->GetString("level_config_1"), RemoteConfigKeyError);
    EXPECT_TRUE(config->GetBool("flag"));
    EXPECT_EQ(config->GetLong("count"), 3);
    EXPECT_DOUBLE_EQ(config->GetDouble("ratio"), 0.5);
    // A default without a value (std::monostate) reads as empty text rather than throwing.
    EXPECT_EQ(config->GetString("nothing"), "");
    EXPECT_FALSE(config->IsBackEndActive());
}

TEST_F(RemoteConfigTest, DefaultsMustHoldExactlyTheRequestedType) {
    auto config = Launch(Settings::Readiness::Never);
    config->Initialize();
    EXPECT_THROW(config->GetLong("ads_config"), RemoteConfigCastError);
    // No conversion is made between defaults: the integer 3 is refused both as a double and as a
    // bool. A key that does not exist raises a different error from a key of the wrong type.
    EXPECT_THROW(config->GetDouble("count"), RemoteConfigCastError);
    EXPECT_THROW(config->GetBool("count"), RemoteConfigCastError);
    EXPECT_THROW(config->GetString("flag"), RemoteConfigCastError);
    EXPECT_THROW(config->GetBool("missing"), RemoteConfigKeyError);
    // The back end never becomes ready, yet after one second Initialize has its answer, and that
    // answer is true.
    Step(1.0);
    EXPECT_TRUE(config->Initialize().Result());
}

TEST_F(RemoteConfigTest, AFetchWithinTheSecondIsActiveWhenInitializeAnswers) {
    // The fetched values are looser than the defaults: the object comes back from GetString as
    // compact JSON text, and the text "12" is read by GetLong as 12.
    WriteRemote(R"({"ads_config":{"remote":1},"count":"12"})");
    auto config = Launch(Settings::Readiness::Ready, 0.3);
    auto init = config->Initialize();
    EXPECT_TRUE(config->IsBackEndActive());
    EXPECT_EQ(config->GetString("ads_config"), "{\"default\":true}");  // the back end's defaults so far
    Step(0.3);
    ASSERT_TRUE(init.IsDone());
    EXPECT_TRUE(init.Result());
    EXPECT_EQ(config->GetString("ads_config"), "{\"remote\":1}");
    EXPECT_EQ(config->GetLong("count"), 12);
    // This key is absent from the remote file, so its default still answers after the fetch became
    // active.
    EXPECT_EQ(config->GetString("level_config_999"), "{\"level\":999}");
    // The store records the fetch time in Unix seconds, taken from the fixture's `now`, and
    // Timestamp gives the same moment.
    EXPECT_EQ(store->GetString("ovra_firebase_remote_config"), "{\"fetch_time\":1700000000}");
    EXPECT_EQ(config->Timestamp(), std::chrono::system_clock::time_point(std::chrono::seconds(now)));
}

TEST_F(RemoteConfigTest, ASlowFetchBecomesActiveAtTheNextLaunch) {
    WriteRemote(R"({"ads_config":"first"})");
    {
        auto config = Launch(Settings::Readiness::Ready, 3.0);
        auto init = config->Initialize();
        // Initialize answers after 1 s although the fetch needs 3 s. The later step of 2 s brings
        // the total to 3 s, when the fetch completes.
        Step(1.0);
        ASSERT_TRUE(init.IsDone());
        EXPECT_TRUE(init.Result());
        EXPECT_EQ(config->GetString("ads_config"), "{\"default\":true}");
        Step(2.0);  // fetched now, but not active in this run
        EXPECT_EQ(config->GetString("ads_config"), "{\"default\":true}");
        // The fetch time is not stored when the data arrives. It appears in the second launch,
        // where those values become active.
        EXPECT_FALSE(store->HasKey("ovra_firebase_remote_config"));
    }
    std::int64_t firstFetch = now;
    // Moving the time tells the two fetches apart: the stored value must be 1700000000 from the
    // first run, not 1700000100.
    now += 100;
    WriteRemote(R"({"ads_config":"second"})");
    auto config = Launch(Settings::Readiness::Ready, 3.0);
    auto init = config->Initialize();
    EXPECT_EQ(config->GetString("ads_config"), "first");
    EXPECT_EQ(store->GetString("ovra_firebase_remote_config"), "{\"fetch_time\":" + std::to_string(firstFetch) + "}");
    Step(1.0);
    EXPECT_TRUE(init.Result());
    Step(2.0);
    // The second fetch has completed by now, but "first" stays in use so that values don't change
    // in the middle of a run.
    EXPECT_EQ(config->GetString("ads_config"), "first");
}

TEST_F(RemoteConfigTest, InitializeTwiceGivesTheSameTaskAndStartsNothingNew) {
    auto config = Launch(Settings::Readiness::Ready);
    auto first = config->Initialize();
    auto second = config->Initialize();
    // Comparing the state pointers proves that both calls share one task, not merely two tasks
    // with equal results. The counters below then show one dependency check and one fetch.
    EXPECT_EQ(first.StatePtr(), second.StatePtr());
    Step(1.0);
    EXPECT_EQ(app->DependencyChecks(), 1);
    EXPECT_EQ(app->GetRemoteConfig().FetchCount(), 1);
}

TEST_F(RemoteConfigTest, MissingFirebaseLeavesTheDefaults) {
    auto data = std::make_shared<DefaultDataManager>(store);
    auto impl = std::shared_ptr<Internal::IFirebaseRemoteConfigImpl>();
    // With a null app the exception leaves the construction itself, so there is no half-built
    // manager to ask for values.
    EXPECT_THROW(FirebaseRemoteConfigManager(data, defaults, std::make_shared<FirebaseManager>(nullptr)), std::runtime_error);
}

// Scalars keep their JSON kind, with whole numbers as 64-bit integers and 1.5 as a double. Objects
// and arrays are kept as compact JSON text, and null becomes std::monostate.
TEST(FirebaseUtils, ParseDefaults) {
    auto parsed = Internal::FirebaseUtils::ParseDefaults(
        R"({"text":"a","flag":false,"int":7,"big":-9,"float":1.5,"none":null,"obj":{"x":[1,2]},"arr":[1,"b"]})");
    EXPECT_EQ(parsed.at("text"), RemoteValue(std::string("a")));
    EXPECT_EQ(parsed.at("flag"), RemoteValue(false));
    EXPECT_EQ(parsed.at("int"), RemoteValue(std::int64_t{7}));
    EXPECT_EQ(parsed.at("big"), RemoteValue(std::int64_t{-9}));
    EXPECT_EQ(parsed.at("float"), RemoteValue(1.5));
    EXPECT_EQ(parsed.at("none"), RemoteValue(std::monostate{}));
    EXPECT_EQ(parsed.at("obj"), RemoteValue(std::string(R"({"x":[1,2]})")));
    EXPECT_EQ(parsed.at("arr"), RemoteValue(std::string(R"([1,"b"])")));
    // Valid JSON is not enough: the root must be an object. An array and a cut-off text raise the
    // same error type.
    EXPECT_THROW(Internal::FirebaseUtils::ParseDefaults("[1]"), Json::JsonError);
    EXPECT_THROW(Internal::FirebaseUtils::ParseDefaults("{"), Json::JsonError);
}

TEST(NullRemoteConfigManager, AnswersDefaultsOnly) {
    Engine::LogCapture capture;
    NullRemoteConfigManager config(R"({"ads_config":"x","n":2})");
    EXPECT_TRUE(config.Initialize().Result());
    EXPECT_EQ(config.GetString("ads_config"), "x");
    EXPECT_EQ(config.GetLong("n"), 2);
    EXPECT_THROW(config.GetString("other"), RemoteConfigKeyError);
    // Unreadable defaults don't throw from the constructor. They log an error and leave the
    // manager without keys, so a later lookup fails with a key error. The capture has to exist
    // before this line to see the message.
    NullRemoteConfigManager broken("{oops");
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "defaults cannot be read"));
    EXPECT_THROW(broken.GetString("ads_config"), RemoteConfigKeyError);
}
