// One fixed step of a running battle at 10 to 400 living units a side (swordsmen and archers,
// so arrows fly; every trainable kind; or every trainable kind against the zombie kinds and a
// boss), with the heap allocations made inside the step counted. The counter is shared with
// the host frame's benchmark (HostFrameBench.cpp).
//
// allocs_per_step counts every measured step, 1,500 steps (30 s of battle) after the armies
// were first spawned, so it still holds growth: pools, timer tables and child lists reaching
// the battle's size. BM_BattleStepSteady counts only the steady state: 3,000 steps measured
// after 20,000 steps (400 s of battle), by when the pools and lists have stopped growing and
// what is left recurs.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "Engine/Clock.h"
#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Storage.h"
#include "Game/Battle/Control/FactionManager.h"
#include "Game/Battle/LevelView.h"
#include "Game/Battle/World/Units/Soldier.h"
#include "Game/Data/ConfigManager.h"
#include "bench/BenchArmies.h"

namespace TolvarBench {
std::atomic<bool> g_counting{false};
std::atomic<long long> g_allocations{0};
}  // namespace TolvarBench
using TolvarBench::g_allocations;
using TolvarBench::g_counting;

// Counting replacements of the global allocation functions (malloc underneath both).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace Tolvar;

struct Battle {
    std::shared_ptr<Engine::ManualClock> clock = std::make_shared<Engine::ManualClock>();
    std::shared_ptr<Engine::MemoryStore> store = std::make_shared<Engine::MemoryStore>();
    Engine::Host host{Engine::HostOptions{.clock = clock, .storage = store, .seed = 7}};
    LevelView* view = nullptr;
    int perSide = 0;

    enum class Armies { SwordsAndBows, EveryKind, AgainstZombies };
    Armies armies = Armies::SwordsAndBows;

    static constexpr int WarmUpSteps = 1500;
    static constexpr int SteadyWarmUpSteps = 20000;

    explicit Battle(int units, Armies mix = Armies::SwordsAndBows, int warmUp = WarmUpSteps)
        : perSide(units), armies(mix) {
        view = &TolvarBench::MakeBenchBattle(host, store);
        TopUp();
        view->LeftSide()->SetMode(AttackMode::ATTACK);
        view->RightSide()->SetMode(AttackMode::ATTACK);
        // Let the armies meet so that the measured steps have fights and arrows in them, and
        // the pools grow to the battle's size.
        for (int i = 0; i < warmUp; ++i) Step(), TopUp();
    }

    int Living(DefaultFactionManager& side) { return TolvarBench::LivingUnits(*view, side); }

    void TopUp() {
        static constexpr SoldierType trainable[] = {SoldierType::Swordmen,   SoldierType::Archer, SoldierType::Hoplite,
                                                    SoldierType::Bombardier, SoldierType::Wizard, SoldierType::Giant,
                                                    SoldierType::Miner};
        static constexpr SoldierType zombies[] = {SoldierType::WalkerZombie, SoldierType::CreeperZombie,
                                                  SoldierType::GroundZombie, SoldierType::JumpZombie,
                                                  SoldierType::GiantZombie,  SoldierType::BombardierZombie};
        for (DefaultFactionManager* side : {view->LeftSide(), view->RightSide()}) {
            side->SetMoney(1000000);
            const bool undead = armies == Armies::AgainstZombies && side == view->RightSide();
            if (undead && !bossSpawned) bossSpawned = side->Spawn(SoldierType::Boss) != nullptr;
            for (int n = Living(*side), i = n; i < perSide; ++i) {
                if (undead)
                    side->Spawn(zombies[i % 6]);
                else if (armies == Armies::SwordsAndBows)
                    side->Spawn(i % 2 ? SoldierType::Archer : SoldierType::Swordmen);
                else
                    side->Spawn(trainable[i % 7]);
            }
        }
    }
    bool bossSpawned = false;

    void Step() {
        float step = view->EntityManager().ConfigManager()->MaxTimeStep();
        view->EntityManager().ProcessUpdate(step);
    }
};

void RunSteps(benchmark::State& state, Battle& battle, const char* counter = "allocs_per_step") {
    long long steps = 0;
    long long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        battle.TopUp();
        g_allocations = 0;
        g_counting = true;
        state.ResumeTiming();
        battle.Step();
        state.PauseTiming();
        g_counting = false;
        allocations += g_allocations.load();
        ++steps;
        state.ResumeTiming();
    }
    state.counters[counter] = steps ? static_cast<double>(allocations) / steps : 0.0;
    state.counters["units_per_side"] = static_cast<double>(state.range(0));
    Engine::PhysicsWorld& physics = battle.view->EntityManager().Physics();
    state.counters["colliders"] = static_cast<double>(physics.ColliderCount());
    state.counters["pairs"] = static_cast<double>(physics.OverlapCount());
}

void BM_BattleStep(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)));
    RunSteps(state, battle);
}

// Every trainable kind in turn: bombs, wizard strikes and giant smashes join the arrows.
void BM_BattleStepEveryKind(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)), Battle::Armies::EveryKind);
    RunSteps(state, battle);
}

// The six zombie kinds and a boss on the right, every trainable kind on the left.
void BM_BattleStepAgainstZombies(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)), Battle::Armies::AgainstZombies);
    RunSteps(state, battle);
}

// The steady state: no growth left, only what recurs.
void BM_BattleStepSteady(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)), Battle::Armies::SwordsAndBows, Battle::SteadyWarmUpSteps);
    RunSteps(state, battle, "steady_allocs_per_step");
}

}  // namespace

BENCHMARK(BM_BattleStep)->Arg(10)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BattleStepEveryKind)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BattleStepAgainstZombies)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BattleStepSteady)
    ->Arg(10)->Arg(50)->Arg(100)->Arg(200)->Arg(400)
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);
