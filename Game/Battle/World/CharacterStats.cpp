/*
 * Each setter stores the new part before reporting the product, so with base 100 a multiplier of
 * 1.5 reports 150.
 */
#include "Game/Battle/World/CharacterStats.h"

#include "Game/Data/Profile.h"

namespace Tolvar {

void DefaultCharacterStats::SetBase(float value) {
    if (ApproximatelyEqual(_base, value)) return;
    _base = value;
    if (_valueChanged) _valueChanged(Value());
}

void DefaultCharacterStats::SetMultiplier(float value) {
    if (ApproximatelyEqual(_multiplier, value)) return;
    _multiplier = value;
    if (_valueChanged) _valueChanged(Value());
}

}  // namespace Tolvar
