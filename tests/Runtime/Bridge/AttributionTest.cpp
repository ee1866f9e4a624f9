/*
 * Follows attribution calls from the library's plug-in interfaces across the message bridge to the
 * desktop native side. One kind of check reads the recorded tags and payloads, the other reads the
 * state that the native side built from them. Most tests use the native fixture, which starts the
 * library and shuts it down around each test. The editor variants are built directly and need
 * neither.
 */
#include "Runtime/Bridge/Attribution.h"

#include <gtest/gtest.h>

#include "BridgeTestSupport.h"

namespace {

using Ovra::PluginManager;

class AttributionTest : public BridgeTest::NativeFixture {
protected:
    std::vector<Native::BridgeMessage> Calls() { return native->MessageBridge()->Calls(); }
};

TEST_F(AttributionTest, AdjustInitializeWithTokenAloneSendsDefaults) {
    auto adjust = PluginManager::CreatePlugin<Ovra::IAdjust>();
    // Clearing after the plug-in exists leaves just the call made by Initialize in the record, so
    // the count of 1 below is exact.
    native->MessageBridge()->ClearCalls();
    adjust->Initialize(Ovra::AdjustConfig().SetToken("abc123"));
    auto calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].tag, "AdjustBridgeInitialize");
    EXPECT_EQ(calls[0].message, R"({"token":"abc123","environment":0,"logLevel":0,"eventBufferingEnabled":false})");
    EXPECT_TRUE(native->Attribution().State().adjustInitialized);
}

TEST_F(AttributionTest, AdjustConfigChainsEveryField) {
    auto config = Ovra::AdjustConfig()
                      .SetToken("t")
                      .SetEnvironment(Ovra::AdjustEnvironment::Production)
                      .SetLogLevel(Ovra::AdjustLogLevel::Suppress)
                      .SetEventBufferingEnabled(true);
    // The enums travel as numbers: Production is written as 1 and Suppress as 6.
    EXPECT_EQ(Ovra::Internal::Adjust::InitializeRequest(config),
              R"({"token":"t","environment":1,"logLevel":6,"eventBufferingEnabled":true})");
    // A token that was never set is written as null, not as an empty string.
    EXPECT_EQ(Ovra::Internal::Adjust::InitializeRequest(Ovra::AdjustConfig()),
              R"({"token":null,"environment":0,"logLevel":0,"eventBufferingEnabled":false})");
}

TEST_F(AttributionTest, AdjustOperationsReachTheirTags) {
    auto adjust = PluginManager::CreatePlugin<Ovra::IAdjust>();
    adjust->Initialize(Ovra::AdjustConfig().SetToken("t").SetEnvironment(Ovra::AdjustEnvironment::Production));
    adjust->SetEnabled(false);
    adjust->SetPushToken("push");
    adjust->TrackEvent("ev1");
    // The repeat is deliberate: events are counted by name, so ev1 must stand at 2.
    adjust->TrackEvent("ev1");
    auto state = native->Attribution().State();
    EXPECT_EQ(state.adjustEnvironment, 1);
    EXPECT_FALSE(state.adjustEnabled);
    EXPECT_TRUE(state.adjustHasPushToken);
    EXPECT_EQ(state.adjustEvents["ev1"], 2);
    auto id = adjust->GetDeviceIdentifier();
    EXPECT_EQ(id.size(), 36u);
    // Asking again must give the same identifier, so it is not generated per call.
    EXPECT_EQ(adjust->GetDeviceIdentifier(), id);

    auto advertising = adjust->GetAdvertisingIdentifier();
    EXPECT_FALSE(advertising.IsDone());
    // The answer comes back through the native thread, so it needs that thread to go idle and then
    // one frame to deliver it.
    Pump();
    ASSERT_TRUE(advertising.IsDone());
    EXPECT_EQ(advertising.Result(), Native::AttributionNative::NoAdvertisingId);
}

// The switches are sent as the bare words true and false instead of a JSON object, and a call
// without arguments sends an empty message. Only Initialize builds a record here.
TEST_F(AttributionTest, AppsFlyerBooleansTravelAsText) {
    auto appsFlyer = PluginManager::CreatePlugin<Ovra::IAppsFlyer>();
    native->MessageBridge()->ClearCalls();
    appsFlyer->Initialize("devkey", "ios1");
    appsFlyer->StartTracking();
    appsFlyer->SetStopTracking(true);
    appsFlyer->SetDebugEnabled(false);
    auto calls = Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].tag, "AppsFlyerBridgeInitialize");
    EXPECT_EQ(calls[0].message, R"({"devKey":"devkey","iosAppId":"ios1"})");
    EXPECT_EQ(calls[1].tag, "AppsFlyerBridgeStartTracking");
    EXPECT_EQ(calls[1].message, "");
    EXPECT_EQ(calls[2].tag, "AppsFlyerBridgeSetStopTracking");
    EXPECT_EQ(calls[2].message, "true");
    EXPECT_EQ(calls[3].tag, "AppsFlyerBridgeSetDebugEnabled");
    EXPECT_EQ(calls[3].message, "false");
    auto state = native->Attribution().State();
    EXPECT_TRUE(state.appsFlyerInitialized);
    EXPECT_TRUE(state.appsFlyerTracking);
    // Stopping is a flag of its own: it does not clear the tracking flag set by StartTracking, so
    // both read true.
    EXPECT_TRUE(state.appsFlyerStopped);
    EXPECT_FALSE(state.appsFlyerDebug);
    EXPECT_FALSE(appsFlyer->GetDeviceId().empty());
}

TEST_F(AttributionTest, DestroyThenCreateGivesNewObjectAndRegistration) {
    auto first = PluginManager::CreatePlugin<Ovra::IAdjust>();
    first->Destroy();
    auto second = PluginManager::CreatePlugin<Ovra::IAdjust>();
    // The first pointer is still held here, so its address cannot be reused and the comparison
    // really tells two objects apart.
    EXPECT_NE(first, second);
    EXPECT_TRUE(native->PluginManager()->HasPlugin("Adjust"));
}

TEST(AttributionEditorTest, EditorVariantsAnswerEmpty) {
    Ovra::Internal::AdjustImplEditor adjust;
    Ovra::Internal::AppsFlyerImplEditor appsFlyer;
    EXPECT_EQ(adjust.GetDeviceIdentifier(), "");
    // The result is read with no host or frame running, so the editor's task must already be
    // complete when it is returned.
    EXPECT_EQ(adjust.GetAdvertisingIdentifier().Result(), "");
    EXPECT_EQ(appsFlyer.GetDeviceId(), "");
}

}  // namespace
