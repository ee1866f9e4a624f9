#pragma once
// The army's area caster: at the end of each cast it drops three strikes (WizardWeapon), one on
// its target and one on each half of a circle around it.

#include <string_view>
#include <vector>

#include "Engine/Transform.h"
#include "Game/Battle/World/Units/Soldier.h"

namespace Tolvar {

class WizardWeapon;

class Wizard : public Soldier {
    TOLVAR_ENTITY(Wizard, Soldier)

public:
    static constexpr float MIN_DISTANCE_TO_OPPONENT = 0.8f;
    static constexpr float MAX_DELTA_ATTACK_DISTANCE = 2.0f;
    static constexpr float CORPSE_DELAY = 12.5f;
    static constexpr float DUR_ANIM_ATTACK = 1.8f;
    static constexpr std::string_view ANIM_DIE = "die";
    static constexpr std::string_view ANIM_ATTACK = "Attack";
    static constexpr std::string_view ANIM_IDLE = "Idle";
    static constexpr std::string_view ANIM_RUN = "Run";
    static constexpr std::string_view ANIM_CELEBRATE = "Victory";
    static constexpr auto STATE_ANIMATIONS = StateTable(ANIM_RUN, ANIM_IDLE, ANIM_ATTACK, ANIM_DIE, ANIM_CELEBRATE);

    Type SoldierType() const override { return _soldierType; }
    void UpdateSkin() override;
    void Die() override;
    void ResetState() override;

    // The size of the strike pattern (its value) and of each strike (its multiplier); the
    // wizard's own stat, apart from AreaDamge.
    const StatPtr& AreaDamage() const { return _areaDamage; }
    void SetAreaDamage(StatPtr stat) { _areaDamage = std::move(stat); }

    void ThrowWizardWeapon(Soldier* target);
    void SpawnWizardWeapon(Engine::Vec2 pos, Soldier* target);
    // center + (cos angle, sin angle) × distance; angle in radians.
    static Engine::Vec2 GetPosFromAngle(Engine::Vec2 center, float distance, float angle);

    // The strikes of the last cast (tests and tools).
    const std::vector<WizardWeapon*>& LastStrikes() const { return _lastStrikes; }

protected:
    void Awake() override;
    void Strike(Soldier* target) override;
    std::span<const StateAnimation> StateAnimations() const override { return STATE_ANIMATIONS; }

private:
    StatPtr _areaDamage;
    HasDyingAnimation* _dying = nullptr;
    Type _soldierType = Type::Wizard;
    std::vector<WizardWeapon*> _lastStrikes;
};

}  // namespace Tolvar
