#pragma once
// The giant zombie: four population places, two strikes at random, and at the strike
// animation's "ATTACK" event the giant's shock weapon (GiantWeapon) thrown in front of it.

#include <array>
#include <string_view>

#include "Engine/Transform.h"
#include "Game/Battle/World/Units/Soldier.h"

namespace Engine {
struct AnimationEvent;
}

namespace Tolvar {

class GiantWeapon;

class GiantZombie : public Soldier {
    TOLVAR_ENTITY(GiantZombie, Soldier)

public:
    static constexpr float MIN_DISTANCE_TO_OPPONENT = 0.8f;
    static constexpr float MAX_DELTA_ATTACK_DISTANCE = 0.7f;
    static constexpr float CORPSE_DELAY = 12.5f;
    static constexpr int SPACE = 4;
    static constexpr std::string_view ANIM_RUN = "Walk";
    static constexpr std::string_view ANIM_IDLE = "Idle";
    static constexpr std::array<std::string_view, 2> NAME_ATTACKS{"Attack", "Attack 2"};
    static constexpr std::string_view ANIM_DIE = "Die";
    static constexpr std::string_view ANIM_CELEBRATE = "Idle";
    static constexpr std::string_view EVENT_ATTACK = "ATTACK";
    // How long a strike lasts when its animation cannot play (no skeleton or no such animation).
    static constexpr float FALLBACK_ATTACK_DURATION = 1.0f;

    Type SoldierType() const override { return _soldierType; }
    int Space() const override { return _zombieSpace; }
    void SetSpace(int space) override { _zombieSpace = space; }
    // Zombies have no skins.
    void UpdateSkin() override {}
    void Die() override;
    void OnStateChanged() override;
    void DoSpecificAttack(Soldier* target) override;
    void ResetState();
    int RandomAttackIndex();
    void ThrowGiantWeapon();
    void SpawnGiantWeapon(Engine::Vec2 pos, Direction dir);
    // At the end of each strike animation.
    void ScheduleNextAttack(Soldier* target);
    // The animations' named events.
    void OnUserDefinedEvent(const Engine::AnimationEvent& event);

    // The rectangle in front of the zombie; its width is the throwing distance.
    Engine::Vec2 DameArea() const { return _dameArea; }
    void SetDameArea(Engine::Vec2 size) { _dameArea = size; }
    int AttackIndex() const { return _indexAnimAttack; }
    GiantWeapon* LastWeapon() const { return _lastWeapon; }

protected:
    void Awake() override;

private:
    void PlayAttack();

    Engine::Vec2 _dameArea{1.5f, 1.0f};
    HasDyingAnimation* _dying = nullptr;
    Type _soldierType = Type::GiantZombie;
    int _zombieSpace = SPACE;
    int _indexAnimAttack = 0;
    GiantWeapon* _lastWeapon = nullptr;
};

}  // namespace Tolvar
