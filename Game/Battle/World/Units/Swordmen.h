#pragma once
// The two melee kinds of the armies: the swordsman, with three strikes at random, and the
// hoplite, with one long thrust. Both strike through their Sword hitbox, armed for the length
// of the strike.

#include <array>
#include <string_view>

#include "Game/Battle/World/Units/Soldier.h"

namespace Tolvar {

class Sword;

class Swordmen : public Soldier {
    TOLVAR_ENTITY(Swordmen, Soldier)

public:
    static constexpr float MIN_DISTANCE_TO_OPPONENT = 0.8f;
    static constexpr float MAX_DELTA_ATTACK_DISTANCE = 0.7f;
    static constexpr float CORPSE_DELAY = 12.5f;
    static constexpr std::string_view ANIM_RUN = "Run";
    static constexpr std::string_view ANIM_DIE = "die";
    static constexpr std::string_view ANIM_IDLE = "Idle";
    static constexpr std::string_view ANIM_VICTORY = "Victory";
    static constexpr std::array<std::string_view, 3> NAME_ATTACKS{"Attack", "Attack2", "Attack3"};
    static constexpr std::array<float, 3> DUR_ATTACKS{1.0f, 0.8f, 0.8f};

    Type SoldierType() const override { return _soldierType; }
    void SetFaction(Tolvar::Faction faction) override;
    void UpdateSkin() override;
    void Die() override;
    void OnStateChanged() override;
    void DoSpecificAttack(Soldier* target) override;
    void ResetState();
    // Picks and keeps a strike index.
    int RandomAttackIndex();
    int AttackIndex() const { return _indexAnimAttack; }

    Sword* Weapon() const { return _weapon; }
    void SetWeapon(Sword* weapon) { _weapon = weapon; }

protected:
    void Awake() override;

private:
    void EndAttack(Soldier* target);

    Sword* _weapon = nullptr;
    HasDyingAnimation* _dying = nullptr;
    int _indexAnimAttack = 0;
    Type _soldierType = Type::Swordmen;
};

class Hoplite : public Soldier {
    TOLVAR_ENTITY(Hoplite, Soldier)

public:
    static constexpr float MIN_DISTANCE_TO_OPPONENT = 0.8f;
    static constexpr float MAX_DELTA_ATTACK_DISTANCE = 0.7f;
    static constexpr float CORPSE_DELAY = 12.5f;
    static constexpr float DUR_ANIM_ATTACK = 1.4f;
    static constexpr std::string_view ANIM_RUN = "Run";
    static constexpr std::string_view ANIM_DIE = "die";
    static constexpr std::string_view ANIM_ATTACK = "Attack";
    static constexpr std::string_view ANIM_IDLE = "Idle";
    static constexpr std::string_view ANIM_CELEBRATE = "Victory";

    Type SoldierType() const override { return _soldierType; }
    void UpdateSkin() override;
    void Die() override;
    void OnStateChanged() override;
    void DoSpecificAttack(Soldier* target) override;
    void ResetState();

    Sword* Weapon() const { return _weapon; }
    void SetWeapon(Sword* weapon) { _weapon = weapon; }

protected:
    void Awake() override;

private:
    void EndAttack(Soldier* target);

    Sword* _weapon = nullptr;
    HasDyingAnimation* _dying = nullptr;
    Type _soldierType = Type::Hoplite;
};

}  // namespace Tolvar
