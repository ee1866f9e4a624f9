#pragma once
// The heavy army unit: four population places, one of three attack animations at random, and a
// strike timed by the animation: at its "Attack" event the giant drops a GiantWeapon in front of
// it, on its ground line.

#include <array>
#include <memory>
#include <string_view>

#include "Engine/Transform.h"
#include "Game/Battle/World/Units/Soldier.h"

namespace Engine {
class AnimationEntry;
struct AnimationEvent;
}  // namespace Engine

namespace Tolvar {

class GiantWeapon;

class Giant : public Soldier {
    TOLVAR_ENTITY(Giant, Soldier)

public:
    static constexpr float MIN_DISTANCE_TO_OPPONENT = 0.8f;
    static constexpr float MAX_DELTA_ATTACK_DISTANCE = 0.7f;
    static constexpr float CORPSE_DELAY = 12.5f;
    static constexpr int SPACE = 4;
    static constexpr std::string_view ANIM_DIE = "Die 2";
    static constexpr std::string_view ANIM_IDLE = "Idle";
    static constexpr std::string_view ANIM_RUN = "Run";
    static constexpr std::string_view ANIM_CELEBRATE = "Victory";
    static constexpr std::array<std::string_view, 3> NAME_ATTACKS{"Attack", "Attack2", "Attack3"};
    // How long an attack lasts when its animation cannot play (no skeleton or no such animation).
    static constexpr float FALLBACK_ATTACK_DURATION = 1.0f;

    Type SoldierType() const override { return _soldierType; }
    int Space() const override { return _giantSpace; }
    void SetSpace(int space) override { _giantSpace = space; }
    void UpdateSkin() override;
    void Die() override;
    void OnStateChanged() override;
    void DoSpecificAttack(Soldier* target) override;
    void ResetState();
    // Uniform in 0..2.
    int RandomAttackIndex();
    void ThrowGiantWeapon();
    void SpawnGiantWeapon(float x, float y, Direction dir);
    // At the end of each attack animation.
    void ScheduleNextAttack(Soldier* target);
    // The animations' named events.
    void OnUserDefinedEvent(const Engine::AnimationEntry* entry, const Engine::AnimationEvent& event);

    // The rectangle in front of the giant; its width is how far ahead the strike lands.
    Engine::Vec2 DameArea() const { return _dameArea; }
    void SetDameArea(Engine::Vec2 size) { _dameArea = size; }
    // The attack animation last chosen (tests and tools).
    int AttackIndex() const { return _indexAnimAttack; }
    GiantWeapon* LastWeapon() const { return _lastWeapon; }

protected:
    void Awake() override;

private:
    void PlayAttack();

    Engine::Vec2 _dameArea{1.5f, 1.0f};
    HasDyingAnimation* _dying = nullptr;
    Type _soldierType = Type::Giant;
    int _giantSpace = SPACE;
    int _indexAnimAttack = 0;
    GiantWeapon* _lastWeapon = nullptr;
};

}  // namespace Tolvar
