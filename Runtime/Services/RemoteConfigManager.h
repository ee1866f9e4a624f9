#pragma once
// Remote configuration: typed values by key, from the Firebase stand-in once it has started,
// from the defaults given at construction until then. Start-up waits at most about one
// second for the back end; a fetch that finishes later is activated at the next launch.
// The fetch time of the last activated values is kept under "ovra_firebase_remote_config".

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include "Runtime/Core/DataManager.h"
#include "Runtime/Core/Service.h"

namespace Native::Firebase {
class App;
class RemoteConfig;
}  // namespace Native::Firebase

namespace Ovra {

class FirebaseManager;

// A default value: nothing, a boolean, a 64-bit integer, a 64-bit float or a text.
using RemoteValue = std::variant<std::monostate, bool, std::int64_t, double, std::string>;
using RemoteDefaults = std::map<std::string, RemoteValue>;

// A key that has no default (before the back end has started).
class RemoteConfigKeyError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// A default of another type than the one asked for.
class RemoteConfigCastError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IRemoteConfigManager : public IService {
public:
    static constexpr const char* ServiceName = "OvraIRemoteConfigManager";

    // When the active values were fetched (UTC).
    virtual std::chrono::system_clock::time_point Timestamp() const = 0;
    virtual bool GetBool(const std::string& key) = 0;
    virtual std::int64_t GetLong(const std::string& key) = 0;
    virtual double GetDouble(const std::string& key) = 0;
    // A default that is nothing reads as the empty text.
    virtual std::string GetString(const std::string& key) = 0;
};

namespace Internal {

class IFirebaseRemoteConfigImpl {
public:
    virtual ~IFirebaseRemoteConfigImpl() = default;
    virtual bool IsLastFetchSuccessful() const = 0;
    // Unix seconds of the last successful fetch.
    virtual std::int64_t FetchTime() const = 0;
    virtual void Initialize() = 0;
    virtual Engine::Task<void> SetDefaultsAsync(const RemoteDefaults& defaults) = 0;
    virtual Engine::Task<void> FetchAsync(double cacheExpirationSeconds) = 0;
    // True when new values were activated.
    virtual Engine::Task<bool> ActivateAsync() = 0;
    virtual bool GetBool(const std::string& key) const = 0;
    virtual std::int64_t GetLong(const std::string& key) const = 0;
    virtual double GetDouble(const std::string& key) const = 0;
    virtual std::string GetString(const std::string& key) const = 0;
};

// The remote configuration of the Firebase stand-in.
class FirebaseRemoteConfigImpl : public IFirebaseRemoteConfigImpl {
public:
    // Throws when Firebase is absent (no application).
    explicit FirebaseRemoteConfigImpl(std::shared_ptr<Native::Firebase::App> app);

    bool IsLastFetchSuccessful() const override;
    std::int64_t FetchTime() const override;
    void Initialize() override;
    Engine::Task<void> SetDefaultsAsync(const RemoteDefaults& defaults) override;
    Engine::Task<void> FetchAsync(double cacheExpirationSeconds) override;
    Engine::Task<bool> ActivateAsync() override;
    bool GetBool(const std::string& key) const override;
    std::int64_t GetLong(const std::string& key) const override;
    double GetDouble(const std::string& key) const override;
    std::string GetString(const std::string& key) const override;

private:
    Native::Firebase::RemoteConfig& Instance() const;

    std::shared_ptr<Native::Firebase::App> _app;
    Native::Firebase::RemoteConfig* _instance = nullptr;
};

class FirebaseUtils {
public:
    // Each member of a JSON object becomes one default: objects and arrays as their JSON text,
    // other values as read. Throws Json::JsonError when the text is not a JSON object.
    static RemoteDefaults ParseDefaults(const std::string& text);
};

// The default under `key`, which must hold exactly a T; the errors above otherwise.
template <typename T>
T DefaultOf(const RemoteDefaults& defaults, const std::string& key, const char* typeName);
std::string DefaultText(const RemoteDefaults& defaults, const std::string& key);

}  // namespace Internal

class FirebaseRemoteConfigManager : public IRemoteConfigManager {
public:
    static constexpr const char* DataKey = "ovra_firebase_remote_config";

    struct Data {
        std::int32_t fetch_time = 0;
        OVRA_JSON_FIELDS(Data, fetch_time)
    };

    FirebaseRemoteConfigManager(std::shared_ptr<IDataManager> dataManager, RemoteDefaults defaults,
                                std::shared_ptr<FirebaseManager> firebase,
                                std::shared_ptr<Internal::IFirebaseRemoteConfigImpl> impl = nullptr);
    // Defaults from a JSON object text; a text that cannot be read is logged and gives none.
    FirebaseRemoteConfigManager(std::shared_ptr<IDataManager> dataManager, const std::string& defaultsJson,
                                std::shared_ptr<FirebaseManager> firebase,
                                std::shared_ptr<Internal::IFirebaseRemoteConfigImpl> impl = nullptr);

    std::chrono::system_clock::time_point Timestamp() const override;
    bool GetBool(const std::string& key) override;
    std::int64_t GetLong(const std::string& key) override;
    double GetDouble(const std::string& key) override;
    std::string GetString(const std::string& key) override;
    // The one start-up task; answers true (after at most about 1.0 s of waiting for the back end).
    Engine::Task<bool> Initialize() override;
    void Destroy() override {}

    // The getters read the back end from here on.
    bool IsBackEndActive() const { return _core->initialized; }

private:
    struct Core {
        std::shared_ptr<IDataManager> dataManager;
        RemoteDefaults defaults;
        std::shared_ptr<Internal::IFirebaseRemoteConfigImpl> impl;
        bool initialized = false;
        std::optional<Data> data;
        bool fetched = false;
    };
    static Engine::Task<bool> StartUp(std::weak_ptr<Core> core, std::shared_ptr<FirebaseManager> firebase);
    static Engine::Task<bool> BackEndStartUp(std::weak_ptr<Core> core, std::shared_ptr<FirebaseManager> firebase);
    static Engine::Task<void> Activate(std::weak_ptr<Core> core);

    std::shared_ptr<FirebaseManager> _firebase;
    std::shared_ptr<Core> _core = std::make_shared<Core>();
    Engine::Task<bool> _initializer;
};

// Defaults only; available for runs without a back end.
class NullRemoteConfigManager : public IRemoteConfigManager {
public:
    explicit NullRemoteConfigManager(RemoteDefaults defaults) : _defaultValues(std::move(defaults)) {}
    explicit NullRemoteConfigManager(const std::string& defaultsJson);

    // The current time.
    std::chrono::system_clock::time_point Timestamp() const override { return std::chrono::system_clock::now(); }
    bool GetBool(const std::string& key) override;
    std::int64_t GetLong(const std::string& key) override;
    double GetDouble(const std::string& key) override;
    std::string GetString(const std::string& key) override;
    Engine::Task<bool> Initialize() override { return Engine::FromResult(true); }
    void Destroy() override {}

private:
    RemoteDefaults _defaultValues;
};

}  // namespace Ovra
