#pragma once
// A host on a hand-stepped clock with the library started over the desktop native side.

#include <gtest/gtest.h>

#include <memory>

#include "Engine/Clock.h"
#include "Engine/Host.h"
#include "Native/Platform/NativeSide.h"
#include "Runtime/Bridge/PluginManager.h"

namespace BridgeTest {

class NativeFixture : public ::testing::Test {
protected:
    virtual Native::NativeSettings MakeSettings() { return {}; }

    void SetUp() override {
        clock = std::make_shared<Engine::ManualClock>();
        host = std::make_unique<Engine::Host>(Engine::HostOptions{.clock = clock, .storage = storage});
        native = std::make_shared<Native::NativeSide>(MakeSettings(), storage);
        Ovra::PluginManager::InitializePlugins(native);
    }

    void TearDown() override {
        // The native thread first, so nothing arrives while the library is taken down.
        native->GetUiThread().Stop();
        Ovra::PluginManager::Shutdown();
        native.reset();
        host.reset();
    }

    void Frame(double dt = 1.0 / 60.0) {
        clock->Advance(dt);
        host->Frame();
    }

    // Lets the native thread finish what it was given (bounded), then runs one frame.
    void Pump() {
        ASSERT_TRUE(native->WaitIdle(5.0));
        Frame();
    }

    std::shared_ptr<Ovra::Internal::MessageBridge> Bridge() { return Ovra::PluginManager::GetBridge(); }

    std::shared_ptr<Engine::IKeyValueStore> storage = std::make_shared<Engine::MemoryStore>();
    std::shared_ptr<Engine::ManualClock> clock;
    std::unique_ptr<Engine::Host> host;
    std::shared_ptr<Native::NativeSide> native;
};

}  // namespace BridgeTest
