#pragma once
// The flying demon that the summoning booster brings to a side: it hunts the nearest enemy on
// its own, keeps its distance and shoots fireballs (NightwingWeapon). It cannot be hurt (its
// health reads 0, so no unit chooses it), takes no population place, ignores defence and
// retreat orders, and is removed when the booster's time ends.

#include <string_view>

#include "Engine/Transform.h"
#include "Game/Battle/World/Units/Soldier.h"

namespace Engine {
class Object;
}

namespace Tolvar {

class NightwingWeapon;

class Nightwing : public Soldier {
    TOLVAR_ENTITY(Nightwing, Soldier)

public:
    static constexpr float MIN_DISTANCE_TO_OPPONENT = 2.8f;
    static constexpr std::string_view ANIM_ATTACK = "ATTACK";
    static constexpr std::string_view ANIM_IDLE = "FLY";
    static constexpr std::string_view ANIM_RUN = "FLY";
    static constexpr std::string_view ANIM_DIE = "FLY";
    static constexpr std::string_view ANIM_DISAPPEAR = "FLY";
    // Death plays the disappearance, whose end removes the demon.
    static constexpr std::array<StateAnimation, 4> STATE_ANIMATIONS{{{State::MOVE, ANIM_RUN, true},
                                                                    {State::MOVE_CLOSER_TO_TARGET, ANIM_RUN, true},
                                                                    {State::IDLE, ANIM_RUN, true},
                                                                    {State::ATTACK, ANIM_ATTACK, false}}};
    static constexpr std::string_view SKIN_FOE = "SKIN-RED";
    static constexpr std::string_view SKIN_ALLY = "SKIN-BLACK";
    // From the start of the attack animation to the shot.
    static constexpr float DUR_ANIM_ATTACK = 0.9f;
    static constexpr float FIREBALL_SPEED = 16.0f;

    Type SoldierType() const override { return _soldierType; }
    float Health() const override { return 0.0f; }
    void UpdateSkin() override;
    void Die() override;
    void AttackOtherTarget(float delay) override;
    void AttackMode() override;
    void RetreatMode() override {}
    void DefenseMode() override {}
    void Step(float delta) override;
    // The demon keeps after its prey whatever the side's order.
    bool HuntsInEveryMode() const override { return true; }

    // Where fireballs start and the attack sounds.
    Engine::Vec2 ArrowPos() const;
    void ResetState() override;
    void Shoot(Soldier* target);
    // The counter-clockwise angle in degrees from straight up to `v` (0 for a null vector).
    static float ShotAngle(Engine::Vec2 v);

    // Template reference.
    void SetArrowPoint(Engine::Object* point) { _arrowPos = point; }
    // The last fireball shot (tests and the view).
    NightwingWeapon* LastFireball() const { return _lastFireball; }

protected:
    void Awake() override;
    void Strike(Soldier* target) override;
    // The demon hunts the nearest whatever the side's order.
    Soldier* ChooseTarget() override { return FindNearestTarget(); }
    std::span<const StateAnimation> StateAnimations() const override { return STATE_ANIMATIONS; }
    bool PlayOwnState(State state) override;

private:
    Engine::Object* _arrowPos = nullptr;
    Type _soldierType = Type::Nightwing;
    NightwingWeapon* _lastFireball = nullptr;
};

}  // namespace Tolvar
