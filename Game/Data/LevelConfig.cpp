/*
 * Reads a level definition from JSON into a LevelConfig and decides which asset to take it from.
 * LoadOrTest builds a path and hands it to Load, which fetches the text and passes it to Parse;
 * LevelReader then fills the fields, checks the rules that span several of them, and builds the
 * per-side unit maps last. Problems travel upwards as DataError as far as Load, which logs them
 * and returns null, whereas direct callers of Parse receive the exception. A level is therefore
 * either complete or not returned at all.
 */
#include "Game/Data/LevelConfig.h"

#include <set>

#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Game/Data/DataLimits.h"
#include "Game/Data/DataReader.h"

namespace Tolvar {

// The table is static, so the returned reference stays valid for the whole run. The text names are
// separate from the enumerators and may differ in spelling, as "swordsman" does from Swordmen.
const std::array<std::pair<std::string_view, SoldierType>, 7>& ILevelConfig::UnitData::Config() {
    static constexpr std::array<std::pair<std::string_view, SoldierType>, 7> config{{
        {"miner", SoldierType::Miner},
        {"swordsman", SoldierType::Swordmen},
        {"archer", SoldierType::Archer},
        {"hoplite", SoldierType::Hoplite},
        {"bombardier", SoldierType::Bombardier},
        {"wizard", SoldierType::Wizard},
        {"giant", SoldierType::Giant},
    }};
    return config;
}

// The match is exact and case-sensitive: "miner" is found, "Miner" gives none.
std::optional<SoldierType> ILevelConfig::UnitData::TypeOfName(std::string_view name) {
    for (const auto& [text, type] : Config())
        if (text == name) return type;
    return std::nullopt;
}

// A linear scan in insertion order; null means the kind has no entry.
const ILevelConfig::UnitData* ILevelConfig::UnitMap::Find(SoldierType type) const {
    for (const auto& entry : _entries)
        if (entry.first == type) return &entry.second;
    return nullptr;
}

ILevelConfig::UnitData* ILevelConfig::UnitMap::Find(SoldierType type) {
    for (auto& entry : _entries)
        if (entry.first == type) return &entry.second;
    return nullptr;
}

// The first entry for a kind wins. If the kind is already there, data is discarded and the
// existing entry comes back unchanged, so a caller that wants to overwrite must assign through the
// returned reference.
ILevelConfig::UnitData& ILevelConfig::UnitMap::Add(SoldierType type, UnitData data) {
    if (auto* existing = Find(type)) return *existing;
    _entries.emplace_back(type, data);
    return _entries.back().second;
}

ILevelConfig::UnitData& ILevelConfig::UnitMap::Add(SoldierType type) { return Add(type, UnitData{}); }

// The prefix appears twice, in the folder and in the file name: level 3 gives
// "Levels/LevelConfig3", or "ZombieLevels/LevelConfigZombie3" in zombie mode. The extension is
// left off because LoadText tries the possible ones.
std::string LevelConfig::AssetPath(bool zombie, int level) {
    const std::string prefix = zombie ? "Zombie" : "";
    return prefix + "Levels/LevelConfig" + prefix + std::to_string(level);
}

std::string LevelConfig::TestAssetPath(bool zombie) {
    const std::string prefix = zombie ? "Zombie" : "";
    return prefix + "Levels/LevelConfig" + prefix + "Test";
}

// Level 3 gives "level_config_3", or "level_config_zombie_3" in zombie mode.
std::string LevelConfig::RemoteKey(bool zombie, int level) {
    return std::string("level_config_") + (zombie ? "zombie_" : "") + std::to_string(level);
}

namespace {

using DataReader::Json;

// Kinds a side's unit list may hold: those the faction manager can spawn.
bool IsSpawnable(SoldierType type) {
    // Works by exclusion, so a kind newly added to SoldierType is accepted in unit lists until it
    // is named here.
    return type != SoldierType::Statue && type != SoldierType::Nightwing && type != SoldierType::ArcherTower;
}

// A count, level or amount from 0 to the most the game can honour.
int Bounded(const Json& object, const char* key, int most, const std::string& file, const std::string& field) {
    const auto& value = DataReader::Member(object, key, file, field);
    // Tested before the range so that a negative number gets its own message. With most at 50, -5
    // "must not be negative" while 60 "is outside 0..50"; 0 and 50 both pass.
    if (DataReader::ToInt(value, file, field) < 0) throw DataError(file, field, "must not be negative");
    return DataReader::ToIntIn(value, 0, most, file, field);
}

float NonNegativeFloat(const Json& object, const char* key, const std::string& file) {
    const float value = DataReader::ToFloat(DataReader::Member(object, key, file, key), file, key);
    if (value < 0.0f) throw DataError(file, key, "must not be negative");
    return value;
}

bool Bool(const Json& object, const char* key, const std::string& file) {
    return DataReader::ToBool(DataReader::Member(object, key, file, key), file, key);
}

std::string Text(const Json& object, const char* key, const std::string& file) {
    return DataReader::ToText(DataReader::Member(object, key, file, key), file, key);
}

template <NamedEnumeration E>
E Enum(const Json& object, const char* key, const std::string& file) {
    return DataReader::ToEnum<E>(DataReader::Member(object, key, file, key), file, key);
}

// Coordinates are reported by path, such as "_sunRiseFrom.x", and may be negative.
Engine::Vec2 Point(const Json& object, const char* key, const std::string& file) {
    const auto& value = DataReader::Member(object, key, file, key);
    if (!value.is_object()) throw DataError(file, key, std::string("expected {\"x\", \"y\"}, found ") + value.type_name());
    const std::string name(key);
    return {DataReader::ToFloat(DataReader::Member(value, "x", file, name + ".x"), file, name + ".x"),
            DataReader::ToFloat(DataReader::Member(value, "y", file, name + ".y"), file, name + ".y")};
}

}  // namespace

// Fills a LevelConfig from parsed JSON. Reading stops at the first problem, so an author with
// several mistakes in a file sees them one at a time.
struct LevelReader {
    // Reads one side's unit list, keeping the order of the file. An empty list is accepted; a
    // missing one is not.
    static std::vector<LevelConfig::MapUnitData> ReadRows(const Json& json, const char* key, const std::string& file) {
        const auto& rows = DataReader::Member(json, key, file, key);
        if (!rows.is_array()) throw DataError(file, key, std::string("expected a list, found ") + rows.type_name());
        std::vector<LevelConfig::MapUnitData> out;
        std::set<SoldierType> seen;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The index counts from zero, so the third row of the left side is reported as
            // "_leftUnits[2]".
            const std::string row = std::string(key) + "[" + std::to_string(i) + "]";
            if (!rows[i].is_object()) throw DataError(file, row, "expected an object");
            LevelConfig::MapUnitData unit;
            unit._type = DataReader::ToEnum<SoldierType>(DataReader::Member(rows[i], "_type", file, row + "._type"),
                                                        file, row + "._type");
            if (!IsSpawnable(unit._type))
                throw DataError(file, row + "._type", EnumLabel(unit._type) + " cannot stand in a unit list");
            // Duplicates have to be refused here, because UnitMap::Add would later keep the first
            // row and silently drop the second, leaving the map and the list in disagreement.
            if (!seen.insert(unit._type).second)
                throw DataError(file, row + "._type", EnumLabel(unit._type) + " is listed twice");
            const std::string dataField = row + "._data";
            const auto& data = DataReader::Member(rows[i], "_data", file, dataField);
            if (!data.is_object()) throw DataError(file, dataField, "expected an object");
            unit._data.Skill =
                Bounded(data, "_skill", DataLimits::MaxRandomSkillLevels, file, dataField + "._skill");
            unit._data.MaxUnits = Bounded(data, "_maxUnits", DataLimits::MaxUnitsOfAKind, file, dataField + "._maxUnits");
            unit._data.InitialUnits =
                Bounded(data, "_initialUnits", DataLimits::MaxUnitsOfAKind, file, dataField + "._initialUnits");
            unit._data.SpawnWeight =
                Bounded(data, "_spawnWeight", DataLimits::MaxSpawnWeight, file, dataField + "._spawnWeight");
            out.push_back(unit);
        }
        return out;
    }

    // Single fields are read first, then the lists, then the rules that combine fields, and the
    // maps are filled at the end. The cross-field checks rely on that order. If anything throws,
    // the unique_ptr frees the half-filled level.
    static std::unique_ptr<LevelConfig> Read(std::string_view text, const std::string& file) {
        const auto json = DataReader::ParseObject(text, file);
        std::unique_ptr<LevelConfig> level(new LevelConfig());
        auto& l = *level;
        l._basicGold = Bounded(json, "_basicGold", DataLimits::MaxGold, file, "_basicGold");
        l._towerSkill = Bounded(json, "_towerSkill", DataLimits::MaxRandomSkillLevels, file, "_towerSkill");
        l.mode = Enum<ILevelConfig::GameMode>(json, "mode", file);
        l._delayAttack = NonNegativeFloat(json, "_delayAttack", file);
        l._delaySpawn = NonNegativeFloat(json, "_delaySpawn", file);
        l._timeAttack = NonNegativeFloat(json, "_timeAttack", file);
        l._zombieMode = Bool(json, "_zombieMode", file);
        l._bossType = Enum<BossType>(json, "_bossType", file);
        l._bossHealth = Bounded(json, "_bossHealth", DataLimits::MaxBossValue, file, "_bossHealth");
        l._bossDamage = Bounded(json, "_bossDamage", DataLimits::MaxBossValue, file, "_bossDamage");
        l._hasBoss = Bool(json, "_hasBoss", file);
        l._bg1 = Text(json, "_bg1", file);
        l._bg2 = Text(json, "_bg2", file);
        l._bg3 = Text(json, "_bg3", file);
        l._bg4 = Text(json, "_bg4", file);
        l._hasSnow = Bool(json, "_hasSnow", file);
        l._hasDesert = Bool(json, "_hasDesert", file);
        l._hasSun = Bool(json, "_hasSun", file);
        l._sunSprite = Text(json, "_sunSprite", file);
        l._sunRiseFrom = Point(json, "_sunRiseFrom", file);
        l._sunRiseTo = Point(json, "_sunRiseTo", file);
        l._statueType = Enum<SoldierType>(json, "_statueType", file);
        l._statueSkin = Enum<StatueSkin>(json, "_statueSkin", file);
        l._hasUnlockChacter = Bool(json, "_hasUnlockChacter", file);
        l._unlockCharacter = Enum<SoldierType>(json, "_unlockCharacter", file);
        l._hasTutorial = Bool(json, "_hasTutorial", file);
        // The one member that may be absent, in which case the field keeps the value it was
        // constructed with. When present it is held to the same limits as other unit counts.
        if (DataReader::OptionalMember(json, "_initMiner"))
            l._initMiner = Bounded(json, "_initMiner", DataLimits::MaxUnitsOfAKind, file, "_initMiner");
        l._leftUnits = ReadRows(json, "_leftUnits", file);
        l._rightUnits = ReadRows(json, "_rightUnits", file);

        // Entries here are bare kinds, not rows with data, and are tested with IsTrainable, a
        // different rule from the IsSpawnable test used for unit lists.
        const auto& unlocked = DataReader::Member(json, "_unlockedCharacters", file, "_unlockedCharacters");
        if (!unlocked.is_array()) throw DataError(file, "_unlockedCharacters", "expected a list");
        for (std::size_t i = 0; i < unlocked.size(); ++i) {
            const std::string field = "_unlockedCharacters[" + std::to_string(i) + "]";
            const auto type = DataReader::ToEnum<SoldierType>(unlocked[i], file, field);
            if (!IsTrainable(type)) throw DataError(file, field, EnumLabel(type) + " cannot be trained");
            l._unlockedCharacters.push_back(type);
        }

        // Bounded lets 0 through for health and damage, which suits a level without a boss; only a
        // boss level needs both above 0.
        if (l.HasBoss()) {
            if (l._bossHealth <= 0) throw DataError(file, "_bossHealth", "a boss level needs a boss health above 0");
            if (l._bossDamage <= 0) throw DataError(file, "_bossDamage", "a boss level needs a boss damage above 0");
        }
        // Where the commander buys, every kind it may buy must have a training queue.
        if (l.mode != ILevelConfig::GameMode::Defense) {
            // A kind that cannot be trained may still stand on the right side if its _maxUnits is
            // 0: a row with _initialUnits 3 and _maxUnits 0 passes, while _maxUnits 1 is refused.
            // The left side is not held to this rule.
            for (std::size_t i = 0; i < l._rightUnits.size(); ++i) {
                const auto& row = l._rightUnits[i];
                if (row._data.MaxUnits > 0 && !IsTrainable(row._type))
                    throw DataError(file, "_rightUnits[" + std::to_string(i) + "]._data._maxUnits",
                                    EnumLabel(row._type) + " cannot be bought; its _maxUnits must be 0");
            }
        }

        // Add takes the data by value, so the maps hold copies and a later change to a row would
        // not reach them. ReadRows has already ruled out repeated kinds, so each row gets its own
        // entry.
        for (const auto& row : l._leftUnits) l._leftMap.Add(row._type, row._data);
        for (const auto& row : l._rightUnits) l._rightMap.Add(row._type, row._data);
        return level;
    }
};

// A DataError from the reader passes through untouched with its field name; only exceptions of the
// JSON library are rewrapped, and those can name just the file.
std::unique_ptr<LevelConfig> LevelConfig::Parse(std::string_view text, const std::string& file) {
    try {
        return LevelReader::Read(text, file);
    } catch (const DataReader::Json::exception& error) {
        // Whatever the JSON library refuses beyond the checked reads is still the file's fault.
        throw DataError(file, "", error.what());
    }
}

// Null has two causes that differ only in the log: a resource that does not exist returns quietly,
// while one that is unreadable or invalid is logged first. Exceptions other than DataError are not
// caught here.
std::shared_ptr<LevelConfig> LevelConfig::Load(const Engine::Resources& resources, const std::string& path) {
    try {
        auto text = DataReader::LoadText(resources, path);
        if (!text) return nullptr;
        return Parse(*text, path);
    } catch (const DataError& error) {
        Engine::Log::Error(std::string("level definition: ") + error.what());
        return nullptr;
    }
}

// The test level stands in both when the wanted level is missing and when it is broken, and the
// caller is not told which one it got. The result can still be null, so it must be checked before
// use.
std::shared_ptr<LevelConfig> LevelConfig::LoadOrTest(const Engine::Resources& resources, bool zombie, int level) {
    if (auto config = Load(resources, AssetPath(zombie, level))) return config;
    if (auto test = Load(resources, TestAssetPath(zombie))) return test;
    // Reached only when both attempts fail. It also covers the case of two missing files, about
    // which Load itself logs nothing.
    Engine::Log::Error("level definition: neither " + AssetPath(zombie, level) + " nor " + TestAssetPath(zombie) +
                       " could be loaded");
    return nullptr;
}

}  // namespace Tolvar
