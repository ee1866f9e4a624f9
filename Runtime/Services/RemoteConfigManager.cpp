/*
 * Answers typed settings by key, at first from the defaults given at construction and, once the
 * back end is ready, from Firebase. Defaults, back end and progress flags sit in one shared state
 * owned by the manager; the start-up coroutines hold it weakly and lock it again after a wait, so
 * the manager may go away while they run. Start-up loads the stored data, starts Firebase,
 * activates values fetched earlier, hands over the defaults, switches the getters and then
 * fetches. A fetch that ends within the time limit is activated in the same start-up. A second
 * manager answers from defaults alone.
 */
#include "Runtime/Services/RemoteConfigManager.h"

#include <algorithm>
#include <limits>

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Native/Firebase/App.h"
#include "Runtime/Core/Json.h"
#include "Runtime/Services/FirebaseManager.h"

namespace Ovra {

namespace Internal {

// The variant is matched by exact type and nothing is converted, so the two errors tell a missing
// key from a default of the wrong type.
template <typename T>
T DefaultOf(const RemoteDefaults& defaults, const std::string& key, const char* typeName) {
    auto it = defaults.find(key);
    if (it == defaults.end()) throw RemoteConfigKeyError("The given key '" + key + "' was not present in the defaults");
    const T* value = std::get_if<T>(&it->second);
    if (!value) throw RemoteConfigCastError("The default of '" + key + "' is not a " + typeName);
    return *value;
}

// The template's body is in this source file, so other sources can link only against the types
// instantiated here; a further type needs its own line.
template bool DefaultOf<bool>(const RemoteDefaults&, const std::string&, const char*);
template std::int64_t DefaultOf<std::int64_t>(const RemoteDefaults&, const std::string&, const char*);
template double DefaultOf<double>(const RemoteDefaults&, const std::string&, const char*);

std::string DefaultText(const RemoteDefaults& defaults, const std::string& key) {
    auto it = defaults.find(key);
    if (it == defaults.end()) throw RemoteConfigKeyError("The given key '" + key + "' was not present in the defaults");
    // Tested before the text, because get_if answers null for an empty default too and would lead
    // to the cast error.
    if (std::holds_alternative<std::monostate>(it->second)) return std::string();
    const std::string* value = std::get_if<std::string>(&it->second);
    if (!value) throw RemoteConfigCastError("The default of '" + key + "' is not a text");
    return *value;
}

RemoteDefaults FirebaseUtils::ParseDefaults(const std::string& text) {
    Json::Value json = Json::Parse(text);
    if (!json.is_object()) throw Json::JsonError("remote-configuration defaults: the text is not a JSON object");
    RemoteDefaults defaults;
    for (const auto& [key, value] : json.items()) {
        RemoteValue entry;
        // The unsigned test has to come before the integer one: 9223372036854775808 is one above
        // the signed 64-bit maximum and is stored as a double, while 9223372036854775807 still
        // becomes an integer.
        if (value.is_object() || value.is_array())
            entry = Json::Dump(value);
        else if (value.is_string())
            entry = value.get<std::string>();
        else if (value.is_boolean())
            entry = value.get<bool>();
        else if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            entry = value.get<double>();
        else if (value.is_number_integer())
            entry = value.get<std::int64_t>();
        else if (value.is_number_float())
            entry = value.get<double>();
        // A JSON null matches no branch and is stored as monostate. The key therefore exists, and
        // asking for it as a boolean gives the cast error, not the key error.
        defaults[key] = std::move(entry);
    }
    return defaults;
}

FirebaseRemoteConfigImpl::FirebaseRemoteConfigImpl(std::shared_ptr<Native::Firebase::App> app) : _app(std::move(app)) {
    if (!_app) throw std::runtime_error("Cannot find Firebase.RemoteConfig.FirebaseRemoteConfig");
}

// The other methods reach the back end through here, so calling one before Initialize throws
// instead of following a null pointer.
Native::Firebase::RemoteConfig& FirebaseRemoteConfigImpl::Instance() const {
    if (!_instance) throw std::logic_error("FirebaseRemoteConfigImpl used before Initialize");
    return *_instance;
}

bool FirebaseRemoteConfigImpl::IsLastFetchSuccessful() const {
    return Instance().Info().lastFetchStatus == Native::Firebase::LastFetchStatus::Success;
}

std::int64_t FirebaseRemoteConfigImpl::FetchTime() const { return Instance().Info().fetchTime; }

// Keeps a borrowed pointer to the configuration; _app stays held beside it.
void FirebaseRemoteConfigImpl::Initialize() { _instance = &_app->GetRemoteConfig(); }

Engine::Task<void> FirebaseRemoteConfigImpl::SetDefaultsAsync(const RemoteDefaults& defaults) {
    std::map<std::string, std::string> texts;
    for (const auto& [key, value] : defaults) {
        // The back end takes its defaults as text: true becomes "true" and 42 becomes "42".
        // Monostate has no branch, so a default that is nothing is left out of the map.
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, bool>)
                    texts[key] = v ? "true" : "false";
                else if constexpr (std::is_same_v<V, std::int64_t>)
                    texts[key] = std::to_string(v);
                else if constexpr (std::is_same_v<V, double>)
                    texts[key] = Json::DoubleText(v);
                else if constexpr (std::is_same_v<V, std::string>)
                    texts[key] = v;
            },
            value);
    }
    return Instance().SetDefaultsAsync(std::move(texts));
}

Engine::Task<void> FirebaseRemoteConfigImpl::FetchAsync(double cacheExpirationSeconds) {
    return Instance().FetchAsync(cacheExpirationSeconds);
}

Engine::Task<bool> FirebaseRemoteConfigImpl::ActivateAsync() { return Instance().ActivateAsync(); }

bool FirebaseRemoteConfigImpl::GetBool(const std::string& key) const { return Instance().GetValue(key).BooleanValue(); }
std::int64_t FirebaseRemoteConfigImpl::GetLong(const std::string& key) const { return Instance().GetValue(key).LongValue(); }
double FirebaseRemoteConfigImpl::GetDouble(const std::string& key) const { return Instance().GetValue(key).DoubleValue(); }
std::string FirebaseRemoteConfigImpl::GetString(const std::string& key) const {
    return Instance().GetValue(key).StringValue();
}

}  // namespace Internal

namespace {

// Lets a constructor go on after unreadable JSON. With no defaults left, a getter that reads them
// throws the key error for whatever key it is given.
RemoteDefaults DefaultsFromText(const std::string& text, const char* owner) {
    try {
        return Internal::FirebaseUtils::ParseDefaults(text);
    } catch (const Json::JsonError& e) {
        Engine::Log::Error(std::string(owner) + ": the defaults cannot be read (" + e.what() + ")");
        return {};
    }
}

}  // namespace

FirebaseRemoteConfigManager::FirebaseRemoteConfigManager(std::shared_ptr<IDataManager> dataManager,
                                                         RemoteDefaults defaults,
                                                         std::shared_ptr<FirebaseManager> firebase,
                                                         std::shared_ptr<Internal::IFirebaseRemoteConfigImpl> impl)
    : _firebase(std::move(firebase)) {
    if (!dataManager) throw std::invalid_argument("FirebaseRemoteConfigManager needs the data manager");
    // Checks the member, since the argument has already been moved from. It must pass before
    // GetApp is called on it below.
    if (!_firebase) throw std::invalid_argument("FirebaseRemoteConfigManager needs the Firebase start-up");
    _core->dataManager = std::move(dataManager);
    _core->defaults = std::move(defaults);
    _core->impl = impl ? std::move(impl) : std::make_shared<Internal::FirebaseRemoteConfigImpl>(_firebase->GetApp());
}

FirebaseRemoteConfigManager::FirebaseRemoteConfigManager(std::shared_ptr<IDataManager> dataManager,
                                                         const std::string& defaultsJson,
                                                         std::shared_ptr<FirebaseManager> firebase,
                                                         std::shared_ptr<Internal::IFirebaseRemoteConfigImpl> impl)
    : FirebaseRemoteConfigManager(std::move(dataManager), DefaultsFromText(defaultsJson, "FirebaseRemoteConfigManager"),
                                  std::move(firebase), std::move(impl)) {}

// Until the stored data has been loaded this is second 0, the Unix epoch.
std::chrono::system_clock::time_point FirebaseRemoteConfigManager::Timestamp() const {
    std::int64_t seconds = _core->data ? _core->data->fetch_time : 0;
    return std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
}

// This getter and the three below share one switch: before it a missing key or a wrong type
// throws, after it the local defaults are no longer consulted.
bool FirebaseRemoteConfigManager::GetBool(const std::string& key) {
    if (_core->initialized) return _core->impl->GetBool(key);
    return Internal::DefaultOf<bool>(_core->defaults, key, "boolean");
}

std::int64_t FirebaseRemoteConfigManager::GetLong(const std::string& key) {
    if (_core->initialized) return _core->impl->GetLong(key);
    return Internal::DefaultOf<std::int64_t>(_core->defaults, key, "64-bit integer");
}

// Before the switch, a default given as {"rate": 5} is held as an integer, so asking for "rate"
// here throws the cast error.
double FirebaseRemoteConfigManager::GetDouble(const std::string& key) {
    if (_core->initialized) return _core->impl->GetDouble(key);
    return Internal::DefaultOf<double>(_core->defaults, key, "64-bit float");
}

std::string FirebaseRemoteConfigManager::GetString(const std::string& key) {
    if (_core->initialized) return _core->impl->GetString(key);
    return Internal::DefaultText(_core->defaults, key);
}

// Runs up to twice in a start-up: for values fetched earlier, and for this start-up's own fetch if
// that ended in time.
Engine::Task<void> FirebaseRemoteConfigManager::Activate(std::weak_ptr<Core> weakCore) {
    // Declared outside the block so that the strong reference taken inside is released before the
    // wait; the same pattern is used in the start-up steps below.
    Engine::Task<bool> activation;
    {
        auto core = weakCore.lock();
        if (!core || !core->impl->IsLastFetchSuccessful()) co_return;
        activation = core->impl->ActivateAsync();
    }
    bool activated = co_await activation;
    auto core = weakCore.lock();
    // Without newly activated values the stored fetch time stays as it was.
    if (!core || !activated) co_return;
    if (!core->data) core->data = Data{};
    std::int64_t fetchTime = core->impl->FetchTime();
    // The stored field has 32 bits, so a larger time is held at the limit: 2147483648 is saved as
    // 2147483647 and does not turn negative.
    core->data->fetch_time = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(fetchTime, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    core->dataManager->Set(DataKey, *core->data);
}

// Answers false when the data or Firebase does not get ready, or when the manager has gone.
// StartUp does not read this answer; it looks at the fetched flag.
Engine::Task<bool> FirebaseRemoteConfigManager::BackEndStartUp(std::weak_ptr<Core> weakCore,
                                                               std::shared_ptr<FirebaseManager> firebase) {
    Engine::Task<bool> dataReady;
    {
        auto core = weakCore.lock();
        if (!core) co_return false;
        dataReady = core->dataManager->Initialize();
    }
    if (!co_await dataReady) co_return false;

    auto firebaseReady = firebase->Initialize();
    // Gives up this coroutine's share before the wait, so that a slow start does not prolong the
    // Firebase manager's life.
    firebase.reset();
    if (!co_await firebaseReady) co_return false;

    Engine::Task<void> defaultsSet;
    {
        auto core = weakCore.lock();
        if (!core) co_return false;
        core->data = core->dataManager->Get(DataKey, Data{});
        // Must precede Activate, whose first question to the back end needs the instance set here.
        core->impl->Initialize();
    }
    co_await Activate(weakCore);
    {
        auto core = weakCore.lock();
        if (!core) co_return false;
        defaultsSet = core->impl->SetDefaultsAsync(core->defaults);
    }
    co_await defaultsSet;

    Engine::Task<void> fetch;
    {
        auto core = weakCore.lock();
        if (!core) co_return false;
        // Set only after the defaults were handed over and earlier values activated, so the
        // getters do not switch to a back end that lacks them. The fetch is not waited for.
        core->initialized = true;
        fetch = core->impl->FetchAsync(0.0);
    }
    co_await fetch;
    auto core = weakCore.lock();
    if (!core) co_return false;
    // Means that the wait for the fetch ended; whether it succeeded is checked in Activate.
    core->fetched = true;
    co_return true;
}

Engine::Task<bool> FirebaseRemoteConfigManager::StartUp(std::weak_ptr<Core> weakCore,
                                                        std::shared_ptr<FirebaseManager> firebase) {
    Engine::Task<bool> dataReady;
    {
        auto core = weakCore.lock();
        if (!core) co_return true;
        dataReady = core->dataManager->Initialize();
    }
    // This wait lies outside the one-second limit. Its answer is ignored here because
    // BackEndStartUp asks again and stops on false.
    co_await dataReady;
    auto backEnd = BackEndStartUp(weakCore, std::move(firebase));
    // If the back end needs 0.4 s, fetched is set and the new values are activated at once. If it
    // needs 1.5 s, the delay ends first, fetched is still false and Activate is skipped, so values
    // do not change later in the run.
    co_await Engine::WhenAny(Engine::Delay(1.0), backEnd);
    bool fetched = false;
    if (auto core = weakCore.lock()) fetched = core->fetched;
    if (fetched) co_await Activate(weakCore);
    co_return true;
}

Engine::Task<bool> FirebaseRemoteConfigManager::Initialize() {
    // The task is kept, so repeated calls share one start-up. StartUp is static and receives the
    // state as a weak pointer, so it never touches this object.
    if (!_initializer.IsValid()) _initializer = StartUp(_core, _firebase);
    return _initializer;
}

NullRemoteConfigManager::NullRemoteConfigManager(const std::string& defaultsJson)
    : _defaultValues(DefaultsFromText(defaultsJson, "NullRemoteConfigManager")) {}

// There is no back end to switch to, so the strict rules for defaults hold for this manager's
// whole life.
bool NullRemoteConfigManager::GetBool(const std::string& key) {
    return Internal::DefaultOf<bool>(_defaultValues, key, "boolean");
}
std::int64_t NullRemoteConfigManager::GetLong(const std::string& key) {
    return Internal::DefaultOf<std::int64_t>(_defaultValues, key, "64-bit integer");
}
double NullRemoteConfigManager::GetDouble(const std::string& key) {
    return Internal::DefaultOf<double>(_defaultValues, key, "64-bit float");
}
std::string NullRemoteConfigManager::GetString(const std::string& key) {
    return Internal::DefaultText(_defaultValues, key);
}

}  // namespace Ovra
