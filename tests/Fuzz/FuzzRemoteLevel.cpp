// A remote level record over a level of our own, as the battle reads its level: the record's
// overrides are applied, then every value the battle takes from the level is read once.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Engine/Resources.h"
#include "Game/Data/LevelConfig.h"
#include "Game/Data/RemoteLevelConfig.h"
#include "FuzzSupport.h"

namespace {

std::shared_ptr<const Tolvar::LevelConfig> BaseLevel() {
    static const auto level = [] {
        auto loaded = Tolvar::LevelConfig::Load(Engine::Resources(TOLVAR_ASSETS_DIR), Tolvar::LevelConfig::AssetPath(false, 5));
        if (!loaded) TolvarFuzz::Fail("the base level of the assets does not load");
        return loaded;
    }();
    return level;
}

void ReadAll(const Tolvar::ILevelConfig& level) {
    volatile long sink = level.BasicGold() + level.TowerSkill() + static_cast<int>(level.Mode()) + level.BossHealth() +
                         level.BossDamage() + level.InitMiner() + level.HasBoss();
    volatile float times = level.DelayAttackDefenseMode() + level.TimeAttackDefenseMode() + level.DelaySpawnDefenseMode();
    for (auto faction : {Tolvar::Faction::Ally, Tolvar::Faction::Foe})
        for (const auto& [type, unit] : level.Units(faction))
            sink = sink + static_cast<int>(type) + unit.Skill + unit.MaxUnits + unit.InitialUnits + unit.SpawnWeight;
    (void)sink;
    (void)times;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TolvarFuzz::QuietLog();
    BaseLevel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = TolvarFuzz::Text(data, size);
    Tolvar::RemoteLevelConfig level(BaseLevel(), text, Tolvar::LevelConfig::RemoteKey(false, 5));
    ReadAll(level);
    return 0;
}
