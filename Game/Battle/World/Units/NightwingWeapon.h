#pragma once
// The summoned demon's fireball: a pooled projectile that flies as a free physics body in a
// straight shot at its target's body. It hurts only that target, lodges in it or in the ground
// below the shooter's feet, and is removed 3 seconds later (at once when it leaves the field).

#include <memory>
#include <string_view>

#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Transform.h"
#include "Game/Data/BattleEnums.h"
#include "Game/Battle/World/Entity.h"
#include "Game/Battle/World/Units/ProjectileTrail.h"

namespace Engine {
class Object;
}

namespace Tolvar {

class Collider2D;
class SkeletonAnimHelper;
class HasDyingAnimation;
class HasFaction;
class HasTarget;

class NightwingWeapon : public Entity {
    TOLVAR_ENTITY(NightwingWeapon, Entity)

public:
    static constexpr float DUR_DYING_ON_GROUND = 3.0f;
    // How often the ground line and the field's bounds are checked, in seconds of battle time.
    static constexpr float CHECK_INTERVAL = 0.05f;
    // The fireball's own skeleton, when it has one: the launch plays once per shot (its end is
    // the end of the launch effect), then the flight loops.
    static constexpr std::string_view ANIM_LAUNCH = "Launch";
    static constexpr std::string_view ANIM_IDLE = "Idle";
    static constexpr std::string_view SKIN_FOE = "SKIN-RED";
    static constexpr std::string_view SKIN_ALLY = "SKIN-BLACK";

    // How the template sets up the fireball's rigid body.
    struct BodySettings {
        float gravityScale = 0.0f;
        float linearDrag = 0.0f;
        float angularDrag = 0.0f;
    };

    ~NightwingWeapon() override;

    void Initialize();
    // The launch effect plays once per shot.
    void InitEffectSpawn();
    Tolvar::Faction Faction();
    void SetFaction(Tolvar::Faction faction);
    bool IsStatic() const { return _static; }
    void SetIsStatic(bool value);
    void UpdateStatic();

    float GroundPosY = 0.0f;
    float AttackDamage = 0.0f;
    Tolvar::HasTarget* HasTarget();

    void ResetState();
    // From (x, y), turned `angle` degrees counter-clockwise from straight up, at `power` units
    // per second.
    void Shoot(float x, float y, float angle, float power);
    // The ground and bounds check.
    void UpdateState();
    void AttachArrowOnGround();
    // A collider of another body entered the fireball's trigger.
    void OnHit(Collider2D& other);

    // The body's state (zero without a battle).
    Engine::Vec2 Velocity() const;
    Engine::Vec2 BodyPosition() const;
    bool IsDying() const;
    float CheckTimer() const { return _timer; }

    // What the battle view draws: the sorting order (-1 behind a body it lodged in), whether the
    // trail shows (it restarts each time TrailClears rises) and the launch effect.
    int SortingOrder = 0;
    bool TrailVisible() const { return _trailVisible; }
    int TrailClears() const { return _trailClears; }
    const ProjectileTrail& Trail() const { return _trail; }
    Engine::Object* LaunchEffect() const { return _animator; }

    // Template values.
    void SetBodySettings(BodySettings settings) { _bodySettings = settings; }
    const BodySettings& GetBodySettings() const { return _bodySettings; }
    void SetLaunchEffect(Engine::Object* animator) { _animator = animator; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // The rigid body in the battle's physics, made on the first registration.
    bool EnsureBody();
    bool HasBody() const;
    void FireballStep(float delta);
    void KillLater(float delay);
    void PlayLaunch();
    void EndLaunchEffect();

    HasFaction* _hasFaction = nullptr;
    BodySettings _bodySettings;
    Engine::Object* _animator = nullptr;
    SkeletonAnimHelper* _skeleton = nullptr;
    bool _trailVisible = false;
    int _trailClears = 0;
    ProjectileTrail _trail;
    bool _initialized = false;
    float _timer = 0.0f;
    HasDyingAnimation* _hasDying = nullptr;
    bool _static = true;
    Tolvar::HasTarget* _hasTarget = nullptr;
    // This shot's damage is spent (the target has other colliders the fireball may cross).
    bool _hasHitTarget = false;
    unsigned _life = 0;

    Engine::PhysicsWorld* _world = nullptr;
    std::weak_ptr<const void> _worldLife;
    Engine::BodyId _body;
};

}  // namespace Tolvar
