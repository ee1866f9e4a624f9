#include "Game/Battle/World/Updater.h"

namespace Tolvar {

Updater::Updater() = default;

Updater& Updater::OnBegin(Callback callback) {
    _beginCallbacks.push_back(std::move(callback));
    return *this;
}
Updater& Updater::OnEnd(Callback callback) {
    _endCallbacks.push_back(std::move(callback));
    return *this;
}
Updater& Updater::OnPause(Callback callback) {
    _pauseCallbacks.push_back(std::move(callback));
    return *this;
}
Updater& Updater::OnResume(Callback callback) {
    _resumeCallbacks.push_back(std::move(callback));
    return *this;
}
Updater& Updater::OnUpdate(UpdateCallback callback) {
    _updateCallbacks.push_back(std::move(callback));
    return *this;
}

void Updater::Run(const std::deque<Callback>& list) {
    // A deque keeps the running callback in place when another one is appended meanwhile.
    for (size_t i = list.size(); i-- > 0;)
        if (list[i]) list[i]();
}

void Updater::Begin() { Run(_beginCallbacks); }
void Updater::End() { Run(_endCallbacks); }
void Updater::Pause() { Run(_pauseCallbacks); }
void Updater::Resume() { Run(_resumeCallbacks); }

void Updater::ProcessUpdate(float delta) {
    const float scaled = delta * _timeMultiplier;
    for (size_t i = _updateCallbacks.size(); i-- > 0;)
        if (_updateCallbacks[i]) _updateCallbacks[i](scaled);
}

}  // namespace Tolvar
