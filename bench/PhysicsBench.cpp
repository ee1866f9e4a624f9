// Trigger physics on a crowded battlefield: 100 units per side packed into the middle of the
// field, three colliders each (body, head, feet), with arrows of both sides flying through; and
// the same crowd standing still (a defence), where only the arrows move.

#include <benchmark/benchmark.h>

#include <vector>

#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Random.h"

namespace {

// The arrow handlers registered in the constructor hold this object's address, so it has to stay
// where it was built for as long as the world can call them.
struct DenseBattle {
    Engine::PhysicsWorld world;
    std::vector<Engine::BodyId> units;
    std::vector<Engine::BodyId> arrows;
    long long enters = 0;

    // unitLayers false puts everything on "Default" (every pair meets): the worst case.
    DenseBattle(int unitsPerSide, int arrowsPerSide, bool unitLayers) {
        using namespace Engine;
        // The fixed seed gives every run the same crowd. Both sides draw from this one sequence,
        // so changing a count or the order of the draws also shifts the positions that come later.
        Random random(7u);
        for (int side = 0; side < 2; ++side) {
            const int unitLayer = !unitLayers ? PhysicsLayer::Default
                                  : side == 0 ? PhysicsLayer::Ally
                                              : PhysicsLayer::Foe;
            const int shotLayer = !unitLayers ? PhysicsLayer::Default
                                  : side == 0 ? PhysicsLayer::AllyProjectile
                                              : PhysicsLayer::FoeProjectile;
            for (int i = 0; i < unitsPerSide; ++i) {
                BodyPose pose{{random.Range(-6.0f, 6.0f), random.Range(-2.0f, 0.0f)}, 0.0f,
                              {side == 0 ? 1.0f : -1.0f, 1.0f}};
                BodyId body = world.CreateBody({.type = BodyType::Kinematic, .pose = pose});
                ColliderDef torso = ColliderDef::Box({0.6f, 1.2f}, {0, 0.9f});
                ColliderDef head = ColliderDef::Circle(0.2f, {0, 1.65f});
                ColliderDef feet = ColliderDef::Polygon({{-0.3f, 0}, {0.3f, 0}, {0.25f, 0.2f}, {-0.25f, 0.2f}});
                // The list holds pointers so that the settings reach the three local definitions
                // themselves. At 100 units a side this makes 600 colliders, and 30 arrows a side
                // add 60 more.
                for (ColliderDef* def : {&torso, &head, &feet}) {
                    def->isTrigger = false;
                    def->layer = unitLayer;
                    world.CreateCollider(body, *def);
                }
                units.push_back(body);
            }
            for (int i = 0; i < arrowsPerSide; ++i) {
                BodyId body = world.CreateBody(
                    {.type = BodyType::Kinematic,
                     .pose = {{random.Range(-8.0f, 8.0f), random.Range(-1.0f, 2.0f)}},
                     .velocity = {side == 0 ? 10.0f : -10.0f, 0.0f}});
                ColliderDef tip = ColliderDef::Box({0.5f, 0.06f});
                tip.layer = shotLayer;
                Engine::ColliderId id = world.CreateCollider(body, tip);
                world.SetTriggerHandler(id, [this](const TriggerEvent&) { ++enters; });
                arrows.push_back(body);
            }
        }
    }

    // Units shuffle a little (unless they stand) and arrows wrap around the field, so overlaps
    // keep changing.
    void Move(int frame, bool unitsMove) {
        // Even frames step right and odd ones left by the same amount, so units jitter around
        // their starting places and the crowd keeps its density however many iterations run.
        const float dx = (frame % 2 == 0) ? 0.02f : -0.02f;
        for (Engine::BodyId unit : units) {
            // A standing crowd gets no SetPose call at all, not even one with an unchanged pose,
            // so the world is told of no unit movement.
            if (!unitsMove) break;
            Engine::BodyPose pose = world.GetPose(unit);
            pose.position.x += dx;
            world.SetPose(unit, pose);
        }
        for (Engine::BodyId arrow : arrows) {
            Engine::BodyPose pose = world.GetPose(arrow);
            // The shift is the full width of the field, 16, so an arrow at 8.1 comes back at -7.9
            // and keeps its overshoot. At speed 10 and 0.02 seconds a step an arrow covers about
            // 0.2, so one shift is enough.
            if (pose.position.x > 8.0f) pose.position.x -= 16.0f;
            if (pose.position.x < -8.0f) pose.position.x += 16.0f;
            world.SetPose(arrow, pose);
        }
    }
};

// The first benchmark argument is units per side, the second arrows per side. Building the battle
// stays outside the timed loop, but Move is inside it, so the reported time includes setting the
// poses as well as the simulation step.
void RunDense(benchmark::State& state, bool unitLayers, bool unitsMove = true) {
    DenseBattle battle(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), unitLayers);
    int frame = 0;
    for (auto _ : state) {
        battle.Move(frame++, unitsMove);
        battle.world.Simulate(0.02f);
    }
    // Both counters are read once after the last iteration: the overlaps are those of the final
    // step, not an average.
    state.counters["colliders"] = static_cast<double>(battle.world.ColliderCount());
    state.counters["overlaps"] = static_cast<double>(battle.world.OverlapCount());
}

void BM_PhysicsDenseBattle(benchmark::State& state) { RunDense(state, true); }
void BM_PhysicsDenseEverythingMeets(benchmark::State& state) { RunDense(state, false); }
void BM_PhysicsStandingCrowd(benchmark::State& state) { RunDense(state, true, false); }

}  // namespace

BENCHMARK(BM_PhysicsDenseBattle)->Args({100, 0})->Args({100, 30})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsDenseEverythingMeets)->Args({100, 30})->Unit(benchmark::kMicrosecond);
// With no arrows nothing in this battle moves, so the first pair of arguments shows what a step
// costs for an idle crowd, and the second what the arrows add.
BENCHMARK(BM_PhysicsStandingCrowd)->Args({100, 0})->Args({100, 30})->Unit(benchmark::kMicrosecond);
