/*
 * Tests the native half of the bridge to managed code: a UI thread that runs posted work, and a
 * NativeSide that answers tagged calls, helper requests and platform queries. Some calls return
 * their answer directly, while asynchronous requests return an empty string and answer later
 * through a callback on the UI thread. Tests therefore call WaitIdle before they look at results,
 * and take the callback's lock to read what it recorded. NativeSettings decides what the platform
 * reports and which calls fail or stay silent.
 */
#include "Native/Platform/NativeSide.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Engine/Log.h"

namespace {

// Collects what the native side sends to the managed side, with the sending thread.
class RecordingCallback final : public Native::IMessageBridgeCallback {
public:
    void CallCpp(const std::string& tag, const std::string& message) override {
        // Calls arrive on the UI thread while the test body runs on another, so both lists are
        // changed under one lock and entries with the same index belong together.
        std::lock_guard guard(mutex);
        messages.push_back({tag, message});
        threads.push_back(std::this_thread::get_id());
    }
    std::mutex mutex;
    std::vector<Native::BridgeMessage> messages;
    std::vector<std::thread::id> threads;
};

// Counts immediate callbacks with an atomic and keeps delayed keys in order under a lock, because
// both arrive from the UI thread.
class CountingThreadCallback final : public Native::IThreadHelperCallback {
public:
    void RunOnMainThreadCallback() override { ++instant; }
    void RunOnMainThreadDelayedCallback(std::int32_t key) override {
        std::lock_guard guard(mutex);
        keys.push_back(key);
    }
    std::atomic<int> instant{0};
    std::mutex mutex;
    std::vector<std::int32_t> keys;
};

TEST(UiThreadTest, RunsWorkInOrderOnItsOwnThread) {
    Native::UiThread ui;
    std::vector<int> order;
    std::thread::id where;
    // Posted first but due 0.02 seconds later, so it runs after the two immediate items. WaitIdle
    // also waits for delayed work, otherwise the 3 could be missing.
    ui.PostDelayed([&] { order.push_back(3); }, 0.02);
    ui.Post([&] { order.push_back(1); });
    ui.Post([&] {
        order.push_back(2);
        where = std::this_thread::get_id();
    });
    ASSERT_TRUE(ui.WaitIdle(5.0));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    // Reading this without a lock relies on WaitIdle having returned after the work that wrote it.
    EXPECT_NE(where, std::this_thread::get_id());
    EXPECT_FALSE(ui.IsCurrent());
}

TEST(UiThreadTest, FailingWorkIsLoggedAndTheThreadGoesOn) {
    // Declared before the thread, so the capture is destroyed after it and covers everything it
    // logs.
    Engine::LogCapture log;
    Native::UiThread ui;
    bool after = false;
    // The exception must stop at this one item: if it left the thread function, the whole process
    // would terminate.
    ui.Post([] { throw std::runtime_error("ui work failed"); });
    ui.Post([&] { after = true; });
    ASSERT_TRUE(ui.WaitIdle(5.0));
    EXPECT_TRUE(after);
    EXPECT_TRUE(log.Contains("ui work failed"));
}

TEST(UiThreadTest, StopDropsPendingWorkAndRefusesMore) {
    Native::UiThread ui;
    bool ran = false;
    // Due in a minute, so the test would hang here if Stop waited for delayed work instead of
    // dropping it.
    ui.PostDelayed([&] { ran = true; }, 60.0);
    ui.Stop();
    EXPECT_FALSE(ran);
    // After Stop, a post is refused through its return value and does not throw.
    EXPECT_FALSE(ui.Post([] {}));
}

class NativeSideTest : public ::testing::Test {
protected:
    // Registers one asynchronous handler, so the tests can tell a handled tag from an unknown one.
    // Its return value is what gets sent back as the message.
    void SetUp() override {
        callback = std::make_shared<RecordingCallback>();
        side.MessageBridge()->Initialize(callback);
        side.MessageBridge()->RegisterAsyncHandler("Echo", [](const std::string& m) -> std::optional<std::string> {
            return "echo:" + m;
        });
    }
    Native::NativeSide side;
    std::shared_ptr<RecordingCallback> callback;
};

TEST_F(NativeSideTest, AsyncRequestIsAnsweredFromUiThreadUnderCallbackTag) {
    // The request wraps two things: the tag to answer under and the text for the handler. The
    // answer goes out under "Echo7", not under the handler's own name.
    EXPECT_EQ(side.MessageBridge()->Call("Echo", R"({"callback_tag":"Echo7","message":"hi"})"), "");
    ASSERT_TRUE(side.WaitIdle(5.0));
    std::lock_guard guard(callback->mutex);
    ASSERT_EQ(callback->messages.size(), 1u);
    EXPECT_EQ(callback->messages[0].tag, "Echo7");
    EXPECT_EQ(callback->messages[0].message, "echo:hi");
    EXPECT_NE(callback->threads[0], std::this_thread::get_id());
}

TEST_F(NativeSideTest, MalformedAsyncRequestIsLoggedAndNotAnswered) {
    Engine::LogCapture log;
    EXPECT_EQ(side.MessageBridge()->Call("Echo", "not json"), "");
    // This one is valid JSON but names no callback tag, so there is nowhere to send an answer.
    // Together with the unparsable request it makes two errors.
    EXPECT_EQ(side.MessageBridge()->Call("Echo", R"({"message":"m"})"), "");
    ASSERT_TRUE(side.WaitIdle(5.0));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2u);
    std::lock_guard guard(callback->mutex);
    EXPECT_TRUE(callback->messages.empty());
}

TEST_F(NativeSideTest, SettingsSilenceOrFailCalls) {
    side.UpdateSettings([](Native::NativeSettings& s) { s.neverAnswer = true; });
    side.MessageBridge()->Call("Echo", R"({"callback_tag":"Echo1","message":""})");
    side.UpdateSettings([](Native::NativeSettings& s) {
        s.neverAnswer = false;
        s.failingTags = {"Platform_getDensity"};
    });
    // A failing tag throws straight out of Call on the calling thread. The earlier silenced
    // request must also leave no message behind.
    EXPECT_THROW(side.MessageBridge()->Call("Platform_getDensity", ""), std::runtime_error);
    ASSERT_TRUE(side.WaitIdle(5.0));
    std::lock_guard guard(callback->mutex);
    EXPECT_TRUE(callback->messages.empty());
}

TEST_F(NativeSideTest, UnknownTagAnswersEmptyAndIsLogged) {
    Engine::LogCapture log;
    EXPECT_EQ(side.MessageBridge()->Call("Nobody_home", "x"), "");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "Nobody_home"));
}

TEST_F(NativeSideTest, ThreadHelperGivesOneCallbackPerRequest) {
    auto helper = side.ThreadHelper();
    auto counting = std::make_shared<CountingThreadCallback>();
    helper->Initialize(counting);
    EXPECT_TRUE(helper->RunOnMainThread());
    EXPECT_TRUE(helper->RunOnMainThread());
    // The key comes back unchanged in the callback, which lets a caller match it to its request.
    // Two immediate requests give two callbacks; they are not merged.
    helper->RunOnMainThreadDelayed(5, 0.01f);
    ASSERT_TRUE(side.WaitIdle(5.0));
    EXPECT_EQ(counting->instant.load(), 2);
    std::lock_guard guard(counting->mutex);
    EXPECT_EQ(counting->keys, std::vector<std::int32_t>{5});
    EXPECT_FALSE(helper->IsMainThread());
}

TEST_F(NativeSideTest, PluginNamesComeAndGo) {
    auto manager = side.PluginManager();
    manager->AddPlugin("AdMob");
    EXPECT_TRUE(manager->HasPlugin("AdMob"));
    manager->RemovePlugin("AdMob");
    EXPECT_FALSE(manager->HasPlugin("AdMob"));
    // The journal records calls in order, so the removal is its newest entry. HasPlugin, called
    // after it, adds none.
    EXPECT_EQ(side.Journal().Entries().back(), "PluginManager.removePlugin(AdMob)");
}

TEST_F(NativeSideTest, PlatformAnswersFromSettings) {
    side.UpdateSettings([](Native::NativeSettings& s) {
        s.density = 1.5f;
        // One setting feeds both the view size and the screen size answers below.
        s.viewSize = {1024, 768};
    });
    EXPECT_EQ(side.MessageBridge()->Call("Platform_getDensity", ""), "1.5");
    EXPECT_EQ(side.MessageBridge()->Call("Platform_getViewSize", ""), R"({"width":1024,"height":768})");
    EXPECT_EQ(side.MessageBridge()->Call("Platform_getScreenSize", ""), R"({"width":1024,"height":768})");
    EXPECT_EQ(side.MessageBridge()->Call("Platform_getSafeInset", ""), R"({"left":0,"right":0,"top":0,"bottom":0})");
    EXPECT_EQ(side.MessageBridge()->Call("Platform_getVersionName", ""), TOLVAR_VERSION);
}

TEST(NativeSideLifetimeTest, BridgeOutlivingTheSideAnswersNothing) {
    std::shared_ptr<Native::MessageBridgeNative> bridge;
    {
        Native::NativeSide side;
        bridge = side.MessageBridge();
        // Still waiting when the side is destroyed at the end of this block, so destruction must
        // not wait out the 60 seconds.
        side.MessageBridge()->PostToManaged("Late", "x", 60.0);
    }
    // The shared pointer keeps the bridge object alive, but without its side it answers a call
    // with an empty string and refuses to post.
    EXPECT_EQ(bridge->Call("Platform_getDeviceId", R"({"callback_tag":"a0","message":""})"), "");
    EXPECT_FALSE(bridge->PostToManaged("Late", "y"));
}

struct VersionCase {
    const char* name;
    const char* code;
};

class VersionCodeTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionCodeTest, FromVersionName) {
    EXPECT_EQ(Native::PlatformNative::VersionCodeFor(GetParam().name), GetParam().code);
}

// The code is major * 10000 + minor * 100 + patch, so "1.2.3" gives 10000 + 200 + 3 = 10203.
// Missing parts count as 0, and so does a part that is not a number: "1.x.5" gives 10005.
INSTANTIATE_TEST_SUITE_P(Names, VersionCodeTest,
                         ::testing::Values(VersionCase{"0.1.0", "100"}, VersionCase{"1.2.3", "10203"},
                                           VersionCase{"2", "20000"}, VersionCase{"", "0"},
                                           VersionCase{"1.x.5", "10005"}));

TEST(DeviceIdTest, RandomIdsDifferAndHaveUuidForm) {
    auto a = Native::PlatformNative::RandomId();
    auto b = Native::PlatformNative::RandomId();
    EXPECT_NE(a, b);
    // The text form of a UUID has 32 hex digits and 4 hyphens. The character at index 14 is the
    // version digit, and 4 marks a random one.
    ASSERT_EQ(a.size(), 36u);
    EXPECT_EQ(a[8], '-');
    EXPECT_EQ(a[14], '4');
}

}  // namespace
