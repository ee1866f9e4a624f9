/*
 * Reads a JSON file as the remote values, holds them as a fetched snapshot and serves them once
 * activated. Fetch fills the fetched snapshot, ActivateAsync copies it to the active one, and
 * GetValue looks there first and then in the defaults. All of it lives in one shared State, loaded
 * at construction and saved after a read attempt or an activation. A remote file that cannot be
 * read ends in a status and not an exception, so callers learn of it from Info.
 */
#include "Native/Firebase/RemoteConfig.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Engine/Host.h"
#include "Engine/JsonText.h"
#include "Engine/Log.h"

namespace Native::Firebase {

namespace {

// Written in a fixed member order; read map-backed, so a file of many keys reads in linear time.
using Json = nlohmann::ordered_json;

// The remote file, and the state that holds two snapshots of it (texts escaped once more).
constexpr Engine::JsonLimits RemoteFileLimits{.maxBytes = 2u << 20};
constexpr Engine::JsonLimits StateFileLimits{.maxBytes = 4 * RemoteFileLimits.maxBytes};

std::string Lower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for a negative char, which a
    // non-ASCII byte can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// No file, nothing; a file larger than `limit` is refused unread, with a log line.
std::optional<std::string> ReadFile(const std::filesystem::path& path, std::size_t limit) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    auto size = std::filesystem::file_size(path, error);
    if (!error && size > limit) {
        Engine::Log::Error("Firebase remote config: refusing " + path.filename().string() + ": " +
                           std::to_string(size) + " bytes, more than the limit of " + std::to_string(limit));
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A remote value as the back end keeps it: texts as they are, anything else as its JSON text.
std::string ValueText(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    // The number 5 becomes the text 5 and true becomes true, which LongValue and BooleanValue can
    // read back; an object becomes compact JSON.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Json SnapshotJson(const std::map<std::string, std::string>& values, std::int64_t fetchTime, bool activated) {
    Json json;
    json["fetch_time"] = fetchTime;
    json["activated"] = activated;
    json["values"] = values;
    return json;
}

}  // namespace

const char* LastFetchStatusName(LastFetchStatus status) {
    switch (status) {
        case LastFetchStatus::Success: return "Success";
        case LastFetchStatus::Failure: return "Failure";
        case LastFetchStatus::Pending: return "Pending";
    }
    return "Failure";
}

bool ConfigValue::BooleanValue() const {
    static const char* const truths[] = {"1", "true", "t", "yes", "y", "on"};
    // The whole text must match, in any letter case: "Yes" is true, while " true" with its space
    // and an empty text are false.
    std::string text = Lower(_text);
    return std::any_of(std::begin(truths), std::end(truths), [&](const char* t) { return text == t; });
}

std::int64_t ConfigValue::LongValue() const {
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(_text.data(), _text.data() + _text.size(), value);
    // The number must fill the whole text and fit: "12" gives 12, but "12abc", "+5" and an
    // overflowing value give 0.
    return (ec == std::errc() && end == _text.data() + _text.size()) ? value : 0;
}

double ConfigValue::DoubleValue() const {
    double value = 0.0;
    auto [end, ec] = std::from_chars(_text.data(), _text.data() + _text.size(), value);
    // As in LongValue, the whole text must be read: "1e3" gives 1000 and "1,5" gives 0, whatever
    // the locale.
    return (ec == std::errc() && end == _text.data() + _text.size()) ? value : 0.0;
}

RemoteConfig::RemoteConfig(const Settings& settings) : _state(std::make_shared<State>()) {
    // Copied, so later changes to the caller's settings do not reach this object.
    _state->settings = settings;
    _state->Load();
}

void RemoteConfig::State::Load() {
    if (settings.dataDirectory.empty()) return;
    auto text = ReadFile(settings.dataDirectory / StateFileName, StateFileLimits.maxBytes);
    if (!text) return;
    try {
        auto json = Engine::ParseJsonText(*text, StateFileLimits);
        auto readSnapshot = [](const nlohmann::json& j) -> std::optional<Snapshot> {
            if (!j.is_object()) return std::nullopt;
            Snapshot snapshot;
            snapshot.fetchTime = j.at("fetch_time").get<std::int64_t>();
            snapshot.activated = j.value("activated", false);
            snapshot.values = j.at("values").get<std::map<std::string, std::string>>();
            return snapshot;
        };
        // A missing or null member gives no snapshot; one without its time or values throws, and
        // the handler below then drops both snapshots.
        fetched = readSnapshot(json.value("fetched", nlohmann::json()));
        active = readSnapshot(json.value("active", nlohmann::json()));
        // Anything but "Success" loads as Failure. That includes a "Pending" saved by an
        // activation during a fetch, since that fetch ended with its run.
        lastFetchStatus = json.value("last_fetch_status", std::string()) == "Success" ? LastFetchStatus::Success
                                                                                      : LastFetchStatus::Failure;
        lastFetchTime = json.value("last_fetch_time", std::int64_t{0});
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("Firebase remote config: ignoring unreadable ") + StateFileName + ": " + e.what());
        fetched.reset();
        active.reset();
        lastFetchStatus = LastFetchStatus::Failure;
    }
}

void RemoteConfig::State::Save() const {
    if (settings.dataDirectory.empty()) return;
    Json json;
    json["last_fetch_status"] = LastFetchStatusName(lastFetchStatus);
    json["last_fetch_time"] = lastFetchTime;
    json["fetched"] = fetched ? SnapshotJson(fetched->values, fetched->fetchTime, fetched->activated) : Json();
    json["active"] = active ? SnapshotJson(active->values, active->fetchTime, active->activated) : Json();
    std::ofstream file(settings.dataDirectory / StateFileName, std::ios::trunc);
    file << json.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
    if (!file) Engine::Log::Warning(std::string("Firebase remote config: cannot write ") + StateFileName);
}

ConfigInfo RemoteConfig::Info() const {
    return ConfigInfo{_state->lastFetchTime, _state->lastFetchStatus};
}

Engine::Task<void> RemoteConfig::SetDefaultsAsync(std::map<std::string, std::string> defaults) {
    // Replaces the whole earlier set. Save does not write the defaults, so each run has to supply
    // them again.
    _state->defaults = std::move(defaults);
    return Engine::CompletedTask();
}

Engine::Task<void> RemoteConfig::FetchAsync(double cacheExpirationSeconds) {
    return Fetch(_state, cacheExpirationSeconds);
}

// Takes the state by value so that the coroutine keeps it alive across the delay, even if the
// RemoteConfig is gone by then.
Engine::Task<void> RemoteConfig::Fetch(std::shared_ptr<State> state, double cacheExpirationSeconds) {
    // With an expiration of 3600 and a last success at 1000, a call at 4599 returns without
    // reading and one at 4600 reads again. A failed or pending status does not skip, and an
    // expiration of zero forces a read.
    if (cacheExpirationSeconds > 0 && state->lastFetchStatus == LastFetchStatus::Success &&
        static_cast<double>(state->settings.Now() - state->lastFetchTime) < cacheExpirationSeconds)
        co_return;
    ++state->fetchCount;
    state->lastFetchStatus = LastFetchStatus::Pending;
    if (state->settings.fetchDelaySeconds > 0) co_await Engine::Delay(state->settings.fetchDelaySeconds);

    std::optional<std::string> text;
    if (!state->settings.dataDirectory.empty())
        text = ReadFile(state->settings.dataDirectory / FileName, RemoteFileLimits.maxBytes);
    // The task still completes normally; the earlier fetched values and their time stay as they
    // were.
    if (!text) {
        state->lastFetchStatus = LastFetchStatus::Failure;
        state->Save();
        co_return;
    }
    try {
        auto json = Engine::ParseJsonText(*text, RemoteFileLimits);
        if (!json.is_object()) throw std::runtime_error("the top level is not an object");
        // Built apart and moved in only when complete, so a parse error leaves the earlier fetched
        // snapshot in place.
        Snapshot snapshot;
        for (const auto& [key, value] : json.items()) {
            // A null is left out, so once activated its key falls back to the default.
            if (!value.is_null()) snapshot.values[key] = ValueText(value);
        }
        snapshot.fetchTime = state->settings.Now();
        state->fetched = std::move(snapshot);
        state->lastFetchStatus = LastFetchStatus::Success;
        state->lastFetchTime = state->fetched->fetchTime;
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("Firebase remote config: cannot read ") + FileName + ": " + e.what());
        state->lastFetchStatus = LastFetchStatus::Failure;
    }
    state->Save();
}

Engine::Task<bool> RemoteConfig::ActivateAsync() {
    auto& state = *_state;
    if (!state.fetched || state.fetched->activated) return Engine::FromResult(false);
    // Marked before the copy so that both snapshots carry the flag; a second call then answers
    // false until a new fetch brings an unmarked snapshot. The active values are replaced whole,
    // so a key absent from the new set falls back to its default.
    state.fetched->activated = true;
    state.active = state.fetched;
    state.Save();
    return Engine::FromResult(true);
}

ConfigValue RemoteConfig::GetValue(const std::string& key) const {
    if (_state->active) {
        if (auto it = _state->active->values.find(key); it != _state->active->values.end())
            return ConfigValue(it->second, ValueSource::Remote);
    }
    if (auto it = _state->defaults.find(key); it != _state->defaults.end())
        return ConfigValue(it->second, ValueSource::Default);
    // An unknown key gives an empty text with source Static, which reads as false, 0 or 0.0.
    return ConfigValue();
}

int RemoteConfig::FetchCount() const { return _state->fetchCount; }

}  // namespace Native::Firebase
