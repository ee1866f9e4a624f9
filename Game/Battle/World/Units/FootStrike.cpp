/*
 * Turns one collider contact into at most one damage call on a soldier's HasHealth. The checks run
 * from cheap to specific: living unit, foot body, not yet struck, enemy side, not dying. The
 * caller owns the struck list and decides when to empty it, which is what makes a unit hittable
 * again.
 */
#include "Game/Battle/World/Units/FootStrike.h"

#include <algorithm>

#include "Engine/Object.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/Collider2D.h"
#include "Game/Battle/World/HasFaction.h"
#include "Game/Battle/World/HasHealth.h"
#include "Game/Battle/World/HasTarget.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/Units/Soldier.h"

namespace Tolvar {

void StrikeAtFeet(Collider2D& other, Engine::Vec2 at, std::optional<Faction> side, float damage,
                  std::vector<Soldier*>& struck) {
    Engine::Vec2 hit = other.GetObject().WorldPosition();
    Soldier* unit = other.GetObject().GetComponentInParent<Soldier>();
    if (!unit || !unit->IsAlive() || unit->Health() <= 0.0f) return;
    if (IEntityManager* manager = unit->EntityManager(); manager && other.IsBound())
        if (auto closest = manager->Physics().ClosestPoint(other.Id(), at)) hit = *closest;
    bool foot = false;
    for (Engine::Object* o = &other.GetObject(); o; o = o->Parent()) {
        if (o->GetComponent<IsFoot>()) {
            foot = true;
            break;
        }
        // The unit's own object is still tested for IsFoot before the walk stops; markers above it
        // do not count.
        if (o == &unit->GetObject()) break;
    }
    if (!foot) return;
    if (std::find(struck.begin(), struck.end(), unit) != struck.end()) return;
    // Recorded before the side check, so a touched ally also fills a place in the list.
    struck.push_back(unit);
    auto* faction = unit->GetComponent<HasFaction>();
    if (!faction || !side || faction->Faction() == *side) return;
    auto* health = unit->GetComponent<HasHealth>();
    if (!health || health->Health() <= 0.0f) return;
    if (auto* dying = unit->GetComponent<HasDyingAnimation>(); dying && dying->IsDying) return;
    health->Damage(damage, false, &other, hit, at - hit);
}

}  // namespace Tolvar
