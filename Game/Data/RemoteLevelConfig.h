#pragma once
// A level definition with overrides from a remote-configuration JSON text.
//
// The remote record is all or nothing: a text that is not JSON, a member of the wrong type,
// a negative number or an unknown unit name is logged and no override applies at all.
// Overrides go to this object's own copies; the level asset itself never changes.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Game/Data/LevelConfig.h"

namespace Ovra {
class IRemoteConfigManager;
}

namespace Tolvar {

class RemoteLevelConfig final : public ILevelConfig {
public:
    struct RemoteUnit {
        std::optional<int> Skill;
        std::optional<int> MaxUnits;
        std::optional<int> InitialUnits;
        std::optional<int> SpawnWeight;
    };
    using RemoteUnits = std::vector<std::pair<SoldierType, RemoteUnit>>;

    // The remote record ("initial_gold", "units", ...); a missing or null member has no value.
    struct Data {
        std::optional<int> InitialGold;
        std::optional<int> InitialMiners;
        std::optional<RemoteUnits> Units;      // Foe
        std::optional<RemoteUnits> LeftUnits;  // Ally
        std::optional<int> TowerSkill;
        std::optional<int> BossHealth;
        std::optional<int> BossDamage;
        std::optional<int> DelayAttack;  // whole seconds
        std::optional<int> TimeAttack;   // whole seconds
        std::optional<std::string> GameMode;

        // Reads a remote text (at most DataLimits::MaxRemoteLevelBytes, counts within DataLimits);
        // throws only std::runtime_error, naming the member that is wrong.
        static Data Parse(std::string_view text);
    };

    // Answers the remote text under a key; may throw when the service cannot answer.
    using TextSource = std::function<std::string(const std::string& key)>;

    // Overrides from a remote text ("" means none); `key` names the text in log lines.
    RemoteLevelConfig(std::shared_ptr<const ILevelConfig> config, std::string_view remoteText, std::string key);
    // Overrides from the text a source answers under the key (a failing source is logged, no override).
    RemoteLevelConfig(std::shared_ptr<const ILevelConfig> config, const TextSource& source, std::string key);
    // Overrides from the remote-configuration service's text under the key.
    RemoteLevelConfig(std::shared_ptr<const ILevelConfig> config, Ovra::IRemoteConfigManager& remote, std::string key);

    // Whether a remote record is in force.
    bool HasOverrides() const { return _data.has_value(); }
    const std::optional<Data>& RemoteData() const { return _data; }
    const ILevelConfig& Asset() const { return *_config; }

    int BasicGold() const override;
    int TowerSkill() const override;
    GameMode Mode() const override;
    const std::string& Bg1() const override { return _config->Bg1(); }
    const std::string& Bg2() const override { return _config->Bg2(); }
    const std::string& Bg3() const override { return _config->Bg3(); }
    const std::string& Bg4() const override { return _config->Bg4(); }
    bool HasSun() const override { return _config->HasSun(); }
    const std::string& Sun() const override { return _config->Sun(); }
    Engine::Vec2 SunRiseFrom() const override { return _config->SunRiseFrom(); }
    Engine::Vec2 SunRiseTo() const override { return _config->SunRiseTo(); }
    bool HasSnow() const override { return _config->HasSnow(); }
    bool HasDesert() const override { return _config->HasDesert(); }
    bool HasUnlockCharacter() const override { return _config->HasUnlockCharacter(); }
    SoldierType UnlockCharacter() const override { return _config->UnlockCharacter(); }
    SoldierType StatueType() const override { return _config->StatueType(); }
    Tolvar::StatueSkin StatueSkin() const override { return _config->StatueSkin(); }
    bool HasTutorial() const override { return _config->HasTutorial(); }
    Tolvar::BossType BossType() const override { return _config->BossType(); }
    int BossHealth() const override;
    int BossDamage() const override;
    // From the asset alone: a remote game mode does not make a level a boss level.
    bool HasBoss() const override { return _config->HasBoss(); }
    int InitMiner() const override;
    float DelayAttackDefenseMode() const override;
    float TimeAttackDefenseMode() const override;
    float DelaySpawnDefenseMode() const override { return _config->DelaySpawnDefenseMode(); }
    bool ZombieMode() const override { return _config->ZombieMode(); }
    const UnitMap& Units(Faction faction) const override;
    const std::vector<SoldierType>& UnlockedCharacters() const override { return _config->UnlockedCharacters(); }

private:
    void Apply(std::string_view remoteText);
    static UnitMap Merge(const UnitMap& asset, const std::optional<RemoteUnits>& remote);

    std::shared_ptr<const ILevelConfig> _config;
    std::string _key;
    std::optional<UnitMap> _allyUnits;
    std::optional<UnitMap> _foeUnits;
    std::optional<Data> _data;
};

}  // namespace Tolvar
