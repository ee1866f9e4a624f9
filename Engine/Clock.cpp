/*
 * Counts seconds from the clock's construction on the steady clock, so changing the system's time
 * does not disturb it.
 */
#include "Engine/Clock.h"

#include <chrono>

namespace Engine {

namespace {
double MonotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

SystemClock::SystemClock() : _origin(MonotonicSeconds()) {}

double SystemClock::Now() const { return MonotonicSeconds() - _origin; }

}  // namespace Engine
