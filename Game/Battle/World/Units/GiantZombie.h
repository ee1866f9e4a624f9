/*
 * Fills in what GiantUnit leaves open for this kind: strike names and event go to the base
 * constructor, the state animations come from a table, and the attack logic itself stays in the
 * base.
 */
#pragma once
// The giant zombie: two strikes at random, landing at the animation's "ATTACK" event; no skins.

#include <array>
#include <string_view>

#include "Game/Battle/World/Units/GiantUnit.h"

namespace Tolvar {

class GiantZombie final : public GiantUnit {
    TOLVAR_ENTITY(GiantZombie, GiantUnit)

public:
    static constexpr std::string_view ANIM_RUN = "Walk";
    static constexpr std::string_view ANIM_IDLE = "Idle";
    static constexpr std::array<std::string_view, 2> NAME_ATTACKS{"Attack", "Attack 2"};
    static constexpr std::string_view ANIM_DIE = "Die";
    static constexpr std::string_view ANIM_CELEBRATE = "Idle";
    static constexpr std::string_view EVENT_ATTACK = "ATTACK";
    // The first strike merely fills the table's attack place; PlayOwnState draws the one that is
    // played.
    static constexpr auto STATE_ANIMATIONS = StateTable(ANIM_RUN, ANIM_IDLE, NAME_ATTACKS[0], ANIM_DIE, ANIM_CELEBRATE);

    // The base keeps a span, not a copy, so the names must be static.
    GiantZombie() : GiantUnit({NAME_ATTACKS, EVENT_ATTACK, {}}) {}

    Type SoldierType() const override { return Type::GiantZombie; }
    // Zombies have no skins.
    void UpdateSkin() override {}
    void OnUserDefinedEvent(const Engine::AnimationEvent& event) { OnStrikeEvent(event); }

protected:
    std::span<const StateAnimation> StateAnimations() const override { return STATE_ANIMATIONS; }
};

}  // namespace Tolvar
