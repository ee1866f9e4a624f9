#include "Game/Battle/World/Units/WizardWeapon.h"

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

// ---- strike --------------------------------------------------------------------------------

void WizardWeapon::Awake() {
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

Tolvar::Faction WizardWeapon::Faction() const { return _hasFaction ? _hasFaction->Faction() : Tolvar::Faction::Ally; }

void WizardWeapon::SetFaction(Tolvar::Faction faction) {
    if (_hasFaction) _hasFaction->SetFaction(faction);
}

void WizardWeapon::ResetState() {
    GetObject().SetActive(false);
    _soldiersTakeDame.clear();
}

void WizardWeapon::Setup(Tolvar::Faction faction, float attackDamage, float areaDamageMultiplier) {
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

void WizardWeapon::UpdateColliderSize(float multiplier) {
    AreaWeapon::ScaleCollider(_collider, multiplier, "WizardWeapon");
}

void WizardWeapon::AddEffect() {
    IEntityManager* manager = EntityManager();
    if (!manager || !manager->PoolManager()) return;
    auto* effect = manager->PoolManager()->Create<EffectWizardWeapon>();
    if (!effect) {
        // Without its effect the strike would never end.
        Kill();
        return;
    }
    effect->GetObject().SetParent(manager->View(), false);
    effect->SetPosition(Position());
    effect->OnAnimComplete = [handle = HandleAs<WizardWeapon>(), life = _life] {
        if (WizardWeapon* strike = handle.Get(); strike && strike->_life == life) strike->Kill();
    };
    manager->AddEntity(*effect);
    if (manager->AudioManager())
        AudioHelper::PLaySoundAtPoint(*manager->AudioManager(), Audio::WizardEffect, effect->Position());
}

void WizardWeapon::OnHit(Collider2D& other) { AreaWeapon::Hit(*this, Faction(), AttackDamage, other, _soldiersTakeDame); }

// ---- effect --------------------------------------------------------------------------------

namespace {
bool reportedMissingEffect = false;
}

void EffectWizardWeapon::Awake() {
    _initialized = true;
    if (!_animHelper) _animHelper = GetComponent<SkeletonAnimHelper>();
    if (Updater* updater = GetUpdater()) {
        updater->OnBegin([this] {
            const unsigned life = ++_life;
            AreaWeapon::PlayOnce(*this, _animHelper, ANIM_EFFECT, SORTING_ORDER, FallbackDuration, _idFallback,
                                 reportedMissingEffect, [handle = HandleAs<EffectWizardWeapon>(), life] {
                                     if (EffectWizardWeapon* effect = handle.Get()) effect->Finish(life);
                                 });
        });
        updater->OnEnd([this] {
            AreaWeapon::ClearTimer(*this, _idFallback);
            OnAnimComplete = nullptr;
        });
    }
}

void EffectWizardWeapon::Finish(unsigned life) {
    if (life != _life || !IsAlive()) return;
    _idFallback = 0;
    if (auto done = OnAnimComplete) done();
    Kill();
}

}  // namespace Tolvar
