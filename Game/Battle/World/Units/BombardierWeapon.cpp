/*
 * Passes the blast and its explosion effect their fixed settings through their base constructors.
 */
#include "Game/Battle/World/Units/BombardierWeapon.h"

#include "Game/Services/Audio.h"

namespace Tolvar {

namespace {
// One flag for all explosion effects, not one per object.
bool reportedMissingExplosion = false;
}

EffectBombWeapon::EffectBombWeapon()
    : AreaStrikeEffect(ANIM_EXPLOSION, SORTING_ORDER, 0.6f, reportedMissingExplosion) {}

BombardierWeapon::BombardierWeapon() : AreaStrike(&EffectBombWeapon::StaticClass, Audio::BombExplosion) {}

}  // namespace Tolvar
