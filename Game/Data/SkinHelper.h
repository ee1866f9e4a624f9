#pragma once
// The names of the army skins inside each unit kind's skeletal animation data, by skin and side.
// Names are matched exactly, capitals and blanks included.

#include <optional>
#include <string>
#include <vector>

#include "Game/Data/BattleEnums.h"

namespace Tolvar {

struct SkinConfigRow {
    SoldierSkin skin;
    Faction faction;
    std::string name;
};

class SkinHelper {
public:
    // Ten rows each: (Default, Ally), (Default, Foe), (Bone, Ally), (Bone, Foe), (Yellow, Ally),
    // (Yellow, Foe), (Gold, Ally), (Gold, Foe), (Violet, Ally), (Violet, Foe).
    static std::vector<SkinConfigRow> GetConfigSkinMiner();
    static std::vector<SkinConfigRow> GetConfigSkinSword();
    static std::vector<SkinConfigRow> GetConfigSkinArcher();
    static std::vector<SkinConfigRow> GetConfigSkinHoplite();
    static std::vector<SkinConfigRow> GetConfigSkinBombardier();
    static std::vector<SkinConfigRow> GetConfigSkinWizard();
    static std::vector<SkinConfigRow> GetConfigSkinGiant();

    // The first row of the kind's list with that skin and side, or none. Kinds other than the
    // seven army kinds throw std::out_of_range naming "soldierType".
    static std::optional<std::string> GetSkin(SoldierType soldierType, SoldierSkin skinType, Faction f);
    // The name in a list, or none (the battle units walk their own kind's list this way, at
    // every spawn: the name is not copied).
    static const std::string* Find(const std::vector<SkinConfigRow>& rows, SoldierSkin skinType, Faction f);
};

}  // namespace Tolvar
