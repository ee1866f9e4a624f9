/*
 * Keeps five callback lists for one entity: the On calls append to a list and return the Updater,
 * so registrations can be chained, and the run calls walk the matching list from its end to its
 * start.
 */
#include "Game/Battle/World/Updater.h"

namespace Tolvar {

Updater::Updater() = default;

Updater& Updater::OnBegin(Callback callback) {
    _beginCallbacks.Add(std::move(callback));
    return *this;
}
Updater& Updater::OnEnd(Callback callback) {
    _endCallbacks.Add(std::move(callback));
    return *this;
}
Updater& Updater::OnPause(Callback callback) {
    _pauseCallbacks.Add(std::move(callback));
    return *this;
}
Updater& Updater::OnResume(Callback callback) {
    _resumeCallbacks.Add(std::move(callback));
    return *this;
}
Updater& Updater::OnUpdate(UpdateCallback callback) {
    _updateCallbacks.Add(std::move(callback));
    return *this;
}

void Updater::Run(List<Callback>& list) {
    // The index is tested before it is decremented: three entries run as 2, 1, 0, and an empty
    // list skips the body.
    for (size_t i = list.Size(); i-- > 0;)
        if (const Callback& callback = list[i]) callback();
}

void Updater::Begin() { Run(_beginCallbacks); }
void Updater::End() { Run(_endCallbacks); }
void Updater::Pause() { Run(_pauseCallbacks); }
void Updater::Resume() { Run(_resumeCallbacks); }

void Updater::ProcessUpdate(float delta) {
    const float scaled = delta * _timeMultiplier;
    for (size_t i = _updateCallbacks.Size(); i-- > 0;)
        if (const UpdateCallback& callback = _updateCallbacks[i]) callback(scaled);
}

}  // namespace Tolvar
