#pragma once
// The army unit with area damage: within reach of its target it throws a bomb that flies an arc
// to the target's position and explodes there.

#include <string_view>

#include "Engine/Transform.h"
#include "Game/Battle/World/Units/Soldier.h"

namespace Engine {
class Object;
}

namespace Tolvar {

class Bomb;

class Bombardier : public Soldier {
    TOLVAR_ENTITY(Bombardier, Soldier)

public:
    static constexpr float MIN_DISTANCE_TO_OPPONENT = 0.8f;
    static constexpr float MAX_DELTA_ATTACK_DISTANCE = 2.0f;
    static constexpr float CORPSE_DELAY = 12.5f;
    static constexpr float DUR_THROW_BOMB = 0.8f;
    static constexpr std::string_view ANIM_ATTACK = "Attack";
    static constexpr std::string_view ANIM_IDLE = "Idle";
    static constexpr std::string_view ANIM_RUN = "Run";
    static constexpr std::string_view ANIM_DIE = "die";
    static constexpr std::string_view ANIM_CELEBRATE = "Victory";

    Type SoldierType() const override { return _soldierType; }
    void UpdateSkin() override;
    void Die() override;
    void OnStateChanged() override;
    void DoSpecificAttack(Soldier* target) override;
    void ResetState();
    void ThrowBomb(Soldier* target);
    // Where bombs start.
    Engine::Vec2 BombPos() const;
    void SetBombPoint(Engine::Object* point) { _bombPos = point; }

    // The last bomb thrown (tests and the view).
    Bomb* LastBomb() const { return _lastBomb; }

protected:
    void Awake() override;

private:
    Engine::Object* _bombPos = nullptr;
    HasDyingAnimation* _dying = nullptr;
    Type _soldierType = Type::Bombardier;
    Bomb* _lastBomb = nullptr;
};

}  // namespace Tolvar
