#pragma once
// The blast a bomb leaves (BombardierWeapon) and its explosion animation (EffectBombWeapon),
// which lasts 0.6 s when it cannot play.

#include <string_view>

#include "Game/Battle/World/Units/AreaStrike.h"

namespace Tolvar {

class EffectBombWeapon : public AreaStrikeEffect {
    TOLVAR_ENTITY(EffectBombWeapon, AreaStrikeEffect)

public:
    static constexpr std::string_view ANIM_EXPLOSION = "SKILL BOM";
    // Drawn over the units.
    static constexpr int SORTING_ORDER = 1;

    EffectBombWeapon();
};

class BombardierWeapon : public AreaStrike {
    TOLVAR_ENTITY(BombardierWeapon, AreaStrike)

public:
    BombardierWeapon();
};

}  // namespace Tolvar
