#pragma once
// The army's melee kind: it strikes through its Sword hitbox, armed for the length of the
// strike, with one of its strikes drawn at random when it has more than one, and its strike
// sound at the animation's "Attack" event. The strikes and the sound are template fields
// ("strikes", "strikeSound"; see UnitKindRegistry.h) over the defaults of each kind.

#include <string>
#include <string_view>
#include <vector>

#include "Game/Battle/World/Units/Soldier.h"
#include "Game/Data/SkinHelper.h"

namespace Engine {
class TemplateFields;
}

namespace Tolvar {

class Sword;

// One strike: its animation and how long it lasts, from its start to the hitbox disarmed.
struct MeleeStrike {
    std::string animation;
    float duration = 0.0f;
};

// What sets one melee kind apart by default.
struct MeleeKind {
    SoldierType type = SoldierType::Swordmen;
    std::vector<MeleeStrike> strikes;
    Audio strikeSound = Audio::SwordAttack;
    // The skin rows of the kind (by army skin and side).
    const std::vector<SkinConfigRow>& (*skins)() = nullptr;
};

class MeleeSoldier : public Soldier {
public:
    static constexpr float MIN_DISTANCE_TO_OPPONENT = 0.8f;
    static constexpr float MAX_DELTA_ATTACK_DISTANCE = 0.7f;
    static constexpr float CORPSE_DELAY = 12.5f;
    static constexpr std::string_view ANIM_RUN = "Run";
    static constexpr std::string_view ANIM_DIE = "die";
    static constexpr std::string_view ANIM_IDLE = "Idle";
    static constexpr std::string_view ANIM_CELEBRATE = "Victory";
    // The strike is drawn at every attack: its row is not read.
    static constexpr auto STATE_ANIMATIONS = StateTable(ANIM_RUN, ANIM_IDLE, {}, ANIM_DIE, ANIM_CELEBRATE);

    explicit MeleeSoldier(MeleeKind kind);

    Type SoldierType() const override { return _kind.type; }
    void SetFaction(Tolvar::Faction faction) override;
    void UpdateSkin() override;
    void Die() override;
    void ResetState() override;
    // Picks and keeps a strike index (0 without a draw when the kind has one strike).
    int RandomAttackIndex();
    int AttackIndex() const { return _indexAnimAttack; }

    Sword* Weapon() const { return _weapon; }
    void SetWeapon(Sword* weapon) { _weapon = weapon; }
    const std::vector<MeleeStrike>& Strikes() const { return _kind.strikes; }
    Audio StrikeSound() const { return _kind.strikeSound; }
    // Reads "weapon", "strikes" and "strikeSound"; a malformed value is reported and the
    // kind's default kept.
    void ReadTemplate(const Engine::TemplateFields& fields);

protected:
    void Awake() override;
    void Strike(Soldier* target) override;
    std::span<const StateAnimation> StateAnimations() const override { return STATE_ANIMATIONS; }
    bool PlayOwnState(State state) override;

private:
    void EndAttack(Soldier* target);

    MeleeKind _kind;
    Sword* _weapon = nullptr;
    HasDyingAnimation* _dying = nullptr;
    int _indexAnimAttack = 0;
};

}  // namespace Tolvar
