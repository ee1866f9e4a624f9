#pragma once
// The stand-in remote configuration. A fetch reads remote_config.json from the data directory
// (a JSON object of key to value; no file, nothing fetched) after the settings' fetch delay.
// Fetched values stay apart from the active ones until ActivateAsync; both, with the last
// fetch's status and time, are kept in remote_config_state.json so that a fetch of one run
// can be activated in the next, as on a device.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Engine/Task.h"
#include "Native/Firebase/Settings.h"

namespace Native::Firebase {

enum class LastFetchStatus { Success, Failure, Pending };

const char* LastFetchStatusName(LastFetchStatus status);

struct ConfigInfo {
    // Unix seconds of the last successful fetch; 0 when there was none.
    std::int64_t fetchTime = 0;
    LastFetchStatus lastFetchStatus = LastFetchStatus::Failure;
};

enum class ValueSource { Static, Default, Remote };

// One value as text; the typed readings give false, 0 or 0.0 for a text they cannot read.
class ConfigValue {
public:
    ConfigValue() = default;
    ConfigValue(std::string text, ValueSource source) : _text(std::move(text)), _source(source) {}

    bool BooleanValue() const;
    std::int64_t LongValue() const;
    double DoubleValue() const;
    const std::string& StringValue() const { return _text; }
    ValueSource Source() const { return _source; }

private:
    std::string _text;
    ValueSource _source = ValueSource::Static;
};

class RemoteConfig {
public:
    static constexpr const char* FileName = "remote_config.json";
    static constexpr const char* StateFileName = "remote_config_state.json";

    explicit RemoteConfig(const Settings& settings);

    ConfigInfo Info() const;
    // Values for keys that have no active remote value.
    Engine::Task<void> SetDefaultsAsync(std::map<std::string, std::string> defaults);
    // Reads the remote file after the fetch delay. A cache expiration above zero skips the
    // read while the last successful fetch is younger than it.
    Engine::Task<void> FetchAsync(double cacheExpirationSeconds);
    // Makes the last fetched values active; true when values were activated.
    Engine::Task<bool> ActivateAsync();
    ConfigValue GetValue(const std::string& key) const;

    int FetchCount() const;

private:
    struct Snapshot {
        std::map<std::string, std::string> values;
        std::int64_t fetchTime = 0;
        bool activated = false;
    };
    struct State {
        Settings settings;
        std::map<std::string, std::string> defaults;
        std::optional<Snapshot> fetched;
        std::optional<Snapshot> active;
        LastFetchStatus lastFetchStatus = LastFetchStatus::Failure;
        std::int64_t lastFetchTime = 0;
        int fetchCount = 0;
        void Load();
        void Save() const;
    };
    static Engine::Task<void> Fetch(std::shared_ptr<State> state, double cacheExpirationSeconds);

    std::shared_ptr<State> _state;
};

}  // namespace Native::Firebase
