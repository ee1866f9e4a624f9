/*
 * Holds the rules that projectiles share: lazy set-up, side, the static switch, hits, lodging and
 * flight along an arc. A trigger contact goes to OnHit, which filters it down to the one living
 * target on the other side, lodges the shot if that body can hold it and deals the damage once.
 * Lodging marks the projectile dying, stops it and schedules its removal, tied to the current life
 * so that a reused projectile is not removed by an old timer.
 */
#include "Game/Battle/World/Units/Projectile.h"

#include <cmath>
#include <numbers>

#include "Engine/Object.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/Collider2D.h"
#include "Game/Battle/World/HasFaction.h"
#include "Game/Battle/World/HasHealth.h"
#include "Game/Battle/World/HasTarget.h"
#include "Game/Battle/World/MathUtils.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/Units/Soldier.h"
#include "Game/Data/ConfigManager.h"

namespace Tolvar {

// Only the horizontal distance counts, and the limits belong to the lower band: 4.0 takes the
// first, while from x = 1 to x = 6 the length 5 takes the second.
void Projectile::Arc::Fit(Engine::Vec2 from, Engine::Vec2 to, const Bands& bands) {
    const float length = std::fabs(from.x - to.x);
    const Band& band = length <= 4.0f ? bands[0] : length <= 6.0f ? bands[1] : length <= 9.0f ? bands[2] : bands[3];
    height = band.height;
    speed = band.speed;
}

void Projectile::Initialize() {
    if (_initialized) return;
    // Set before the kind's hook runs, so that an accessor called from inside it returns here and
    // does not recurse.
    _initialized = true;
    OnInitialize();
}

void Projectile::LookUpTarget() {
    _hasDying = GetComponent<HasDyingAnimation>();
    _hasTarget = GetComponent<Tolvar::HasTarget>();
}

void Projectile::LookUpSide() { _hasFaction = GetComponent<HasFaction>(); }

void Projectile::HitWithTriggers() {
    for (Collider2D* collider : GetObject().GetComponentsInChildren<Collider2D>(true))
        collider->SetOnTriggerEnter([this](Collider2D& other) { OnHit(other); });
}

Tolvar::Faction Projectile::Faction() {
    Initialize();
    // A projectile without a HasFaction counts as an ally.
    return _hasFaction ? _hasFaction->Faction() : Tolvar::Faction::Ally;
}

void Projectile::SetFaction(Tolvar::Faction faction) {
    Initialize();
    if (_hasFaction) _hasFaction->SetFaction(faction);
}

Tolvar::HasTarget* Projectile::HasTarget() {
    Initialize();
    return _hasTarget;
}

bool Projectile::IsDying() const { return _hasDying && _hasDying->IsDying; }

void Projectile::SetIsStatic(bool value) {
    if (value == _static) return;
    ApplyStatic(value);
}

void Projectile::ApplyStatic(bool value) {
    _static = value;
    UpdateStatic();
}

void Projectile::RestartTrail() {
    ++_trailClears;
    _trail.Clear();
}

// Measured from the positive x axis: (1, 0) gives 0 and (0, 2) gives 90.
float Projectile::LookAtTarget(Engine::Vec2 r) { return std::atan2(r.y, r.x) * 180.0f / std::numbers::pi_v<float>; }

void Projectile::KillLater(float delay) {
    IEntityManager* manager = EntityManager();
    IScheduleManager* scheduler = manager ? manager->ScheduleManager() : nullptr;
    if (!scheduler) return;
    scheduler->ScheduleOnce(delay, [handle = HandleAs<Projectile>(), life = _life] {
        // A removal planned in life 3 does nothing if the projectile has been reused and is in
        // life 4. This relies on the kind raising `_life` at each begin.
        if (Projectile* projectile = handle.Get(); projectile && projectile->_life == life) projectile->Kill();
    });
}

void Projectile::AttachArrowOnGround() {
    if (_hasDying) _hasDying->IsDying = true;
    StopFlight();
    KillLater(DUR_DYING_ON_GROUND);
}

// The checks run from cheap state to the target itself, and damage comes last. A contact with
// anything but the exact target leaves the shot flying.
void Projectile::OnHit(Collider2D& other) {
    Initialize();
    const Engine::Vec2 a = Position();
    Engine::Vec2 q = other.GetObject().WorldPosition();
    // The blow lands at the collider's point nearest to the projectile; the collider object's
    // position stands in when there is none.
    if (IEntityManager* manager = EntityManager(); manager && other.IsBound())
        if (auto closest = manager->Physics().ClosestPoint(other.Id(), a)) q = *closest;
    if (!IsAlive() || IsDying() || _hasHitTarget) return;
    Entity* entity = other.GetObject().GetComponentInParent<Entity>();
    if (!entity || !entity->IsAlive() || !_hasTarget || entity != _hasTarget->Target) return;
    auto* faction = entity->GetComponent<HasFaction>();
    if (!faction || faction->Faction() == Faction()) return;
    // Lodging comes before the health checks, so a shot also sticks in a target that is dying or
    // has no health. Being a child of the hit collider's object, it moves along with it.
    if (entity->GetComponent<CanAttachArrow>()) {
        if (_hasDying) _hasDying->IsDying = true;
        StopFlight();
        SortingOrder = -1;
        GetObject().SetParent(&other.GetObject(), true);
        KillLater(DUR_DYING_ON_GROUND);
    }
    auto* health = entity->GetComponent<HasHealth>();
    if (!health) return;
    if (auto* dying = entity->GetComponent<HasDyingAnimation>(); dying && dying->IsDying) return;
    // Marked before the damage is dealt, so that a contact caused by the blow cannot hurt the
    // target twice. The last argument points from the contact to the projectile.
    _hasHitTarget = true;
    health->Damage(AttackDamage, false, &other, q, a - q);
}

bool Projectile::IsOutsideField(Engine::Vec2 point) const {
    IEntityManager* manager = EntityManager();
    if (!manager || !manager->ConfigManager()) return false;
    const IConfigManager& config = *manager->ConfigManager();
    return MathUtils::IsOutsideField(point, config.LevelWidth(), config.LevelHeight());
}

std::optional<Engine::Vec2> Projectile::FlyArc(Engine::Vec2 from, Engine::Vec2 to, const Arc& arc, float delta) {
    // Progress is measured along x, so an arc with no horizontal length has no path to follow and
    // ends at once.
    if (std::fabs(to.x - from.x) < 1e-6f) {
        SetPosition(to);
        return std::nullopt;
    }
    const Engine::Vec2 p = Position();
    // At speed 10 and a step of 0.02 seconds the advance is 0.2. The old position is kept in `p`,
    // so the turn can follow the way from there to the new point.
    const Engine::Vec2 next = MathUtils::StepAlongArc(from, to, p.x, arc.speed * delta, arc.height).Point();
    GetObject().SetLocalRotation(LookAtTarget(next - p));
    SetPosition(next);
    return next;
}

}  // namespace Tolvar
