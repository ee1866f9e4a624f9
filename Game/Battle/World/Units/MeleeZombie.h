#pragma once
// The zombie kinds that strike with the melee hitbox (Sword): the walker, the creeper and the
// jumper, and the ground zombie built on them. They run the unit state machine of every army
// unit with their own names and lengths, and have no skins.

#include <string_view>

#include "Game/Battle/World/Units/Soldier.h"

namespace Tolvar {

class Sword;

// What sets one melee zombie kind apart.
struct MeleeZombieKind {
    SoldierType type = SoldierType::WalkerZombie;
    float minDistanceToOpponent = 0.3f;
    float maxDeltaAttackDistance = 0.7f;
    // From the start of the strike to its end.
    float durAnimAttack = 1.4f;
    // How long the body lies before it is removed.
    float corpseDelay = 12.5f;
    std::string_view animRun;
    std::string_view animIdle;
    std::string_view animAttack;
    std::string_view animDie;
    std::string_view animCelebrate;
};

class MeleeZombie : public Soldier {
public:
    explicit MeleeZombie(const MeleeZombieKind& kind)
        : _kind(kind),
          _stateAnimations(StateTable(kind.animRun, kind.animIdle, kind.animAttack, kind.animDie, kind.animCelebrate)),
          _soldierType(kind.type) {}

    Type SoldierType() const override { return _soldierType; }
    // Zombies have no skins.
    void UpdateSkin() override {}
    void Die() override;
    void ResetState() override;

    const MeleeZombieKind& Kind() const { return _kind; }
    Sword* Weapon() const { return _weapon; }
    // Template reference (default: the first Sword below the unit).
    void SetWeapon(Sword* weapon) { _weapon = weapon; }

protected:
    void Awake() override;
    // The part of the reset every melee zombie shares (after its state was written).
    void ResetMelee();
    void Strike(Soldier* target) override;
    std::span<const StateAnimation> StateAnimations() const override { return _stateAnimations; }

private:
    void EndAttack(Soldier* target);

    MeleeZombieKind _kind;
    std::array<StateAnimation, 6> _stateAnimations;
    Sword* _weapon = nullptr;
    HasDyingAnimation* _dying = nullptr;
    Type _soldierType;
};

class WalkerZombie final : public MeleeZombie {
    TOLVAR_ENTITY(WalkerZombie, MeleeZombie)

public:
    static constexpr float MIN_DISTANCE_TO_OPPONENT = 0.3f;
    static constexpr float DUR_ANIM_ATTACK = 1.4f;
    static constexpr float CORPSE_DELAY = 12.5f;
    static constexpr std::string_view ANIM_RUN = "WALK";
    static constexpr std::string_view ANIM_IDLE = "WALK";
    static constexpr std::string_view ANIM_ATTACK = "ATTACK";
    static constexpr std::string_view ANIM_DIE = "DIE-WALK";
    static constexpr std::string_view ANIM_CELEBRATE = "WALK";
    static constexpr MeleeZombieKind KIND{SoldierType::WalkerZombie, MIN_DISTANCE_TO_OPPONENT, 0.7f, DUR_ANIM_ATTACK,
                                          CORPSE_DELAY, ANIM_RUN, ANIM_IDLE, ANIM_ATTACK, ANIM_DIE, ANIM_CELEBRATE};

    WalkerZombie() : MeleeZombie(KIND) {}
};

class CreeperZombie final : public MeleeZombie {
    TOLVAR_ENTITY(CreeperZombie, MeleeZombie)

public:
    static constexpr float MIN_DISTANCE_TO_OPPONENT = 0.3f;
    static constexpr float DUR_ANIM_ATTACK = 1.4f;
    static constexpr float CORPSE_DELAY = 12.5f;
    static constexpr std::string_view ANIM_RUN = "CREEP";
    static constexpr std::string_view ANIM_IDLE = "CREEP";
    static constexpr std::string_view ANIM_ATTACK = "CREEP";
    static constexpr std::string_view ANIM_DIE = "DIE-CREEP";
    static constexpr std::string_view ANIM_CELEBRATE = "CREEP";
    static constexpr MeleeZombieKind KIND{SoldierType::CreeperZombie, MIN_DISTANCE_TO_OPPONENT, 0.7f, DUR_ANIM_ATTACK,
                                          CORPSE_DELAY, ANIM_RUN, ANIM_IDLE, ANIM_ATTACK, ANIM_DIE, ANIM_CELEBRATE};

    CreeperZombie() : MeleeZombie(KIND) {}

protected:
    // The creeper's body lies low: its middle is at its feet.
    void Awake() override;
};

class JumpZombie final : public MeleeZombie {
    TOLVAR_ENTITY(JumpZombie, MeleeZombie)

public:
    static constexpr float MIN_DISTANCE_TO_OPPONENT = 0.3f;
    static constexpr float DUR_ANIM_ATTACK = 0.8f;
    static constexpr float CORPSE_DELAY = 3.0f;
    static constexpr std::string_view ANIM_RUN = "JUMP";
    static constexpr std::string_view ANIM_IDLE = "JUMP";
    static constexpr std::string_view ANIM_ATTACK = "JUMP";
    static constexpr std::string_view ANIM_DIE = "JUMP";
    static constexpr std::string_view ANIM_CELEBRATE = "JUMP";
    static constexpr MeleeZombieKind KIND{SoldierType::JumpZombie, MIN_DISTANCE_TO_OPPONENT, 0.7f, DUR_ANIM_ATTACK,
                                          CORPSE_DELAY, ANIM_RUN, ANIM_IDLE, ANIM_ATTACK, ANIM_DIE, ANIM_CELEBRATE};

    JumpZombie() : MeleeZombie(KIND) {}
};

}  // namespace Tolvar
