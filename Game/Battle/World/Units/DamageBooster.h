#pragma once
// One strike of the picture of a damage rain: the rain boosters deal their damage at once and,
// for the look, drop a row of these across the field. Each shows the look of its booster type
// once and goes back to its pool; it deals no damage and reacts to nothing.

#include <string>
#include <vector>

#include "Game/Data/BattleEnums.h"
#include "Game/Battle/World/Units/OneShotEffect.h"

namespace Tolvar {

class DamageBooster : public OneShotEffect {
    TOLVAR_ENTITY(DamageBooster, OneShotEffect)

public:
    // One look of the template: the skeleton (on a child object) and its animation for a type.
    struct MapTypeRender {
        BoosterType type = BoosterType::ToxicRain;
        SkeletonAnimHelper* animHelper = nullptr;
        std::string animName;
    };

    BoosterType Type() const { return _type; }
    // Also switches the visible look.
    void SetType(BoosterType type);
    void UpdateBoosterType();
    void Initialize() { _initialized = true; }
    bool IsInitialized() const { return _initialized; }
    // Plays the current look once; the effect goes back to its pool when it ends. A type without
    // a look shows nothing and is removed at its next step.
    void InitSkeleton();

    // The chosen look and its animation (none and empty for a type without an entry).
    SkeletonAnimHelper* AnimHelper() const { return _animHelper; }
    const std::string& AnimName() const { return _animName; }
    const std::vector<MapTypeRender>& MapTypeRenders() const { return _mapTypeRenders; }
    // Template list.
    void SetMapTypeRenders(std::vector<MapTypeRender> renders) { _mapTypeRenders = std::move(renders); }

protected:
    void Awake() override;

private:
    std::vector<MapTypeRender> _mapTypeRenders;
    bool _initialized = false;
    BoosterType _type = BoosterType::ToxicRain;
    SkeletonAnimHelper* _animHelper = nullptr;
    std::string _animName;
};

}  // namespace Tolvar
