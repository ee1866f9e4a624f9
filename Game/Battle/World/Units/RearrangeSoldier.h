#pragma once
// A defending side's block formation: slots in columns of four in front of its home, handed
// out by kind (giants and front zombies, then melee, then casters, then archers; each group
// starts a new column), and the archer towers' posts at the fence.

#include <vector>

#include "Engine/Transform.h"
#include "Game/Data/BattleEnums.h"
#include "Game/Battle/World/Units/Soldier.h"

namespace Tolvar {

class IFactionManager;

class RearrangeSoldier {
public:
    static constexpr int NUM_ROW = 4;
    static constexpr Engine::Vec2 HOME_TO_FIRST_DEFENSE{20.0f, 1.0f};
    static constexpr float DISTANCE_WIDTH = 1.2f;
    static constexpr float DISTANCE_HEIGHT = 0.92f;

    // Reads the side, its home and its fence.
    explicit RearrangeSoldier(const IFactionManager& factionManager);
    RearrangeSoldier(Tolvar::Faction faction, Engine::Vec2 homePos, Engine::Vec2 fencePos);

    Engine::Vec2 FirstPos() const { return _firstPos; }
    void SetFirstPos(Engine::Vec2 position) { _firstPos = position; }
    Engine::Vec2 FirstFencePos() const { return _firstFencePos; }
    void SetFirstFencePos(Engine::Vec2 position) { _firstFencePos = position; }
    Tolvar::Faction Faction() const { return _faction; }
    void SetFaction(Tolvar::Faction faction) { _faction = faction; }

    Engine::Vec2 GetPosAtIndex(int index) const;
    Engine::Vec2 GetArcherTowerPosAtIndex(int index) const;
    // The first slot of the column after the one holding currIndex.
    static int GetNewLinePosIndex(int currIndex) { return NUM_ROW * (currIndex / NUM_ROW + 1); }

    // Gives the listed units (the side's units not in DIE, in list order) their slots; kinds
    // outside the four groups keep their index.
    void Sort(const std::vector<Soldier*>& soldiers) const;

    // Sends the listed towers that are not yet defending to their posts; each tower counts a
    // post, defending or not. A tower offers ActiveDefend() / SetActiveDefend(bool), MoveTo,
    // SetTargetPos and Attack.
    template <typename Tower>
    void SortArcherTower(const std::vector<Tower*>& archerTowers) const {
        int posIndex = 0;
        for (Tower* tower : archerTowers) {
            if (tower && !tower->ActiveDefend()) {
                tower->SetActiveDefend(true);
                tower->MoveTo(GetArcherTowerPosAtIndex(posIndex), [tower] {
                    tower->SetTargetPos({0.0f, 0.0f});
                    tower->Attack(nullptr);
                });
            }
            ++posIndex;
        }
    }

private:
    float Sign() const { return _faction == Tolvar::Faction::Ally ? 1.0f : -1.0f; }

    Engine::Vec2 _firstPos;
    Engine::Vec2 _firstFencePos;
    Tolvar::Faction _faction = Tolvar::Faction::Ally;
};

}  // namespace Tolvar
