#pragma once
// The Soldier a projectile or weapon may hit; cleared when the entity leaves the battle, so a
// recycled projectile starts without a target.

#include "Game/Battle/World/Entity.h"

namespace Tolvar {

class Soldier;

class HasTarget : public EntityComponent {
public:
    Soldier* Target = nullptr;

protected:
    void Awake() override;
};

// Marks the body whose colliders are a unit's feet: area weapons hurt a unit only there.
class IsFoot : public Engine::Component {};

}  // namespace Tolvar
