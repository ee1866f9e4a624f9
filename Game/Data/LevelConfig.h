#pragma once
// One level's definition: game mode, starting gold, the units of each side, the boss, the
// defence-mode timings, the statue's look, the background and the tutorial flag.
// Levels are data files under Assets/Levels and Assets/ZombieLevels (LevelConfig3.json, ...).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Engine/Transform.h"
#include "Game/Data/BattleEnums.h"

namespace Engine {
class Resources;
}

namespace Tolvar {

class ILevelConfig {
public:
    enum class GameMode : std::int32_t {
        Dual = 0,     // both sides have a statue and mines
        Defense = 1,  // the player holds out against attackers without statue or mines
        Boss = 2,     // the automatic side's fallen statue brings out a boss
    };

    // One side's settings for one unit kind.
    struct UnitData {
        int Skill = 0;         // random skill levels the automatic commander adds at the start
        int MaxUnits = 0;      // the commander buys the kind only below this many
        int InitialUnits = 0;  // placed when the battle starts
        int SpawnWeight = 0;   // weight in the commander's random choice

        // The unit names used by remote texts, in this order.
        static const std::array<std::pair<std::string_view, SoldierType>, 7>& Config();
        static std::optional<SoldierType> TypeOfName(std::string_view name);

        bool operator==(const UnitData&) const = default;
    };

    // A side's unit settings by kind, in the order the level lists them (the order of initial
    // spawns and of the commander's visits).
    class UnitMap {
    public:
        using Entry = std::pair<SoldierType, UnitData>;

        const UnitData* Find(SoldierType type) const;
        UnitData* Find(SoldierType type);
        bool Contains(SoldierType type) const { return Find(type) != nullptr; }
        // Appends a kind that is not in the map yet; answers its record either way.
        UnitData& Add(SoldierType type, UnitData data);
        UnitData& Add(SoldierType type);

        auto begin() const { return _entries.begin(); }
        auto end() const { return _entries.end(); }
        std::size_t size() const { return _entries.size(); }
        bool empty() const { return _entries.empty(); }
        const std::vector<Entry>& Entries() const { return _entries; }
        bool operator==(const UnitMap&) const = default;

    private:
        std::vector<Entry> _entries;
    };

    virtual ~ILevelConfig() = default;

    virtual int BasicGold() const = 0;
    virtual int TowerSkill() const = 0;
    virtual GameMode Mode() const = 0;
    virtual const std::string& Bg1() const = 0;
    virtual const std::string& Bg2() const = 0;
    virtual const std::string& Bg3() const = 0;
    virtual const std::string& Bg4() const = 0;
    virtual bool HasSun() const = 0;
    virtual const std::string& Sun() const = 0;
    virtual Engine::Vec2 SunRiseFrom() const = 0;
    virtual Engine::Vec2 SunRiseTo() const = 0;
    virtual bool HasSnow() const = 0;
    virtual bool HasDesert() const = 0;
    virtual bool HasUnlockCharacter() const = 0;
    virtual SoldierType UnlockCharacter() const = 0;
    virtual SoldierType StatueType() const = 0;
    virtual Tolvar::StatueSkin StatueSkin() const = 0;
    virtual bool HasTutorial() const = 0;
    virtual Tolvar::BossType BossType() const = 0;
    virtual int BossHealth() const = 0;
    virtual int BossDamage() const = 0;
    virtual bool HasBoss() const = 0;
    virtual int InitMiner() const = 0;
    virtual float DelayAttackDefenseMode() const = 0;
    virtual float TimeAttackDefenseMode() const = 0;
    virtual float DelaySpawnDefenseMode() const = 0;
    virtual bool ZombieMode() const = 0;
    virtual const UnitMap& Units(Faction faction) const = 0;
    virtual const std::vector<SoldierType>& UnlockedCharacters() const = 0;
};

constexpr auto OvraEnumNames(ILevelConfig::GameMode) {
    using M = ILevelConfig::GameMode;
    return std::to_array<EnumNameEntry<M>>({{M::Dual, "Dual"}, {M::Defense, "Defense"}, {M::Boss, "Boss"}});
}

// A level asset, read from its data file; read-only once loaded.
class LevelConfig final : public ILevelConfig {
public:
    struct MapUnitData {
        SoldierType _type = SoldierType::Miner;
        UnitData _data;
    };

    // "Levels/LevelConfig12", "ZombieLevels/LevelConfigZombie3".
    static std::string AssetPath(bool zombie, int level);
    // "Levels/LevelConfigTest", "ZombieLevels/LevelConfigZombieTest".
    static std::string TestAssetPath(bool zombie);
    // The remote override key: "level_config_12", "level_config_zombie_3".
    static std::string RemoteKey(bool zombie, int level);

    // Reads and validates a level (counts, levels and gold within DataLimits); throws only
    // DataError, naming the file and the field.
    static std::unique_ptr<LevelConfig> Parse(std::string_view text, const std::string& file);
    // The level at a resource path; none when it is missing (quietly) or oversized or invalid (logged).
    static std::shared_ptr<LevelConfig> Load(const Engine::Resources& resources, const std::string& path);
    // The level at a resource path, else the test level; none (logged) when neither loads.
    static std::shared_ptr<LevelConfig> LoadOrTest(const Engine::Resources& resources, bool zombie, int level);

    int BasicGold() const override { return _basicGold; }
    int TowerSkill() const override { return _towerSkill; }
    GameMode Mode() const override { return mode; }
    const std::string& Bg1() const override { return _bg1; }
    const std::string& Bg2() const override { return _bg2; }
    const std::string& Bg3() const override { return _bg3; }
    const std::string& Bg4() const override { return _bg4; }
    bool HasSun() const override { return _hasSun; }
    const std::string& Sun() const override { return _sunSprite; }
    Engine::Vec2 SunRiseFrom() const override { return _sunRiseFrom; }
    Engine::Vec2 SunRiseTo() const override { return _sunRiseTo; }
    bool HasSnow() const override { return _hasSnow; }
    bool HasDesert() const override { return _hasDesert; }
    bool HasUnlockCharacter() const override { return _hasUnlockChacter; }
    SoldierType UnlockCharacter() const override { return _unlockCharacter; }
    SoldierType StatueType() const override { return _statueType; }
    Tolvar::StatueSkin StatueSkin() const override { return _statueSkin; }
    bool HasTutorial() const override { return _hasTutorial; }
    Tolvar::BossType BossType() const override { return _bossType; }
    int BossHealth() const override { return _bossHealth; }
    int BossDamage() const override { return _bossDamage; }
    bool HasBoss() const override { return mode == GameMode::Boss || _hasBoss; }
    int InitMiner() const override { return _initMiner; }
    float DelayAttackDefenseMode() const override { return _delayAttack; }
    float TimeAttackDefenseMode() const override { return _timeAttack; }
    float DelaySpawnDefenseMode() const override { return _delaySpawn; }
    bool ZombieMode() const override { return _zombieMode; }
    const UnitMap& Units(Faction faction) const override {
        return faction == Faction::Ally ? _leftMap : _rightMap;
    }
    const std::vector<SoldierType>& UnlockedCharacters() const override { return _unlockedCharacters; }

    const std::vector<MapUnitData>& LeftUnits() const { return _leftUnits; }
    const std::vector<MapUnitData>& RightUnits() const { return _rightUnits; }

private:
    friend struct LevelReader;
    LevelConfig() = default;

    int _basicGold = 0;
    int _towerSkill = 0;
    GameMode mode = GameMode::Dual;
    float _delayAttack = 0.0f;
    float _delaySpawn = 0.0f;
    float _timeAttack = 0.0f;
    bool _zombieMode = false;
    Tolvar::BossType _bossType = Tolvar::BossType::Fire;
    int _bossHealth = 0;
    int _bossDamage = 0;
    bool _hasBoss = false;
    std::string _bg1, _bg2, _bg3, _bg4;
    bool _hasSnow = false;
    bool _hasDesert = false;
    bool _hasSun = false;
    std::string _sunSprite;
    Engine::Vec2 _sunRiseFrom;
    Engine::Vec2 _sunRiseTo;
    SoldierType _statueType = SoldierType::Swordmen;
    Tolvar::StatueSkin _statueSkin = Tolvar::StatueSkin::Default;
    bool _hasUnlockChacter = false;
    SoldierType _unlockCharacter = SoldierType::Miner;
    bool _hasTutorial = false;
    int _initMiner = 2;
    std::vector<MapUnitData> _leftUnits;
    std::vector<MapUnitData> _rightUnits;
    std::vector<SoldierType> _unlockedCharacters;
    // Built once from the row lists.
    UnitMap _leftMap;
    UnitMap _rightMap;
};

}  // namespace Tolvar
