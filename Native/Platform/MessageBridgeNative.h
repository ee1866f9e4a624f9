#pragma once
// The native end of the message bridge: synchronous calls by tag, asynchronous requests
// answered later from the user-interface thread under their callback tag, and messages sent
// to the managed side through the callback it registered. Handlers per tag are registered by
// the parts of the native side (platform queries, attribution, later the ad networks).

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Native/Platform/NativeJournal.h"
#include "Native/Platform/NativeSettings.h"
#include "Native/Platform/UiThread.h"

namespace Native {

// What the managed side gives the native bridge to be called back through.
class IMessageBridgeCallback {
public:
    virtual ~IMessageBridgeCallback() = default;
    // May be called from any native thread.
    virtual void CallCpp(const std::string& tag, const std::string& message) = 0;
};

struct BridgeMessage {
    std::string tag;
    std::string message;
};

class MessageBridgeNative {
public:
    // Answers a synchronous call's reply text; runs on the caller's thread.
    using SyncHandler = std::function<std::string(const std::string& message)>;
    // Answers an asynchronous request's argument on the caller's thread; the answer is then sent
    // from the user-interface thread. None: the request is never answered.
    using AsyncHandler = std::function<std::optional<std::string>(const std::string& message)>;

    static constexpr std::size_t CallLogCapacity = 1000;

    MessageBridgeNative(std::shared_ptr<UiThread> uiThread, std::shared_ptr<SettingsStore> settings,
                        std::shared_ptr<NativeJournal> journal);

    // Takes the managed callback (a later one replaces it).
    void Initialize(std::shared_ptr<IMessageBridgeCallback> callback);
    bool IsInitialized() const;

    // Answers on the caller's thread. An unknown tag answers the empty text (logged); a tag set
    // to fail in the settings throws std::runtime_error.
    std::string Call(const std::string& tag, const std::string& message);

    // One handler per tag; registering again replaces it.
    void RegisterHandler(const std::string& tag, SyncHandler handler);
    void RegisterAsyncHandler(const std::string& tag, AsyncHandler handler);
    void RemoveHandler(const std::string& tag);
    bool HasHandler(const std::string& tag) const;
    void ClearHandlers();

    // Sends a message to the managed side now, on the caller's thread.
    void SendToManaged(const std::string& tag, const std::string& message);
    // Sends it from the user-interface thread, after `delaySeconds`.
    bool PostToManaged(const std::string& tag, const std::string& message, double delaySeconds = 0.0);

    // Recent calls received (tag and payload), oldest first.
    std::vector<BridgeMessage> Calls() const;
    std::vector<BridgeMessage> CallsWithTag(const std::string& tag) const;
    void ClearCalls();

private:
    struct Entry {
        SyncHandler sync;
        AsyncHandler async;
    };
    std::string CallAsyncHandler(const std::string& tag, const AsyncHandler& handler, const std::string& payload);

    std::shared_ptr<UiThread> _uiThread;
    std::shared_ptr<SettingsStore> _settings;
    std::shared_ptr<NativeJournal> _journal;
    mutable std::mutex _mutex;
    std::shared_ptr<IMessageBridgeCallback> _callback;
    std::map<std::string, Entry> _handlers;
    std::deque<BridgeMessage> _calls;
};

}  // namespace Native
