/*
 * Pins down how the message bridge pairs requests with answers and on which thread handlers run.
 * An asynchronous call registers a one-off handler under a numbered callback tag, sends that tag
 * with the message, and completes when the native side answers to it. Messages from the engine
 * thread are handled at once, while those from other threads wait for the next frame. The
 * remaining tests cover failures, shutdown and a bridge with no native side.
 */
#include "Runtime/Bridge/MessageBridge.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "BridgeTestSupport.h"
#include "Engine/Log.h"
#include "Runtime/Bridge/Thread.h"

namespace {

using Ovra::Internal::MessageBridge;

class MessageBridgeTest : public BridgeTest::NativeFixture {
protected:
    // The base set-up has to run first, since it creates the native side whose bridge is fetched
    // here. The record is cleared last, so each test starts with no calls in it.
    void SetUp() override {
        NativeFixture::SetUp();
        nativeBridge = native->MessageBridge();
        // A native operation of the test's own that answers later with its argument reversed.
        nativeBridge->RegisterAsyncHandler("Test_echo", [](const std::string& m) -> std::optional<std::string> {
            return std::string(m.rbegin(), m.rend());
        });
        nativeBridge->ClearCalls();
    }
    std::shared_ptr<Native::MessageBridgeNative> nativeBridge;
};

// One counter serves every tag, so the second request gets Y1 and not Y0. The handlers return
// nullopt, which means no answer, and that keeps both callbacks registered for the checks at the
// end.
TEST_F(MessageBridgeTest, AsyncRequestsNumberCallbackTagsAcrossTags) {
    nativeBridge->RegisterAsyncHandler("X", [](const std::string&) { return std::nullopt; });
    nativeBridge->RegisterAsyncHandler("Y", [](const std::string&) { return std::nullopt; });
    (void)Bridge()->CallAsync("X", "m");
    (void)Bridge()->CallAsync("Y", "n");
    auto calls = nativeBridge->Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].tag, "X");
    EXPECT_EQ(calls[0].message, R"({"callback_tag":"X0","message":"m"})");
    EXPECT_EQ(calls[1].tag, "Y");
    EXPECT_EQ(calls[1].message, R"({"callback_tag":"Y1","message":"n"})");
    EXPECT_TRUE(Bridge()->HasHandler("X0"));
    EXPECT_TRUE(Bridge()->HasHandler("Y1"));
}

TEST_F(MessageBridgeTest, AnswerFromNativeThreadCompletesOnNextFrame) {
    auto task = Bridge()->CallAsync("Test_echo", "abc");
    // Waiting for the native thread alone is not enough: the answer is queued for the engine
    // thread, and only the frame below runs it.
    ASSERT_TRUE(native->WaitIdle(5.0));
    EXPECT_FALSE(task.IsDone());  // handed over, not yet drained
    Frame();
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result(), "cba");
    EXPECT_FALSE(Bridge()->HasHandler("Test_echo0"));
}

TEST_F(MessageBridgeTest, SecondAnswerToSameCallbackTagIsLoggedOnly) {
    Engine::LogCapture log;
    auto task = Bridge()->CallAsync("Test_echo", "x");
    Pump();
    ASSERT_TRUE(task.IsDone());
    // The first answer removed the one-off handler, so this one finds none. It is sent from the
    // engine thread, hence the error is in the log without another frame.
    EXPECT_NO_THROW(nativeBridge->SendToManaged("Test_echo0", "again"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Failed to call handler: Test_echo0"));
    EXPECT_EQ(task.Result(), "x");
}

// The message is embedded as a JSON string, so its quotes and backslashes are escaped and its
// braces stay plain text.
TEST_F(MessageBridgeTest, PayloadIsEscapedInsideMessageMember) {
    (void)Bridge()->CallAsync("Test_echo", "say \"hi\" \\ {}");
    auto calls = nativeBridge->CallsWithTag("Test_echo");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].message, R"({"callback_tag":"Test_echo0","message":"say \"hi\" \\ {}"})");
}

TEST_F(MessageBridgeTest, RegistrationErrorsNameTheTag) {
    Bridge()->RegisterHandler([](const std::string&) {}, "Tag");
    try {
        Bridge()->RegisterHandler([](const std::string&) {}, "Tag");
        FAIL() << "second registration accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Failed to register handler: Tag");
    }
    // The refused duplicate leaves the first registration in place, so the count stays at 1.
    EXPECT_EQ(Bridge()->HandlerCount(), 1u);
    Bridge()->DeregisterHandler("Tag");
    try {
        Bridge()->DeregisterHandler("Tag");
        FAIL() << "absent tag deregistered";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Failed to deregister handler: Tag");
    }
}

TEST_F(MessageBridgeTest, AsyncCallClashingWithRegisteredTagFailsBeforeSending) {
    // Takes the name that the first request will generate, as the counter starts at 0. The call
    // must fail on it before anything is sent, or an answer could reach the wrong handler.
    Bridge()->RegisterHandler([](const std::string&) {}, "Test_echo0");
    EXPECT_THROW((void)Bridge()->CallAsync("Test_echo", "x"), std::invalid_argument);
    EXPECT_TRUE(nativeBridge->Calls().empty());
}

TEST_F(MessageBridgeTest, InboundOnEngineThreadRunsBeforeCallReturns) {
    std::string got;
    Bridge()->RegisterHandler([&](const std::string& m) { got = m; }, "Note");
    nativeBridge->SendToManaged("Note", "now");
    EXPECT_EQ(got, "now");
}

TEST_F(MessageBridgeTest, InboundFromOtherThreadRunsAtNextFrame) {
    std::string got;
    std::thread::id where;
    Bridge()->RegisterHandler(
        [&](const std::string& m) {
            got = m;
            where = std::this_thread::get_id();
        },
        "Note");
    std::thread worker([&] { nativeBridge->SendToManaged("Note", "later"); });
    // Joining first proves that the message was sent before the check below, so an empty string
    // means it is queued and not merely late. It also keeps the two threads from touching the
    // string at once.
    worker.join();
    EXPECT_EQ(got, "");
    Frame();
    EXPECT_EQ(got, "later");
    EXPECT_EQ(where, std::this_thread::get_id());
}

TEST_F(MessageBridgeTest, UnknownTagAndFailingHandlerAreLoggedNotThrown) {
    Engine::LogCapture log;
    Bridge()->RegisterHandler([](const std::string&) { throw std::runtime_error("handler broke"); }, "Bad");
    EXPECT_NO_THROW(nativeBridge->SendToManaged("Nobody", "x"));
    EXPECT_NO_THROW(nativeBridge->SendToManaged("Bad", "x"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Failed to call handler: Nobody"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Exception, "handler broke"));
    // From the native thread too: nothing reaches it, the message is logged at the drain.
    nativeBridge->PostToManaged("Nobody", "y");
    Pump();
    // Two errors are the two messages to Nobody. The handler that threw is logged at Exception
    // level and does not count here.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2u);
}

TEST_F(MessageBridgeTest, NativeFailurePassesToCallerAndAsyncLeavesNoHandler) {
    native->UpdateSettings([](Native::NativeSettings& s) { s.failingTags = {"Test_echo"}; });
    EXPECT_THROW(Bridge()->Call("Test_echo", ""), std::runtime_error);
    EXPECT_THROW((void)Bridge()->CallAsync("Test_echo", ""), std::runtime_error);
    EXPECT_FALSE(Bridge()->HasHandler("Test_echo0"));
    // The failed asynchronous call has used up number 0, while the plain Call took none. The next
    // request would therefore be numbered 1.
    EXPECT_EQ(Bridge()->CallbackCounter(), 1u);
}

TEST_F(MessageBridgeTest, SilentNativeSideKeepsRequestPending) {
    native->UpdateSettings([](Native::NativeSettings& s) { s.neverAnswer = true; });
    auto task = Bridge()->CallAsync("Test_echo", "x");
    Pump();
    Frame();
    EXPECT_FALSE(task.IsDone());
    EXPECT_TRUE(Bridge()->HasHandler("Test_echo0"));
}

// A caller waiting on a native side that never answers would hold what it waits with for good.
TEST_F(MessageBridgeTest, ShutdownAnswersWaitingRequestsEmptyAndFreesTheirCallers) {
    native->UpdateSettings([](Native::NativeSettings& s) { s.neverAnswer = true; });
    auto held = std::make_shared<int>(1);
    std::weak_ptr<int> watch = held;
    // The bridge and the pointer are passed as parameters because a coroutine copies those into
    // its own frame. Captures would live in the temporary lambda, which is gone once this
    // statement ends, while the coroutine is still suspended.
    auto waiting = [](std::shared_ptr<Ovra::Internal::MessageBridge> bridge,
                      std::shared_ptr<int> keep) -> Engine::Task<std::string> {
        std::string first = co_await bridge->CallAsync("Test_echo", "a");
        // Asked again from the answer: answered the same way.
        std::string second = co_await bridge->CallAsync("Test_echo", "b");
        co_return first + "|" + second + "|" + std::to_string(*keep);
    }(Bridge(), std::move(held));
    auto other = Bridge()->CallAsync("Test_echo", "c");
    // Shutdown must tell pending requests from ordinary handlers: the former are answered with an
    // empty string, the latter must not run.
    Bridge()->RegisterHandler([](const std::string&) { ADD_FAILURE() << "a notice is not an answer"; }, "Note");
    Pump();
    Frame();
    ASSERT_FALSE(waiting.IsDone());
    native->GetUiThread().Stop();
    Ovra::PluginManager::Shutdown();
    ASSERT_TRUE(waiting.IsDone());
    // Both answers are empty, which leaves the two separators, and the 1 is the held value, still
    // alive when the coroutine finished.
    EXPECT_EQ(waiting.Result(), "||1");
    ASSERT_TRUE(other.IsDone());
    EXPECT_EQ(other.Result(), "");
    EXPECT_TRUE(watch.expired()) << "the caller let go of what it held";
}

TEST_F(MessageBridgeTest, MessageAfterBridgeReleaseIsDropped) {
    Engine::LogCapture log;
    native->GetUiThread().Stop();
    Ovra::PluginManager::Shutdown();
    // Starts the thread helper again without a bridge, so that a message from the worker has a
    // frame to run in. The test has to shut it down itself at the end.
    Ovra::Thread::Initialize(host.get());
    std::thread worker([&] { nativeBridge->SendToManaged("Note", "late"); });
    worker.join();
    EXPECT_NO_THROW(Frame());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "after the bridge was released"));
    Ovra::Thread::Shutdown();
}

// With a null native side a plain call returns an empty string at once, but an asynchronous one
// stays pending even after a second has passed and a frame has run.
TEST(MessageBridgeEditorTest, CallsAnswerEmptyAndAsyncNeverCompletes) {
    auto clock = std::make_shared<Engine::ManualClock>();
    Engine::Host host(Engine::HostOptions{.clock = clock});
    MessageBridge bridge(std::shared_ptr<Native::MessageBridgeNative>{});
    EXPECT_EQ(bridge.Call("Platform_getApplicationId", ""), "");
    auto task = bridge.CallAsync("Platform_getDeviceId", "");
    clock->Advance(1.0);
    host.Frame();
    EXPECT_FALSE(task.IsDone());
}

// The tag comes before the message with no spaces between members, and an empty message is still
// written as an empty string. JSON inside the message is escaped, not nested as an object.
TEST(MessageBridgeFormTest, RequestRecordIsCompactWithMembersInOrder) {
    EXPECT_EQ(MessageBridge::CallAsyncRequest("T3", "{\"a\":1}"), R"({"callback_tag":"T3","message":"{\"a\":1}"})");
    EXPECT_EQ(MessageBridge::CallAsyncRequest("T4", ""), R"({"callback_tag":"T4","message":""})");
}

}  // namespace
