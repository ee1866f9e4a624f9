#pragma once
// A host on a hand-stepped clock with the library started over the desktop native side and
// the simulated ad networks answering the plug-ins.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Clock.h"
#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Native/Ads/SimulatedAdNetworks.h"
#include "Native/Platform/NativeSide.h"
#include "Runtime/Ads/NativeFullScreenAd.h"
#include "Runtime/Ads/Networks/AdNetworkPlugins.h"
#include "Runtime/Bridge/PluginManager.h"

namespace NativeAdsTest {

// Answers come on the next frames; rewarded ads can be closed at once.
inline Native::Ads::AdSimSettings FastSettings() {
    Native::Ads::AdSimSettings settings;
    settings.defaults.initializeDelay = 0.0;
    settings.defaults.loadDelay = 0.0;
    settings.defaults.rewardedCloseDelay = 0.0;
    return settings;
}

// Waits for a task and answers its result, or none when it has not finished.
template <typename T>
std::optional<T> ResultOf(const Engine::Task<T>& task) {
    if (!task.IsDone()) return std::nullopt;
    return task.Result();
}

class AdsFixture : public ::testing::Test {
protected:
    virtual Native::NativeSettings MakeNativeSettings() { return {}; }

    void SetUp() override {
        clock = std::make_shared<Engine::ManualClock>();
        host = std::make_unique<Engine::Host>(Engine::HostOptions{.clock = clock});
        native = std::make_shared<Native::NativeSide>(MakeNativeSettings());
        Ovra::PluginManager::InitializePlugins(native);
        Ovra::RegisterAdNetworkPlugins();
        sim = std::make_unique<Native::Ads::SimulatedAdNetworks>(native, FastSettings());
        Displayer().SetShowTimeout(Ovra::Internal::AdDisplayer::kDefaultShowTimeout);
        native->MessageBridge()->ClearCalls();
    }

    void TearDown() override {
        // A show left pending must not reach the next test.
        Displayer().Resolve(Ovra::AdResult::Failed);
        Displayer().SetShowTimeout(Ovra::Internal::AdDisplayer::kDefaultShowTimeout);
        native->GetUiThread().Stop();
        sim.reset();
        Ovra::PluginManager::Shutdown();
        native.reset();
        host.reset();
    }

    static Ovra::Internal::AdDisplayer& Displayer() { return *Ovra::Internal::MediationManager::Instance().AdDisplayer(); }

    void Frame(double dt = 1.0 / 60.0) {
        clock->Advance(dt);
        host->Frame();
    }

    // Lets the native thread deliver what it was given (bounded) and runs frames, so that every
    // answer already due reaches its handler.
    void Settle(int frames = 4) {
        for (int i = 0; i < frames; ++i) {
            ASSERT_TRUE(native->WaitIdle(5.0));
            Frame();
        }
        ASSERT_TRUE(native->WaitIdle(5.0));
        Frame();
    }

    // Time passes (unscaled), then everything due settles.
    void Advance(double seconds) {
        Frame(seconds);
        Settle();
    }

    // A notice from the native side, as its user-interface thread sends it.
    void Notice(const std::string& tag, const std::string& message) {
        native->MessageBridge()->PostToManaged(tag, message);
        Settle();
    }

    std::vector<Native::BridgeMessage> Calls() const { return native->MessageBridge()->Calls(); }
    std::vector<std::string> CallTags() const {
        std::vector<std::string> tags;
        for (const auto& call : Calls()) tags.push_back(call.tag);
        return tags;
    }
    std::size_t CountCalls(const std::string& tag) const { return native->MessageBridge()->CallsWithTag(tag).size(); }
    void ClearCalls() { native->MessageBridge()->ClearCalls(); }

    std::shared_ptr<Engine::ManualClock> clock;
    std::unique_ptr<Engine::Host> host;
    std::shared_ptr<Native::NativeSide> native;
    std::unique_ptr<Native::Ads::SimulatedAdNetworks> sim;
};

// Counts the events an ad raises.
struct EventCounter {
    int loaded = 0;
    int clicked = 0;
    std::vector<Ovra::AdLoadResult> results;

    Ovra::AdObserver Observer() {
        return Ovra::AdObserver{
            [this] { ++loaded; },
            [this](const Ovra::AdLoadResult& result) { results.push_back(result); },
            [this] { ++clicked; },
        };
    }
};

}  // namespace NativeAdsTest
