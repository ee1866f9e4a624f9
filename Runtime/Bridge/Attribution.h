/*
 * Callers work against two interfaces, each with a bridge-backed implementation and an editor one
 * that does nothing and answers queries with empty text. Adjust's settings are gathered in a
 * config object first and sent as a single payload, whereas AppsFlyer takes its two values
 * directly. The bridge-backed objects share the bridge and logger with their creator and tell it
 * through a callback when they are destroyed. They keep no record of what was called, so the order
 * of calls is left to the caller.
 */
#pragma once
// The attribution plug-ins (AppsFlyer, Adjust): thin objects that turn their operations into
// bridge calls. Keys and tokens come from the caller at run time.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Engine/Task.h"
#include "Runtime/Bridge/Logger.h"
#include "Runtime/Bridge/MessageBridge.h"
#include "Runtime/Bridge/Plugin.h"

namespace Ovra {

class IAppsFlyer : public IPlugin {
public:
    virtual void Initialize(const std::string& devKey, const std::string& iosAppId) = 0;
    virtual void StartTracking() = 0;
    virtual std::string GetDeviceId() = 0;
    virtual void SetDebugEnabled(bool enabled) = 0;
    virtual void SetStopTracking(bool enabled) = 0;
};

// The numbers are part of the payload, since InitializeRequest casts the value to int; renumbering
// changes what the native side receives.
enum class AdjustEnvironment { Sandbox = 0, Production = 1 };
// Also sent as a number, so Warn travels as 3. The first five values line up with LogLevel in
// Logger.h, but this setting leaves the library's own logger alone.
enum class AdjustLogLevel { Verbose = 0, Debug = 1, Info = 2, Warn = 3, Error = 4, Assert = 5, Suppress = 6 };

// Each setter returns the object itself, so calls can be chained. Initialize turns the config into
// text on the spot; changes made afterwards have no effect until it is passed in again.
class AdjustConfig {
public:
    // An empty text counts as set, and no setter goes back to the unset state.
    AdjustConfig& SetToken(std::string token) {
        _token = std::move(token);
        return *this;
    }
    AdjustConfig& SetEnvironment(AdjustEnvironment environment) {
        _environment = environment;
        return *this;
    }
    AdjustConfig& SetLogLevel(AdjustLogLevel logLevel) {
        _logLevel = logLevel;
        return *this;
    }
    AdjustConfig& SetEventBufferingEnabled(bool enabled) {
        _eventBufferingEnabled = enabled;
        return *this;
    }
    // None until set.
    const std::optional<std::string>& Token() const { return _token; }
    AdjustEnvironment Environment() const { return _environment; }
    AdjustLogLevel GetLogLevel() const { return _logLevel; }
    bool EventBufferingEnabled() const { return _eventBufferingEnabled; }

private:
    std::optional<std::string> _token;
    AdjustEnvironment _environment = AdjustEnvironment::Sandbox;
    AdjustLogLevel _logLevel = AdjustLogLevel::Verbose;
    bool _eventBufferingEnabled = false;
};

class IAdjust : public IPlugin {
public:
    virtual void Initialize(const AdjustConfig& config) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // Answered later by the native side, so the task can stay pending for as long as no reply
    // comes; GetDeviceIdentifier, by contrast, returns its answer directly.
    virtual Engine::Task<std::string> GetAdvertisingIdentifier() = 0;
    virtual std::string GetDeviceIdentifier() = 0;
    virtual void SetPushToken(const std::string& token) = 0;
    virtual void TrackEvent(const std::string& token) = 0;
};

namespace Internal {

class AppsFlyer final : public IAppsFlyer {
public:
    // The native side receives these texts as the names of the calls, so both sides must spell
    // them alike.
    static constexpr const char* kInitialize = "AppsFlyerBridgeInitialize";
    static constexpr const char* kStartTracking = "AppsFlyerBridgeStartTracking";
    static constexpr const char* kGetDeviceId = "AppsFlyerBridgeGetDeviceId";
    static constexpr const char* kSetDebugEnabled = "AppsFlyerBridgeSetDebugEnabled";
    static constexpr const char* kSetStopTracking = "AppsFlyerBridgeSetStopTracking";

    AppsFlyer(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger, std::function<void()> destroyer);

    void Initialize(const std::string& devKey, const std::string& iosAppId) override;
    void StartTracking() override;
    std::string GetDeviceId() override;
    void SetDebugEnabled(bool enabled) override;
    void SetStopTracking(bool enabled) override;
    // Runs the creator's callback the first time and does nothing after that. The callback may
    // free this object, so a caller without its own hold must not touch it afterwards.
    void Destroy() override;

private:
    // Must not be null, because every operation uses it unchecked; the logger may be null.
    std::shared_ptr<IMessageBridge> _bridge;
    std::shared_ptr<ILogger> _logger;
    std::function<void()> _destroyer;
};

class Adjust final : public IAdjust {
public:
    static constexpr const char* kInitialize = "AdjustBridgeInitialize";
    static constexpr const char* kSetEnabled = "AdjustBridgeSetEnabled";
    // The one tag here sent through CallAsync. The bridge adds its running number to form the
    // reply tag, so the bridge's first asynchronous call would be answered under
    // AdjustBridgeGetAdvertisingIdentifier0.
    static constexpr const char* kGetAdvertisingIdentifier = "AdjustBridgeGetAdvertisingIdentifier";
    static constexpr const char* kGetDeviceIdentifier = "AdjustBridgeGetDeviceIdentifier";
    static constexpr const char* kSetPushToken = "AdjustBridgeSetPushToken";
    static constexpr const char* kTrackEvent = "AdjustBridgeTrackEvent";

    Adjust(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger, std::function<void()> destroyer);

    void Initialize(const AdjustConfig& config) override;
    void SetEnabled(bool enabled) override;
    Engine::Task<std::string> GetAdvertisingIdentifier() override;
    std::string GetDeviceIdentifier() override;
    void SetPushToken(const std::string& token) override;
    void TrackEvent(const std::string& token) override;
    void Destroy() override;

    // The payload of the initialisation call.
    static std::string InitializeRequest(const AdjustConfig& config);

private:
    std::shared_ptr<IMessageBridge> _bridge;
    std::shared_ptr<ILogger> _logger;
    // Empty once Destroy has run.
    std::function<void()> _destroyer;
};

// Takes no bridge, logger or callback, so it can be made where there is no native side.
class AppsFlyerImplEditor final : public IAppsFlyer {
public:
    void Initialize(const std::string&, const std::string&) override {}
    void StartTracking() override {}
    std::string GetDeviceId() override { return ""; }
    void SetDebugEnabled(bool) override {}
    void SetStopTracking(bool) override {}
    void Destroy() override {}
};

class AdjustImplEditor final : public IAdjust {
public:
    void Initialize(const AdjustConfig&) override {}
    void SetEnabled(bool) override {}
    // The task is already finished, so code awaiting it is not left waiting for a native reply.
    Engine::Task<std::string> GetAdvertisingIdentifier() override { return Engine::FromResult(std::string()); }
    std::string GetDeviceIdentifier() override { return ""; }
    void SetPushToken(const std::string&) override {}
    void TrackEvent(const std::string&) override {}
    void Destroy() override {}
};

}  // namespace Internal
}  // namespace Ovra
