/*
 * Delivers one melee hit per arming. Setup() stores side, damage and target and switches the
 * object on, touches then arrive in OnStrike(), and ResetState() switches it off again. After a
 * hit, a flag blocks further damage until the next Setup(). Methods that need the component
 * references call Initialize() themselves, so they also work before Awake() has run.
 */
#include "Game/Battle/World/Units/Sword.h"

#include "Engine/Object.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/Collider2D.h"
#include "Game/Battle/World/HasFaction.h"
#include "Game/Battle/World/HasHealth.h"
#include "Game/Battle/World/HasTarget.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/Updater.h"
#include "Game/Battle/World/Units/Soldier.h"

namespace Tolvar {

void Sword::Awake() {
    Initialize();
    if (Updater* updater = GetUpdater()) {
        updater->OnBegin([this] { ResetState(); });
        updater->OnUpdate([](float) {});
    }
    for (Collider2D* collider : GetObject().GetComponentsInChildren<Collider2D>(true))
        collider->SetOnTriggerEnter([this](Collider2D& other) { OnStrike(other); });
}

void Sword::Initialize() {
    if (_initialized) return;
    _initialized = true;
    IsPutDamageOnTarget = false;
    _hasTarget = GetComponent<Tolvar::HasTarget>();
    if (!_hasFaction) _hasFaction = GetComponent<HasFaction>();
}

Tolvar::HasTarget* Sword::HasTarget() {
    Initialize();
    return _hasTarget;
}

Tolvar::Faction Sword::Faction() {
    Initialize();
    // Without a HasFaction the sword counts as Ally, so OnStrike() then spares Ally targets.
    return _hasFaction ? _hasFaction->Faction() : Tolvar::Faction::Ally;
}

void Sword::SetFaction(Tolvar::Faction faction) {
    Initialize();
    if (_hasFaction) _hasFaction->SetFaction(faction);
}

void Sword::Setup(Tolvar::Faction faction, float attackDamage, Soldier* target) {
    Initialize();
    SetFaction(faction);
    AttackDamage = attackDamage;
    if (_hasTarget) _hasTarget->Target = target;
    _armedAt = Soldier::LifeHandle(target);
    IsPutDamageOnTarget = false;
    // Activated last, so a touch that follows already finds the new target, damage and cleared
    // flag.
    GetObject().SetActive(true);
}

void Sword::ResetState() {
    Initialize();
    GetObject().SetActive(false);
    if (_hasTarget) _hasTarget->Target = nullptr;
    _armedAt = {};
}

bool Sword::IsArmed() const { return GetObject().IsActiveSelf() && _hasTarget && _hasTarget->Target; }

IEntityManager* Sword::Battle() const {
    // Walks the components in place: this runs for every touch of the hitbox.
    for (Engine::Object* o = &GetObject(); o; o = o->Parent())
        for (const auto& component : o->Components()) {
            // The nearest living entity with a manager wins, so the search climbs past the sword
            // to its carrier.
            auto* entity = dynamic_cast<Entity*>(component.get());
            if (entity && !entity->IsDestroying() && entity->EntityManager()) return entity->EntityManager();
        }
    return nullptr;
}

void Sword::OnStrike(Collider2D& other) {
    Initialize();
    if (!IsAlive() || IsPutDamageOnTarget) return;
    // The checks come before the hit point is worked out: most touches are not the target.
    Entity* entity = other.GetObject().GetComponentInParent<Entity>();
    if (!entity || !entity->IsAlive() || !_hasTarget || entity != _hasTarget->Target) return;
    // A pooled body can return at the same address, so the pointer match above isn't enough; the
    // handle also compares the life.
    if (_armedAt.IsSet() && _armedAt.Get() != entity) return;
    auto* faction = entity->GetComponent<HasFaction>();
    if (!faction || faction->Faction() == Faction()) return;
    auto* health = entity->GetComponent<HasHealth>();
    if (!health || health->Health() <= 0.0f) return;
    auto* dying = entity->GetComponent<HasDyingAnimation>();
    if (dying && dying->IsDying) return;

    const Engine::Vec2 at = Position();
    // The touched object's position serves as the hit point unless physics can supply a closer
    // one.
    Engine::Vec2 hit = other.GetObject().WorldPosition();
    if (IEntityManager* battle = Battle(); battle && other.IsBound())
        if (auto closest = battle->Physics().ClosestPoint(other.Id(), at)) hit = *closest;
    // Points from the hit back to the sword: a sword at (5, 2) and a hit at (3, 2) give (2, 0).
    const Engine::Vec2 force = at - hit;
    health->Damage(AttackDamage, false, &other, hit, force);
    // Set only after real damage, so rejected touches don't use up the strike.
    IsPutDamageOnTarget = true;
}

}  // namespace Tolvar
