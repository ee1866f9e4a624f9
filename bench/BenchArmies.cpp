/*
 * Builds and restocks the battle that the benchmarks measure. The view is created once with its
 * own data, level and remote config services, and its level is loaded before the strategy managers
 * are switched off. After that the caller keeps the armies at size by topping them up between
 * measured frames, which relies on the count of living soldiers.
 */
#include "bench/BenchArmies.h"

#include "Engine/Log.h"
#include "Game/Services/LevelManager.h"
#include "Runtime/Core/DataManager.h"
#include "Runtime/Services/RemoteConfigManager.h"

namespace TolvarBench {

using namespace Tolvar;

LevelView& MakeBenchBattle(Engine::Host& host, std::shared_ptr<Engine::MemoryStore> store) {
    Engine::Log::SetStderr(false);
    auto data = std::make_shared<Ovra::DefaultDataManager>(store);
    auto levels = std::make_shared<DefaultLevelManager>(data);
    levels->Initialize();
    levels->SetCurrentCampaignLevel(10);
    LevelViewSetup setup;
    setup.seed = 7;
    setup.dataManager = data;
    setup.levelManager = levels;
    setup.remoteConfigManager = std::make_shared<Ovra::NullRemoteConfigManager>(Ovra::RemoteDefaults{});
    LevelView& view = host.GetWorld().CreateObject("LevelView").AddComponent<LevelView>(setup);
    view.LoadLevel(10);
    // The commanders stay out of it: the armies are set up by the benchmark.
    view.LeftSide()->StrategyManager()->SetIsAuto(false);
    view.RightSide()->StrategyManager()->SetIsAuto(false);
    return view;
}

int LivingUnits(LevelView& view, DefaultFactionManager& side) {
    int n = 0;
    // Soldiers in the DIE state can still be among the entities found, so they are left out and
    // their places get refilled.
    for (Soldier* s : view.EntityManager().FindEntities<Soldier>())
        if (s->Faction() == side.Faction() && s->CurState() != SoldierState::DIE) ++n;
    return n;
}

void TopUpArmies(LevelView& view, int perSide, std::span<const SoldierType> mix) {
    for (DefaultFactionManager* side : {view.LeftSide(), view.RightSide()}) {
        side->SetMoney(1000000);
        // The living are counted once, as the start of the loop, and the same index picks the
        // kind: with 47 of 50 alive and two kinds, 47, 48 and 49 give mix[1], mix[0], mix[1]. An
        // empty mix would make the remainder divide by zero as soon as a unit is needed.
        for (int i = LivingUnits(view, *side); i < perSide; ++i) side->Spawn(mix[i % mix.size()]);
    }
}

}  // namespace TolvarBench
