#include "Game/Battle/World/Units/BombardierWeapon.h"

#include "Engine/Object.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/Collider2D.h"
#include "Game/Battle/World/HasFaction.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Updater.h"
#include "Game/Battle/World/Units/AreaWeapon.h"
#include "Game/Data/Profile.h"
#include "Game/Services/AudioHelper.h"

namespace Tolvar {

// ---- blast ---------------------------------------------------------------------------------

void BombardierWeapon::Awake() {
    _initialized = true;
    _hasFaction = GetComponent<HasFaction>();
    if (!_collider) _collider = GetObject().GetComponentInChildren<Collider2D>(true);
    if (Updater* updater = GetUpdater()) {
        updater->OnBegin([this] {
            ++_life;
            ResetState();
        });
        updater->OnUpdate([](float) {});
        updater->OnEnd([this] { _soldiersTakeDame.clear(); });
    }
    for (Collider2D* collider : GetObject().GetComponentsInChildren<Collider2D>(true))
        collider->SetOnTriggerEnter([this](Collider2D& other) { OnHit(other); });
}

Tolvar::Faction BombardierWeapon::Faction() const {
    return _hasFaction ? _hasFaction->Faction() : Tolvar::Faction::Ally;
}

void BombardierWeapon::SetFaction(Tolvar::Faction faction) {
    if (_hasFaction) _hasFaction->SetFaction(faction);
}

void BombardierWeapon::ResetState() {
    GetObject().SetActive(false);
    _soldiersTakeDame.clear();
}

void BombardierWeapon::Setup(Tolvar::Faction faction, float attackDamage, float areaDamageMultiplier) {
    _initialized = true;
    SetFaction(faction);
    AttackDamage = attackDamage;
    if (!ApproximatelyEqual(areaDamageMultiplier, _colliderMultiplier)) {
        _colliderMultiplier = areaDamageMultiplier;
        UpdateColliderSize(areaDamageMultiplier);
    }
    GetObject().SetActive(true);
    AddEffect();
    _soldiersTakeDame.clear();
}

void BombardierWeapon::UpdateColliderSize(float multiplier) {
    AreaWeapon::ScaleCollider(_collider, multiplier, "BombardierWeapon");
}

void BombardierWeapon::AddEffect() {
    IEntityManager* manager = EntityManager();
    if (!manager || !manager->PoolManager()) return;
    auto* effect = manager->PoolManager()->Create<EffectBombWeapon>();
    if (!effect) {
        // Without its explosion the blast would never end.
        Kill();
        return;
    }
    effect->GetObject().SetParent(manager->View(), false);
    effect->SetPosition(Position());
    effect->OnAnimComplete = [handle = HandleAs<BombardierWeapon>(), life = _life] {
        if (BombardierWeapon* blast = handle.Get(); blast && blast->_life == life) blast->Kill();
    };
    manager->AddEntity(*effect);
    if (manager->AudioManager())
        AudioHelper::PLaySoundAtPoint(*manager->AudioManager(), Audio::BombExplosion, effect->Position());
}

void BombardierWeapon::OnHit(Collider2D& other) {
    AreaWeapon::Hit(*this, Faction(), AttackDamage, other, _soldiersTakeDame);
}

// ---- explosion -----------------------------------------------------------------------------

namespace {
bool reportedMissingExplosion = false;
}

void EffectBombWeapon::Awake() {
    _initialized = true;
    if (!_animHelper) _animHelper = GetComponent<SkeletonAnimHelper>();
    if (Updater* updater = GetUpdater()) {
        updater->OnBegin([this] {
            const unsigned life = ++_life;
            AreaWeapon::PlayOnce(*this, _animHelper, ANIM_EXPLOSION, SORTING_ORDER, FallbackDuration, _idFallback,
                                 reportedMissingExplosion, [handle = HandleAs<EffectBombWeapon>(), life] {
                                     if (EffectBombWeapon* effect = handle.Get()) effect->Finish(life);
                                 });
        });
        updater->OnEnd([this] {
            AreaWeapon::ClearTimer(*this, _idFallback);
            OnAnimComplete = nullptr;
        });
    }
}

void EffectBombWeapon::Finish(unsigned life) {
    if (life != _life || !IsAlive()) return;
    _idFallback = 0;
    if (auto done = OnAnimComplete) done();
    Kill();
}

}  // namespace Tolvar
