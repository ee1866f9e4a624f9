/*
 * Turns a slot number into a place on the field and hands the numbers out by kind of unit. The
 * constructor fixes the two anchor points from home and fence, the position methods count columns
 * and rows from them, and Sort passes numbers to the units, which may start walking at once.
 * Sign() mirrors the layout for the two sides.
 */
#include "Game/Battle/World/Units/RearrangeSoldier.h"

#include <initializer_list>

#include "Game/Battle/World/BattleInterfaces.h"

namespace Tolvar {

RearrangeSoldier::RearrangeSoldier(const IFactionManager& factionManager)
    : RearrangeSoldier(factionManager.Faction(), factionManager.HomePos(), factionManager.FencePos()) {}

RearrangeSoldier::RearrangeSoldier(Tolvar::Faction faction, Engine::Vec2 homePos, Engine::Vec2 fencePos)
    : _faction(faction) {
    _firstPos = homePos + Engine::Vec2{Sign() * HOME_TO_FIRST_DEFENSE.x, HOME_TO_FIRST_DEFENSE.y};
    _firstFencePos = fencePos + Engine::Vec2{0.0f, 1.0f};
}

Engine::Vec2 RearrangeSoldier::GetPosAtIndex(int index) const {
    const int column = index / NUM_ROW;
    const int row = index - NUM_ROW * column;
    // Columns fill from the front backwards and rows downwards: for an ally, index 5 is column 1,
    // row 1, so 1.2 behind and 0.92 below the first slot.
    return {_firstPos.x - Sign() * static_cast<float>(column) * DISTANCE_WIDTH,
            _firstPos.y - DISTANCE_HEIGHT * static_cast<float>(row)};
}

Engine::Vec2 RearrangeSoldier::GetArcherTowerPosAtIndex(int index) const {
    const int column = index / NUM_ROW;
    const int row = index - NUM_ROW * column;
    return {_firstFencePos.x + Sign() * static_cast<float>(column) * -0.1f,
            _firstFencePos.y - DISTANCE_HEIGHT * static_cast<float>(row)};
}

void RearrangeSoldier::Sort(const std::vector<Soldier*>& soldiers) const {
    using T = SoldierType;
    int posIndex = 0;
    bool occupied = false;
    auto place = [&](std::initializer_list<T> kinds) {
        for (T kind : kinds)
            for (Soldier* soldier : soldiers)
                if (soldier && soldier->SoldierType() == kind) {
                    soldier->SetDefensePosIndex(posIndex);
                    ++posIndex;
                    occupied = true;
                }
    };
    auto nextColumn = [&] {
        // Rounds up to a column start: after 5 units the next group begins at 8, after exactly 4
        // it begins at 4. A group without units skips no column.
        if (occupied) posIndex = NUM_ROW * ((posIndex - 1) / NUM_ROW + 1);
        occupied = false;
    };
    place({T::Giant, T::WalkerZombie, T::CreeperZombie});
    nextColumn();
    place({T::Swordmen, T::Hoplite});
    nextColumn();
    place({T::Wizard, T::Bombardier});
    nextColumn();
    place({T::Archer});
}

}  // namespace Tolvar
