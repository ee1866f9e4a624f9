/*
 * Sets the flag before dispatching, so a result reported from inside an observer is dropped, and
 * compares runs before each observer is called.
 */
#include "Game/Battle/World/StateManager.h"

namespace Tolvar {

void DefaultStateManager::Complete(Faction winner, CompleteReason reason) {
    if (_isCompleted) return;
    _isCompleted = true;
    const std::uint32_t run = _run;
    DispatchEvent([&](const StateObserver& o) {
        if (run != _run) return;
        if (o.Completed) o.Completed(winner, reason);
    });
}

void DefaultStateManager::Reset() {
    _isCompleted = false;
    ++_run;
}

}  // namespace Tolvar
