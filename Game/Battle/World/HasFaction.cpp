/*
 * Turns an entity's side into a physics layer and writes it onto the listed colliders. Configure
 * only stores the values when it runs before Awake, and Awake then applies them; from then on each
 * change of side goes straight to the colliders.
 */
#include "Game/Battle/World/HasFaction.h"

#include "Engine/Physics/PhysicsLayers.h"
#include "Game/Battle/World/Collider2D.h"

namespace Tolvar {

void HasFaction::Awake() {
    Initialize();
    UpdateFaction();
}

void HasFaction::Configure(Tolvar::Faction faction, bool isProjectile, std::vector<Collider2D*> colliders) {
    _faction = faction;
    _isProjectile = isProjectile;
    _colliders = std::move(colliders);
    // Before Awake there is nothing to do here, because Awake applies the stored values itself.
    if (_initialized) UpdateFaction();
}

void HasFaction::SetFaction(Tolvar::Faction faction) {
    if (faction == _faction) return;
    _faction = faction;
    UpdateFaction();
}

int HasFaction::LayerFor(Tolvar::Faction faction, bool isProjectile) {
    if (faction == Tolvar::Faction::Ally)
        return isProjectile ? Engine::PhysicsLayer::AllyProjectile : Engine::PhysicsLayer::Ally;
    return isProjectile ? Engine::PhysicsLayer::FoeProjectile : Engine::PhysicsLayer::Foe;
}

void HasFaction::UpdateFaction() {
    const int layer = LayerFor(_faction, _isProjectile);
    for (Collider2D* collider : _colliders)
        if (collider) collider->SetLayer(layer);
}

}  // namespace Tolvar
