#pragma once
// The free upgrades per window and the gold price of one level, per unit kind and skill.

#include <utility>
#include <vector>

#include "Game/Data/BattleEnums.h"
#include "Game/Data/Skill.h"

namespace Tolvar {

struct SkillConfig {
    SoldierType type;
    SkillType skill;
    int freeCount;
    int cost;
};

class SkillHelper {
public:
    // The 17 rows, in the order of the built-in tree.
    static const std::vector<SkillConfig>& AllConfigs();
    // (free count, cost) of the first row for that kind and skill; (0, 0) when there is none.
    static std::pair<int, int> Configs(SoldierType type, SkillType skill);
};

}  // namespace Tolvar
