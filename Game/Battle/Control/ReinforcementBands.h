#pragma once
// The reinforcement waves of both sides by campaign level, as bands of levels with a count per
// unit kind. Authored in Configs/reinforcement_bands.json and checked when read; the built-in
// bands stand in for a file that is missing or refused.

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Game/Battle/Control/KindStatRows.h"
#include "Game/Data/BattleEnums.h"

namespace Engine {
class Resources;
}

namespace Tolvar {

class ReinforcementBands {
public:
    using Wave = std::vector<std::pair<SoldierType, int>>;

    static constexpr const char* DefaultPath = "Configs/reinforcement_bands";
    // Highest level and count a band may give.
    static constexpr int MaxLevel = 100000;
    static constexpr int MaxCount = 100;

    struct Band {
        int from = 0;
        int to = 0;
        bool asAlly = false;  // the Ally wave of the same level
        std::array<int, KindCount> counts{};
    };

    static const ReinforcementBands& BuiltIn();
    // Throws DataError naming the file and the field.
    static ReinforcementBands Parse(std::string_view text, const std::string& file);
    // The file's bands; the built-in ones, with a logged error, when it is missing or refused.
    static ReinforcementBands Load(const Engine::Resources& resources, const std::string& path = DefaultPath);

    // (kind, count) per kind with a count, kinds in value order, bands in their order.
    Wave Ally(int level) const;
    Wave Foe(int level) const;

    const std::vector<Band>& AllyBands() const { return _ally; }
    const std::vector<Band>& FoeBands() const { return _foe; }

private:
    ReinforcementBands(std::vector<Band> ally, std::vector<Band> foe);

    std::vector<Band> _ally;
    std::vector<Band> _foe;
};

bool operator==(const ReinforcementBands::Band& a, const ReinforcementBands::Band& b);

}  // namespace Tolvar
