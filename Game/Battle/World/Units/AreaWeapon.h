#pragma once
// What the area weapons share (the bomb blast, the giant's strike, the wizard's strikes): the
// hit rule, under which a weapon hurts every enemy unit whose feet it touches, once per use;
// the scaling of a weapon's trigger shape; and the one-shot skeleton effect that decides how
// long a blast lasts.

#include <functional>
#include <string_view>
#include <vector>

#include "Game/Data/BattleEnums.h"
#include "Game/Battle/World/Entity.h"

namespace Tolvar {

class Collider2D;
class SkeletonAnimHelper;
class Soldier;

namespace AreaWeapon {

// One collider of another body entered the weapon's trigger. A living unit with health left,
// touched on a foot, is recorded in `touched` (own units too, so each unit is looked at once per
// use); an enemy that is not dying then takes `attackDamage` through its health, where
// invincibility and the block chance are tested once.
void Hit(Entity& weapon, Tolvar::Faction side, float attackDamage, Collider2D& other, std::vector<Soldier*>& touched);

// Whether the collider is one of the unit's feet: it, or an object between it and the unit,
// carries IsFoot.
bool IsFoot(const Collider2D& collider, const Soldier& unit);

// Multiplies the first path of the shape (polygon points, box size, circle radius) by
// `multiplier`; a multiplier that is not positive and finite is refused with a logged error.
void ScaleCollider(Collider2D* collider, float multiplier, std::string_view owner);

// Plays a one-shot skeleton effect: the skeleton is drawn at `sortingOrder` and `done` runs
// when the animation ends. When the animation cannot play (no skeleton, or it lacks the
// animation) the error is logged once per effect kind and `done` runs after `fallbackSeconds`
// of battle time instead; the timer's key goes to `fallbackTimer`.
void PlayOnce(Entity& effect, SkeletonAnimHelper* anim, std::string_view animation, int sortingOrder,
              float fallbackSeconds, int& fallbackTimer, bool& reportedMissing, std::function<void()> done);

// Clears a timer of the entity's battle scheduler and zeroes its key.
void ClearTimer(Entity& owner, int& key);

}  // namespace AreaWeapon

}  // namespace Tolvar
