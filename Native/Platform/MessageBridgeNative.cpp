/*
 * Routes tagged messages both ways: Call finds the handler for a tag and runs it, while
 * SendToManaged passes a message to the registered callback. An asynchronous handler's answer
 * travels back through PostToManaged and the user-interface thread, under the tag named in the
 * request. One mutex guards the callback, the handlers and the call log. It is released before a
 * handler or the callback runs, since those may call back into the bridge.
 */
#include "Native/Platform/MessageBridgeNative.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "Engine/JsonText.h"
#include "Engine/Log.h"

namespace Native {

MessageBridgeNative::MessageBridgeNative(std::shared_ptr<UiThread> uiThread, std::shared_ptr<SettingsStore> settings,
                                         std::shared_ptr<NativeJournal> journal)
    : _uiThread(std::move(uiThread)), _settings(std::move(settings)), _journal(std::move(journal)) {}

void MessageBridgeNative::Initialize(std::shared_ptr<IMessageBridgeCallback> callback) {
    {
        std::lock_guard guard(_mutex);
        _callback = std::move(callback);
    }
    _journal->Add("MessageBridge.initialize");
}

bool MessageBridgeNative::IsInitialized() const {
    std::lock_guard guard(_mutex);
    return _callback != nullptr;
}

std::string MessageBridgeNative::Call(const std::string& tag, const std::string& message) {
    Entry entry;
    {
        std::lock_guard guard(_mutex);
        // At capacity the oldest call makes room. Logging comes before the failure check, so
        // failing and unhandled calls show up in Calls too.
        if (_calls.size() == CallLogCapacity) _calls.pop_front();
        _calls.push_back({tag, message});
        // Copied so that the handler can run unlocked, even if it is removed or replaced
        // meanwhile.
        if (auto it = _handlers.find(tag); it != _handlers.end()) entry = it->second;
    }
    if (_settings->Get().failingTags.contains(tag)) throw std::runtime_error("Native call failed: " + tag);
    if (entry.sync) return entry.sync(message);
    if (entry.async) return CallAsyncHandler(tag, entry.async, message);
    Engine::Log::Warning("Native bridge: no handler for " + tag);
    return "";
}

std::string MessageBridgeNative::CallAsyncHandler(const std::string& tag, const AsyncHandler& handler,
                                                  const std::string& payload) {
    // An asynchronous request is {"callback_tag": ..., "message": ...}.
    std::string callbackTag;
    std::string argument;
    try {
        auto request = Engine::ParseJsonText(payload);
        // For {"callback_tag": "cb", "message": "x"} the handler gets "x" and its answer is sent
        // under "cb". The message may be left out, which gives an empty argument; if either has
        // the wrong type, the handler is not run.
        if (!request.is_object() || !request.contains("callback_tag") || !request["callback_tag"].is_string() ||
            (request.contains("message") && !request["message"].is_string())) {
            throw std::invalid_argument("missing callback_tag or message");
        }
        callbackTag = request["callback_tag"].get<std::string>();
        argument = request.value("message", std::string());
    } catch (const std::exception& e) {
        Engine::Log::Error("Native bridge: malformed asynchronous request under " + tag + ": " + e.what());
        return "";
    }
    auto answer = handler(argument);
    auto settings = _settings->Get();
    // Checked after the handler has run, so its effects take place even when no answer is sent.
    if (!answer || settings.neverAnswer) return "";
    PostToManaged(callbackTag, *answer, settings.answerDelay);
    return "";
}

void MessageBridgeNative::RegisterHandler(const std::string& tag, SyncHandler handler) {
    std::lock_guard guard(_mutex);
    // Fills one half of the entry and empties the other, so a new registration replaces either
    // kind.
    _handlers[tag] = Entry{std::move(handler), {}};
}

void MessageBridgeNative::RegisterAsyncHandler(const std::string& tag, AsyncHandler handler) {
    std::lock_guard guard(_mutex);
    _handlers[tag] = Entry{{}, std::move(handler)};
}

void MessageBridgeNative::RemoveHandler(const std::string& tag) {
    std::lock_guard guard(_mutex);
    _handlers.erase(tag);
}

void MessageBridgeNative::ClearHandlers() {
    // Declared before the guard, so it is destroyed after the unlock: whatever the handlers
    // captured is released without the mutex held.
    std::map<std::string, Entry> handlers;
    std::lock_guard guard(_mutex);
    handlers.swap(_handlers);
}

bool MessageBridgeNative::HasHandler(const std::string& tag) const {
    std::lock_guard guard(_mutex);
    return _handlers.contains(tag);
}

void MessageBridgeNative::SendToManaged(const std::string& tag, const std::string& message) {
    std::shared_ptr<IMessageBridgeCallback> callback;
    {
        std::lock_guard guard(_mutex);
        // Holding a copy keeps the callback alive for the call even if Initialize replaces it.
        callback = _callback;
    }
    if (!callback) {
        Engine::Log::Warning("Native bridge: message under " + tag + " dropped, no managed side yet");
        return;
    }
    callback->CallCpp(tag, message);
}

bool MessageBridgeNative::PostToManaged(const std::string& tag, const std::string& message, double delaySeconds) {
    // The callback is looked up when the task runs, so a message posted before Initialize can
    // still arrive. The task holds a plain pointer, so the bridge must still exist by then.
    return _uiThread->PostDelayed([this, tag, message] { SendToManaged(tag, message); }, delaySeconds);
}

std::vector<BridgeMessage> MessageBridgeNative::Calls() const {
    std::lock_guard guard(_mutex);
    return {_calls.begin(), _calls.end()};
}

std::vector<BridgeMessage> MessageBridgeNative::CallsWithTag(const std::string& tag) const {
    std::lock_guard guard(_mutex);
    std::vector<BridgeMessage> found;
    for (const auto& call : _calls) {
        if (call.tag == tag) found.push_back(call);
    }
    return found;
}

void MessageBridgeNative::ClearCalls() {
    std::lock_guard guard(_mutex);
    _calls.clear();
}

}  // namespace Native
