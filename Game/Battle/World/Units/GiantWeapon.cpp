/*
 * Runs one timed strike of a pooled trigger area. The updater's begin opens a new life with the
 * object inactive; Setup then gives it side, damage and facing, activates it and starts the end
 * timer. Contacts go through OnHit to AreaWeapon, with _soldiersTakeDame remembering who was hurt.
 * The end arrives through the animator hook or the timer, and both lead to Kill.
 */
#include "Game/Battle/World/Units/GiantWeapon.h"

#include <algorithm>
#include <cmath>

#include "Engine/Object.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/Collider2D.h"
#include "Game/Battle/World/HasFaction.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/Updater.h"
#include "Game/Battle/World/Units/AreaWeapon.h"

namespace Tolvar {

void GiantWeapon::Awake() {
    _initialized = true;
    _hasFaction = GetComponent<HasFaction>();
    if (!_collider) _collider = GetObject().GetComponentInChildren<Collider2D>(true);
    if (!_animator) _animator = &GetObject();
    if (Updater* updater = GetUpdater()) {
        updater->OnBegin([this] {
            // Raised for each use, so that end callbacks of an earlier strike no longer match and
            // cannot kill this one.
            ++_life;
            ResetState();
        });
        updater->OnUpdate([](float) {});
        updater->OnEnd([this] {
            // A strike removed early would otherwise leave its timer running.
            AreaWeapon::ClearTimer(*this, _idStateExit);
            _soldiersTakeDame.clear();
        });
    }
    // Every collider below the object reports hits, while _collider is just the one that
    // UpdateColliderSize scales.
    for (Collider2D* collider : GetObject().GetComponentsInChildren<Collider2D>(true))
        collider->SetOnTriggerEnter([this](Collider2D& other) { OnHit(other); });
}

// Without a HasFaction component the strike counts as Ally, and SetFaction has no effect.
Tolvar::Faction GiantWeapon::Faction() const { return _hasFaction ? _hasFaction->Faction() : Tolvar::Faction::Ally; }

void GiantWeapon::SetFaction(Tolvar::Faction faction) {
    if (_hasFaction) _hasFaction->SetFaction(faction);
}

void GiantWeapon::ResetState() {
    GetObject().SetActive(false);
    _soldiersTakeDame.clear();
}

void GiantWeapon::Setup(Tolvar::Faction faction, float attackDamage, SoldierDirection dir) {
    _initialized = true;
    SetFaction(faction);
    AttackDamage = attackDamage;
    Engine::Vec2 scale = GetObject().LocalScale();
    // The absolute value drops the mirroring left by the last use: scale -2 facing -1 stays -2,
    // where a plain product would give 2.
    scale.x = std::fabs(scale.x) * static_cast<float>(static_cast<int>(dir));
    GetObject().SetLocalScale(scale);
    GetObject().SetActive(true);

    // The strike lasts as long as its animator state. Our animator is a timed state on battle
    // time, so the strike also ends when the template carries no end-of-state hook.
    const unsigned life = _life;
    AnimFrameBehaviour* hook = _animator ? _animator->GetComponent<AnimFrameBehaviour>() : nullptr;
    if (hook) {
        hook->AnimComplete = [handle = HandleAs<GiantWeapon>(), life] {
            if (GiantWeapon* strike = handle.Get(); strike && strike->_life == life) strike->Kill();
        };
    }
    AreaWeapon::ClearTimer(*this, _idStateExit);
    if (IEntityManager* manager = EntityManager(); manager && manager->ScheduleManager()) {
        _idStateExit = manager->ScheduleManager()->ScheduleOnce(
            std::max(StrikeDuration, 0.0f), [handle = HandleAs<GiantWeapon>(), life] {
                if (GiantWeapon* strike = handle.Get(); strike && strike->_life == life) strike->OnStateExit();
            });
    }
    _soldiersTakeDame.clear();
}

void GiantWeapon::OnStateExit() {
    _idStateExit = 0;
    AnimFrameBehaviour* hook = _animator ? _animator->GetComponent<AnimFrameBehaviour>() : nullptr;
    // With a handler set, the end is passed through the hook, so it takes the same path as an
    // animator's own report; otherwise the strike ends directly.
    if (hook && hook->AnimComplete) hook->NotifyStateExit();
    else Kill();
}

void GiantWeapon::UpdateColliderSize(float multiplier) { AreaWeapon::ScaleCollider(_collider, multiplier, "GiantWeapon"); }

void GiantWeapon::OnHit(Collider2D& other) { AreaWeapon::Hit(*this, Faction(), AttackDamage, other, _soldiersTakeDame); }

}  // namespace Tolvar
