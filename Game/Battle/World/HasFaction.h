#pragma once
// An entity's side, which also chooses the physics layer of its listed colliders:
// "Ally" / "Foe" for bodies, "AllyProjectile" / "FoeProjectile" for projectiles and hitboxes.

#include <vector>

#include "Game/Data/BattleEnums.h"
#include "Game/Battle/World/Entity.h"

namespace Tolvar {

class Collider2D;

class HasFaction : public EntityComponent {
public:
    Tolvar::Faction Faction() const { return _faction; }
    // The same value does nothing; another one moves the colliders to its layer.
    void SetFaction(Tolvar::Faction faction);

    void Initialize() { _initialized = true; }
    bool IsInitialized() const { return _initialized; }
    void UpdateFaction();
    // The layer for a side and kind.
    static int LayerFor(Tolvar::Faction faction, bool isProjectile);

    // Template values, set before the object is first active.
    void Configure(Tolvar::Faction faction, bool isProjectile, std::vector<Collider2D*> colliders);
    bool IsProjectile() const { return _isProjectile; }
    const std::vector<Collider2D*>& Colliders() const { return _colliders; }

protected:
    void Awake() override;

private:
    Tolvar::Faction _faction = Tolvar::Faction::Ally;
    bool _isProjectile = false;
    std::vector<Collider2D*> _colliders;
    bool _initialized = false;
};

}  // namespace Tolvar
