#pragma once
// Values read back from a saved record into the range the game can honour. A value outside it
// is brought to the nearest end with a warning naming the record's key and the field; the rest
// of the record is kept as it was, so a bad field never costs the player their progress.

#include <algorithm>
#include <cstdint>
#include <string>

#include "Engine/Log.h"

namespace Tolvar::SavedValue {

// Far above anything play can reach, low enough that a counter never overflows when it is raised.
inline constexpr std::int32_t CounterCeiling = 1'000'000;

// True when the value was changed.
inline bool Clamp(const std::string& key, const std::string& field, std::int32_t& value, std::int32_t low,
                  std::int32_t high) {
    std::int32_t kept = std::clamp(value, low, high);
    if (kept == value) return false;
    Engine::Log::Warning("the saved \"" + key + "\" has " + field + " " + std::to_string(value) + ", outside " +
                         std::to_string(low) + " to " + std::to_string(high) + "; reading it as " +
                         std::to_string(kept));
    value = kept;
    return true;
}

inline bool Clamp(const std::string& key, const std::string& field, float& value, float low, float high) {
    // Not-a-number compares false both ways: it takes the low end.
    float kept = value >= low ? std::min(value, high) : low;
    if (kept == value) return false;
    Engine::Log::Warning("the saved \"" + key + "\" has " + field + " " + std::to_string(value) + ", outside " +
                         std::to_string(low) + " to " + std::to_string(high) + "; reading it as " +
                         std::to_string(kept));
    value = kept;
    return true;
}

// For a value that is not one of its list (a skin, a mode, a kind that does not exist).
inline void Replaced(const std::string& key, const std::string& field, const std::string& value,
                     const std::string& instead) {
    Engine::Log::Warning("the saved \"" + key + "\" has " + field + " " + value + ", which does not exist; " +
                         (instead.empty() ? std::string("dropping it") : "reading it as " + instead));
}

}  // namespace Tolvar::SavedValue
