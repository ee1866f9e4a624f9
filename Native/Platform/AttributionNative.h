#pragma once
// Stand-ins for the attribution services' native parts (AppsFlyer, Adjust): they keep what
// they are told and answer identifiers; nothing leaves the machine and keys are not logged.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Engine/Storage.h"
#include "Native/Platform/MessageBridgeNative.h"

namespace Native {

struct AttributionState {
    bool appsFlyerInitialized = false;
    bool appsFlyerTracking = false;
    bool appsFlyerDebug = false;
    bool appsFlyerStopped = false;
    bool adjustInitialized = false;
    bool adjustEnabled = true;
    int adjustEnvironment = 0;
    int adjustLogLevel = 0;
    bool adjustEventBuffering = false;
    bool adjustHasPushToken = false;
    // Tracked events by token.
    std::map<std::string, int> adjustEvents;
};

class AttributionNative {
public:
    static constexpr const char* AppsFlyerIdKey = "ovra_native_appsflyer_id";
    static constexpr const char* AdjustIdKey = "ovra_native_adjust_id";
    // What a device without an advertising identifier reports.
    static constexpr const char* NoAdvertisingId = "00000000-0000-0000-0000-000000000000";

    explicit AttributionNative(std::shared_ptr<Engine::IKeyValueStore> storage);

    void RegisterHandlers(MessageBridgeNative& bridge);
    AttributionState State() const;

private:
    std::string StoredId(const char* key);

    std::shared_ptr<Engine::IKeyValueStore> _storage;
    mutable std::mutex _mutex;
    AttributionState _state;
};

}  // namespace Native
