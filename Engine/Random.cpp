#include "Engine/Random.h"

#include <algorithm>

namespace Engine {

// Written out rather than through std distributions, whose sequences may differ between
// standard libraries; a seed must give the same battle everywhere.
int Random::Range(int min, int max) {
    if (max <= min) return min;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    std::uint64_t draw = (static_cast<std::uint64_t>(_engine()) << 32) | _engine();
    return static_cast<int>(min + static_cast<std::int64_t>(draw % span));
}

float Random::Value() {
    return static_cast<float>(_engine() / 4294967295.0);
}

float Random::Range(float min, float max) {
    // Value() may answer exactly 1, and the rounding of the sum can then step past the end.
    const float value = min + (max - min) * Value();
    return std::clamp(value, std::min(min, max), std::max(min, max));
}

}  // namespace Engine
