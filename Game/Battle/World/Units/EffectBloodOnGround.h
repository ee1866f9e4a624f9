#pragma once
// The blood splash a hit unit leaves on the ground (HasEffectBloodOnGround places it): drawn
// behind the units, it plays its animation once and goes back to its pool.

#include <string_view>

#include "Game/Battle/World/Units/OneShotEffect.h"

namespace Tolvar {

class EffectBloodOnGround : public OneShotEffect {
    TOLVAR_ENTITY(EffectBloodOnGround, OneShotEffect)

public:
    static constexpr std::string_view ANIM_NAME = "animation";

    void Initialize() { _initialized = true; }
    bool IsInitialized() const { return _initialized; }
    SkeletonAnimHelper* AnimHelper() const { return _animHelper; }
    // Template reference (default: the helper of the same object).
    void SetAnimHelper(SkeletonAnimHelper* helper) { _animHelper = helper; }

protected:
    void Awake() override;

private:
    void Begin();

    SkeletonAnimHelper* _animHelper = nullptr;
    bool _initialized = false;
};

}  // namespace Tolvar
