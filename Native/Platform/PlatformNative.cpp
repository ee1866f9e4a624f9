/*
 * Answers bridge queries from the shared settings, turning booleans, numbers and sizes into the
 * text or JSON the bridge carries. RegisterHandlers installs one lambda per tag, and a lambda that
 * needs settings takes a fresh copy when called, so a change shows in the next answer without
 * registering again. The device id is the exception: it comes from storage and is generated when
 * none is there. Handlers run on the thread that calls the bridge.
 */
#include "Native/Platform/PlatformNative.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Engine/JsonText.h"
#include "Engine/Log.h"

namespace Native {

namespace {

std::string Bool(bool value) { return value ? "true" : "false"; }

// Gives the shortest text that reads back as the same float, with a point whatever the locale:
// 1.0f becomes "1" and 1.5f becomes "1.5".
std::string FormatFloat(float value) {
    std::array<char, 32> buffer{};
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (error != std::errc()) return "1";
    return std::string(buffer.data(), end);
}

// The ordered JSON type keeps insertion order, so the text is {"width":1280,"height":720}; the
// plain type would sort height first.
std::string SizeJson(PixelSize size) {
    nlohmann::ordered_json json;
    json["width"] = size.width;
    json["height"] = size.height;
    return json.dump();
}

// Works on a copy of the settings, so the source function runs with the store's lock released and
// may use the store itself. A source that is set wins over the fixed viewSize.
PixelSize ViewSize(const NativeSettings& settings) {
    if (settings.viewSizeSource) return settings.viewSizeSource();
    return settings.viewSize;
}

}  // namespace

PlatformNative::PlatformNative(std::shared_ptr<SettingsStore> settings, std::shared_ptr<Engine::IKeyValueStore> storage)
    : _settings(std::move(settings)), _storage(storage ? std::move(storage) : std::make_shared<Engine::MemoryStore>()) {}

std::string PlatformNative::RandomId() {
    std::random_device device;
    std::mt19937_64 engine((static_cast<std::uint64_t>(device()) << 32) ^ device());
    std::array<std::uint8_t, 16> bytes{};
    for (auto& b : bytes) b = static_cast<std::uint8_t>(engine() & 0xff);
    // Keeps the low four bits and forces the high four to 4: 0xa7 becomes 0x47.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
    // Keeps the low six bits and sets the top two to 10: 0xff becomes 0xbf, so this group starts
    // with 8, 9, a or b.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);  // variant
    std::string text;
    char hex[3];
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens go in before bytes 4, 6, 8 and 10; at two digits a byte that yields groups of 8,
        // 4, 4, 4 and 12.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        text += hex;
    }
    return text;
}

// An empty stored value counts as missing and is replaced. The read and the write are separate
// steps with no lock here, so two threads must not call this at once.
std::string PlatformNative::DeviceId() {
    if (auto stored = _storage->GetString(DeviceIdKey); stored && !stored->empty()) return *stored;
    std::string id = RandomId();
    // A failed write is logged and the new id is still returned; a later call that again finds
    // nothing stored will make a different one.
    if (!_storage->SetString(DeviceIdKey, id)) Engine::Log::Error("Native platform: the device id could not be stored");
    return id;
}

std::string PlatformNative::VersionCodeFor(const std::string& versionName) {
    int parts[3] = {0, 0, 0};
    std::istringstream in(versionName);
    std::string piece;
    for (int i = 0; i < 3 && std::getline(in, piece, '.'); ++i) {
        int value = 0;
        auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        (void)end;
        // Parsing stops at the first non-digit, so "3-beta" counts as 3, while "v1" fails and
        // counts as 0. Parts of 100 or more also become 0, since they would spill into the next
        // field: "2.150.1" gives 20001.
        parts[i] = error == std::errc() && value >= 0 && value < 100 ? value : 0;
    }
    return std::to_string(parts[0] * 10000 + parts[1] * 100 + parts[2]);
}

void PlatformNative::RegisterHandlers(MessageBridgeNative& bridge) {
    // The lambdas hold the store by shared ownership instead of reaching it through this object.
    auto settings = _settings;
    bridge.RegisterHandler("Platform_isApplicationInstalled", [settings](const std::string& id) {
        auto s = settings->Get();
        return Bool(id == s.applicationId || s.installedApplications.contains(id));
    });
    // Only the application itself is open on the desktop; nothing else is launched.
    bridge.RegisterHandler("Platform_openApplication",
                           [settings](const std::string& id) { return Bool(id == settings->Get().applicationId); });
    bridge.RegisterHandler("Platform_getApplicationId", [settings](const std::string&) { return settings->Get().applicationId; });
    bridge.RegisterHandler("Platform_getApplicationName",
                           [settings](const std::string&) { return settings->Get().applicationName; });
    bridge.RegisterHandler("Platform_getVersionName", [settings](const std::string&) { return settings->Get().versionName; });
    bridge.RegisterHandler("Platform_getVersionCode", [settings](const std::string&) {
        auto s = settings->Get();
        // An explicit code is passed on as it stands, without a check that it is a number.
        return s.versionCode.empty() ? VersionCodeFor(s.versionName) : s.versionCode;
    });
    bridge.RegisterHandler("Platform_getApplicationSignatures", [settings](const std::string& request) {
        // Only the one algorithm the library asks for is known.
        auto parsed = Engine::ParseJsonTextOrDiscarded(request);
        // A request that is not a JSON object, or has no algorithm, leaves this empty and so gets
        // an empty signatures list. The comparison below is case-sensitive.
        std::string algorithm = parsed.is_object() ? parsed.value("algorithm", std::string()) : std::string();
        nlohmann::ordered_json reply;
        reply["signatures"] = algorithm == "SHA1" ? settings->Get().signatures : std::vector<std::string>{};
        return reply.dump();
    });
    bridge.RegisterHandler("Platform_isInstantApp", [settings](const std::string&) { return Bool(settings->Get().instantApp); });
    bridge.RegisterHandler("Platform_isTablet", [settings](const std::string&) { return Bool(settings->Get().tablet); });
    bridge.RegisterHandler("Platform_getDensity", [settings](const std::string&) { return FormatFloat(settings->Get().density); });
    bridge.RegisterHandler("Platform_getViewSize", [settings](const std::string&) { return SizeJson(ViewSize(settings->Get())); });
    bridge.RegisterHandler("Platform_getScreenSize", [settings](const std::string&) {
        auto s = settings->Get();
        // Both sides must be positive for the screen size to count; 1920 by 0 falls back to the
        // view size, live source included.
        PixelSize screen = s.screenSize.width > 0 && s.screenSize.height > 0 ? s.screenSize : ViewSize(s);
        return SizeJson(screen);
    });
    bridge.RegisterHandler("Platform_getSafeInset", [settings](const std::string&) {
        auto inset = settings->Get().safeInset;
        nlohmann::ordered_json json;
        json["left"] = inset.left;
        json["right"] = inset.right;
        json["top"] = inset.top;
        json["bottom"] = inset.bottom;
        return json.dump();
    });
    // Nothing leaves the machine: a mail is only reported as sent when the settings say a mail
    // client exists.
    bridge.RegisterHandler("Platform_sendMail", [settings](const std::string&) { return Bool(settings->Get().mailAvailable); });
    // Captures this object, unlike the other handlers, because the id needs the storage. The
    // handler must therefore be removed from the bridge before this object is destroyed.
    bridge.RegisterAsyncHandler("Platform_getDeviceId", [this](const std::string&) -> std::optional<std::string> {
        return DeviceId();
    });
    bridge.RegisterAsyncHandler("Platform_testConnection", [settings](const std::string&) -> std::optional<std::string> {
        return Bool(settings->Get().online);
    });
    bridge.RegisterAsyncHandler("Platform_getInstallReferrer", [settings](const std::string&) -> std::optional<std::string> {
        return settings->Get().installReferrer;
    });
}

}  // namespace Native
