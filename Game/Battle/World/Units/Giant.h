#pragma once
// The heavy army unit: one of three strikes at random, landing at the animation's "Attack"
// event; it breathes at the idle animation's "Breath" event.

#include <array>
#include <string_view>

#include "Game/Battle/World/Units/GiantUnit.h"

namespace Engine {
class AnimationEntry;
}

namespace Tolvar {

class Giant final : public GiantUnit {
    TOLVAR_ENTITY(Giant, GiantUnit)

public:
    static constexpr std::string_view ANIM_DIE = "Die 2";
    static constexpr std::string_view ANIM_IDLE = "Idle";
    static constexpr std::string_view ANIM_RUN = "Run";
    static constexpr std::string_view ANIM_CELEBRATE = "Victory";
    static constexpr std::array<std::string_view, 3> NAME_ATTACKS{"Attack", "Attack2", "Attack3"};
    static constexpr auto STATE_ANIMATIONS = StateTable(ANIM_RUN, ANIM_IDLE, NAME_ATTACKS[0], ANIM_DIE, ANIM_CELEBRATE);

    Giant() : GiantUnit({NAME_ATTACKS, "Attack", "Breath"}) {}

    Type SoldierType() const override { return Type::Giant; }
    void UpdateSkin() override;
    // The animations' named events (the entry is not needed).
    void OnUserDefinedEvent(const Engine::AnimationEntry* /*entry*/, const Engine::AnimationEvent& event) {
        OnStrikeEvent(event);
    }

protected:
    std::span<const StateAnimation> StateAnimations() const override { return STATE_ANIMATIONS; }
};

}  // namespace Tolvar
