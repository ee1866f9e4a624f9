/*
 * Tests the log managers and the FirebaseManager beneath them. A message is first formatted into
 * one line of file, line number, member and text; NullLogManager writes that to the platform log,
 * and FirebaseLogManager passes it to the crash report once Firebase is ready. Until then lines
 * are held up to a limit, and start-up waits at most one second for Firebase before it goes on.
 * FirebaseManager itself starts once, gives its callers the same task and, unlike the log manager,
 * reports failure.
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
#include "Engine/Log.h"
#include "Native/Firebase/App.h"
#include "Runtime/Services/FirebaseManager.h"
#include "Runtime/Services/LogManager.h"

using namespace Ovra;
using Native::Firebase::Settings;

namespace {

// Takes the place of the crash-report library. An empty list shows that a line was held or
// dropped, not passed on.
struct RecordingCrashlytics : IFirebaseCrashlyticsImpl {
    std::vector<std::string> lines;
    void Log(const std::string& message) override { lines.push_back(message); }
};

struct LogManagerTest : ::testing::Test {
    std::shared_ptr<Engine::ManualClock> clock = std::make_shared<Engine::ManualClock>();
    Engine::Host host{Engine::HostOptions{.clock = clock}};
    std::shared_ptr<RecordingCrashlytics> crashlytics = std::make_shared<RecordingCrashlytics>();

    // Each call makes a new app and manager, so readiness and delay belong to one test alone.
    std::shared_ptr<FirebaseManager> Firebase(Settings::Readiness readiness, double delay = 0.0) {
        Settings settings;
        settings.readiness = readiness;
        settings.readyDelaySeconds = delay;
        return std::make_shared<FirebaseManager>(std::make_shared<Native::Firebase::App>(settings));
    }
    void Step(double seconds) {
        clock->Advance(seconds);
        host.Frame();
    }
};

}  // namespace

TEST(LogLine, FormatIsFileLineMemberAndMessage) {
    struct Case {
        const char* message;
        const char* member;
        const char* path;
        int line;
        const char* expected;
    };
    // The path is cut after its last slash or backslash. An empty message takes its separator away
    // too, so the first line ends with the member name. An empty member keeps its place, giving
    // ":0: : m". Colons inside a message pass through unchanged.
    for (auto [message, member, path, line, expected] : {
             Case{"", "OnOkButtonPressed", "Assets/Scripts/UI/UpgradeScene.cs", 146, "UpgradeScene.cs:146: OnOkButtonPressed"},
             Case{"isEnabled = true", "OnToggle", "/src/UI/Settings.cpp", 7, "Settings.cpp:7: OnToggle: isEnabled = true"},
             Case{"a: b: c", "M", "C:\\src\\Win.cpp", 1, "Win.cpp:1: M: a: b: c"},
             Case{"m", "", "", 0, ":0: : m"},
         }) {
        EXPECT_EQ(ILogManager::FormatLine(message, member, path, line), expected);
    }
}

namespace {
struct Screen {
    // A default argument of source_location::current() is evaluated at the place of the call.
    // Where therefore names its caller, OnOkButtonPressed, and not itself; the log methods can
    // find their caller in the same way.
    std::string Where(const std::source_location& here = std::source_location::current()) {
        return ILogManager::MemberName(here);
    }
    std::string OnOkButtonPressed() { return Where(); }
    std::string FromLambda() {
        // Here the location is taken inside the lambda, whose own function is an unnamed call
        // operator. The name wanted in a log is that of the enclosing method.
        return [] { return ILogManager::MemberName(std::source_location::current()); }();
    }
    template <typename T>
    std::string Templated(T) {
        // The function name of a template instance may carry its type arguments, depending on the
        // compiler. The bare name must come out without them.
        return ILogManager::MemberName(std::source_location::current());
    }
};
}  // namespace

TEST(LogLine, MemberNamesAreBare) {
    Screen screen;
    EXPECT_EQ(screen.OnOkButtonPressed(), "OnOkButtonPressed");
    EXPECT_EQ(screen.FromLambda(), "FromLambda");
    EXPECT_EQ(screen.Templated(3), "Templated");
}

TEST(NullLogManager, WritesTheLineToThePlatformLog) {
    Engine::LogCapture capture;
    NullLogManager log;
    EXPECT_TRUE(log.Initialize().Result());
    log.Log("hello");
    // Must stay directly below the Log call, as it works out that call's line number. A line
    // inserted between the two makes the test fail.
    int line = __LINE__ - 1;
    auto entries = capture.Entries();
    // One entry in total also shows that Initialize wrote nothing, since the capture was in place
    // before it.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, Engine::LogLevel::Info);
    // TestBody is the method in which GoogleTest places the code of a test, so it is the member
    // name that the log finds.
    EXPECT_EQ(entries[0].message, "LogManagerTest.cpp:" + std::to_string(line) + ": TestBody: hello");
}

TEST_F(LogManagerTest, LinesBeforeFirebaseIsReadyArriveInOrderOnceItIs) {
    FirebaseLogManager log(Firebase(Settings::Readiness::Delayed, 3.0), crashlytics);
    // Logged before Initialize and with an empty message: it must be held like the later line, and
    // its text must end after the member name.
    log.Log("", "OnA", "/x/A.cpp", 1);
    auto init = log.Initialize();
    log.Log("two", "OnB", "/x/B.cpp", 2);
    // The steps add up to the three seconds that Firebase needs: 0.5 + 0.5 brings start-up to its
    // one-second limit, and the 2.0 further down brings Firebase to readiness. The check between
    // the first two shows that start-up really waits.
    Step(0.5);
    EXPECT_FALSE(init.IsDone());
    Step(0.5);
    // The start-up goes on after one second while Firebase is still starting.
    ASSERT_TRUE(init.IsDone());
    EXPECT_TRUE(init.Result());
    EXPECT_EQ(log.Initialize().StatePtr(), init.StatePtr());
    EXPECT_TRUE(crashlytics->lines.empty());
    // Both early lines are still held after start-up has ended: giving up the wait must not empty
    // the queue.
    EXPECT_EQ(log.PendingCount(), 2u);
    Step(2.0);
    EXPECT_TRUE(log.IsReady());
    // Logged after the replay, so it has to follow the two held lines.
    log.Log("three", "OnC", "/x/C.cpp", 3);
    EXPECT_EQ(crashlytics->lines, (std::vector<std::string>{"A.cpp:1: OnA", "B.cpp:2: OnB: two", "C.cpp:3: OnC: three"}));
}

TEST_F(LogManagerTest, ReadyAtOnceLogsStraightThrough) {
    FirebaseLogManager log(Firebase(Settings::Readiness::Ready), crashlytics);
    // No step of the clock is needed, so an available Firebase costs the start-up no frame.
    EXPECT_TRUE(log.Initialize().Result());
    log.Log("now", "M", "F.cpp", 9);
    EXPECT_EQ(crashlytics->lines, (std::vector<std::string>{"F.cpp:9: M: now"}));
}

TEST_F(LogManagerTest, HeldLinesAreBoundedWhenFirebaseNeverAnswers) {
    FirebaseLogManager log(Firebase(Settings::Readiness::Never), crashlytics);
    auto init = log.Initialize();
    Step(1.0);
    EXPECT_TRUE(init.Result());
    // More lines than fit: the limit stays in force after start-up has ended, or a Firebase that
    // never answers would make the queue grow for the whole session.
    for (size_t i = 0; i < FirebaseLogManager::MaxPendingCalls + 25; ++i) log.Log(std::to_string(i), "M", "F", 1);
    EXPECT_EQ(log.PendingCount(), FirebaseLogManager::MaxPendingCalls);
    EXPECT_EQ(log.DroppedCount(), 25u);
    EXPECT_TRUE(crashlytics->lines.empty());
}

TEST_F(LogManagerTest, FirebaseThatCannotBeUsedDropsHeldLines) {
    Engine::LogCapture capture;
    // The answer comes after half a second, inside the one-second wait, so start-up ends with the
    // answer and not with the limit.
    FirebaseLogManager log(Firebase(Settings::Readiness::Unavailable, 0.5), crashlytics);
    log.Log("early", "M", "F", 1);
    auto init = log.Initialize();
    Step(0.5);
    EXPECT_TRUE(init.Result());
    EXPECT_EQ(log.PendingCount(), 0u);
    log.Log("late", "M", "F", 2);
    // Once Firebase is known to be unusable, new lines are no longer held. Compare this with the
    // test above, where no answer came and lines went on being queued.
    EXPECT_EQ(log.PendingCount(), 0u);
    EXPECT_FALSE(log.IsReady());
    EXPECT_TRUE(crashlytics->lines.empty());
}

TEST_F(LogManagerTest, MissingFirebaseStillAnswersTrueAndNeverBecomesReady) {
    FirebaseLogManager log(std::make_shared<FirebaseManager>(nullptr), crashlytics);
    auto init = log.Initialize();
    Step(1.0);
    // FirebaseManager fails its own task when there is no app. The log manager must turn that into
    // a plain true, so that missing crash reports don't end the game's start-up.
    EXPECT_TRUE(init.Result());
    EXPECT_FALSE(log.IsReady());
    // Without the crash-report library the manager cannot be made.
    EXPECT_THROW(FirebaseLogManager(std::make_shared<FirebaseManager>(nullptr)), std::runtime_error);
}

TEST_F(LogManagerTest, LinesReachTheCrashReportFile) {
    std::random_device random;
    auto dir = std::filesystem::temp_directory_path() / ("tolvar_log_" + std::to_string(random()));
    std::filesystem::create_directories(dir);
    {
        Settings settings;
        settings.dataDirectory = dir;
        // Becomes the number at the start of the written line, "5 Menu.cpp:12: ...".
        settings.unixNow = [] { return std::int64_t{5}; };
        auto firebase = std::make_shared<FirebaseManager>(std::make_shared<Native::Firebase::App>(settings));
        // No crash-report object is passed here: the manager obtains one from the FirebaseManager,
        // so the line takes the real route to the file.
        FirebaseLogManager log(firebase);
        log.Initialize();
        log.Log("done", "OnPlay", "/a/Menu.cpp", 12);
    }
    std::ifstream file(dir / "crash_report.log");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "5 Menu.cpp:12: OnPlay: done\n");
    std::filesystem::remove_all(dir);
}

TEST_F(LogManagerTest, FirebaseStartsOncePerManagerAndReportsItsResult) {
    Engine::LogCapture capture;
    Settings settings;
    settings.readiness = Settings::Readiness::Delayed;
    settings.readyDelaySeconds = 0.5;
    auto app = std::make_shared<Native::Firebase::App>(settings);
    auto firebase = std::make_shared<FirebaseManager>(app);
    auto first = firebase->Initialize();
    auto second = firebase->Initialize();
    // The same task for both callers, taken while the start is still under way. Together with the
    // single dependency check below, it shows that the second call joins the first.
    EXPECT_EQ(first.StatePtr(), second.StatePtr());
    Step(0.5);
    EXPECT_TRUE(first.Result());
    EXPECT_EQ(app->DependencyChecks(), 1);
    EXPECT_TRUE(app->IsDefaultInstanceMade());
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Info, "FirebaseManager: InitializeImpl"));
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Info, "FirebaseManager: CheckAndFixDependenciesAsync result = Available"));
}

TEST_F(LogManagerTest, UnavailableFirebaseIsReportedOnceAndAnswersFalseToEveryone) {
    Engine::LogCapture capture;
    auto firebase = Firebase(Settings::Readiness::Unavailable);
    // Unavailable is an answer, not an error of the task: the result is false and nothing is
    // thrown. A missing app, in the last test, faults the task instead.
    EXPECT_FALSE(firebase->Initialize().Result());
    EXPECT_FALSE(firebase->Initialize().Result());
    size_t errors = 0;
    // Counted by level and full text, because a search would only show that the message is there.
    // Two callers asked, and the error must still appear once.
    for (auto& e : capture.Entries())
        if (e.level == Engine::LogLevel::Error && e.message == "Could not resolve all Firebase dependencies") ++errors;
    EXPECT_EQ(errors, 1u);
    EXPECT_TRUE(capture.Contains("result = UnavailableOther"));
}

TEST_F(LogManagerTest, MissingFirebaseFailsTheStartUp) {
    FirebaseManager firebase(nullptr);
    auto task = firebase.Initialize();
    // Initialize itself doesn't throw; the failure is kept in the task. Stopping here if there is
    // none matters, because the try block below would pass without checking anything when Result
    // doesn't throw.
    ASSERT_TRUE(task.IsFaulted());
    try {
        task.Result();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Cannot find Firebase.FirebaseApp");
    }
}
