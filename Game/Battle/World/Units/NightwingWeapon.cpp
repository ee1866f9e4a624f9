#include "Game/Battle/World/Units/NightwingWeapon.h"

#include <cmath>
#include <numbers>

#include "Engine/Object.h"
#include "Engine/Skeleton/SkeletonAnimator.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/Collider2D.h"
#include "Game/Battle/World/HasFaction.h"
#include "Game/Battle/World/HasHealth.h"
#include "Game/Battle/World/HasTarget.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Updater.h"
#include "Game/Battle/World/Units/Soldier.h"
#include "Game/Data/ConfigManager.h"

namespace Tolvar {

namespace {
constexpr float DegreesToRadians = std::numbers::pi_v<float> / 180.0f;
}

NightwingWeapon::~NightwingWeapon() {
    if (HasBody()) _world->DestroyBody(_body);
}

void NightwingWeapon::Awake() {
    Initialize();
    if (Updater* updater = GetUpdater()) {
        updater->OnBegin([this] {
            ++_life;
            EnsureBody();
            ResetState();
            SortingOrder = 0;
        });
        updater->OnUpdate([this](float delta) { FireballStep(delta); });
    }
    for (Collider2D* collider : GetObject().GetComponentsInChildren<Collider2D>(true))
        collider->SetOnTriggerEnter([this](Collider2D& other) { OnHit(other); });
}

void NightwingWeapon::OnDestroy() {
    if (HasBody()) _world->DestroyBody(_body);
    _world = nullptr;
    _body = {};
    Entity::OnDestroy();
}

void NightwingWeapon::Initialize() {
    if (_initialized) return;
    _initialized = true;
    InitEffectSpawn();
    _hasDying = GetComponent<HasDyingAnimation>();
    _hasTarget = GetComponent<Tolvar::HasTarget>();
    _hasFaction = GetComponent<HasFaction>();
    _skeleton = GetComponent<SkeletonAnimHelper>();
}

void NightwingWeapon::InitEffectSpawn() {
    if (!_animator) return;
    if (auto* hook = _animator->GetComponent<AnimFrameBehaviour>()) {
        hook->AnimComplete = [handle = _animator->Handle()] {
            if (Engine::Object* o = handle.Get()) o->SetActive(false);
        };
    }
}

Tolvar::HasTarget* NightwingWeapon::HasTarget() {
    Initialize();
    return _hasTarget;
}

bool NightwingWeapon::IsDying() const { return _hasDying && _hasDying->IsDying; }

Tolvar::Faction NightwingWeapon::Faction() {
    Initialize();
    return _hasFaction ? _hasFaction->Faction() : Tolvar::Faction::Ally;
}

void NightwingWeapon::SetFaction(Tolvar::Faction faction) {
    Initialize();
    if (_hasFaction) _hasFaction->SetFaction(faction);
}

bool NightwingWeapon::HasBody() const { return _world && !_worldLife.expired() && _world->IsValid(_body); }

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

void NightwingWeapon::SetIsStatic(bool value) {
    if (value == _static) return;
    _static = value;
    UpdateStatic();
}

void NightwingWeapon::UpdateStatic() {
    ++_trailClears;
    _trail.Clear();
    _trailVisible = !_static;
    if (HasBody()) _world->SetType(_body, _static ? Engine::BodyType::Kinematic : Engine::BodyType::Dynamic);
}

void NightwingWeapon::ResetState() {
    _static = true;
    UpdateStatic();
    if (HasBody()) {
        _world->SetVelocity(_body, {});
        _world->SetAngularVelocity(_body, 0.0f);
    }
    _timer = 0.0f;
}

void NightwingWeapon::Shoot(float x, float y, float angle, float power) {
    Initialize();
    _timer = 0.0f;
    _hasHitTarget = false;
    Engine::Object& object = GetObject();
    object.SetLocalPosition({x, y});
    object.SetLocalRotation(angle);
    const float radians = angle * DegreesToRadians;
    if (EnsureBody()) {
        _world->SetPosition(_body, {x, y});
        _world->SetRotation(_body, angle);
        _world->SetVelocity(_body, Engine::Vec2{-std::sin(radians), std::cos(radians)} * power);
    }
    ++_trailClears;
    _trail.Clear();
    _trailVisible = true;
    if (_animator) _animator->SetActive(true);
    PlayLaunch();
    if (_static) {
        _static = false;
        UpdateStatic();
    }
}

void NightwingWeapon::PlayLaunch() {
    if (!_skeleton || !_skeleton->Animation()) return;
    _skeleton->SetSkin(Faction() == Tolvar::Faction::Foe ? SKIN_FOE : SKIN_ALLY);
    auto entry = _skeleton->PlayAnimByName(ANIM_LAUNCH, false, [this] {
        EndLaunchEffect();
        _skeleton->PlayAnimByName(ANIM_IDLE, true);
    });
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
    if (!_static && HasBody()) {
        const Engine::BodyPose pose = _world->GetPose(_body);
        SetPosition(pose.position);
        GetObject().SetLocalRotation(pose.rotation);
        if (_trailVisible) _trail.Add(pose.position, delta);
    }
    _timer += delta;
    if (_timer >= CHECK_INTERVAL) {
        _timer -= CHECK_INTERVAL;
        UpdateState();
    }
}

void NightwingWeapon::UpdateState() {
    Initialize();
    if (_static) return;
    const Engine::Vec2 p = BodyPosition();
    IEntityManager* manager = EntityManager();
    if (manager && manager->ConfigManager()) {
        const float w = manager->ConfigManager()->LevelWidth();
        const float h = manager->ConfigManager()->LevelHeight();
        if (p.x > w / 2.0f || p.x < -w / 2.0f || p.y < -h / 2.0f) {
            Kill();
            return;
        }
    }
    if (p.y < GroundPosY) AttachArrowOnGround();
}

void NightwingWeapon::KillLater(float delay) {
    IEntityManager* manager = EntityManager();
    IScheduleManager* scheduler = manager ? manager->ScheduleManager() : nullptr;
    if (!scheduler) return;
    scheduler->ScheduleOnce(delay, [handle = HandleAs<NightwingWeapon>(), life = _life] {
        if (NightwingWeapon* fireball = handle.Get(); fireball && fireball->_life == life) fireball->Kill();
    });
}

void NightwingWeapon::AttachArrowOnGround() {
    if (_hasDying) _hasDying->IsDying = true;
    SetIsStatic(true);
    ResetState();
    KillLater(DUR_DYING_ON_GROUND);
}

void NightwingWeapon::OnHit(Collider2D& other) {
    Initialize();
    const Engine::Vec2 a = Position();
    Engine::Vec2 q = other.GetObject().WorldPosition();
    if (IEntityManager* manager = EntityManager(); manager && other.IsBound())
        if (auto closest = manager->Physics().ClosestPoint(other.Id(), a)) q = *closest;
    if (!IsAlive() || IsDying() || _hasHitTarget) return;
    Entity* entity = other.GetObject().GetComponentInParent<Entity>();
    if (!entity || !entity->IsAlive() || !_hasTarget || entity != _hasTarget->Target) return;
    auto* faction = entity->GetComponent<HasFaction>();
    if (!faction || faction->Faction() == Faction()) return;
    if (entity->GetComponent<CanAttachArrow>()) {
        if (_hasDying) _hasDying->IsDying = true;
        SetIsStatic(true);
        ResetState();
        SortingOrder = -1;
        GetObject().SetParent(&other.GetObject(), true);
        KillLater(DUR_DYING_ON_GROUND);
    }
    auto* health = entity->GetComponent<HasHealth>();
    if (!health) return;
    if (auto* dying = entity->GetComponent<HasDyingAnimation>(); dying && dying->IsDying) return;
    _hasHitTarget = true;
    health->Damage(AttackDamage, false, &other, q, a - q);
}

}  // namespace Tolvar
