#pragma once
// The ranged army unit and its arrow. The archer closes in like every unit, then stands and
// shoots: each arrow flies a fixed arc to a point just beyond the target, hurts only that
// target, lodges in its body or in the ground and is removed 3 seconds later.

#include <string_view>

#include "Engine/Transform.h"
#include "Game/Battle/World/Units/Projectile.h"
#include "Game/Battle/World/Units/Soldier.h"

namespace Engine {
class Object;
}

namespace Tolvar {

class Soldier;

class Arrow : public Projectile {
    TOLVAR_ENTITY(Arrow, Projectile)

public:
    // Arc top and speed by the shot's horizontal length.
    static constexpr Arc::Bands ARC_BANDS{{{0.5f, 4.0f}, {0.8f, 6.0f}, {1.2f, 8.0f}, {1.5f, 10.0f}}};

    void UpdateStatic() override;

    float GroudPosY = 0.0f;
    Engine::Vec2 FromPos;
    Engine::Vec2 ToPos;

    void Shoot(Engine::Vec2 fromPos, Engine::Vec2 toPos);
    // An arrow from the battle's pools, in the view, scaled and sided as the shooter, with its
    // damage and target; none when the pools have none.
    static Arrow* Nock(Soldier& shooter, Soldier* target);
    void UpdateState(float delta);

    // Whether the trail shows (what the view draws).
    bool TrailVisible() const { return _needUpdate; }
    float LaunchHeight() const { return _arc.height; }
    float Speed() const { return _arc.speed; }
    bool NeedUpdate() const { return _needUpdate; }

protected:
    void Awake() override;
    void OnInitialize() override;

private:
    bool _needUpdate = false;
    Arc _arc{.height = 0.1f, .speed = 10.0f};
};

class Archer : public Soldier {
    TOLVAR_ENTITY(Archer, Soldier)

public:
    static constexpr float MIN_DISTANCE_TO_OPPONENT = 0.8f;
    static constexpr float MAX_DELTA_ATTACK_DISTANCE = 3.0f;
    static constexpr float CORPSE_DELAY = 12.5f;
    static constexpr float DUR_ANIM_ATTACK = 1.0f;
    static constexpr std::string_view ANIM_ATTACK = "shot";
    static constexpr std::string_view ANIM_IDLE = "Idle";
    static constexpr std::string_view ANIM_RUN = "Runn";
    static constexpr std::string_view ANIM_DIE = "die";
    static constexpr std::string_view ANIM_CELEBRATE = "Victory";
    static constexpr auto STATE_ANIMATIONS = StateTable(ANIM_RUN, ANIM_IDLE, ANIM_ATTACK, ANIM_DIE, ANIM_CELEBRATE);

    Type SoldierType() const override { return Type::Archer; }
    void UpdateSkin() override;
    void Die() override;
    void ResetState() override;
    void Shoot(Soldier* target);
    // Where arrows start and the bow sounds.
    Engine::Vec2 ArrowPos() const;
    void SetArrowPoint(Engine::Object* point) { _arrowPos = point; }

    // The last arrow shot (tests and the view).
    Arrow* LastArrow() const { return _lastArrow; }

protected:
    void Awake() override;
    void Strike(Soldier* target) override;
    std::span<const StateAnimation> StateAnimations() const override { return STATE_ANIMATIONS; }

private:
    Engine::Object* _arrowPos = nullptr;
    HasDyingAnimation* _dying = nullptr;
    Arrow* _lastArrow = nullptr;
};

}  // namespace Tolvar
