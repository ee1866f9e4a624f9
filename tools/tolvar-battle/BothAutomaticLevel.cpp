/*
 * Builds the ally unit table once, in the constructor, from the wrapped level's two tables, and
 * serves it in place of the level's own.
 */
#include "BothAutomaticLevel.h"

#include "Game/Data/BattleEnums.h"

namespace TolvarBattle {

using namespace Tolvar;

BothAutomaticLevel::BothAutomaticLevel(std::shared_ptr<ILevelConfig> level) : _level(std::move(level)) {
    const UnitMap& own = _level->Units(Faction::Ally);
    const UnitMap& foe = _level->Units(Faction::Foe);
    for (const auto& [type, data] : own) _ally.Add(type, data);
    for (const auto& [type, data] : foe) {
        if (!IsTrainable(type)) continue;
        // Only the cap and weight come from the foe; other fields stay as Add leaves them.
        UnitData& mine = _ally.Add(type);
        mine.MaxUnits = data.MaxUnits;
        mine.SpawnWeight = data.SpawnWeight;
    }
}

const ILevelConfig::UnitMap& BothAutomaticLevel::Units(Faction faction) const {
    return faction == Faction::Ally ? _ally : _level->Units(faction);
}

}  // namespace TolvarBattle
