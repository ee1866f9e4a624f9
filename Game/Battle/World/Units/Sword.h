#pragma once
// The melee hitbox a unit carries: a trigger armed for one strike that hurts only the unit's
// current target, at most once per arming. It sits on a projectile layer, so it meets only
// the other side's bodies.

#include "Engine/Transform.h"
#include "Game/Data/BattleEnums.h"
#include "Game/Battle/World/Entity.h"
#include "Game/Battle/World/Units/Soldier.h"

namespace Tolvar {

class Collider2D;
class HasFaction;
class HasTarget;
class IEntityManager;

class Sword : public Entity {
    TOLVAR_ENTITY(Sword, Entity)

public:
    void Initialize();
    Tolvar::Faction Faction();
    void SetFaction(Tolvar::Faction faction);
    // Arms the hitbox for one strike at `target`.
    void Setup(Tolvar::Faction faction, float attackDamage, Soldier* target);
    // Disarms it: inactive and without a target.
    void ResetState();

    Tolvar::HasTarget* HasTarget();
    float AttackDamage = 0.0f;
    bool IsPutDamageOnTarget = false;

    // A collider of another body touched the hitbox's trigger.
    void OnStrike(Collider2D& other);
    bool IsArmed() const;
    // Template reference (default: the HasFaction of the same object).
    void SetHasFaction(HasFaction* faction) { _hasFaction = faction; }

protected:
    void Awake() override;

private:
    // The battle of the unit that carries the hitbox (the hitbox itself is not registered).
    IEntityManager* Battle() const;

    HasFaction* _hasFaction = nullptr;
    bool _initialized = false;
    Tolvar::HasTarget* _hasTarget = nullptr;
    // The target in the life it had when the strike began: a body that died during the strike
    // and came back from the pool as another unit is not struck.
    Soldier::LifeHandle _armedAt;
};

}  // namespace Tolvar
