#pragma once
// The blast a bomb leaves (BombardierWeapon) and its explosion animation (EffectBombWeapon).
// The blast is a trigger area that hurts every enemy unit whose feet it touches, once each,
// for as long as the explosion plays; then both go back to their pools. They finish even when
// the thrower has died.

#include <functional>
#include <string_view>
#include <vector>

#include "Game/Battle/World/BattleEnums.h"
#include "Game/Battle/World/Entity.h"

namespace Tolvar {

class Collider2D;
class HasFaction;
class SkeletonAnimHelper;
class Soldier;

class BombardierWeapon : public Entity {
    TOLVAR_ENTITY(BombardierWeapon, Entity)

public:
    void Initialize() { _initialized = true; }
    Tolvar::Faction Faction() const;
    // A different side moves the blast's collider to that side's projectile layer.
    void SetFaction(Tolvar::Faction faction);
    float AttackDamage = 0.0f;

    // Starts a blast: side, damage, area factor (the shape is rescaled only when the factor
    // changes), the explosion effect and an empty list of units hit.
    void Setup(Tolvar::Faction faction, float attackDamage, float areaDamageMultiplier);
    void UpdateColliderSize(float multiplier);
    void ResetState();
    void AddEffect();
    // A collider of another body entered the blast.
    void OnHit(Collider2D& other);

    Collider2D* GetCollider() const { return _collider; }
    // Template reference (default: the first collider of the object).
    void SetCollider(Collider2D* collider) { _collider = collider; }
    const std::vector<Soldier*>& SoldiersTakeDame() const { return _soldiersTakeDame; }

protected:
    void Awake() override;

private:
    Collider2D* _collider = nullptr;
    HasFaction* _hasFaction = nullptr;
    bool _initialized = false;
    float _colliderMultiplier = 0.0f;
    std::vector<Soldier*> _soldiersTakeDame;
    unsigned _life = 0;
};

class EffectBombWeapon : public Entity {
    TOLVAR_ENTITY(EffectBombWeapon, Entity)

public:
    static constexpr std::string_view ANIM_EXPLOSION = "SKILL BOM";
    // Drawn over the units.
    static constexpr int SORTING_ORDER = 1;

    void Initialize() { _initialized = true; }
    // Runs when the explosion animation ends, before the effect goes.
    std::function<void()> OnAnimComplete;

    SkeletonAnimHelper* AnimHelper() const { return _animHelper; }
    // Template values: the skeleton (default: the object's own) and how long the explosion
    // lasts when its animation cannot play.
    void SetAnimHelper(SkeletonAnimHelper* helper) { _animHelper = helper; }
    float FallbackDuration = 0.6f;

protected:
    void Awake() override;

private:
    void Finish(unsigned life);

    SkeletonAnimHelper* _animHelper = nullptr;
    bool _initialized = false;
    int _idFallback = 0;
    unsigned _life = 0;
};

}  // namespace Tolvar
