#pragma once
// The one channel between the library and its native side: tagged texts out (answered at once,
// or later under a one-off callback tag) and tagged texts in, delivered to handlers on the
// engine thread.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>

#include "Engine/Task.h"

namespace Native {
class MessageBridgeNative;
}

namespace Ovra {

using MessageHandler = std::function<void(const std::string& message)>;

class IMessageBridge {
public:
    virtual ~IMessageBridge() = default;
    // Throws std::invalid_argument "Failed to register handler: <tag>" when the tag has one.
    virtual void RegisterHandler(MessageHandler handler, const std::string& tag) = 0;
    // Throws std::invalid_argument "Failed to deregister handler: <tag>" when the tag has none.
    virtual void DeregisterHandler(const std::string& tag) = 0;
    // Synchronous; the native reply unchanged. Native failures pass through.
    virtual std::string Call(const std::string& tag, const std::string& message) = 0;
    // The answer that arrives later under the tag followed by the call's number. No time-out.
    virtual Engine::Task<std::string> CallAsync(const std::string& tag, const std::string& message) = 0;
};

namespace Internal {

class IMessageBridgeImpl {
public:
    virtual ~IMessageBridgeImpl() = default;
    virtual std::string Call(const std::string& tag, const std::string& message) = 0;
};

// Inbound messages as the transport delivers them, from any thread.
using InboundCallback = std::function<void(const std::string& tag, const std::string& message)>;

// Over the native side's bridge; inbound messages are handed to the engine thread.
class MessageBridgeImplNative final : public IMessageBridgeImpl {
public:
    MessageBridgeImplNative(std::shared_ptr<Native::MessageBridgeNative> native, InboundCallback inbound);
    std::string Call(const std::string& tag, const std::string& message) override;

private:
    std::shared_ptr<Native::MessageBridgeNative> _native;
};

// For runs without a native side: every call answers the empty text; nothing ever comes in.
class MessageBridgeImplEditor final : public IMessageBridgeImpl {
public:
    std::string Call(const std::string&, const std::string&) override { return ""; }
};

class MessageBridge final : public IMessageBridge {
public:
    // Over the native side (none: the editor transport).
    explicit MessageBridge(std::shared_ptr<Native::MessageBridgeNative> native);
    // Over a transport of the caller's, made with the inbound callback it must deliver through
    // (from any thread).
    using ImplFactory = std::function<std::unique_ptr<IMessageBridgeImpl>(InboundCallback inbound)>;
    explicit MessageBridge(const ImplFactory& factory);
    ~MessageBridge() override;
    MessageBridge(const MessageBridge&) = delete;
    MessageBridge& operator=(const MessageBridge&) = delete;

    void RegisterHandler(MessageHandler handler, const std::string& tag) override;
    void DeregisterHandler(const std::string& tag) override;
    std::string Call(const std::string& tag, const std::string& message) override;
    Engine::Task<std::string> CallAsync(const std::string& tag, const std::string& message) override;

    // Answers every request still waiting with the empty text, as a run without a native side
    // answers, so that its callers finish; what they then ask is answered the same way.
    void AnswerPendingCalls();
    // Drops every handler. Answers still awaited will not come: their waiters are destroyed and
    // let go of what they hold (often the plug-ins holding this bridge, which would never be
    // freed otherwise).
    void DropHandlers();

    bool HasHandler(const std::string& tag) const { return _handlers.contains(tag); }
    size_t HandlerCount() const { return _handlers.size(); }
    std::uint64_t CallbackCounter() const { return _callbackCounter; }

    // The inbound entry on the engine thread: runs the tag's handler. A tag without a handler,
    // or a handler that throws, is logged; nothing is thrown back to the native caller.
    void CallCpp(const std::string& tag, const std::string& message);
    // The JSON text of an asynchronous request: {"callback_tag":"...","message":"..."}.
    static std::string CallAsyncRequest(const std::string& callbackTag, const std::string& message);

private:
    MessageHandler* FindHandler(const std::string& tag);

    // 64 bits: the number only grows, and never wraps in the life of a process.
    std::uint64_t _callbackCounter = 0;
    std::map<std::string, MessageHandler> _handlers;
    // The one-off tags of requests still waiting for their answer.
    std::set<std::string> _pendingCalls;
    // Inbound deliveries reach this bridge through here; cleared when it goes.
    std::shared_ptr<MessageBridge*> _self = std::make_shared<MessageBridge*>(this);
    std::unique_ptr<IMessageBridgeImpl> _impl;
};

}  // namespace Internal
}  // namespace Ovra
