#pragma once
// The ranged army unit and its arrow. The archer closes in like every unit, then stands and
// shoots: each arrow flies a fixed arc to a point just beyond the target, hurts only that
// target, lodges in its body or in the ground and is removed 3 seconds later.

#include <string_view>

#include "Engine/Transform.h"
#include "Game/Battle/World/Units/ProjectileTrail.h"
#include "Game/Battle/World/Units/Soldier.h"

namespace Engine {
class Object;
}

namespace Tolvar {

class HasTarget;
class Soldier;

class Arrow : public Entity {
    TOLVAR_ENTITY(Arrow, Entity)

public:
    static constexpr float DUR_DYING_ON_GROUND = 3.0f;

    void Initialize();
    Tolvar::Faction Faction();
    // A different side moves the arrow's colliders to that side's projectile layer.
    void SetFaction(Tolvar::Faction faction);
    bool IsStatic() const { return _static; }
    void SetIsStatic(bool value);
    void UpdateStatic();

    float GroudPosY = 0.0f;
    float AttackDamage = 0.0f;
    Engine::Vec2 FromPos;
    Engine::Vec2 ToPos;
    Tolvar::HasTarget* HasTarget();

    void Shoot(Engine::Vec2 fromPos, Engine::Vec2 toPos);
    // An arrow from the battle's pools, in the view, scaled and sided as the shooter, with its
    // damage and target; none when the pools have none.
    static Arrow* Nock(Soldier& shooter, Soldier* target);
    void UpdateState(float delta);
    void AttachArrowOnGround();
    // A collider of another body entered the arrow's trigger.
    void OnHit(Collider2D& other);
    static float LookAtTarget(Engine::Vec2 r);

    // What the battle view draws: the sorting order (-1 behind a body it lodged in) and
    // whether the trail shows; the trail restarts each time TrailClears rises.
    int SortingOrder = 0;
    bool TrailVisible() const { return _needUpdate; }
    int TrailClears() const { return _trailClears; }
    const ProjectileTrail& Trail() const { return _trail; }
    float LaunchHeight() const { return _launchHeight; }
    float Speed() const { return _speed; }
    bool NeedUpdate() const { return _needUpdate; }
    bool IsDying() const;

protected:
    void Awake() override;

private:
    HasFaction* _hasFaction = nullptr;
    int _trailClears = 0;
    ProjectileTrail _trail;
    bool _initialized = false;
    bool _static = false;
    HasDyingAnimation* _hasDying = nullptr;
    bool _needUpdate = false;
    float _playerX = 0.0f;
    float _targetX = 0.0f;
    float _nextX = 0.0f;
    float _dist = 0.0f;
    float _baseY = 0.0f;
    float _height = 0.0f;
    float _launchHeight = 0.1f;
    float _speed = 10.0f;
    Engine::Vec2 _movePosition;
    Tolvar::HasTarget* _hasTarget = nullptr;
    // This flight's damage is spent (its target has other colliders too).
    bool _hasHitTarget = false;
    unsigned _life = 0;
};

class Archer : public Soldier {
    TOLVAR_ENTITY(Archer, Soldier)

public:
    static constexpr float MIN_DISTANCE_TO_OPPONENT = 0.8f;
    static constexpr float MAX_DELTA_ATTACK_DISTANCE = 3.0f;
    static constexpr float CORPSE_DELAY = 12.5f;
    static constexpr float DUR_ANIM_ATTACK = 1.0f;
    static constexpr std::string_view ANIM_ATTACK = "shot";
    static constexpr std::string_view ANIM_IDLE = "Idle";
    static constexpr std::string_view ANIM_RUN = "Runn";
    static constexpr std::string_view ANIM_DIE = "die";
    static constexpr std::string_view ANIM_CELEBRATE = "Victory";
    static constexpr auto STATE_ANIMATIONS = StateTable(ANIM_RUN, ANIM_IDLE, ANIM_ATTACK, ANIM_DIE, ANIM_CELEBRATE);

    Type SoldierType() const override { return Type::Archer; }
    void UpdateSkin() override;
    void Die() override;
    void ResetState() override;
    void Shoot(Soldier* target);
    // Where arrows start and the bow sounds.
    Engine::Vec2 ArrowPos() const;
    void SetArrowPoint(Engine::Object* point) { _arrowPos = point; }

    // The last arrow shot (tests and the view).
    Arrow* LastArrow() const { return _lastArrow; }

protected:
    void Awake() override;
    void Strike(Soldier* target) override;
    std::span<const StateAnimation> StateAnimations() const override { return STATE_ANIMATIONS; }

private:
    Engine::Object* _arrowPos = nullptr;
    HasDyingAnimation* _dying = nullptr;
    Arrow* _lastArrow = nullptr;
};

}  // namespace Tolvar
