#pragma once
// The tool's command line: the options of one battle, each read strictly and refused with a
// plain message on stderr.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace TolvarBattle {

struct BattleOptions {
    int level = 1;
    std::string mode = "campaign";  // campaign, boss or zombie
    std::uint32_t seed = 1;
    bool bothAutomatic = false;
    double maxSeconds = 900.0;
    std::string screenshots;  // empty: none taken
    double every = 10.0;
    bool verbose = false;
    std::optional<double> attackAfter;    // from 0
    std::optional<double> boostersEvery;  // above 0
};

// The options, or the exit status when the tool stops here: 0 after --help, 1 for a bad
// argument (said on stderr).
std::variant<BattleOptions, int> ReadBattleOptions(int argc, char** argv);

}  // namespace TolvarBattle
