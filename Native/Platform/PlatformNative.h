#pragma once
// Answers of the "Platform_" queries with this desktop's values: identity and version, window
// and screen size, density, safe-area inset, a device id kept in storage, connectivity and the
// install referrer from the settings.

#include <memory>
#include <string>

#include "Engine/Storage.h"
#include "Native/Platform/MessageBridgeNative.h"
#include "Native/Platform/NativeSettings.h"

namespace Native {

class PlatformNative {
public:
    static constexpr const char* DeviceIdKey = "ovra_native_device_id";

    PlatformNative(std::shared_ptr<SettingsStore> settings, std::shared_ptr<Engine::IKeyValueStore> storage);

    // Registers every "Platform_" handler on the bridge.
    void RegisterHandlers(MessageBridgeNative& bridge);

    // The stored device id; made (random) and stored on first use. Caller's thread.
    std::string DeviceId();
    // The version code for a version name: major * 10000 + minor * 100 + patch ("0.1.0" -> "100").
    static std::string VersionCodeFor(const std::string& versionName);
    // A random identifier in the 8-4-4-4-12 hexadecimal form.
    static std::string RandomId();

private:
    std::shared_ptr<SettingsStore> _settings;
    std::shared_ptr<Engine::IKeyValueStore> _storage;
};

}  // namespace Native
