#pragma once
// A gold mine: a plain entity of one side that counts the miners holding it. Made directly
// from the template list (not pooled) and only deactivated when removed.

#include "Game/Data/BattleEnums.h"
#include "Game/Battle/World/Entity.h"

namespace Tolvar {

class HasFaction;

class GoldMine : public Entity {
    TOLVAR_ENTITY(GoldMine, Entity)

public:
    static constexpr int PREFER_NUM_MINER_PER_GOLDMINE = 2;

    virtual Tolvar::Faction Faction();
    // A different side moves the mine's colliders to that side's layer.
    virtual void SetFaction(Tolvar::Faction faction);
    void Initialize();

    int Slots = 0;
    // 0 for 0 or 1 miners, 1 for 2 or 3, 2 for 4.
    int Weight() const { return Slots / PREFER_NUM_MINER_PER_GOLDMINE; }

protected:
    virtual void InitializeImpl();
    void Awake() override { Initialize(); }

private:
    bool _initialized = false;
    HasFaction* _faction = nullptr;
};

}  // namespace Tolvar
