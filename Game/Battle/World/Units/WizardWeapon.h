#pragma once
// One of a wizard's three strikes (WizardWeapon) and its visual effect (EffectWizardWeapon),
// which lasts 0.8 s when it cannot play.

#include <string_view>

#include "Game/Battle/World/Units/AreaStrike.h"

namespace Tolvar {

class EffectWizardWeapon : public AreaStrikeEffect {
    TOLVAR_ENTITY(EffectWizardWeapon, AreaStrikeEffect)

public:
    static constexpr std::string_view ANIM_EFFECT = "SKILL ZEVEVARI";
    // Drawn behind the units.
    static constexpr int SORTING_ORDER = -1;

    EffectWizardWeapon();
};

class WizardWeapon : public AreaStrike {
    TOLVAR_ENTITY(WizardWeapon, AreaStrike)

public:
    WizardWeapon();
};

}  // namespace Tolvar
