/*
 * Registers bridge handlers that record what the two attribution plug-ins send and answer their
 * identifier requests. Simple setters share the set helper, which applies one change to _state
 * under _mutex; the two initialisation handlers parse their JSON first and then lock. State gives
 * a copy, so a reader holds no lock afterwards. The handlers keep a plain pointer to this object,
 * so they must be removed from the bridge before it is destroyed.
 */
#include "Native/Platform/AttributionNative.h"

#include <nlohmann/json.hpp>

#include "Engine/JsonText.h"
#include "Engine/Log.h"
#include "Native/Platform/PlatformNative.h"

namespace Native {

// A null storage is replaced by a store in memory, so StoredId needs no null check.
AttributionNative::AttributionNative(std::shared_ptr<Engine::IKeyValueStore> storage)
    : _storage(storage ? std::move(storage) : std::make_shared<Engine::MemoryStore>()) {}

AttributionState AttributionNative::State() const {
    std::lock_guard guard(_mutex);
    return _state;
}

std::string AttributionNative::StoredId(const char* key) {
    // An empty stored text counts as none. If storing fails, the new id is still answered, but a
    // later call may make another.
    if (auto stored = _storage->GetString(key); stored && !stored->empty()) return *stored;
    std::string id = PlatformNative::RandomId();
    if (!_storage->SetString(key, id)) Engine::Log::Error(std::string("Native attribution: could not store ") + key);
    return id;
}

void AttributionNative::RegisterHandlers(MessageBridgeNative& bridge) {
    // The handler outlives this function, so change is captured by value.
    auto set = [this](auto change) {
        return [this, change](const std::string& message) {
            std::lock_guard guard(_mutex);
            change(_state, message);
            return std::string();
        };
    };
    bridge.RegisterHandler("AppsFlyerBridgeInitialize", [this](const std::string& message) {
        auto request = Engine::ParseJsonTextOrDiscarded(message);
        // Text that does not parse is no object, so it fails here as well. A bad request also
        // clears an earlier successful initialisation.
        bool valid = request.is_object() && request.contains("devKey") && request["devKey"].is_string();
        if (!valid) Engine::Log::Error("Native AppsFlyer: malformed initialisation request");
        std::lock_guard guard(_mutex);
        _state.appsFlyerInitialized = valid;
        return std::string();
    });
    bridge.RegisterHandler("AppsFlyerBridgeStartTracking", set([](AttributionState& s, const std::string&) {
        s.appsFlyerTracking = true;
    }));
    bridge.RegisterHandler("AppsFlyerBridgeGetDeviceId", [this](const std::string&) { return StoredId(AppsFlyerIdKey); });
    bridge.RegisterHandler("AppsFlyerBridgeSetDebugEnabled", set([](AttributionState& s, const std::string& m) {
        // The exact text "true" turns the flag on; "True" or "1" turns it off.
        s.appsFlyerDebug = m == "true";
    }));
    bridge.RegisterHandler("AppsFlyerBridgeSetStopTracking", set([](AttributionState& s, const std::string& m) {
        s.appsFlyerStopped = m == "true";
    }));

    bridge.RegisterHandler("AdjustBridgeInitialize", [this](const std::string& message) {
        auto request = Engine::ParseJsonTextOrDiscarded(message);
        std::lock_guard guard(_mutex);
        if (!request.is_object()) {
            Engine::Log::Error("Native Adjust: malformed initialisation request");
            // The other Adjust fields keep what an earlier request set.
            _state.adjustInitialized = false;
            return std::string();
        }
        auto number = [&](const char* key) {
            auto it = request.find(key);
            // A missing key or a non-integer gives 0: a logLevel of 3 gives 3, while "3" or 3.0
            // gives 0.
            return it != request.end() && it->is_number_integer() ? it->get<int>() : 0;
        };
        auto it = request.find("eventBufferingEnabled");
        _state.adjustInitialized = true;
        _state.adjustEnvironment = number("environment");
        _state.adjustLogLevel = number("logLevel");
        _state.adjustEventBuffering = it != request.end() && it->is_boolean() && it->get<bool>();
        return std::string();
    });
    bridge.RegisterHandler("AdjustBridgeSetEnabled", set([](AttributionState& s, const std::string& m) {
        s.adjustEnabled = m == "true";
    }));
    bridge.RegisterAsyncHandler("AdjustBridgeGetAdvertisingIdentifier",
                                [](const std::string&) -> std::optional<std::string> { return std::string(NoAdvertisingId); });
    bridge.RegisterHandler("AdjustBridgeGetDeviceIdentifier", [this](const std::string&) { return StoredId(AdjustIdKey); });
    bridge.RegisterHandler("AdjustBridgeSetPushToken", set([](AttributionState& s, const std::string& m) {
        s.adjustHasPushToken = !m.empty();
    }));
    bridge.RegisterHandler("AdjustBridgeTrackEvent", set([](AttributionState& s, const std::string& m) {
        // A new token starts at 0 and becomes 1; sending it twice gives 2.
        ++s.adjustEvents[m];
    }));
}

}  // namespace Native
