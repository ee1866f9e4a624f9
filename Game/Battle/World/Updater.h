#pragma once
// An entity's hub of callbacks: the battle's fixed step ticks it (the engine's per-frame update
// is not used), and the entity manager runs Begin when the entity enters the battle and End
// when it leaves. Components register once, when their object is created, so the callbacks
// stay in place across every reuse of a pooled instance.
//
// Every list runs from the last registered callback to the first; a callback registered
// during a walk is not run by that walk.

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "Engine/InlineFunction.h"
#include "Game/Battle/World/Entity.h"

namespace Tolvar {

class Updater : public EntityComponent {
public:
    // Callables up to two pointers in size are kept inside the Updater; larger ones still work.
    using Callback = Engine::InlineFunction<void(), 16>;
    using UpdateCallback = Engine::InlineFunction<void(float delta), 16>;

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
    // The first callbacks sit in place and the rest on the heap one by one: appending never
    // moves a callable, so one may register another while it runs.
    template <typename F, std::size_t InPlace = 2>
    class List {
    public:
        std::size_t Size() const { return _size; }
        F& operator[](std::size_t i) { return i < InPlace ? _first[i] : *_more[i - InPlace]; }
        void Add(F callback) {
            if (_size < InPlace) _first[_size] = std::move(callback);
            else _more.push_back(std::make_unique<F>(std::move(callback)));
            ++_size;
        }

    private:
        std::array<F, InPlace> _first;
        std::vector<std::unique_ptr<F>> _more;
        std::size_t _size = 0;
    };

    static void Run(List<Callback>& list);

    // A unit registers three or four per-step callbacks: all in place, no pointer to follow.
    List<UpdateCallback, 4> _updateCallbacks;
    float _timeMultiplier = 1.0f;
    List<Callback> _beginCallbacks;
    List<Callback> _endCallbacks;
    List<Callback> _pauseCallbacks;
    List<Callback> _resumeCallbacks;
};

}  // namespace Tolvar
