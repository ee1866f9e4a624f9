#pragma once
// The one JSON line printed about a battle: its options, its outcome and what each side brought.

#include <nlohmann/json.hpp>

#include "BattleOptions.h"
#include "BattleRun.h"

namespace TolvarBattle {

// "wall_ms" is the only field that differs between two runs of the same options.
nlohmann::ordered_json BattleReport(const BattleOptions& options, const BattleRun& run, int screenshots,
                                    long long wallMs);

}  // namespace TolvarBattle
