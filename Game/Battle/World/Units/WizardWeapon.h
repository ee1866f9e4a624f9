#pragma once
// One of a wizard's three strikes (WizardWeapon) and its visual effect (EffectWizardWeapon).
// The strike is a trigger area that hurts every enemy whose feet enter it, once per strike,
// while its effect plays; the effect's end ends the strike, and both go back to their pools.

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

class WizardWeapon : public Entity {
    TOLVAR_ENTITY(WizardWeapon, Entity)

public:
    void Initialize() { _initialized = true; }
    Tolvar::Faction Faction() const;
    // A different side moves the strike's collider to that side's projectile layer.
    void SetFaction(Tolvar::Faction faction);
    float AttackDamage = 0.0f;

    // Starts a strike: side, damage, area factor (the shape is rescaled only when the factor
    // changes), the effect and an empty list of units hit.
    void Setup(Tolvar::Faction faction, float attackDamage, float areaDamageMultiplier);
    void UpdateColliderSize(float multiplier);
    void ResetState();
    void AddEffect();
    // A collider of another body entered the strike.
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

class EffectWizardWeapon : public Entity {
    TOLVAR_ENTITY(EffectWizardWeapon, Entity)

public:
    static constexpr std::string_view ANIM_EFFECT = "SKILL ZEVEVARI";
    // Drawn behind the units.
    static constexpr int SORTING_ORDER = -1;

    void Initialize() { _initialized = true; }
    // Runs when the effect's animation ends, before the effect goes.
    std::function<void()> OnAnimComplete;

    SkeletonAnimHelper* AnimHelper() const { return _animHelper; }
    // Template values: the skeleton (default: the object's own) and how long the effect lasts
    // when its animation cannot play.
    void SetAnimHelper(SkeletonAnimHelper* helper) { _animHelper = helper; }
    float FallbackDuration = 0.8f;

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
