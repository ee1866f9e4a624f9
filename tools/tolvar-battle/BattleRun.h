#pragma once
// One battle set up as the options ask and stepped by fixed frames of 1/60 s of battle time,
// on in-memory storage, with the left side's attack order and boosters given on schedule.

#include <cstdint>
#include <memory>
#include <optional>

#include "BattleOptions.h"
#include "ErrorLines.h"
#include "Engine/Clock.h"
#include "Engine/Host.h"
#include "Engine/Storage.h"
#include "Game/Battle/LevelView.h"
#include "Game/Battle/World/EntityManager.h"
#include "Game/Services/LevelManager.h"
#include "Runtime/Core/DataManager.h"

namespace TolvarBattle {

class BattleRun {
public:
    explicit BattleRun(const BattleOptions& options);
    BattleRun(const BattleRun&) = delete;
    BattleRun& operator=(const BattleRun&) = delete;

    // Loads the level asked for; false, with the loader's message on stderr, when the level or
    // the unit stat sheet cannot be loaded.
    bool Start();
    // Completed (its end wait included) or out of time.
    bool Done() const;
    // Advances one frame.
    void Step();

    Tolvar::LevelView& View() const { return *_view; }
    Engine::Host& Host() { return _host; }
    double BattleTime() const { return _battleTime; }
    long long Frames() const { return _frames; }
    long long Steps() const { return _counter.steps; }
    std::optional<Tolvar::Faction> Winner() const { return _winner; }
    std::optional<Tolvar::CompleteReason> Reason() const { return _reason; }
    int BoostersAccepted() const { return _boostersAccepted; }
    int BoostersRefused() const { return _boostersRefused; }

private:
    // Counts the fixed steps: the entity manager runs every activity once per step.
    class StepCounter final : public Tolvar::IActivity {
    public:
        void ProcessUpdate(float) override { ++steps; }
        long long steps = 0;
    };

    void OrderAttack();
    void UseBooster();

    const BattleOptions& _options;
    ErrorLines _errors;
    StepCounter _counter;
    std::shared_ptr<Engine::ManualClock> _clock;
    std::shared_ptr<Engine::MemoryStore> _store;
    Engine::Host _host;
    std::shared_ptr<Ovra::DefaultDataManager> _dataManager;
    std::shared_ptr<Tolvar::DefaultLevelManager> _levelManager;
    Tolvar::LevelView* _view = nullptr;
    Ovra::ObserverHandle _completed;
    std::optional<Tolvar::Faction> _winner;
    std::optional<Tolvar::CompleteReason> _reason;
    long long _frames = 0;
    double _battleTime = 0.0;
    bool _attackOrdered = false;
    double _nextBooster = 0.0;
    int _boosterIndex = 0;
    int _boostersAccepted = 0;
    int _boostersRefused = 0;
};

}  // namespace TolvarBattle
