/*
 * Gives the shared throwing behaviour its unit type, bomb skin and animation names; StateTable
 * joins the names into one constant table, which StateAnimations hands out.
 */
#pragma once
// The army unit with area damage: it throws black bombs (BombThrower).

#include <string_view>

#include "Game/Battle/World/Units/BombThrower.h"

namespace Tolvar {

class Bombardier final : public BombThrower {
    TOLVAR_ENTITY(Bombardier, BombThrower)

public:
    static constexpr std::string_view ANIM_ATTACK = "Attack";
    static constexpr std::string_view ANIM_IDLE = "Idle";
    static constexpr std::string_view ANIM_RUN = "Run";
    static constexpr std::string_view ANIM_DIE = "die";
    static constexpr std::string_view ANIM_CELEBRATE = "Victory";
    static constexpr auto STATE_ANIMATIONS = StateTable(ANIM_RUN, ANIM_IDLE, ANIM_ATTACK, ANIM_DIE, ANIM_CELEBRATE);

    Bombardier() : BombThrower(Bomb::Skin::Black) {}

    Type SoldierType() const override { return Type::Bombardier; }
    void UpdateSkin() override;

protected:
    // The span points into a static constexpr table, so it stays valid for the whole run and needs
    // no copy per unit.
    std::span<const StateAnimation> StateAnimations() const override { return STATE_ANIMATIONS; }
};

}  // namespace Tolvar
