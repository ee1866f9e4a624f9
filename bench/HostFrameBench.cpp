// One frame of the host (timers, frame hooks, the world's update and late update, the battle's
// fixed steps inside it, the deferred destructions) with a full battle running: swordsmen and
// archers, 50 and 100 living units a side, armies topped up between frames. The heap
// allocations made inside the frame are counted with the step benchmark's counter.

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

    explicit HostedBattle(int units) : view(&TolvarBench::MakeBenchBattle(host, store)), perSide(units) {
        TopUp();
        view->LeftSide()->SetMode(AttackMode::ATTACK);
        view->RightSide()->SetMode(AttackMode::ATTACK);
        // The armies meet, and the pools grow to the battle's size.
        for (int i = 0; i < 1500; ++i) Frame1(), TopUp();
    }

    void TopUp() { TolvarBench::TopUpArmies(*view, perSide, TolvarBench::SwordsAndBows); }

    void Frame1() {
        clock->Advance(Frame);
        host.Frame();
    }
};

void BM_HostFrame(benchmark::State& state) {
    HostedBattle battle(static_cast<int>(state.range(0)));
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
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0.0;
    state.counters["units_per_side"] = static_cast<double>(state.range(0));
    state.counters["objects"] = static_cast<double>(battle.host.GetWorld().ObjectCount());
}

}  // namespace

BENCHMARK(BM_HostFrame)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);
