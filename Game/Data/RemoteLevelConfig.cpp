/*
 * Lays a remote JSON record over a level definition without touching the level itself. Each
 * constructor gets hold of the text and passes it to Apply, which parses it, merges both sides'
 * units into copies and stores the results together only when nothing has thrown. From then on
 * each getter here asks the stored record first and falls back to the level for a value the record
 * leaves out. Empty text, a failing source or a bad record leaves the stored state empty, so the
 * getters answer with the level's own values.
 */
#include "Game/Data/RemoteLevelConfig.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "Engine/Log.h"
#include "Game/Data/DataLimits.h"
#include "Runtime/Services/RemoteConfigManager.h"

namespace Tolvar {

namespace {

using Json = nlohmann::ordered_json;

// Does not return, so callers may use a value right after the check that guards it. The type
// matters too: it is not a JSON library exception, so the handlers in Data::Parse let it through
// with its member name intact.
[[noreturn]] void Wrong(const std::string& member, const std::string& what) {
    throw std::runtime_error("'" + member + "': " + what);
}

// A whole number from 0 to most, or none for null.
std::optional<int> Count(const Json& value, int most, const std::string& member) {
    if (value.is_null()) return std::nullopt;
    double number = 0.0;
    // Must come before the signed test, because the library's is_number_integer is also true for
    // unsigned numbers.
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        // Compared in 64 bits before narrowing; otherwise 4294967297 could wrap to 1 and pass as a
        // valid count.
        if (n > static_cast<std::uint64_t>(most)) Wrong(member, std::to_string(n) + " is above " + std::to_string(most));
        return static_cast<int>(n);
    }
    if (value.is_number_integer()) {
        number = static_cast<double>(value.get<std::int64_t>());
    } else if (value.is_number_float()) {
        number = value.get<double>();
        // A float form is accepted when its value is whole: 3.0 and 1e2 pass as 3 and 100, while
        // 2.5 is refused.
        if (!std::isfinite(number) || number != std::floor(number)) Wrong(member, "expected a whole number");
    } else {
        Wrong(member, std::string("expected a whole number or null, found ") + value.type_name());
    }
    if (number < 0) Wrong(member, "must not be negative");
    // Checked while still a double, since casting a value outside int's range is undefined
    // behaviour.
    if (number > most) Wrong(member, Json(number).dump() + " is above " + std::to_string(most));
    return static_cast<int>(number);
}

// An absent key and an explicit null both give no value, while 0 is a real value. The prefix only
// lengthens the name in error messages, so a unit's field is reported with its side and unit name.
std::optional<int> CountMember(const Json& object, const char* key, int most, const std::string& prefix = "") {
    auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    return Count(*it, most, prefix + key);
}

// Keeps the units in the order of the text, because the ordered JSON type preserves it; Merge
// appends new kinds in that same order. An empty object gives an empty list, which merges to an
// unchanged copy of the level's units.
std::optional<RemoteLevelConfig::RemoteUnits> UnitsMember(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (!it->is_object()) Wrong(key, std::string("expected an object of units, found ") + it->type_name());
    RemoteLevelConfig::RemoteUnits units;
    for (auto unit = it->begin(); unit != it->end(); ++unit) {
        const std::string member = std::string(key) + "." + unit.key();
        auto type = ILevelConfig::UnitData::TypeOfName(unit.key());
        if (!type) Wrong(member, "unknown unit name");
        RemoteLevelConfig::RemoteUnit remote;
        const Json& value = unit.value();
        // A null unit stays in the list with no values set, and Merge then changes nothing for it.
        if (!value.is_null()) {
            if (!value.is_object()) Wrong(member, std::string("expected an object, found ") + value.type_name());
            const std::string prefix = member + ".";
            remote.Skill = CountMember(value, "skill", DataLimits::MaxRandomSkillLevels, prefix);
            remote.MaxUnits = CountMember(value, "max_units", DataLimits::MaxUnitsOfAKind, prefix);
            remote.InitialUnits = CountMember(value, "initial_units", DataLimits::MaxUnitsOfAKind, prefix);
            remote.SpawnWeight = CountMember(value, "spawn_weight", DataLimits::MaxSpawnWeight, prefix);
        }
        units.emplace_back(*type, remote);
    }
    return units;
}

}  // namespace

RemoteLevelConfig::Data RemoteLevelConfig::Data::Parse(std::string_view text) {
    // Tested before parsing, so an oversized text costs no parsing work or memory.
    if (text.size() > DataLimits::MaxRemoteLevelBytes)
        throw std::runtime_error("the record is " + std::to_string(text.size()) + " bytes, above the limit of " +
                                 std::to_string(DataLimits::MaxRemoteLevelBytes));
    Json json;
    // The member being read when parsing fails, so that the error can name it.
    std::string member;
    try {
        // Runs during parsing, so too deep a text is stopped before its tree is complete. The
        // outermost object has depth 0: with a limit of 3, depths 0 to 2 pass and a container at
        // depth 3 throws. The key noted is the last one met at any depth.
        const Json::parser_callback_t watch = [&member](int depth, Json::parse_event_t event, Json& parsed) {
            if (event == Json::parse_event_t::key) member = parsed.get<std::string>();
            if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
                depth >= DataLimits::MaxNesting)
                Wrong(member, "nested more than " + std::to_string(DataLimits::MaxNesting) + " deep");
            return true;
        };
        json = Json::parse(text.begin(), text.end(), watch);
    } catch (const Json::exception& error) {
        // Syntax, numbers beyond a double (1e400), bad UTF-8.
        const std::string what = std::string("not valid JSON: ") + error.what();
        // No key was met before the failure, so there is no member to name.
        if (member.empty()) throw std::runtime_error(what);
        Wrong(member, what);
    }
    // Valid JSON such as [] or 5 gets this far and is refused here.
    if (!json.is_object()) throw std::runtime_error(std::string("expected an object, found ") + json.type_name());
    // The record is small (its size is bounded above), so the ordered form's linear lookups stay cheap.
    Data data;
    try {
        data.InitialGold = CountMember(json, "initial_gold", DataLimits::MaxGold);
        data.InitialMiners = CountMember(json, "initial_miners", DataLimits::MaxUnitsOfAKind);
        data.Units = UnitsMember(json, "units");
        data.LeftUnits = UnitsMember(json, "left_units");
        data.TowerSkill = CountMember(json, "tower_skill", DataLimits::MaxRandomSkillLevels);
        data.BossHealth = CountMember(json, "boss_health", DataLimits::MaxBossValue);
        data.BossDamage = CountMember(json, "boss_damage", DataLimits::MaxBossValue);
        // Bounded only by int, unlike the counts above.
        data.DelayAttack = CountMember(json, "delay_attack", std::numeric_limits<int>::max());
        data.TimeAttack = CountMember(json, "time_attack", std::numeric_limits<int>::max());
        if (auto it = json.find("game_mode"); it != json.end() && !it->is_null()) {
            if (!it->is_string()) Wrong("game_mode", std::string("expected a text or null, found ") + it->type_name());
            // Any text is stored; an unknown mode is not an error here. Apply warns about it and
            // Mode passes over it.
            data.GameMode = it->get<std::string>();
        }
    } catch (const Json::exception& error) {
        throw std::runtime_error(error.what());
    }
    return data;
}

// The config must not be null: the getters and Apply dereference it unchecked.
RemoteLevelConfig::RemoteLevelConfig(std::shared_ptr<const ILevelConfig> config, std::string_view remoteText,
                                     std::string key)
    : _config(std::move(config)), _key(std::move(key)) {
    Apply(remoteText);
}

RemoteLevelConfig::RemoteLevelConfig(std::shared_ptr<const ILevelConfig> config, const TextSource& source,
                                     std::string key)
    : _config(std::move(config)), _key(std::move(key)) {
    std::string text;
    try {
        // An empty function leaves the text empty, which Apply treats as no override.
        if (source) text = source(_key);
    } catch (const std::exception& error) {
        Engine::Log::Error("remote level config '" + _key + "': cannot be read (" + error.what() +
                           "); the level stays as authored");
        return;
    }
    Apply(text);
}

// The lambda's reference to the service is used only while the delegated constructor runs and is
// not stored, so the service need not outlive this object.
RemoteLevelConfig::RemoteLevelConfig(std::shared_ptr<const ILevelConfig> config, Ovra::IRemoteConfigManager& remote,
                                     std::string key)
    : RemoteLevelConfig(
          std::move(config), [&remote](const std::string& k) { return remote.GetString(k); }, std::move(key)) {}

void RemoteLevelConfig::Apply(std::string_view remoteText) {
    if (remoteText.empty()) return;
    // Everything is read and checked before anything is kept, so a bad record changes nothing.
    try {
        Data data = Data::Parse(remoteText);
        UnitMap ally = Merge(_config->Units(Faction::Ally), data.LeftUnits);
        UnitMap foe = Merge(_config->Units(Faction::Foe), data.Units);
        // Only a warning: the record's other overrides still take effect.
        if (data.GameMode && *data.GameMode != "dual" && *data.GameMode != "defense" && *data.GameMode != "boss")
            Engine::Log::Warning("remote level config '" + _key + "': game_mode '" + *data.GameMode +
                                 "' is not dual, defense or boss; the level's own mode stays");
        // Nothing but moves from here on, after every step that can reject the record. Both maps
        // are set even if the record lists no units, so they are present exactly when the record
        // is.
        _allyUnits = std::move(ally);
        _foeUnits = std::move(foe);
        _data = std::move(data);
    } catch (const std::exception& error) {
        Engine::Log::Error("remote level config '" + _key + "' ignored: " + error.what());
    }
}

// Kinds already in the level keep their place and new ones go to the end. Fields merge one by one:
// a level record with MaxUnits 5 and SpawnWeight 10, given a remote max_units of 8, ends with 8
// and 10.
ILevelConfig::UnitMap RemoteLevelConfig::Merge(const UnitMap& asset, const std::optional<RemoteUnits>& remote) {
    UnitMap merged = asset;
    if (!remote) return merged;
    for (const auto& [type, unit] : *remote) {
        // Looked up afresh for each unit, since adding a kind can move the stored records and
        // leave an older pointer dangling.
        UnitData* record = merged.Find(type);
        if (!record) {
            // A kind the level lacks joins only when the remote record gives it a weight.
            if (!unit.SpawnWeight || *unit.SpawnWeight == 0) continue;
            record = &merged.Add(type);
        }
        if (unit.Skill) record->Skill = *unit.Skill;
        if (unit.MaxUnits) record->MaxUnits = *unit.MaxUnits;
        if (unit.InitialUnits) record->InitialUnits = *unit.InitialUnits;
        // A weight of 0 does overwrite the weight of a kind the level already has; it only keeps
        // new kinds from joining.
        if (unit.SpawnWeight) record->SpawnWeight = *unit.SpawnWeight;
    }
    return merged;
}

// Tests whether a value is present, not whether it is nonzero, so a remote initial_gold of 0
// really starts the level with no gold. The other number getters work the same way.
int RemoteLevelConfig::BasicGold() const {
    return _data && _data->InitialGold ? *_data->InitialGold : _config->BasicGold();
}

int RemoteLevelConfig::TowerSkill() const {
    return _data && _data->TowerSkill ? *_data->TowerSkill : _config->TowerSkill();
}

// Matching is exact and case-sensitive: "Boss" falls through to the level's own mode. The names
// must stay in step with the check in Apply, or a mode could be ignored without a warning.
ILevelConfig::GameMode RemoteLevelConfig::Mode() const {
    if (_data && _data->GameMode) {
        const auto& text = *_data->GameMode;
        if (text == "dual") return GameMode::Dual;
        if (text == "defense") return GameMode::Defense;
        if (text == "boss") return GameMode::Boss;
    }
    return _config->Mode();
}

int RemoteLevelConfig::BossHealth() const {
    return _data && _data->BossHealth ? *_data->BossHealth : _config->BossHealth();
}

int RemoteLevelConfig::BossDamage() const {
    return _data && _data->BossDamage ? *_data->BossDamage : _config->BossDamage();
}

int RemoteLevelConfig::InitMiner() const {
    return _data && _data->InitialMiners ? *_data->InitialMiners : _config->InitMiner();
}

float RemoteLevelConfig::DelayAttackDefenseMode() const {
    // A float holds whole numbers exactly only up to 16777216; larger delays may be rounded.
    return _data && _data->DelayAttack ? static_cast<float>(*_data->DelayAttack) : _config->DelayAttackDefenseMode();
}

float RemoteLevelConfig::TimeAttackDefenseMode() const {
    return _data && _data->TimeAttack ? static_cast<float>(*_data->TimeAttack) : _config->TimeAttackDefenseMode();
}

// Any faction other than Ally gets the foe map. With a record in force the reference points into
// this object, so it must not be kept longer than the object lives.
const ILevelConfig::UnitMap& RemoteLevelConfig::Units(Faction faction) const {
    const auto& merged = faction == Faction::Ally ? _allyUnits : _foeUnits;
    return merged ? *merged : _config->Units(faction);
}

}  // namespace Tolvar
