#pragma once
// The summoned demon's fireball: a pooled projectile that flies as a free physics body in a
// straight shot at its target's body. It hurts only that target, lodges in it or in the ground
// below the shooter's feet, and is removed 3 seconds later (at once when it leaves the field).

#include <memory>
#include <string_view>

#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Transform.h"
#include "Game/Battle/World/Units/Projectile.h"

namespace Engine {
class Object;
}

namespace Tolvar {

class SkeletonAnimHelper;

class NightwingWeapon : public Projectile {
    TOLVAR_ENTITY(NightwingWeapon, Projectile)

public:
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

    // The body stays kinematic, static, until the first shot.
    NightwingWeapon() : Projectile(true) {}
    ~NightwingWeapon() override;

    // The launch effect plays once per shot.
    void InitEffectSpawn();
    // Also switches the body between kinematic (static) and dynamic.
    void UpdateStatic() override;

    float GroundPosY = 0.0f;

    void ResetState();
    // From (x, y), turned `angle` degrees counter-clockwise from straight up, at `power` units
    // per second.
    void Shoot(float x, float y, float angle, float power);
    // The ground and bounds check.
    void UpdateState();

    // The body's state (zero without a battle).
    Engine::Vec2 Velocity() const;
    Engine::Vec2 BodyPosition() const;
    float CheckTimer() const { return _timer; }

    // What the battle view draws besides the shared parts: whether the trail shows and the
    // launch effect.
    bool TrailVisible() const { return _trailVisible; }
    Engine::Object* LaunchEffect() const { return _animator; }

    // Template values.
    void SetBodySettings(BodySettings settings) { _bodySettings = settings; }
    const BodySettings& GetBodySettings() const { return _bodySettings; }
    void SetLaunchEffect(Engine::Object* animator) { _animator = animator; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnInitialize() override;
    // Also stills the body.
    void StopFlight() override;

private:
    // The rigid body in the battle's physics, made on the first registration.
    bool EnsureBody();
    bool HasBody() const;
    void FireballStep(float delta);
    void PlayLaunch();
    void EndLaunchEffect();

    BodySettings _bodySettings;
    Engine::Object* _animator = nullptr;
    SkeletonAnimHelper* _skeleton = nullptr;
    bool _trailVisible = false;
    float _timer = 0.0f;

    Engine::PhysicsWorld* _world = nullptr;
    std::weak_ptr<const void> _worldLife;
    Engine::BodyId _body;
};

}  // namespace Tolvar
