#pragma once
// An entity's hub of callbacks: the battle's fixed step ticks it (the engine's per-frame update
// is not used), and the entity manager runs Begin when the entity enters the battle and End
// when it leaves. Components register once, when their object is created, so the callbacks
// stay in place across every reuse of a pooled instance.
//
// Every list runs from the last registered callback to the first; a callback registered
// during a walk is not run by that walk.

#include <deque>
#include <functional>

#include "Game/Battle/World/Entity.h"

namespace Tolvar {

class Updater : public EntityComponent {
public:
    using Callback = std::function<void()>;
    using UpdateCallback = std::function<void(float delta)>;

    Updater();

    Updater& OnBegin(Callback callback);
    Updater& OnEnd(Callback callback);
    Updater& OnPause(Callback callback);
    Updater& OnResume(Callback callback);
    Updater& OnUpdate(UpdateCallback callback);

    void Begin();
    void End();
    void Pause();
    void Resume();
    // Runs the update callbacks with delta × TimeMultiplier.
    void ProcessUpdate(float delta);

    // 1 unless the entity's template sets another value.
    float TimeMultiplier() const { return _timeMultiplier; }
    void SetTimeMultiplier(float multiplier) { _timeMultiplier = multiplier; }

private:
    static void Run(const std::deque<Callback>& list);

    std::deque<Callback> _beginCallbacks;
    std::deque<Callback> _endCallbacks;
    std::deque<Callback> _pauseCallbacks;
    std::deque<Callback> _resumeCallbacks;
    std::deque<UpdateCallback> _updateCallbacks;
    float _timeMultiplier = 1.0f;
};

}  // namespace Tolvar
