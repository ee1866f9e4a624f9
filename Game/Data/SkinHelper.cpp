/*
 * Translates a unit kind, skin and side into the skin name used by the kind's animation data. Each
 * kind has a function that passes two columns of names to Build, which turns them into rows.
 * GetSkin picks the kind's list and copies out the name, while Find searches a list the caller
 * already holds. The lists are built anew at each call, so nothing is shared between callers.
 */
#include "Game/Data/SkinHelper.h"

#include <stdexcept>

namespace Tolvar {

namespace {

// The names in row order: Default, Bone, Yellow, Gold, Violet, each for Ally then Foe.
struct Names {
    const char* ally[5];
    const char* foe[5];
};

// The order array and the columns of Names are matched by index alone, so both must change
// together. Index 2 pairs Yellow with ally[2] and foe[2], which become the fifth and sixth rows.
std::vector<SkinConfigRow> Build(const Names& names) {
    constexpr SoldierSkin order[5] = {SoldierSkin::Default, SoldierSkin::Bone, SoldierSkin::Yellow, SoldierSkin::Gold,
                                      SoldierSkin::Violet};
    std::vector<SkinConfigRow> rows;
    rows.reserve(10);
    for (int i = 0; i < 5; ++i) {
        rows.push_back({order[i], Faction::Ally, names.ally[i]});
        rows.push_back({order[i], Faction::Foe, names.foe[i]});
    }
    return rows;
}

// For the kinds whose foe names follow the common pattern; only the ally names differ. The
// arguments go in column order: Default, Bone, Yellow, Gold, Violet.
constexpr Names EnemyNames(const char* d, const char* b, const char* y, const char* g, const char* v) {
    return Names{{d, b, y, g, v}, {"Skin_enemy", "Skin_enemy 1", "Skin_enemy 2", "Skin_enemy 3", "Skin_enemy 4"}};
}

}  // namespace

std::vector<SkinConfigRow> SkinHelper::GetConfigSkinMiner() {
    return Build(EnemyNames("Skin_default", "Skin Miner 1", "Skin Miner 2", "Skin Miner 3", "Skin Miner 4"));
}

std::vector<SkinConfigRow> SkinHelper::GetConfigSkinSword() {
    return Build(
        EnemyNames("Skin_default", "Skin Swordman 1", "Skin Swordman 2", "Skin Swordman 3", "Skin Swordman 4"));
}

std::vector<SkinConfigRow> SkinHelper::GetConfigSkinArcher() {
    return Build(EnemyNames("Skin_default", "Skin Archer 1", "Skin Archer 2", "Skin Archer 3", "Skin Archer 4"));
}

// The ally names say Spear, not Hoplite, so they cannot be derived from the kind's name.
std::vector<SkinConfigRow> SkinHelper::GetConfigSkinHoplite() {
    return Build(EnemyNames("Skin_default", "Skin Spear 1", "Skin Spear 2", "Skin Spear 3", "Skin Spear 4"));
}

// Both sides have their own names here. The Yellow column holds "Skin Gold 1" and the Gold column
// "Skin Gold 2".
std::vector<SkinConfigRow> SkinHelper::GetConfigSkinBombardier() {
    return Build(Names{{"Skin_default", "Skin Bone", "Skin Gold 1", "Skin Gold 2", "Skin Violet"},
                       {"Skin_enemy", "Skin_enemy Bone", "Skin_enemy Gold 1", "Skin_enemy Gold 2", "Skin_enemy Violet"}});
}

// The foe names are spelled with a capital E, unlike those from EnemyNames, so that helper cannot
// be used: an exact match would fail.
std::vector<SkinConfigRow> SkinHelper::GetConfigSkinWizard() {
    return Build(Names{{"Skin_default", "Skin Zevevari 1", "Skin Zevevari 2", "Skin Zevevari 3", "Skin Zevevari 4"},
                       {"Skin_Enemy", "Skin_Enemy 1", "Skin_Enemy 2", "Skin_Enemy 3", "Skin_Enemy 4"}});
}

std::vector<SkinConfigRow> SkinHelper::GetConfigSkinGiant() {
    return Build(EnemyNames("Skin_default", "Skin Giant 1", "Skin Giant 2", "Skin Giant 3", "Skin Giant 4"));
}

// The result points into the given rows, so the list must outlive it; do not pass a temporary and
// keep the pointer.
const std::string* SkinHelper::Find(const std::vector<SkinConfigRow>& rows, SoldierSkin skinType, Faction f) {
    for (const auto& row : rows)
        if (row.skin == skinType && row.faction == f) return &row.name;
    return nullptr;
}

std::optional<std::string> SkinHelper::GetSkin(SoldierType soldierType, SoldierSkin skinType, Faction f) {
    // Returns the name by value because each list below is a temporary that ends with its return
    // statement, and a pointer into it would dangle.
    auto copy = [&](const std::vector<SkinConfigRow>& rows) -> std::optional<std::string> {
        if (const std::string* name = Find(rows, skinType, f)) return *name;
        return std::nullopt;
    };
    switch (soldierType) {
        case SoldierType::Miner: return copy(GetConfigSkinMiner());
        case SoldierType::Swordmen: return copy(GetConfigSkinSword());
        case SoldierType::Archer: return copy(GetConfigSkinArcher());
        case SoldierType::Hoplite: return copy(GetConfigSkinHoplite());
        case SoldierType::Bombardier: return copy(GetConfigSkinBombardier());
        case SoldierType::Wizard: return copy(GetConfigSkinWizard());
        case SoldierType::Giant: return copy(GetConfigSkinGiant());
        default: break;
    }
    // Reached for kinds without an army list, such as Statue. A known kind with a skin outside the
    // five gives an empty result instead of this exception.
    throw std::out_of_range("soldierType: " + EnumLabel(soldierType) + " has no army skins");
}

}  // namespace Tolvar
