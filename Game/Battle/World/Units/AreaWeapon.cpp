/*
 * Holds stateless helpers for weapons that hurt an area: the caller passes in its own list of
 * touched units, timer key and log flag, and the functions update them in place. Hit filters a
 * contact down to one damage call per unit and use. PlayOnce makes sure that its callback has a
 * way to run even when no animation plays, since callers end their effect from it. A timer key of
 * 0 means that no timer is pending.
 */
#include "Game/Battle/World/Units/AreaWeapon.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Engine/Log.h"
#include "Engine/Object.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/Collider2D.h"
#include "Game/Battle/World/HasFaction.h"
#include "Game/Battle/World/HasHealth.h"
#include "Game/Battle/World/HasTarget.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Units/Soldier.h"

namespace Tolvar::AreaWeapon {

bool IsFoot(const Collider2D& collider, const Soldier& unit) {
    for (const Engine::Object* o = &collider.GetObject(); o; o = o->Parent()) {
        // The component type needs its namespace here, as the plain name means this function. The
        // unit's own object is tested too before the walk stops, so a mark there makes all its
        // colliders feet; marks above the unit do not count.
        if (o->GetComponent<Tolvar::IsFoot>()) return true;
        if (o == &unit.GetObject()) break;
    }
    return false;
}

void Hit(Entity& weapon, Tolvar::Faction side, float attackDamage, Collider2D& other, std::vector<Soldier*>& touched) {
    if (!weapon.IsAlive()) return;
    const Engine::Vec2 a = weapon.Position();
    Soldier* unit = other.GetObject().GetComponentInParent<Soldier>();
    if (!unit || !unit->IsAlive() || unit->Health() <= 0.0f) return;
    // Comes before the unit is recorded, so touching its body first does not use up the one hit
    // that a foot can still bring.
    if (!IsFoot(other, *unit)) return;
    if (std::find(touched.begin(), touched.end(), unit) != touched.end()) return;
    // Recorded before the side and dying tests, so a second foot of the same unit, or a later
    // contact, ends at the search above.
    touched.push_back(unit);

    auto* faction = unit->GetComponent<HasFaction>();
    if (!faction || faction->Faction() == side) return;
    auto* health = unit->GetComponent<HasHealth>();
    if (!health || health->Health() <= 0.0f) return;
    if (auto* dying = unit->GetComponent<HasDyingAnimation>(); dying && dying->IsDying) return;

    Engine::Vec2 q = other.GetObject().WorldPosition();
    // The hit point is the spot on the collider nearest to the weapon's centre. The object's own
    // position serves when the collider is not in the physics world or no point is found.
    if (IEntityManager* manager = weapon.EntityManager(); manager && other.IsBound())
        if (auto closest = manager->Physics().ClosestPoint(other.Id(), a)) q = *closest;
    // The last value points from the hit back to the weapon: a weapon at (0, 0) and a hit at (2,
    // 0) give (-2, 0).
    health->Damage(attackDamage, false, &other, q, a - q);
}

void ScaleCollider(Collider2D* collider, float multiplier, std::string_view owner) {
    if (!collider) return;
    // Written as a negated comparison so that NaN is refused too; the second test refuses
    // infinity.
    if (!(multiplier > 0.0f) || !std::isfinite(multiplier)) {
        Engine::Log::Error(std::string(owner) + ": area factor " + std::to_string(multiplier) +
                           " is not a positive number; the strike keeps its shape");
        return;
    }
    Engine::ColliderDef def = collider->Definition();
    // A factor of 1.5 turns a 2 by 1 box into 3 by 1.5 and a radius of 2 into 3. Polygon points
    // scale about the local origin, so an off-centre polygon also moves outward.
    switch (def.kind) {
        case Engine::ShapeKind::Polygon:
            for (Engine::Vec2& p : def.points) p = p * multiplier;
            break;
        case Engine::ShapeKind::Box: def.size = def.size * multiplier; break;
        case Engine::ShapeKind::Circle: def.radius *= multiplier; break;
    }
    collider->SetDefinition(def);
}

void ClearTimer(Entity& owner, int& key) {
    if (key == 0) return;
    if (IEntityManager* manager = owner.EntityManager(); manager && manager->ScheduleManager())
        manager->ScheduleManager()->Clear(key);
    // Zeroed even when there is no scheduler to ask, so an old key cannot clear a timer later.
    key = 0;
}

void PlayOnce(Entity& effect, SkeletonAnimHelper* anim, std::string_view animation, int sortingOrder,
              float fallbackSeconds, int& fallbackTimer, bool& reportedMissing, std::function<void()> done) {
    // A timer from an earlier play would otherwise end this one too soon.
    ClearTimer(effect, fallbackTimer);
    std::shared_ptr<Engine::AnimationEntry> entry;
    if (anim && anim->Animation()) {
        anim->Animation()->SetSortingOrder(sortingOrder);
        // The callback is passed as a copy because the fallback below may still need it.
        entry = anim->PlayAnimByName(animation, false, done);
    }
    if (entry && entry->IsCurrent()) return;
    if (!reportedMissing) {
        reportedMissing = true;
        Engine::Log::Error(effect.Class().Name() + ": no \"" + std::string(animation) +
                           "\" animation to play; the effect ends after " + std::to_string(fallbackSeconds) + " s");
    }
    IEntityManager* manager = effect.EntityManager();
    IScheduleManager* scheduler = manager ? manager->ScheduleManager() : nullptr;
    if (!scheduler) {
        // With no scheduler the callback runs inside this call, so callers must have their state
        // ready beforehand.
        if (done) done();
        return;
    }
    // A negative duration counts as 0.
    fallbackTimer = scheduler->ScheduleOnce(std::max(fallbackSeconds, 0.0f), std::move(done));
}

}  // namespace Tolvar::AreaWeapon
