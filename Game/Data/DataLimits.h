#pragma once
// The ranges the game can honour for counts, levels, amounts and prices read from authored
// data and remote values; a value outside them is refused with the file and field named.
// Every shipped file stays well inside.

#include <cstddef>

#include "Game/Data/Constant.h"

namespace Tolvar::DataLimits {

// Gold a level starts a side with, a miner's bag, a unit's price.
inline constexpr int MaxGold = 1'000'000;
// Units of one kind placed at the start or owned by the commander: one army's places.
inline constexpr int MaxUnitsOfAKind = Constant::SOLDIER_SPACE;
// Random skill levels given to one kind (or the statue); the largest tree of one kind holds 60.
inline constexpr int MaxRandomSkillLevels = 100;
// A kind's weight in the commander's choice; the sum over all kinds must stay far from overflow.
inline constexpr int MaxSpawnWeight = 10'000;
// A boss's hit points and damage.
inline constexpr int MaxBossValue = 10'000'000;
// The shortest fixed step: a frame is cut into steps of this length, so a tiny one would stall it.
inline constexpr float MinMaxTimeStep = 0.001f;
inline constexpr float MaxMaxTimeStep = 1.0f;

// Size of one authored data file (level, stat sheet) and of one remote level record.
inline constexpr std::size_t MaxAssetBytes = 4u << 20;
inline constexpr std::size_t MaxRemoteLevelBytes = 64u << 10;
// Nesting of arrays and objects in authored data; ours go four deep.
inline constexpr int MaxNesting = 64;

}  // namespace Tolvar::DataLimits
