#pragma once
// The strike area a giant drops in front of it: a trigger that hurts every enemy unit whose
// feet it touches, once each, while its animator state plays; then it goes back to its pool.
// It finishes even when the giant has died.

#include <vector>

#include "Game/Data/BattleEnums.h"
#include "Game/Battle/World/Entity.h"

namespace Tolvar {

class AnimFrameBehaviour;
class Collider2D;
class HasFaction;
class Soldier;

class GiantWeapon : public Entity {
    TOLVAR_ENTITY(GiantWeapon, Entity)

public:
    void Initialize() { _initialized = true; }
    Tolvar::Faction Faction() const;
    // A different side moves the strike's collider to that side's projectile layer.
    void SetFaction(Tolvar::Faction faction);
    float AttackDamage = 0.0f;

    // Starts a strike: side, damage, mirrored to face dir, active until its animator state ends.
    void Setup(Tolvar::Faction faction, float attackDamage, SoldierDirection dir);
    void UpdateColliderSize(float multiplier);
    void ResetState();
    // A collider of another body entered the strike.
    void OnHit(Collider2D& other);

    // Template values: the trigger (default: the first collider of the object), the object
    // whose AnimFrameBehaviour reports the end of the strike's animator state (default: the
    // strike's own), and the length of that state in seconds of battle time.
    void SetCollider(Collider2D* collider) { _collider = collider; }
    void SetAnimator(Engine::Object* animator) { _animator = animator; }
    float StrikeDuration = 0.5f;

    Collider2D* GetCollider() const { return _collider; }
    const std::vector<Soldier*>& SoldiersTakeDame() const { return _soldiersTakeDame; }

protected:
    void Awake() override;

private:
    // The animator state ended.
    void OnStateExit();

    Collider2D* _collider = nullptr;
    HasFaction* _hasFaction = nullptr;
    Engine::Object* _animator = nullptr;
    bool _initialized = false;
    std::vector<Soldier*> _soldiersTakeDame;
    int _idStateExit = 0;
    unsigned _life = 0;
};

}  // namespace Tolvar
