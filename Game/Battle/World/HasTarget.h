#pragma once
// The Soldier a projectile or weapon may hit; cleared when the entity leaves the battle, so a
// recycled projectile starts without a target.
//
// A weapon with a target hurts nobody else, so the colliders at and below its object reach only
// the target's colliders (none while there is no target): the physics then never pairs the
// hitbox with the rest of the crowd.

#include <vector>

#include "Game/Battle/World/Entity.h"

namespace Tolvar {

class Collider2D;
class Soldier;

class HasTarget : public EntityComponent {
public:
    // Reads as the target; assigning it narrows the weapon's colliders to the new target.
    class TargetSlot {
    public:
        explicit TargetSlot(HasTarget& owner) : _owner(owner) {}
        TargetSlot(const TargetSlot&) = delete;
        TargetSlot& operator=(const TargetSlot&) = delete;
        TargetSlot& operator=(Soldier* target);
        operator Soldier*() const { return _target; }
        Soldier* operator->() const { return _target; }
        Soldier* Get() const { return _target; }

    private:
        HasTarget& _owner;
        Soldier* _target = nullptr;
    };

    TargetSlot Target{*this};

protected:
    void Awake() override;

private:
    void Narrow();

    std::vector<Collider2D*> _colliders;
    bool _collected = false;
};

// Marks the body whose colliders are a unit's feet: area weapons hurt a unit only there.
class IsFoot : public Engine::Component {};

}  // namespace Tolvar
