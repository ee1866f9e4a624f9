/*
 * Gives the shared throwing behaviour the zombie's type, green bomb skin and animation names,
 * which StateTable joins into one constant table.
 */
#pragma once
// The bomb-throwing zombie: it throws green bombs (BombThrower); no skins.

#include <string_view>

#include "Game/Battle/World/Units/BombThrower.h"

namespace Tolvar {

class BombardierZombie final : public BombThrower {
    TOLVAR_ENTITY(BombardierZombie, BombThrower)

public:
    static constexpr std::string_view ANIM_RUN = "WALK";
    // Running, standing and celebrating share the name "WALK", so a change to one of these three
    // constants does not carry over to the other two.
    static constexpr std::string_view ANIM_IDLE = "WALK";
    static constexpr std::string_view ANIM_ATTACK = "ATTACK";
    static constexpr std::string_view ANIM_DIE = "DIE-WALK";
    static constexpr std::string_view ANIM_CELEBRATE = "WALK";
    static constexpr auto STATE_ANIMATIONS = StateTable(ANIM_RUN, ANIM_IDLE, ANIM_ATTACK, ANIM_DIE, ANIM_CELEBRATE);

    BombardierZombie() : BombThrower(Bomb::Skin::Green) {}

    Type SoldierType() const override { return Type::BombardierZombie; }
    // Zombies have no skins.
    void UpdateSkin() override {}

protected:
    std::span<const StateAnimation> StateAnimations() const override { return STATE_ANIMATIONS; }
};

}  // namespace Tolvar
