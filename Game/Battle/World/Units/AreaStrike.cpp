/*
 * Ties the life of a damaging area to that of a separate effect, both taken from pools. A new life
 * starts hidden; Setup fills in side, damage and shape, shows the area and creates the effect,
 * whose end kills the area through OnAnimComplete. Since pooled objects are used again, both
 * classes count their lives in _life, and callbacks carry the count they were made with so that a
 * late one cannot end a newer use. The hit rule, the scaling and the playback are left to
 * AreaWeapon.
 */
#include "Game/Battle/World/Units/AreaStrike.h"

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

// ---- area ----------------------------------------------------------------------------------

AreaStrike::AreaStrike(const EntityClass& (*effectClass)(), Audio sound) : _effectClass(effectClass), _sound(sound) {}

void AreaStrike::Awake() {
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
    // Every collider of the object reports hits, while scaling touches only _collider.
    for (Collider2D* collider : GetObject().GetComponentsInChildren<Collider2D>(true))
        collider->SetOnTriggerEnter([this](Collider2D& other) { OnHit(other); });
}

Tolvar::Faction AreaStrike::Faction() const {
    // Without a faction component the area reads as Ally, and SetFaction does nothing.
    return _hasFaction ? _hasFaction->Faction() : Tolvar::Faction::Ally;
}

void AreaStrike::SetFaction(Tolvar::Faction faction) {
    if (_hasFaction) _hasFaction->SetFaction(faction);
}

void AreaStrike::ResetState() {
    // The object stays inactive until Setup has the new values in place, so a reused area cannot
    // hit with the side or damage of its last use.
    GetObject().SetActive(false);
    _soldiersTakeDame.clear();
}

void AreaStrike::Setup(Tolvar::Faction faction, float attackDamage, float areaDamageMultiplier) {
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

void AreaStrike::UpdateColliderSize(float multiplier) {
    AreaWeapon::ScaleCollider(_collider, multiplier, Class().Name());
}

void AreaStrike::AddEffect() {
    IEntityManager* manager = EntityManager();
    if (!manager || !manager->PoolManager()) return;
    // The kind is known only through its class function, so the cast checks that the pool really
    // gave an area effect. An empty pool and a wrong kind both end in null.
    auto* effect = dynamic_cast<AreaStrikeEffect*>(manager->PoolManager()->Create(_effectClass()));
    if (!effect) {
        // Without its effect the area would never end.
        Kill();
        return;
    }
    effect->GetObject().SetParent(manager->View(), false);
    effect->SetPosition(Position());
    // The handle covers an area that is gone, the count one that is already in use again: an
    // effect made in life 4 does nothing to the area in life 5. It is set before the effect joins
    // the battle, so even an effect that ends at once reports its end.
    effect->OnAnimComplete = [handle = HandleAs<AreaStrike>(), life = _life] {
        if (AreaStrike* area = handle.Get(); area && area->_life == life) area->Kill();
    };
    manager->AddEntity(*effect);
    if (manager->AudioManager())
        AudioHelper::PLaySoundAtPoint(*manager->AudioManager(), _sound, effect->Position());
}

void AreaStrike::OnHit(Collider2D& other) {
    AreaWeapon::Hit(*this, Faction(), AttackDamage, other, _soldiersTakeDame);
}

// ---- effect --------------------------------------------------------------------------------

AreaStrikeEffect::AreaStrikeEffect(std::string_view animation, int sortingOrder, float fallbackDuration,
                                   bool& reportedMissing)
    : FallbackDuration(fallbackDuration),
      _animation(animation),
      _sortingOrder(sortingOrder),
      _reportedMissing(reportedMissing) {}

void AreaStrikeEffect::Awake() {
    _initialized = true;
    if (!_animHelper) _animHelper = GetComponent<SkeletonAnimHelper>();
    if (Updater* updater = GetUpdater()) {
        updater->OnBegin([this] {
            // The count is taken by value for this play. If the animation's end arrives after the
            // effect has begun another life, Finish sees the difference and ignores it.
            const unsigned life = ++_life;
            AreaWeapon::PlayOnce(*this, _animHelper, _animation, _sortingOrder, FallbackDuration, _idFallback,
                                 _reportedMissing, [handle = HandleAs<AreaStrikeEffect>(), life] {
                                     if (AreaStrikeEffect* effect = handle.Get()) effect->Finish(life);
                                 });
        });
        updater->OnEnd([this] {
            // A fallback timer left running would outlast this life, and a kept callback would
            // still point at the old area.
            AreaWeapon::ClearTimer(*this, _idFallback);
            OnAnimComplete = nullptr;
        });
    }
}

void AreaStrikeEffect::Finish(unsigned life) {
    // The alive test also stops a second end in the same life, as Kill below has then already run.
    if (life != _life || !IsAlive()) return;
    _idFallback = 0;
    // Runs on a copy, because ending the effect clears OnAnimComplete and would otherwise destroy
    // the function during its own call.
    if (auto done = OnAnimComplete) done();
    Kill();
}

}  // namespace Tolvar
