/*
 * Declares a static facade for platform queries, the interface it forwards to and two
 * implementations of it: one asks over the message bridge, the other answers from settings without
 * sending anything. One of them must be installed, through Initialize or SetImpl, before the first
 * query, and code calling the facade does not notice which. A new query needs a facade method, an
 * interface method and an answer in both implementations, plus a message name if it goes over the
 * bridge. Queries that return a task deliver their answer later, the others before they return.
 */
#pragma once
// Questions only the native side can answer (identity, version, screen, device id,
// connectivity, install referrer...), each one message over the bridge under "Platform_" and
// the query's name.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Engine/Task.h"
#include "Native/Platform/NativeSettings.h"
#include "Runtime/Bridge/MessageBridge.h"

namespace Ovra {

// The device's unsafe margins in pixels on each edge of the screen.
struct SafeInset {
    // Zero on each edge is the neutral value: it is the editor's answer and also what a member
    // missing from the reply becomes.
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    bool operator==(const SafeInset&) const = default;
};

// The campaign fields are percent-decoded and stay empty when the referrer text lacks their key.
struct InstallReferrer {
    // The text exactly as received, still encoded, for keys that have no field below.
    std::string raw;
    std::string utm_source;
    std::string utm_medium;
    std::string utm_term;
    std::string utm_content;
    std::string utm_campaign;
    bool operator==(const InstallReferrer&) const = default;
};

// The numbers are spelled out so that reordering the names cannot change them. Both
// implementations below answer Other.
enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3, Other = 4 };

using PixelPair = std::pair<std::int32_t, std::int32_t>;

namespace Internal {

// What the facade needs from an implementation. Being pure virtual throughout, it makes the
// compiler reject an implementation that forgets a query.
class IPlatformImpl {
public:
    virtual ~IPlatformImpl() = default;
    virtual bool IsApplicationInstalled(const std::string& applicationId) = 0;
    virtual bool OpenApplication(const std::string& applicationId) = 0;
    virtual std::string GetApplicationId() = 0;
    virtual std::string GetApplicationName() = 0;
    virtual std::string GetVersionName() = 0;
    virtual std::string GetVersionCode() = 0;
    virtual std::vector<std::string> GetApplicationSignatures(const std::string& algorithm) = 0;
    virtual std::string GetSha1Signature() = 0;
    virtual bool IsInstantApp() = 0;
    virtual bool IsTablet() = 0;
    virtual float GetDensity() = 0;
    virtual PixelPair GetViewSize() = 0;
    virtual PixelPair GetScreenSize() = 0;
    virtual Engine::Task<std::string> GetDeviceId() = 0;
    virtual SafeInset GetSafeInset() = 0;
    virtual bool SendMail(const std::string& recipient, const std::string& subject, const std::string& body) = 0;
    virtual Engine::Task<bool> TestConnection(const std::string& hostName, float timeOut) = 0;
    virtual Engine::Task<InstallReferrer> GetInstallReferrer() = 0;
    virtual Engine::Task<AuthorizationStatus> RequestTrackingAuthorization() = 0;
};

class PlatformImplNative final : public IPlatformImpl {
public:
    // These names are a contract with the native side: a changed one still compiles here but no
    // longer matches what the other end listens for. They are public, so other code can refer to
    // them instead of repeating the text.
    static constexpr const char* kIsApplicationInstalled = "Platform_isApplicationInstalled";
    static constexpr const char* kOpenApplication = "Platform_openApplication";
    static constexpr const char* kGetApplicationId = "Platform_getApplicationId";
    static constexpr const char* kGetApplicationName = "Platform_getApplicationName";
    static constexpr const char* kGetVersionName = "Platform_getVersionName";
    static constexpr const char* kGetVersionCode = "Platform_getVersionCode";
    static constexpr const char* kGetApplicationSignatures = "Platform_getApplicationSignatures";
    static constexpr const char* kIsInstantApp = "Platform_isInstantApp";
    static constexpr const char* kIsTablet = "Platform_isTablet";
    static constexpr const char* kGetDensity = "Platform_getDensity";
    static constexpr const char* kGetViewSize = "Platform_getViewSize";
    static constexpr const char* kGetScreenSize = "Platform_getScreenSize";
    static constexpr const char* kGetDeviceId = "Platform_getDeviceId";
    static constexpr const char* kGetSafeInset = "Platform_getSafeInset";
    static constexpr const char* kSendMail = "Platform_sendMail";
    static constexpr const char* kTestConnection = "Platform_testConnection";
    static constexpr const char* kGetInstallReferrer = "Platform_getInstallReferrer";

    // Throws std::invalid_argument when the bridge is null.
    explicit PlatformImplNative(std::shared_ptr<IMessageBridge> bridge);

    bool IsApplicationInstalled(const std::string& applicationId) override;
    bool OpenApplication(const std::string& applicationId) override;
    std::string GetApplicationId() override;
    std::string GetApplicationName() override;
    std::string GetVersionName() override;
    std::string GetVersionCode() override;
    // An unusable reply gives an empty list, so a caller cannot tell it from an app without
    // signatures.
    std::vector<std::string> GetApplicationSignatures(const std::string& algorithm) override;
    // Has no message of its own: it asks GetApplicationSignatures for "SHA1" and returns the first
    // entry, or an empty string.
    std::string GetSha1Signature() override;
    bool IsInstantApp() override;
    bool IsTablet() override;
    // Throws std::invalid_argument when the reply is not a number.
    float GetDensity() override;
    // Width first, then height. A dimension missing from the reply is 0, so check for zero before
    // dividing by it.
    PixelPair GetViewSize() override;
    PixelPair GetScreenSize() override;
    // Hands on the bridge's task as it is, with the reply text unparsed.
    Engine::Task<std::string> GetDeviceId() override;
    SafeInset GetSafeInset() override;
    bool SendMail(const std::string& recipient, const std::string& subject, const std::string& body) override;
    // The native answer raced against a delay of timeOut seconds (whole milliseconds); the delay
    // winning answers false.
    Engine::Task<bool> TestConnection(const std::string& hostName, float timeOut) override;
    // An exception thrown while sending arrives through the returned task instead of leaving this
    // call.
    Engine::Task<InstallReferrer> GetInstallReferrer() override;
    // Completes at once with Other; the bridge is not used.
    Engine::Task<AuthorizationStatus> RequestTrackingAuthorization() override;

private:
    // Shared ownership: the bridge lives at least as long as this object, so whoever tears the
    // bridge down must release this one too.
    std::shared_ptr<IMessageBridge> _bridge;
};

// For runs without a native side: the desktop's values from the settings, nothing sent.
class PlatformImplEditor final : public IPlatformImpl {
public:
    // The settings are taken by value, so later changes to the caller's object have no effect
    // here. With no argument the defaults of NativeSettings apply.
    explicit PlatformImplEditor(Native::NativeSettings settings = {});

    bool IsApplicationInstalled(const std::string&) override { return false; }
    bool OpenApplication(const std::string&) override { return false; }
    std::string GetApplicationId() override { return _settings.applicationId; }
    std::string GetApplicationName() override { return _settings.applicationName; }
    std::string GetVersionName() override { return _settings.versionName; }
    std::string GetVersionCode() override { return ""; }
    std::vector<std::string> GetApplicationSignatures(const std::string&) override { return {}; }
    std::string GetSha1Signature() override { return ""; }
    bool IsInstantApp() override { return false; }
    bool IsTablet() override { return false; }
    float GetDensity() override { return _settings.density; }
    PixelPair GetViewSize() override;
    // The editor has no separate screen, so the view's size stands for both and follows the view
    // when it changes.
    PixelPair GetScreenSize() override { return GetViewSize(); }
    // An already completed task, so awaiting code runs the same way as with a native side.
    Engine::Task<std::string> GetDeviceId() override { return Engine::FromResult(std::string()); }
    SafeInset GetSafeInset() override { return {}; }
    bool SendMail(const std::string&, const std::string&, const std::string&) override { return false; }
    // Ignores both host and time-out: the online setting decides, and the answer is ready without
    // any waiting.
    Engine::Task<bool> TestConnection(const std::string&, float) override { return Engine::FromResult(_settings.online); }
    Engine::Task<InstallReferrer> GetInstallReferrer() override { return Engine::FromResult(InstallReferrer{}); }
    Engine::Task<AuthorizationStatus> RequestTrackingAuthorization() override {
        return Engine::FromResult(AuthorizationStatus::Other);
    }

private:
    Native::NativeSettings _settings;
};

// %XX sequences decoded; a malformed one is kept as it stands. '+' stays '+'.
std::string PercentDecode(std::string_view text);
// "&"-separated key=value pairs; a value keeps any further "=", keys and values are
// percent-decoded; parts without "=" are skipped; a later key replaces an earlier one.
InstallReferrer ParseInstallReferrer(const std::string& text);

}  // namespace Internal

// Holds no data itself; the implementation is one per process and lives in a slot in the source
// file, so a change made here is seen by every caller.
class Platform {
public:
    Platform() = delete;

    // Start-up: queries go over this bridge from now on.
    static void Initialize(std::shared_ptr<IMessageBridge> bridge);
    // Replaces the current implementation, for instance with the editor's. Passing null has the
    // same effect as Reset.
    static void SetImpl(std::shared_ptr<Internal::IPlatformImpl> impl);
    // True while an implementation is installed, whichever kind it is.
    static bool IsInitialized();
    // Releases the implementation, and with it that object's hold on the bridge. Queries throw
    // again until a new one is installed.
    static void Reset();

    // Each throws std::logic_error before start-up.
    static bool IsApplicationInstalled(const std::string& applicationId);
    static bool OpenApplication(const std::string& applicationId);
    static std::string GetApplicationId();
    static std::string GetApplicationName();
    static std::string GetVersionName();
    static std::string GetVersionCode();
    static std::vector<std::string> GetApplicationSignatures(const std::string& algorithm);
    static std::string GetSha1Signature();
    static bool IsInstantApp();
    static bool IsTablet();
    static float GetDensity();
    static PixelPair GetViewSize();
    static PixelPair GetScreenSize();
    static Engine::Task<std::string> GetDeviceId();
    static SafeInset GetSafeInset();
    static bool SendMail(const std::string& recipient, const std::string& subject, const std::string& body);
    static Engine::Task<bool> TestConnection(const std::string& hostName, float timeOut);
    static Engine::Task<InstallReferrer> GetInstallReferrer();
    static Engine::Task<AuthorizationStatus> RequestTrackingAuthorization();

private:
    // The single place where the start-up check is made; forward new queries through it rather
    // than reading the slot directly.
    static Internal::IPlatformImpl& Impl();
};

}  // namespace Ovra
