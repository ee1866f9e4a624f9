#pragma once
// What the battle benchmarks share: a battle view on level 10 with the commanders switched off,
// and armies kept at a given size.

#include <memory>
#include <span>

#include "Engine/Host.h"
#include "Engine/Storage.h"
#include "Game/Battle/Control/FactionManager.h"
#include "Game/Battle/LevelView.h"
#include "Game/Battle/World/Units/Soldier.h"

namespace TolvarBench {

// A battle view of its own services over `store`, level 10 loaded, both sides under the
// benchmark's orders.
Tolvar::LevelView& MakeBenchBattle(Engine::Host& host, std::shared_ptr<Engine::MemoryStore> store);

int LivingUnits(Tolvar::LevelView& view, Tolvar::DefaultFactionManager& side);

// Spawns kinds from `mix` in turn until each side has `perSide` living units; money is no limit.
void TopUpArmies(Tolvar::LevelView& view, int perSide, std::span<const Tolvar::SoldierType> mix);

// The two kinds most battles are made of.
inline constexpr Tolvar::SoldierType SwordsAndBows[] = {Tolvar::SoldierType::Swordmen, Tolvar::SoldierType::Archer};

}  // namespace TolvarBench
