#pragma once
// The bomb-throwing zombie: within reach it winds up for 0.8 s and throws a green bomb at its
// target's position (the bombardier's Bomb, exploding into its blast).

#include <string_view>

#include "Engine/Transform.h"
#include "Game/Battle/World/Units/Soldier.h"

namespace Engine {
class Object;
}

namespace Tolvar {

class Bomb;

class BombardierZombie : public Soldier {
    TOLVAR_ENTITY(BombardierZombie, Soldier)

public:
    static constexpr float MIN_DISTANCE_TO_OPPONENT = 0.8f;
    static constexpr float MAX_DELTA_ATTACK_DISTANCE = 2.0f;
    static constexpr float CORPSE_DELAY = 12.5f;
    static constexpr float DUR_THROW_BOMB = 0.8f;
    static constexpr std::string_view ANIM_RUN = "WALK";
    static constexpr std::string_view ANIM_IDLE = "WALK";
    static constexpr std::string_view ANIM_ATTACK = "ATTACK";
    static constexpr std::string_view ANIM_DIE = "DIE-WALK";
    static constexpr std::string_view ANIM_CELEBRATE = "WALK";

    Type SoldierType() const override { return _soldierType; }
    // Zombies have no skins.
    void UpdateSkin() override {}
    void Die() override;
    void OnStateChanged() override;
    void DoSpecificAttack(Soldier* target) override;
    void ResetState();
    void ThrowBomb(Soldier* target);
    // Where bombs leave the hand.
    Engine::Vec2 BombPos() const;

    void SetBombPoint(Engine::Object* point) { _bombPos = point; }
    Bomb* LastBomb() const { return _lastBomb; }

protected:
    void Awake() override;

private:
    Engine::Object* _bombPos = nullptr;
    HasDyingAnimation* _dying = nullptr;
    Type _soldierType = Type::BombardierZombie;
    Bomb* _lastBomb = nullptr;
};

}  // namespace Tolvar
