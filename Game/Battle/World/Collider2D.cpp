#include "Game/Battle/World/Collider2D.h"

#include "Engine/Object.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/Entity.h"
#include "Game/Battle/World/FastTransform.h"

namespace Tolvar {

Collider2D::~Collider2D() { Unbind(); }

void Collider2D::SetLayer(int layer) {
    _def.layer = layer;
    if (_world && !_worldLife.expired()) _world->SetLayer(_collider, layer);
}

void Collider2D::Bind(IEntityManager& manager) {
    Engine::PhysicsWorld& world = manager.Physics();
    if (_world == &world && !_worldLife.expired()) return;
    Unbind();
    _world = &world;
    _worldLife = manager.LifeToken();
    Engine::BodyDef body;
    body.type = Engine::BodyType::Kinematic;
    body.userData = reinterpret_cast<std::uint64_t>(this);
    _body = world.CreateBody(body);
    // This component answers the pose: the body goes with it (Unbind), so it never outlives it.
    world.SetPoseSource(_body, this);
    Engine::ColliderDef def = _def;
    def.userData = reinterpret_cast<std::uint64_t>(this);
    def.group = GroupOf(GetObject().GetComponentInParent<Entity>());
    _collider = world.CreateCollider(_body, def);
    if (_narrowed) world.SetReach(_collider, _reach);
    world.SetTriggerHandler(_collider, [this](const Engine::TriggerEvent& e) {
        if (!_onTriggerEnter) return;
        if (Collider2D* other = FromUserData(e.otherUserData)) _onTriggerEnter(*other);
    });
    world.SetActive(_body, IsActiveAndEnabled());
}

void Collider2D::SetSimulated(bool simulated) {
    if (_world && !_worldLife.expired()) _world->SetActive(_body, simulated);
}

void Collider2D::ReachOnly(const Entity* entity) {
    _narrowed = true;
    _reach = GroupOf(entity);
    if (_world && !_worldLife.expired()) _world->SetReach(_collider, _reach);
}

void Collider2D::ReachAll() {
    _narrowed = false;
    _reach = 0;
    if (_world && !_worldLife.expired()) _world->ClearReach(_collider);
}

Engine::BodyPose Collider2D::CurrentPose() const {
    // Most objects stand still in a step: their pose is not worked out again.
    const std::uint64_t stamp = FastTransform::ChainStamp(GetObject());
    if (_poseStamp != 0 && stamp <= _poseStamp) return _pose;
    const Engine::Transform t = FastTransform::FromMatrix(FastTransform::WorldMatrix(GetObject()));
    _pose = {t.position, t.rotation, t.scale};
    _poseStamp = stamp;
    return _pose;
}

Collider2D* Collider2D::FromUserData(std::uint64_t data) { return reinterpret_cast<Collider2D*>(data); }

void Collider2D::OnDestroy() { Unbind(); }

void Collider2D::Unbind() {
    if (_world && !_worldLife.expired()) _world->DestroyBody(_body);
    _world = nullptr;
    _body = {};
    _collider = {};
}

}  // namespace Tolvar
