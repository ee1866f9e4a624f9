#include "Game/Battle/World/Collider2D.h"

#include "Engine/Object.h"
#include "Game/Battle/World/BattleInterfaces.h"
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
    // The object's handle, not a pointer: the pose is read safely even if the object is gone.
    Engine::ObjectHandle handle = GetObject().Handle();
    world.SetPoseProvider(_body, [handle]() {
        Engine::BodyPose pose;
        if (Engine::Object* o = handle.Get()) {
            const Engine::Transform t = FastTransform::FromMatrix(FastTransform::WorldMatrix(*o));
            pose.position = t.position;
            pose.rotation = t.rotation;
            pose.scale = t.scale;
        }
        return pose;
    });
    Engine::ColliderDef def = _def;
    def.userData = reinterpret_cast<std::uint64_t>(this);
    _collider = world.CreateCollider(_body, def);
    world.SetTriggerHandler(_collider, [this](const Engine::TriggerEvent& e) {
        if (!_onTriggerEnter) return;
        if (Collider2D* other = FromUserData(e.otherUserData)) _onTriggerEnter(*other);
    });
    world.SetActive(_body, IsActiveAndEnabled());
}

void Collider2D::SetSimulated(bool simulated) {
    if (_world && !_worldLife.expired()) _world->SetActive(_body, simulated);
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
