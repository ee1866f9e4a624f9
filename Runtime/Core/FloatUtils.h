#pragma once
// Float writes that notify or redraw ignore a value approximately equal to the current one.

#include <algorithm>
#include <cmath>
#include <limits>

namespace Ovra {

// |a − b| below the larger of a millionth of the larger magnitude and 8 × the smallest float.
inline bool Approximately(float a, float b) {
    float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::max(0.000001f * scale, std::numeric_limits<float>::denorm_min() * 8.0f);
}

}  // namespace Ovra
