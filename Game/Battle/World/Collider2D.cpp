/*
 * Ties a battle object's collider to a kinematic body in the battle's physics world. Bind creates
 * body and collider and starts watching the object's transform; a move then marks the body, and
 * the physics asks CurrentPose for the new placement. Layer and reach are also kept here, so they
 * can be set before Bind. The world is touched only while the hub's life token is valid.
 */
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
    // The token is checked as well as the address, since a new battle's world could sit where a
    // dead one was.
    if (_world == &world && !_worldLife.expired()) return;
    Unbind();
    _world = &world;
    _worldLife = manager.LifeToken();
    Engine::BodyDef body;
    body.type = Engine::BodyType::Kinematic;
    body.userData = reinterpret_cast<std::uint64_t>(this);
    _body = world.CreateBody(body);
    // This component answers the pose: the body goes with it (Unbind), so it never outlives it.
    world.SetPoseSource(_body, this, Engine::PoseReads::WhenMoved);
    _moveMarked = true;  // setting the source queued a read
    GetObject().AddTransformWatcher(this);
    // A copy, so the user data and group of this binding stay out of the stored definition.
    Engine::ColliderDef def = _def;
    def.userData = reinterpret_cast<std::uint64_t>(this);
    def.group = GroupOf(GetObject().GetComponentInParent<Entity>());
    _collider = world.CreateCollider(_body, def);
    if (_narrowed) world.SetReach(_collider, _reach);
    // The callback is looked up at each event, so it may be set or replaced after Bind.
    world.SetTriggerHandler(_collider, [this](const Engine::TriggerEvent& e) {
        if (!_onTriggerEnter) return;
        if (Collider2D* other = FromUserData(e.otherUserData)) _onTriggerEnter(*other);
    });
    // Enable and disable calls before Bind had no body to act on, so the current state is applied
    // here.
    world.SetActive(_body, IsActiveAndEnabled());
}

void Collider2D::SetSimulated(bool simulated) {
    if (_world && !_worldLife.expired()) _world->SetActive(_body, simulated);
}

void Collider2D::ReachOnly(const Entity* entity) {
    _narrowed = true;
    // No entity gives group 0; _narrowed is what tells "meets nothing" from "not narrowed".
    _reach = GroupOf(entity);
    if (_world && !_worldLife.expired()) _world->SetReach(_collider, _reach);
}

void Collider2D::ReachAll() {
    _narrowed = false;
    _reach = 0;
    if (_world && !_worldLife.expired()) _world->ClearReach(_collider);
}

Engine::BodyPose Collider2D::CurrentPose() const {
    _moveMarked = false;
    const Engine::Transform t = FastTransform::FromMatrix(FastTransform::WorldMatrix(GetObject()));
    return {t.position, t.rotation, t.scale};
}

void Collider2D::OnTransformChanged() {
    // Ten moves between two pose reads cost one mark; CurrentPose clears the flag so the next move
    // marks again.
    if (_moveMarked || !_world || _worldLife.expired()) return;
    _moveMarked = true;
    _world->MarkMoved(_body);
}

Collider2D* Collider2D::FromUserData(std::uint64_t data) { return reinterpret_cast<Collider2D*>(data); }

void Collider2D::OnDestroy() { Unbind(); }

void Collider2D::Unbind() {
    // Also from the destructor while the object is torn down: its watcher list outlives its
    // components.
    if (_world) GetObject().RemoveTransformWatcher(this);
    if (_world && !_worldLife.expired()) _world->DestroyBody(_body);
    _world = nullptr;
    _body = {};
    _collider = {};
}

}  // namespace Tolvar
