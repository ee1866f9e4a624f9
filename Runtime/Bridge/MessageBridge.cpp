/*
 * Carries tagged text between the library and a transport. Outgoing calls go straight to the
 * transport; an asynchronous one first registers a one-off handler, whose run completes the
 * caller's task. Incoming messages may start on any thread, pass through Deliver to the library
 * thread, and reach their handler in CallCpp. The handler table and the set of pending tags have
 * no lock, so they must be used on that thread alone.
 */
#include "Runtime/Bridge/MessageBridge.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "Engine/Log.h"
#include "Native/Platform/MessageBridgeNative.h"
#include "Runtime/Bridge/Thread.h"

namespace Ovra::Internal {

namespace {

// What the native side calls; any thread.
class BridgeCallbackProxy final : public Native::IMessageBridgeCallback {
public:
    explicit BridgeCallbackProxy(InboundCallback inbound) : _inbound(std::move(inbound)) {}
    void CallCpp(const std::string& tag, const std::string& message) override { _inbound(tag, message); }

private:
    InboundCallback _inbound;
};

// Moves one inbound message to the engine thread. Never throws back into the native caller.
void Deliver(const std::weak_ptr<MessageBridge*>& target, const std::string& tag, const std::string& message) noexcept {
    try {
        // The texts are captured by value because the caller's strings may be gone when this runs.
        // Both checks inside matter: the lock fails once the shared cell is freed, and the pointer
        // in it is null once the bridge's destructor has run.
        Thread::RunOnLibraryThread([target, tag, message] {
            auto bridge = target.lock();
            if (!bridge || !*bridge) {
                Engine::Log::Warning("Message bridge: message under " + tag + " arrived after the bridge was released");
                return;
            }
            (*bridge)->CallCpp(tag, message);
        });
    } catch (...) {
        Engine::Log::Exception(std::current_exception());
    }
}

}  // namespace

MessageBridgeImplNative::MessageBridgeImplNative(std::shared_ptr<Native::MessageBridgeNative> native,
                                                 InboundCallback inbound)
    : _native(std::move(native)) {
    _native->Initialize(std::make_shared<BridgeCallbackProxy>(std::move(inbound)));
}

std::string MessageBridgeImplNative::Call(const std::string& tag, const std::string& message) {
    return _native->Call(tag, message);
}

MessageBridge::MessageBridge(std::shared_ptr<Native::MessageBridgeNative> native)
    : MessageBridge([native](InboundCallback inbound) -> std::unique_ptr<IMessageBridgeImpl> {
          if (!native) return std::make_unique<MessageBridgeImplEditor>();
          return std::make_unique<MessageBridgeImplNative>(native, std::move(inbound));
      }) {}

MessageBridge::MessageBridge(const ImplFactory& factory) {
    // The callback holds the cell weakly, so a transport that outlives the bridge neither keeps it
    // alive nor reaches a dead object.
    std::weak_ptr<MessageBridge*> self = _self;
    _impl = factory([self](const std::string& tag, const std::string& message) { Deliver(self, tag, message); });
    // Keeps _impl non-null, which Call and CallAsync rely on.
    if (!_impl) _impl = std::make_unique<MessageBridgeImplEditor>();
}

MessageBridge::~MessageBridge() { *_self = nullptr; }

MessageHandler* MessageBridge::FindHandler(const std::string& tag) {
    // The pointer handed back is good only until that tag's entry is erased.
    auto it = _handlers.find(tag);
    return it == _handlers.end() ? nullptr : &it->second;
}

void MessageBridge::RegisterHandler(MessageHandler handler, const std::string& tag) {
    // A taken tag is refused, not overwritten, so an existing handler cannot be lost silently.
    if (FindHandler(tag)) throw std::invalid_argument("Failed to register handler: " + tag);
    _handlers.emplace(tag, std::move(handler));
}

void MessageBridge::AnswerPendingCalls() {
    // An answered caller may ask again at once: three requests, each sent on the previous answer,
    // take three rounds. The limit stops a caller that never ceases asking.
    constexpr int MaxRounds = 32;
    for (int round = 0; round < MaxRounds && !_pendingCalls.empty(); ++round) {
        // Walks a copy, since every answer removes its tag from the set and may add others. The
        // check below skips tags that an earlier answer in the same round already settled.
        const std::set<std::string> waiting = _pendingCalls;
        for (const std::string& tag : waiting)
            if (_pendingCalls.contains(tag)) CallCpp(tag, std::string());
    }
    if (!_pendingCalls.empty()) Engine::Log::Warning("MessageBridge: requests still unanswered after answering them all");
}

void MessageBridge::DropHandlers() {
    // Destroying a waiter may register or drop handlers again: a few rounds.
    for (int round = 0; round < 8 && !_handlers.empty(); ++round) {
        // The handlers are moved out before they are destroyed, so a destructor that calls back
        // into the bridge meets a usable empty table and not one being torn down.
        auto dropped = std::move(_handlers);
        _handlers.clear();
        _pendingCalls.clear();
        dropped.clear();
    }
}

void MessageBridge::DeregisterHandler(const std::string& tag) {
    if (!_handlers.erase(tag)) throw std::invalid_argument("Failed to deregister handler: " + tag);
}

std::string MessageBridge::Call(const std::string& tag, const std::string& message) { return _impl->Call(tag, message); }

std::string MessageBridge::CallAsyncRequest(const std::string& callbackTag, const std::string& message) {
    nlohmann::ordered_json request;
    request["callback_tag"] = callbackTag;
    request["message"] = message;
    // Invalid UTF-8 is replaced rather than failing the whole request.
    return request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Engine::Task<std::string> MessageBridge::CallAsync(const std::string& tag, const std::string& message) {
    Engine::TaskCompletionSource<std::string> source;
    // All tags share the counter: a call under A and then one under B wait on A0 and B1.
    std::string callbackTag = tag + std::to_string(_callbackCounter);
    ++_callbackCounter;
    // Registered before sending, so that even an immediate answer finds its handler.
    RegisterHandler(
        [this, source, callbackTag](const std::string& answer) mutable {
            // The tag is released before the result is set, so code resumed by the result no
            // longer sees this request as pending.
            DeregisterHandler(callbackTag);
            _pendingCalls.erase(callbackTag);
            source.TrySetResult(answer);
        },
        callbackTag);
    _pendingCalls.insert(callbackTag);
    try {
        _impl->Call(tag, CallAsyncRequest(callbackTag, message));
    } catch (...) {
        // Nothing was sent, so no answer will come: the one-off tag goes again.
        _handlers.erase(callbackTag);
        _pendingCalls.erase(callbackTag);
        throw;
    }
    return source.GetTask();
}

void MessageBridge::CallCpp(const std::string& tag, const std::string& message) {
    auto* found = FindHandler(tag);
    if (!found) {
        Engine::Log::Error("Failed to call handler: " + tag);
        return;
    }
    // A copy: the handler may deregister itself (every one-off answer does).
    MessageHandler handler = *found;
    try {
        handler(message);
    } catch (...) {
        Engine::Log::Exception(std::current_exception());
    }
}

}  // namespace Ovra::Internal
