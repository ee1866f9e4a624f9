#include "Runtime/Ads/Capper.h"

#include <cmath>

#include "Engine/Host.h"
#include "Runtime/Core/Utils.h"

namespace Ovra::Internal {

namespace {

// Seconds to a whole number of milliseconds, truncated; negative and non-finite waits are none.
double WholeMilliseconds(double seconds) {
    double ms = std::trunc(seconds * 1000.0);
    if (!std::isfinite(ms) || ms <= 0.0) return 0.0;
    return ms / 1000.0;
}

// A coroutine of its own (not a lambda) so that its arguments live in its frame.
Engine::Task<void> Release(std::shared_ptr<bool> capped, double wait) {
    co_await Engine::Delay(wait);
    *capped = false;
}

}  // namespace

Capper::Capper(float interval) : _interval(interval) {}

void Capper::Cap() {
    double wait = WholeMilliseconds(_interval);
    if (wait <= 0.0) return;  // a zero wait ends before Cap returns
    *_capped = true;
    std::shared_ptr<bool> capped = _capped;
    Utils::NoAwait([capped, wait] { return Release(capped, wait); });
}

Retrier::Retrier(float baseDelay, float multiplier, float limit)
    : _baseDelay(baseDelay), _multiplier(multiplier), _limit(limit) {}

Retrier::~Retrier() { _state->destroyed = true; }

Engine::Task<void> Retrier::Process(Processor processor) {
    if (_state->processing) co_return;
    std::shared_ptr<State> state = _state;
    state->processing = true;
    double pause = _baseDelay;
    const double multiplier = _multiplier;
    const double limit = _limit;
    try {
        while (true) {
            double wait = WholeMilliseconds(pause);
            co_await Engine::Delay(wait);
            if (state->destroyed) co_return;
            if (state->stopRequested) {
                state->processing = false;
                state->stopRequested = false;
                co_return;
            }
            bool ok = co_await processor();
            if (state->destroyed) co_return;
            if (ok) {
                state->processing = false;
                // A stop asked for during this successful attempt has nothing left to stop.
                state->stopRequested = false;
                co_return;
            }
            pause = std::min(pause * multiplier, limit);
        }
    } catch (...) {
        // The loop ends with the failure; a later Process starts afresh.
        state->processing = false;
        state->stopRequested = false;
        throw;
    }
}

void Retrier::Stop() {
    if (_state->processing) _state->stopRequested = true;
}

}  // namespace Ovra::Internal
