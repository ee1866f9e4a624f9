#pragma once
// What the bomb blast and the wizard's strikes share: a pooled trigger area (AreaStrike) that
// hurts every enemy unit whose feet it touches, once each, while its pooled one-shot effect
// (AreaStrikeEffect) plays; the effect's end ends the area, and both go back to their pools.
// They finish even when the unit that caused them has died.
//
// Neither base names itself with TOLVAR_ENTITY: each kind is its own class in the lists and
// pools, as if it derived from Entity directly.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "Game/Data/BattleEnums.h"
#include "Game/Battle/World/Entity.h"

namespace Tolvar {

enum class Audio : std::int32_t;
class Collider2D;
class HasFaction;
class SkeletonAnimHelper;
class Soldier;

class AreaStrike : public Entity {
public:
    void Initialize() { _initialized = true; }
    Tolvar::Faction Faction() const;
    // A different side moves the area's collider to that side's projectile layer.
    void SetFaction(Tolvar::Faction faction);
    float AttackDamage = 0.0f;

    // Starts the area: side, damage, area factor (the shape is rescaled only when the factor
    // changes), the effect and an empty list of units hit.
    void Setup(Tolvar::Faction faction, float attackDamage, float areaDamageMultiplier);
    void UpdateColliderSize(float multiplier);
    void ResetState();
    void AddEffect();
    // A collider of another body entered the area.
    void OnHit(Collider2D& other);

    Collider2D* GetCollider() const { return _collider; }
    // Template reference (default: the first collider of the object).
    void SetCollider(Collider2D* collider) { _collider = collider; }
    const std::vector<Soldier*>& SoldiersTakeDame() const { return _soldiersTakeDame; }

protected:
    // The kind's effect class and the sound played where the effect starts.
    AreaStrike(const EntityClass& (*effectClass)(), Audio sound);
    void Awake() override;

private:
    const EntityClass& (*_effectClass)();
    Audio _sound;
    Collider2D* _collider = nullptr;
    HasFaction* _hasFaction = nullptr;
    bool _initialized = false;
    float _colliderMultiplier = 0.0f;
    std::vector<Soldier*> _soldiersTakeDame;
    unsigned _life = 0;
};

class AreaStrikeEffect : public Entity {
public:
    void Initialize() { _initialized = true; }
    // Runs when the animation ends, before the effect goes.
    std::function<void()> OnAnimComplete;

    SkeletonAnimHelper* AnimHelper() const { return _animHelper; }
    // Template values: the skeleton (default: the object's own) and how long the effect lasts
    // when its animation cannot play (default: the kind's own).
    void SetAnimHelper(SkeletonAnimHelper* helper) { _animHelper = helper; }
    float FallbackDuration;

protected:
    // The kind's animation and sorting order, its default FallbackDuration and its flag for
    // logging a missing animation once per kind.
    AreaStrikeEffect(std::string_view animation, int sortingOrder, float fallbackDuration, bool& reportedMissing);
    void Awake() override;

private:
    void Finish(unsigned life);

    std::string_view _animation;
    int _sortingOrder;
    bool& _reportedMissing;
    SkeletonAnimHelper* _animHelper = nullptr;
    bool _initialized = false;
    int _idFallback = 0;
    unsigned _life = 0;
};

}  // namespace Tolvar
