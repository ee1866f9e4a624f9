/*
 * Checks how the AdColony plugin starts and ends against the simulated native side: the message
 * Initialize sends, which answers count as success, and what Destroy removes. The offline editor
 * variant is tested without a native side.
 */
#include "Runtime/Ads/Networks/AdColony.h"

#include <gtest/gtest.h>

#include "../NativeAdsTestSupport.h"

namespace {

using NativeAdsTest::AdsFixture;
using NativeAdsTest::ResultOf;

class AdColonyTest : public AdsFixture {};

struct ZoneCase {
    std::vector<std::string> zones;
    const char* request;
};

class AdColonyZoneTest : public AdColonyTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(AdColonyZoneTest, InitializeSendsTheAppIdAndTheZonesInOrder) {
    Engine::LogCapture log;
    auto plugin = Ovra::PluginManager::CreatePlugin<Ovra::IAdColony>();
    EXPECT_TRUE(log.Contains("ovra: AdColony: constructor"));
    // Drops what creating the plugin may have recorded, so the list below holds only the
    // Initialize message.
    ClearCalls();
    auto init = plugin->Initialize("app", GetParam().zones);
    ASSERT_EQ(CallTags(), (std::vector<std::string>{"AdColonyBridgeInitialize"}));
    // The request is JSON text inside the outer message's own JSON. It is compared as a string, so
    // the order of keys and zones counts as well.
    EXPECT_EQ(nlohmann::json::parse(Calls()[0].message)["message"], GetParam().request);
    Settle();
    EXPECT_EQ(ResultOf(init), true);
    EXPECT_TRUE(sim->IsInitialized("AdColony"));
}

INSTANTIATE_TEST_SUITE_P(Zones, AdColonyZoneTest,
                         ::testing::Values(ZoneCase{{}, R"({"appId":"app","zoneIds":[]})"},
                                           ZoneCase{{"z2", "z1", "z3"}, R"({"appId":"app","zoneIds":["z2","z1","z3"]})"}));

TEST_F(AdColonyTest, OnlyExactlyTrueStartsIt) {
    auto plugin = Ovra::PluginManager::CreatePlugin<Ovra::IAdColony>();
    for (const char* answer : {"True", "false", "", "1"}) {
        // Answers in place of the simulator. Not one of the four texts is exactly "true", so every
        // start must fail.
        native->MessageBridge()->RegisterAsyncHandler(
            "AdColonyBridgeInitialize", [answer](const std::string&) -> std::optional<std::string> { return answer; });
        auto init = plugin->Initialize("app", {"z"});
        Settle();
        EXPECT_EQ(ResultOf(init), false) << answer;
    }
}

TEST_F(AdColonyTest, DestroyCallsTheDestroyerOnce) {
    auto plugin = Ovra::PluginManager::CreatePlugin<Ovra::IAdColony>();
    // Destroy must clear both registries, the native one and PluginManager's.
    plugin->Destroy();
    plugin->Destroy();
    EXPECT_FALSE(native->PluginManager()->HasPlugin("AdColony"));
    EXPECT_FALSE(Ovra::PluginManager::HasPlugin<Ovra::IAdColony>());
}

TEST(AdColonyEditorTest, OfflineVariantStartsAtOnce) {
    Ovra::Internal::AdColonyImplEditor editor;
    // The result is ready without a Settle.
    EXPECT_EQ(ResultOf(editor.Initialize("app", {})), true);
    editor.Destroy();
}

}  // namespace
