/*
 * Flies a pooled fireball as a rigid body, with the object copying the body's pose at each step.
 * Each life begins with a body, made static and still; Shoot places it, gives it its velocity and
 * turns it dynamic. While it flies, a timed check removes it outside the field or lodges it once
 * it drops below GroundPosY. The static switch ties this together: it sets the body's type, the
 * trail and whether the checks run.
 */
#include "Game/Battle/World/Units/NightwingWeapon.h"

#include <cmath>
#include <numbers>

#include "Engine/Object.h"
#include "Engine/Skeleton/SkeletonAnimator.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Updater.h"

namespace Tolvar {

namespace {
constexpr float DegreesToRadians = std::numbers::pi_v<float> / 180.0f;
}

// OnDestroy clears `_world`, so a body it has already destroyed is not destroyed again here.
NightwingWeapon::~NightwingWeapon() {
    if (HasBody()) _world->DestroyBody(_body);
}

void NightwingWeapon::Awake() {
    Initialize();
    if (Updater* updater = GetUpdater()) {
        updater->OnBegin([this] {
            // A new life number makes removals scheduled in an earlier life harmless. The body
            // must exist before ResetState, which stills it.
            ++_life;
            EnsureBody();
            ResetState();
            SortingOrder = 0;
        });
        updater->OnUpdate([this](float delta) { FireballStep(delta); });
    }
    HitWithTriggers();
}

void NightwingWeapon::OnDestroy() {
    if (HasBody()) _world->DestroyBody(_body);
    _world = nullptr;
    _body = {};
    Projectile::OnDestroy();
}

void NightwingWeapon::OnInitialize() {
    InitEffectSpawn();
    LookUpTarget();
    LookUpSide();
    _skeleton = GetComponent<SkeletonAnimHelper>();
}

// Hides the launch effect when its animation ends, so that the next Shoot can show it afresh.
void NightwingWeapon::InitEffectSpawn() {
    if (!_animator) return;
    if (auto* hook = _animator->GetComponent<AnimFrameBehaviour>()) {
        hook->AnimComplete = [handle = _animator->Handle()] {
            if (Engine::Object* o = handle.Get()) o->SetActive(false);
        };
    }
}

// The order matters: the life token is tested before the world is touched, because `_world` is a
// plain pointer that may outlive its battle.
bool NightwingWeapon::HasBody() const { return _world && !_worldLife.expired() && _world->IsValid(_body); }

// Keeps a valid body of the current battle's world. After a change of world, the old body is
// destroyed before a new one is made; without a manager, whatever body exists stays.
bool NightwingWeapon::EnsureBody() {
    IEntityManager* manager = EntityManager();
    if (!manager) return HasBody();
    Engine::PhysicsWorld& world = manager->Physics();
    if (_world == &world && HasBody()) return true;
    if (HasBody()) _world->DestroyBody(_body);
    Engine::BodyDef def;
    def.type = Engine::BodyType::Kinematic;
    def.pose.position = Position();
    def.gravityScale = _bodySettings.gravityScale;
    def.linearDrag = _bodySettings.linearDrag;
    def.angularDrag = _bodySettings.angularDrag;
    _world = &world;
    _worldLife = manager->LifeToken();
    _body = world.CreateBody(def);
    return HasBody();
}

void NightwingWeapon::UpdateStatic() {
    RestartTrail();
    _trailVisible = !IsStatic();
    if (HasBody()) _world->SetType(_body, IsStatic() ? Engine::BodyType::Kinematic : Engine::BodyType::Dynamic);
}

void NightwingWeapon::ResetState() {
    // ApplyStatic is used because a new fireball is already static, and SetIsStatic would skip the
    // unchanged value and leave the body and trail untouched.
    ApplyStatic(true);
    if (HasBody()) {
        _world->SetVelocity(_body, {});
        _world->SetAngularVelocity(_body, 0.0f);
    }
    _timer = 0.0f;
}

void NightwingWeapon::Shoot(float x, float y, float angle, float power) {
    Initialize();
    _timer = 0.0f;
    // Without this, a reused fireball that has already hit would never do damage again.
    Rearm();
    Engine::Object& object = GetObject();
    object.SetLocalPosition({x, y});
    object.SetLocalRotation(angle);
    const float radians = angle * DegreesToRadians;
    if (EnsureBody()) {
        _world->SetPosition(_body, {x, y});
        _world->SetRotation(_body, angle);
        // Straight up is angle 0, so the direction is (-sin, cos). At -90 degrees and power 16 the
        // velocity is (16, 0), to the right.
        _world->SetVelocity(_body, Engine::Vec2{-std::sin(radians), std::cos(radians)} * power);
    }
    RestartTrail();
    _trailVisible = true;
    if (_animator) _animator->SetActive(true);
    PlayLaunch();
    SetIsStatic(false);
}

void NightwingWeapon::PlayLaunch() {
    if (!_skeleton || !_skeleton->Animation()) return;
    _skeleton->SetSkin(Faction() == Tolvar::Faction::Foe ? SKIN_FOE : SKIN_ALLY);
    auto entry = _skeleton->PlayAnimByName(ANIM_LAUNCH, false, [this] {
        EndLaunchEffect();
        _skeleton->PlayAnimByName(ANIM_IDLE, true);
    });
    // If the launch could not start, its end will not come either, so the flight loop starts at
    // once.
    if (!entry || !entry->IsCurrent()) _skeleton->PlayAnimByName(ANIM_IDLE, true);
}

void NightwingWeapon::EndLaunchEffect() {
    if (!_animator) return;
    if (auto* hook = _animator->GetComponent<AnimFrameBehaviour>()) hook->NotifyStateExit();
    else _animator->SetActive(false);
}

Engine::Vec2 NightwingWeapon::Velocity() const { return HasBody() ? _world->GetVelocity(_body) : Engine::Vec2{}; }

Engine::Vec2 NightwingWeapon::BodyPosition() const {
    return HasBody() ? _world->GetPose(_body).position : Position();
}

void NightwingWeapon::FireballStep(float delta) {
    // The physics moved the body in this step; the object follows it.
    if (!IsStatic() && HasBody()) {
        const Engine::BodyPose pose = _world->GetPose(_body);
        SetPosition(pose.position);
        GetObject().SetLocalRotation(pose.rotation);
        if (_trailVisible) _trail.Add(pose.position, delta);
    }
    // The remainder is carried over, which keeps the average rate steady: with steps of 0.03 the
    // second reaches 0.06, runs a check and leaves 0.01. A step runs at most one check, even a
    // long one.
    _timer += delta;
    if (_timer >= CHECK_INTERVAL) {
        _timer -= CHECK_INTERVAL;
        UpdateState();
    }
}

void NightwingWeapon::UpdateState() {
    Initialize();
    if (IsStatic()) return;
    const Engine::Vec2 p = BodyPosition();
    // The bounds come first, so a fireball that is both outside and below the ground line goes at
    // once and does not lie there for 3 seconds.
    if (IsOutsideField(p)) {
        Kill();
        return;
    }
    if (p.y < GroundPosY) AttachArrowOnGround();
}

// Turns the body kinematic, then clears its velocity, spin and the check timer through ResetState.
void NightwingWeapon::StopFlight() {
    SetIsStatic(true);
    ResetState();
}

}  // namespace Tolvar
