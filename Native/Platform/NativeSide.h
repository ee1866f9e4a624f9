#pragma once
// The desktop's stand-in for the phone's native side of the runtime library: the plug-in
// manager, the message bridge and the thread helper natives, over a real user-interface
// thread, with the platform queries and attribution services answering on the bridge.
// Handlers for more tags (the ad networks) are registered on MessageBridge() later.

#include <memory>

#include "Engine/Storage.h"
#include "Native/Platform/AttributionNative.h"
#include "Native/Platform/MessageBridgeNative.h"
#include "Native/Platform/NativeJournal.h"
#include "Native/Platform/NativeSettings.h"
#include "Native/Platform/PlatformNative.h"
#include "Native/Platform/PluginManagerNative.h"
#include "Native/Platform/ThreadHelperNative.h"
#include "Native/Platform/UiThread.h"

namespace Native {

class NativeSide {
public:
    // `storage` keeps the device identifiers (none: an in-memory store). It is used on the
    // engine thread only.
    explicit NativeSide(NativeSettings settings = {}, std::shared_ptr<Engine::IKeyValueStore> storage = nullptr);
    // Stops the user-interface thread before anything else goes.
    ~NativeSide();
    NativeSide(const NativeSide&) = delete;
    NativeSide& operator=(const NativeSide&) = delete;

    NativeSettings Settings() const { return _settings->Get(); }
    void SetSettings(NativeSettings settings) { _settings->Set(std::move(settings)); }
    template <typename F>
    void UpdateSettings(F&& change) { _settings->Update(std::forward<F>(change)); }
    void SetOnline(bool online) {
        _settings->Update([online](NativeSettings& s) { s.online = online; });
    }

    // The engine's current activity, handed to the plug-in manager at start-up.
    std::shared_ptr<Activity> CurrentActivity() const { return _activity; }

    const std::shared_ptr<MessageBridgeNative>& MessageBridge() const { return _bridge; }
    const std::shared_ptr<ThreadHelperNative>& ThreadHelper() const { return _threadHelper; }
    const std::shared_ptr<PluginManagerNative>& PluginManager() const { return _pluginManager; }
    PlatformNative& Platform() { return *_platform; }
    AttributionNative& Attribution() { return *_attribution; }
    UiThread& GetUiThread() { return *_uiThread; }
    NativeJournal& Journal() { return *_journal; }

    // Waits until the user-interface thread has run everything posted so far (bounded).
    bool WaitIdle(double timeoutSeconds = 2.0) { return _uiThread->WaitIdle(timeoutSeconds); }

private:
    std::shared_ptr<SettingsStore> _settings;
    std::shared_ptr<NativeJournal> _journal;
    std::shared_ptr<UiThread> _uiThread;
    std::shared_ptr<Activity> _activity;
    std::shared_ptr<MessageBridgeNative> _bridge;
    std::shared_ptr<ThreadHelperNative> _threadHelper;
    std::shared_ptr<PluginManagerNative> _pluginManager;
    std::unique_ptr<PlatformNative> _platform;
    std::unique_ptr<AttributionNative> _attribution;
};

}  // namespace Native
