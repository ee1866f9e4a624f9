#pragma once
// What the battle's pooled projectiles (arrow, fireball, bomb) share: their side from a sibling
// HasFaction, the static switch that stops and starts a flight, the trail the view draws, and
// for the kinds that aim at one target (their triggers go to OnHit) that target, the dying flag,
// the single blow per shot and the lodging in a body or in the ground. Arrows and bombs also
// fly an Arc. Not a battle class of its own: pools and live lists stay per kind.

#include <array>
#include <optional>

#include "Engine/Transform.h"
#include "Game/Battle/World/Entity.h"
#include "Game/Battle/World/Units/ProjectileTrail.h"
#include "Game/Data/BattleEnums.h"

namespace Tolvar {

class Collider2D;
class HasDyingAnimation;
class HasFaction;
class HasTarget;

class Projectile : public Entity {
public:
    // How long a lodged projectile stays before it is removed.
    static constexpr float DUR_DYING_ON_GROUND = 3.0f;

    // A flight along a fixed curve from one point to another: its top above the straight line
    // and its speed come from the shot's horizontal length.
    struct Arc {
        struct Band {
            float height = 0.0f;
            float speed = 0.0f;
        };
        // For lengths up to 4, 6 and 9 units, and beyond.
        using Bands = std::array<Band, 4>;

        float height = 0.1f;
        float speed = 0.0f;
        void Fit(Engine::Vec2 from, Engine::Vec2 to, const Bands& bands);
    };

    // Readies the kind and looks up its sibling components, once; every accessor calls it.
    void Initialize();
    Tolvar::Faction Faction();
    // A different side moves the projectile's colliders to that side's projectile layer.
    void SetFaction(Tolvar::Faction faction);
    bool IsStatic() const { return _static; }
    // A change applies through UpdateStatic.
    void SetIsStatic(bool value);
    // Called on each change of the static switch: the kind stops or starts its flight.
    virtual void UpdateStatic() = 0;

    float AttackDamage = 0.0f;
    Tolvar::HasTarget* HasTarget();
    bool IsDying() const;

    // Marks it dying, stops it and removes it DUR_DYING_ON_GROUND later.
    void AttachArrowOnGround();
    // A collider of another body entered the projectile's trigger: the first one of its living
    // target on the other side takes the shot's damage; a target that can hold arrows keeps it.
    void OnHit(Collider2D& other);
    // Degrees about the depth axis for a direction.
    static float LookAtTarget(Engine::Vec2 r);

    // What the battle view draws: the sorting order (-1 behind a body it lodged in) and the
    // trail, which restarts each time TrailClears rises.
    int SortingOrder = 0;
    int TrailClears() const { return _trailClears; }
    const ProjectileTrail& Trail() const { return _trail; }

protected:
    Projectile() = default;
    explicit Projectile(bool startsStatic) : _static(startsStatic) {}

    // The kind's part of Initialize.
    virtual void OnInitialize() = 0;
    // Stops the flight where the projectile lodges.
    virtual void StopFlight() { SetIsStatic(true); }

    void LookUpTarget();
    void LookUpSide();
    // Sends every trigger below the projectile to OnHit.
    void HitWithTriggers();
    // Sets the switch and applies it even when it stays the same.
    void ApplyStatic(bool value);
    void RestartTrail();
    // A new shot may hit again.
    void Rearm() { _hasHitTarget = false; }
    // Removes the projectile `delay` seconds later unless it has begun another life by then.
    void KillLater(float delay);
    // Outside the level's bounds (never without a battle config).
    bool IsOutsideField(Engine::Vec2 point) const;
    // One step along `arc` from `from` to `to`, turned along its path: the place reached, or
    // none when the arc has no horizontal length (it then stands at `to` at once).
    std::optional<Engine::Vec2> FlyArc(Engine::Vec2 from, Engine::Vec2 to, const Arc& arc, float delta);

    ProjectileTrail _trail;
    unsigned _life = 0;

private:
    HasFaction* _hasFaction = nullptr;
    HasDyingAnimation* _hasDying = nullptr;
    Tolvar::HasTarget* _hasTarget = nullptr;
    bool _initialized = false;
    bool _static = false;
    int _trailClears = 0;
    // This shot's damage is spent (its target has other colliders too).
    bool _hasHitTarget = false;
};

}  // namespace Tolvar
