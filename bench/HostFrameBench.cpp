// One frame of the host (timers, frame hooks, the world's update and late update, the battle's
// fixed steps inside it, the deferred destructions) with a full battle running: swordsmen and
// archers, 50 and 100 living units a side, armies topped up between frames. The heap
// allocations made inside the frame are counted with the step benchmark's counter:
// allocs_per_frame 1,500 frames after the armies were first spawned (growth included), and
// BM_HostFrameSteady's steady_allocs_per_frame over 3,000 frames after 20,000 (about 5.5
// minutes of battle), when only what recurs is left.

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

#include "Engine/Clock.h"
#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Engine/Storage.h"
#include "Game/Battle/Control/FactionManager.h"
#include "Game/Battle/LevelView.h"
#include "Game/Battle/World/Units/Soldier.h"
#include "bench/BenchArmies.h"

namespace TolvarBench {
extern std::atomic<bool> g_counting;
extern std::atomic<long long> g_allocations;
}  // namespace TolvarBench

namespace {

using namespace Tolvar;

struct HostedBattle {
    static constexpr double Frame = 1.0 / 60.0;
    std::shared_ptr<Engine::ManualClock> clock = std::make_shared<Engine::ManualClock>();
    std::shared_ptr<Engine::MemoryStore> store = std::make_shared<Engine::MemoryStore>();
    Engine::Host host{Engine::HostOptions{.clock = clock, .storage = store, .seed = 7}};
    LevelView* view;
    int perSide;

    static constexpr int WarmUpFrames = 1500;
    static constexpr int SteadyWarmUpFrames = 20000;

    explicit HostedBattle(int units, int warmUp = WarmUpFrames)
        : view(&TolvarBench::MakeBenchBattle(host, store)), perSide(units) {
        TopUp();
        view->LeftSide()->SetMode(AttackMode::ATTACK);
        view->RightSide()->SetMode(AttackMode::ATTACK);
        // The armies meet, and the pools grow to the battle's size.
        for (int i = 0; i < warmUp; ++i) Frame1(), TopUp();
    }

    void TopUp() { TolvarBench::TopUpArmies(*view, perSide, TolvarBench::SwordsAndBows); }

    void Frame1() {
        clock->Advance(Frame);
        host.Frame();
    }
};

void RunFrames(benchmark::State& state, HostedBattle& battle, const char* counter) {
    long long frames = 0;
    long long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        battle.TopUp();
        TolvarBench::g_allocations = 0;
        TolvarBench::g_counting = true;
        state.ResumeTiming();
        battle.Frame1();
        state.PauseTiming();
        TolvarBench::g_counting = false;
        allocations += TolvarBench::g_allocations.load();
        ++frames;
        state.ResumeTiming();
    }
    state.counters[counter] = frames ? static_cast<double>(allocations) / frames : 0.0;
    state.counters["units_per_side"] = static_cast<double>(state.range(0));
    state.counters["objects"] = static_cast<double>(battle.host.GetWorld().ObjectCount());
}

void BM_HostFrame(benchmark::State& state) {
    HostedBattle battle(static_cast<int>(state.range(0)));
    RunFrames(state, battle, "allocs_per_frame");
}

// The steady state: no growth left, only what recurs.
void BM_HostFrameSteady(benchmark::State& state) {
    HostedBattle battle(static_cast<int>(state.range(0)), HostedBattle::SteadyWarmUpFrames);
    RunFrames(state, battle, "steady_allocs_per_frame");
}

}  // namespace

BENCHMARK(BM_HostFrame)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HostFrameSteady)->Arg(50)->Arg(100)->Iterations(3000)->Unit(benchmark::kMicrosecond);
