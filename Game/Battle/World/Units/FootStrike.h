#pragma once
// The hit of a weapon that only reaches the feet (the boss's weapons, the statue's laser): the
// touched collider must lie on a body marked as feet of a living unit, each unit is struck once
// per swing, and only an enemy that is not dying takes the damage, at the touched point.

#include <optional>
#include <vector>

#include "Engine/Transform.h"
#include "Game/Data/BattleEnums.h"

namespace Tolvar {

class Collider2D;
class Soldier;

// `at` is the weapon's position; `side` none strikes nobody (the unit still counts as struck).
void StrikeAtFeet(Collider2D& other, Engine::Vec2 at, std::optional<Faction> side, float damage,
                  std::vector<Soldier*>& struck);

}  // namespace Tolvar
