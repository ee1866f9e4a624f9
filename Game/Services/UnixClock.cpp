/*
 * Reads the system clock in whole seconds and narrows it to 32 bits by clamping, so a time past
 * the range stays at the limit instead of wrapping to a negative one.
 */
#include "Game/Services/UnixClock.h"

#include <chrono>
#include <limits>

namespace Tolvar {

std::int32_t SystemUnixClock::Now() const {
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    return ClampToInt32(seconds);
}

std::shared_ptr<IUnixClock> SystemUnixClock::Shared() {
    // Built on the first call; later calls return the same clock.
    static const std::shared_ptr<IUnixClock> shared = std::make_shared<SystemUnixClock>();
    return shared;
}

std::int32_t ClampToInt32(std::int64_t value) {
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    if (value < low) return static_cast<std::int32_t>(low);
    if (value > high) return static_cast<std::int32_t>(high);
    return static_cast<std::int32_t>(value);
}

}  // namespace Tolvar
