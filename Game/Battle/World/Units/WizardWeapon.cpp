/*
 * Supplies only constructor settings; the behaviour of strike and effect lies in their area-strike
 * bases.
 */
#include "Game/Battle/World/Units/WizardWeapon.h"

#include "Game/Services/Audio.h"

namespace Tolvar {

namespace {
// A single flag, handed to the base by each effect instance.
bool reportedMissingEffect = false;
}

EffectWizardWeapon::EffectWizardWeapon()
    : AreaStrikeEffect(ANIM_EFFECT, SORTING_ORDER, 0.8f, reportedMissingEffect) {}

WizardWeapon::WizardWeapon() : AreaStrike(&EffectWizardWeapon::StaticClass, Audio::WizardEffect) {}

}  // namespace Tolvar
