#pragma once
// The zombie that bursts out of the earth inside the enemy's half, and the rock it leaves.
// It rises at a random place between the middle of the field and the mirror of its own fence,
// plays its emerging animation (state WORK) and only then starts to fight.

#include <string_view>

#include "Game/Battle/World/Units/MeleeZombie.h"
#include "Game/Battle/World/Units/OneShotEffect.h"

namespace Tolvar {

class GroundSpawnAnim : public OneShotEffect {
    TOLVAR_ENTITY(GroundSpawnAnim, OneShotEffect)

public:
    static constexpr std::string_view ANIM_ROCK = "ROCK";

    void Initialize() { _initialized = true; }
    bool IsInitialized() const { return _initialized; }
    SkeletonAnimHelper* AnimHelper() const { return _animHelper; }
    // Template reference (default: the helper of the same object).
    void SetAnimHelper(SkeletonAnimHelper* helper) { _animHelper = helper; }

protected:
    void Awake() override;

private:
    SkeletonAnimHelper* _animHelper = nullptr;
    bool _initialized = false;
};

class GroundZombie final : public MeleeZombie {
    TOLVAR_ENTITY(GroundZombie, MeleeZombie)

public:
    static constexpr float MIN_DISTANCE_TO_OPPONENT = 0.3f;
    static constexpr float DUR_ANIM_ATTACK = 1.4f;
    static constexpr float CORPSE_DELAY = 12.5f;
    static constexpr std::string_view ANIM_RUN = "WALK";
    static constexpr std::string_view ANIM_IDLE = "WALK";
    static constexpr std::string_view ANIM_ATTACK = "ATTACK";
    static constexpr std::string_view ANIM_DIE = "DIE-WALK";
    static constexpr std::string_view ANIM_CELEBRATE = "WALK";
    static constexpr std::string_view ANIM_GET_UP = "EMERGE";
    static constexpr MeleeZombieKind KIND{SoldierType::GroundZombie, MIN_DISTANCE_TO_OPPONENT, 0.7f, DUR_ANIM_ATTACK,
                                          CORPSE_DELAY, ANIM_RUN, ANIM_IDLE, ANIM_ATTACK, ANIM_DIE, ANIM_CELEBRATE};

    GroundZombie() : MeleeZombie(KIND) {}

    // Ignored until the zombie has emerged.
    void Attack(Soldier* target) override;
    void ResetState() override;
    void Step(float delta) override;
    // Rises at a new random place in the enemy's half and leaves a rock there.
    void GetUp();

    // True while the zombie has not finished emerging.
    bool IsGetup() const { return _isGetup; }
    // The rock of the last rise (tests).
    GroundSpawnAnim* LastRock() const { return _lastRock; }

protected:
    void Awake() override;
    // Emerging plays the rising animation, whose end sets the zombie on its way.
    bool PlayOwnState(State state) override;

private:
    void OnEmerged();

    bool _isGetup = true;
    // Risen at its place in this life (a walk order then no longer moves it elsewhere).
    bool _hasRisen = false;
    // The emerging animation could not play: the zombie comes up at its next step.
    bool _emergeWithoutAnimation = false;
    GroundSpawnAnim* _lastRock = nullptr;
};

}  // namespace Tolvar
