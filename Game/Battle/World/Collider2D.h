#pragma once
// A collider on a battle object: the shape, its layer and trigger flag as the template gives
// them. The physics world is the battle's; the collider joins it through Bind (the unit or
// projectile that owns the object calls it when it is first registered) and follows its
// object's world transform: a change anywhere up the chain marks the body moved, and the next
// step reads the new placement (unmoved colliders cost the step nothing). The layer may be set
// before binding.
//
// Each collider belongs to the group of its entity (the nearest one at or above its object),
// and may be narrowed to the colliders of one entity: a hitbox aimed at a target then never
// meets the rest of the crowd.

#include <functional>
#include <memory>

#include "Engine/Component.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/TransformWatcher.h"

namespace Tolvar {

class IEntityManager;
class Entity;

class Collider2D : public Engine::Component, private Engine::PoseSource, private Engine::TransformWatcher {
public:
    using TriggerCallback = std::function<void(Collider2D& other)>;

    ~Collider2D() override;

    const Engine::ColliderDef& Definition() const { return _def; }
    // Takes effect at the next Bind.
    void SetDefinition(const Engine::ColliderDef& def) { _def = def; }

    int Layer() const { return _def.layer; }
    void SetLayer(int layer);

    // Joins the battle's physics world (once; later calls for the same battle do nothing).
    void Bind(IEntityManager& manager);
    bool IsBound() const { return _world != nullptr; }
    Engine::ColliderId Id() const { return _collider; }
    Engine::BodyId Body() const { return _body; }
    // Whether it takes part in the simulation (follows the object's active state when bound).
    void SetSimulated(bool simulated);

    // Meets only the colliders of this entity (none: no collider at all), before or after binding.
    void ReachOnly(const Entity* entity);
    // Meets every collider its layer meets again.
    void ReachAll();
    bool IsNarrowed() const { return _narrowed; }
    // The physics group of an entity's colliders.
    static std::uint64_t GroupOf(const Entity* entity) { return reinterpret_cast<std::uint64_t>(entity); }

    // Called for every overlap that begins in a physics step, with the other battle collider.
    void SetOnTriggerEnter(TriggerCallback callback) { _onTriggerEnter = std::move(callback); }

    // The collider behind a physics handle's user data, or none.
    static Collider2D* FromUserData(std::uint64_t data);

protected:
    void OnEnable() override { SetSimulated(true); }
    void OnDisable() override { SetSimulated(false); }
    void OnDestroy() override;

private:
    void Unbind();
    Engine::BodyPose CurrentPose() const override;
    void OnTransformChanged() override;

    Engine::ColliderDef _def;
    Engine::PhysicsWorld* _world = nullptr;
    // Expires with the battle that owns the physics world.
    std::weak_ptr<const void> _worldLife;
    Engine::BodyId _body;
    Engine::ColliderId _collider;
    TriggerCallback _onTriggerEnter;
    bool _narrowed = false;
    std::uint64_t _reach = 0;
    // Marked moved since the physics last read the pose: later moves need no new mark.
    mutable bool _moveMarked = false;
};

}  // namespace Tolvar
