/*
 * Checks how the plug-in manager starts the library, creates plug-ins on request and lets them go
 * again. The native side keeps a journal of what it was told, and tests read it to prove order,
 * counts or the absence of a call. A plug-in is built from the row registered for its interface,
 * cached, and removed from both sides by its own Destroy. The last tests cover the manager without
 * a native side and the logger's level filter.
 */
#include "Runtime/Bridge/PluginManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "BridgeTestSupport.h"
#include "Engine/Log.h"
#include "Runtime/Bridge/Attribution.h"
#include "Runtime/Bridge/Platform.h"
#include "Runtime/Bridge/Thread.h"

namespace {

using Ovra::PluginManager;

size_t CountEntries(const std::vector<std::string>& entries, const std::string& entry) {
    return static_cast<size_t>(std::count(entries.begin(), entries.end(), entry));
}

class PluginManagerTest : public BridgeTest::NativeFixture {};

// The whole journal is compared, so an extra or reordered step fails as well. The activity has to
// be set before the plug-ins are initialised, and the bridge and the thread helper follow.
TEST_F(PluginManagerTest, StartUpOrderIsObservableOnNativeSide) {
    EXPECT_EQ(native->Journal().Entries(),
              (std::vector<std::string>{"PluginManager.setActivity(TolvarActivity)",
                                        "PluginManager.initializePlugins(2.10.3)", "MessageBridge.initialize",
                                        "ThreadHelper.initialize"}));
    EXPECT_EQ(native->PluginManager()->Version(), "2.10.3");
    ASSERT_NE(native->PluginManager()->GetActivity(), nullptr);
    EXPECT_EQ(native->PluginManager()->GetActivity(), native->CurrentActivity());
    ASSERT_NE(PluginManager::GetLogger(), nullptr);
    EXPECT_EQ(PluginManager::GetLogger()->Tag(), "ovra");
    EXPECT_EQ(PluginManager::GetLogger()->GetLogLevel(), Ovra::LogLevel::Verbose);
    EXPECT_TRUE(Ovra::Thread::IsInitialized());
    EXPECT_TRUE(Ovra::Thread::IsLibraryThread());
    EXPECT_TRUE(Ovra::Platform::IsInitialized());
}

TEST_F(PluginManagerTest, CreatePluginOnceThenFromCache) {
    auto first = PluginManager::CreatePlugin<Ovra::IAdjust>();
    auto second = PluginManager::CreatePlugin<Ovra::IAdjust>();
    EXPECT_EQ(first, second);
    // Equal pointers alone would not show that the native side was told just once, so the journal
    // entry is counted too.
    EXPECT_EQ(CountEntries(native->Journal().Entries(), "PluginManager.addPlugin(Adjust)"), 1u);
    EXPECT_TRUE(native->PluginManager()->HasPlugin("Adjust"));
    EXPECT_NE(std::dynamic_pointer_cast<Ovra::Internal::Adjust>(first), nullptr);
}

// Destroy must clear both registrations, the library's and the native one. Otherwise the next
// request would return the dead plug-in or add a second one under the same name.
TEST_F(PluginManagerTest, DestroyUnregistersAndNextRequestMakesANewPlugin) {
    auto first = PluginManager::CreatePlugin<Ovra::IAppsFlyer>();
    first->Destroy();
    EXPECT_FALSE(PluginManager::HasPlugin<Ovra::IAppsFlyer>());
    EXPECT_FALSE(native->PluginManager()->HasPlugin("AppsFlyer"));
    EXPECT_EQ(CountEntries(native->Journal().Entries(), "PluginManager.removePlugin(AppsFlyer)"), 1u);
    auto second = PluginManager::CreatePlugin<Ovra::IAppsFlyer>();
    // The old plug-in is still held, so the new one cannot have taken its address.
    EXPECT_NE(first, second);
    EXPECT_EQ(CountEntries(native->Journal().Entries(), "PluginManager.addPlugin(AppsFlyer)"), 2u);
    // A second Destroy of the old one touches neither the native side nor the new plug-in.
    first->Destroy();
    EXPECT_TRUE(PluginManager::HasPlugin<Ovra::IAppsFlyer>());
    EXPECT_EQ(CountEntries(native->Journal().Entries(), "PluginManager.removePlugin(AppsFlyer)"), 1u);
}

TEST_F(PluginManagerTest, DestroyThroughTemporaryIsSafe) {
    // The temporary pointer lasts until the end of the statement, so the plug-in outlives its own
    // removal from the manager while Destroy is still running.
    PluginManager::CreatePlugin<Ovra::IAdjust>()->Destroy();
    EXPECT_FALSE(PluginManager::HasPlugin<Ovra::IAdjust>());
}

class IUnknownPlugin : public Ovra::IPlugin {};

TEST_F(PluginManagerTest, InterfaceWithoutRowFailsBeforeNativeCall) {
    // The journal's size is taken first so that the failed request can be shown to have left no
    // trace on the native side.
    auto before = native->Journal().Entries().size();
    EXPECT_THROW(PluginManager::CreatePlugin<IUnknownPlugin>(), std::out_of_range);
    EXPECT_EQ(native->Journal().Entries().size(), before);
}

class ITestNetwork : public Ovra::IPlugin {
public:
    virtual std::string Hello() = 0;
};

class TestNetwork final : public ITestNetwork {
public:
    TestNetwork(std::shared_ptr<Ovra::IMessageBridge> bridge, std::shared_ptr<Ovra::ILogger> logger,
                std::function<void()> destroyer)
        : _bridge(std::move(bridge)), _destroyer(std::move(destroyer)) {
        logger->Debug("TestNetwork: constructor");
    }
    std::string Hello() override { return _bridge->Call("TestNetworkBridgeHello", ""); }
    void Destroy() override {
        // The callable is moved into a local before it runs, because it may release the manager's
        // reference to this object. It then no longer lives in a member that could be destroyed
        // during the call.
        auto destroyer = std::move(_destroyer);
        if (destroyer) destroyer();
    }

private:
    std::shared_ptr<Ovra::IMessageBridge> _bridge;
    std::function<void()> _destroyer;
};

TEST_F(PluginManagerTest, LaterRowsAndNativeHandlersCanBeAdded) {
    // The tag must match the one that Hello sends, as nothing but this string connects the two
    // sides.
    native->MessageBridge()->RegisterHandler("TestNetworkBridgeHello", [](const std::string&) { return "hi"; });
    PluginManager::RegisterPlugin<ITestNetwork>(
        "TestNetwork",
        [](auto bridge, auto logger, auto destroyer) -> std::shared_ptr<Ovra::IPlugin> {
            return std::make_shared<TestNetwork>(bridge, logger, destroyer);
        },
        {});
    // The capture starts before the plug-in is created, since the line it looks for is written in
    // the constructor. A debug message reaches the engine at Info level, with the logger's tag in
    // front.
    Engine::LogCapture log;
    auto plugin = PluginManager::CreatePlugin<ITestNetwork>();
    EXPECT_EQ(plugin->Hello(), "hi");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "ovra: TestNetwork: constructor"));
    plugin->Destroy();
}

TEST_F(PluginManagerTest, ConstructionLineIsOnePlainLogLine) {
    Engine::LogCapture log;
    (void)PluginManager::CreatePlugin<Ovra::IAdjust>();
    auto entries = log.Entries();
    // The exact count means that creating a plug-in may log nothing besides this line.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, Engine::LogLevel::Info);
    EXPECT_EQ(entries[0].message, "ovra: Adjust: constructor");
}

TEST_F(PluginManagerTest, SetLogLevelReachesLoggerAndNativeSide) {
    PluginManager::SetLogLevel(Ovra::LogLevel::Warning);
    EXPECT_EQ(PluginManager::GetLogger()->GetLogLevel(), Ovra::LogLevel::Warning);
    // The level crosses to the native side as a number, and Warning arrives there as 3.
    EXPECT_EQ(native->PluginManager()->LogLevel(), 3);
}

TEST(PluginManagerEditorTest, WithoutNativeSideEveryPartIsItsEditorVariant) {
    auto clock = std::make_shared<Engine::ManualClock>();
    Engine::Host host(Engine::HostOptions{.clock = clock});
    // A null native side selects the editor variants. No fixture is involved here, so the test has
    // to call Shutdown itself, or the static state would carry over into later tests.
    PluginManager::InitializePlugins(nullptr);
    auto adjust = PluginManager::CreatePlugin<Ovra::IAdjust>();
    EXPECT_NE(std::dynamic_pointer_cast<Ovra::Internal::AdjustImplEditor>(adjust), nullptr);
    EXPECT_EQ(PluginManager::GetBridge()->Call("Platform_getApplicationId", ""), "");
    // The name comes from the editor platform itself, not through the bridge, which answers every
    // call here with an empty string.
    EXPECT_EQ(Ovra::Platform::GetApplicationName(), "Tolvar");
    // The result is read with no frame in between, so the editor's connection test must be
    // complete on return.
    EXPECT_TRUE(Ovra::Platform::TestConnection("example.com", 1.0f).Result());
    PluginManager::Shutdown();
}

// The three flags say whether a message of that kind should get through at the given level.
struct LoggerCase {
    Ovra::LogLevel level;
    bool error;
    bool warn;
    bool debug;
};

class LoggerLevelTest : public ::testing::TestWithParam<LoggerCase> {};

TEST_P(LoggerLevelTest, WritesWhatTheLevelAllows) {
    const auto& c = GetParam();
    Ovra::Logger logger("ovra");
    logger.SetLogLevel(c.level);
    // The capture and the logger are made anew for each case, so no line from another level can
    // satisfy a check.
    Engine::LogCapture log;
    logger.Error("e");
    logger.Warn("w");
    logger.Debug("d");
    EXPECT_EQ(log.Contains(Engine::LogLevel::Error, "ovra: e"), c.error);
    EXPECT_EQ(log.Contains(Engine::LogLevel::Warning, "ovra: w"), c.warn);
    EXPECT_EQ(log.Contains(Engine::LogLevel::Info, "ovra: d"), c.debug);
}

// Errors pass at all five levels. Warnings stop only at Error, and debug messages already stop at
// Info, which makes Info and Warning behave alike for these three kinds of message.
INSTANTIATE_TEST_SUITE_P(Levels, LoggerLevelTest,
                         ::testing::Values(LoggerCase{Ovra::LogLevel::Verbose, true, true, true},
                                           LoggerCase{Ovra::LogLevel::Debug, true, true, true},
                                           LoggerCase{Ovra::LogLevel::Info, true, true, false},
                                           LoggerCase{Ovra::LogLevel::Warning, true, true, false},
                                           LoggerCase{Ovra::LogLevel::Error, true, false, false}));

}  // namespace
