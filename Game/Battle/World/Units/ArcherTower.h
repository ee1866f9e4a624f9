#pragma once
// A side's fence guard. It waits at home; during a retreat the faction manager posts towers to
// their places at the fence, where they shoot arrows at random among the three nearest enemies
// in reach, until an attack or defence order walks them home again. A tower cannot be hurt: its
// health reads 0, so no enemy ever picks it.

#include <string_view>

#include "Engine/Transform.h"
#include "Game/Battle/World/Units/Soldier.h"

namespace Engine {
class Object;
}

namespace Tolvar {

class Arrow;

class ArcherTower : public Soldier {
    TOLVAR_ENTITY(ArcherTower, Soldier)

public:
    static constexpr float MIN_DISTANCE_TO_OPPONENT = 3.0f;
    static constexpr float CORPSE_DELAY = 12.5f;
    static constexpr float DUR_ANIM_ATTACK = 1.0f;
    // How many of the nearest enemies in reach a search draws from.
    static constexpr int NEAREST_CHOICES = 3;
    static constexpr std::string_view ANIM_ATTACK = "shot";
    static constexpr std::string_view ANIM_IDLE = "Idle";
    static constexpr std::string_view ANIM_RUN = "Run2";
    static constexpr std::string_view ANIM_DIE = "die";
    // A tower does not celebrate.
    static constexpr std::array<StateAnimation, 5> STATE_ANIMATIONS{{{State::MOVE, ANIM_RUN, true},
                                                                    {State::MOVE_CLOSER_TO_TARGET, ANIM_RUN, true},
                                                                    {State::IDLE, ANIM_IDLE, true},
                                                                    {State::ATTACK, ANIM_ATTACK, false},
                                                                    {State::DIE, ANIM_DIE, false}}};
    static constexpr std::string_view SKIN_ALLY = "Skin_default";
    static constexpr std::string_view SKIN_FOE = "Skin_enemy";

    // Unlike other units, a tower may leave DIE through a state write.
    void SetCurState(State state) override;
    Type SoldierType() const override { return _soldierType; }
    float Health() const override { return 0.0f; }
    void UpdateSkin() override;
    void Die() override;
    Soldier* FindNearestTarget() override;
    void AttackOtherTarget(float delay) override;
    void AttackMode() override;
    void RetreatMode() override {}
    void DefenseMode() override;
    void ClearScheduler() override;
    // The tower step: idle after the spawn, and the walk to and from the fence.
    void Step(float delta) override;

    void ResetState() override;
    void Shoot(Soldier* target);
    // Where arrows start and the shot sounds.
    Engine::Vec2 ArrowPos() const;
    void SetArrowPoint(Engine::Object* point) { _arrowPos = point; }

    // Posted to the fence in the current retreat.
    bool ActiveDefend() const { return _activeDefend; }
    void SetActiveDefend(bool value) { _activeDefend = value; }
    // The side's fence x, kept from the spawn.
    float FencePosX() const { return _fencePosX; }
    void SetFencePosX(float x) { _fencePosX = x; }

    // The last arrow shot (tests and the view).
    Arrow* LastArrow() const { return _lastArrow; }

protected:
    void Awake() override;
    void Strike(Soldier* target) override;
    // The side's order is not consulted: a posted tower shoots at the nearest.
    Soldier* ChooseTarget() override { return FindNearestTarget(); }
    // A tower never closes in: out of reach it searches again.
    void GoAfter(Soldier* target) override;
    std::span<const StateAnimation> StateAnimations() const override { return STATE_ANIMATIONS; }
    // Only the side: a tower has no health of its own.
    void InitializeImpl() override;

private:
    // MOVE without the defence-slot check of the units.
    void UpdateWalk(float delta);
    void WalkHome();

    Engine::Object* _arrowPos = nullptr;
    Type _soldierType = Type::ArcherTower;
    bool _activeDefend = false;
    float _fencePosX = 0.0f;
    Arrow* _lastArrow = nullptr;
};

}  // namespace Tolvar
