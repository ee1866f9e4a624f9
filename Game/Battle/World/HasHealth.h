#pragma once
// An entity's health: maximum, damage taken in the current life, invincibility and a chance to
// block a hit. Every life starts with no damage taken (a begin callback on the Updater).

#include <functional>

#include "Engine/Random.h"
#include "Engine/Transform.h"
#include "Game/Battle/World/Entity.h"

namespace Tolvar {

class Collider2D;

class HasHealth : public EntityComponent {
public:
    using HealthChanged = std::function<void(float health)>;
    using MaxHealthChanged = std::function<void(float maxHealth)>;
    using DamagedCallback = std::function<void(float health, float amount, bool headshot, Collider2D* collider,
                                       Engine::Vec2 position, Engine::Vec2 force)>;
    using Healed = std::function<void(float health, float amount)>;

    float MaxHealth() const { return _maxHealth; }
    // A value approximately equal to the current one changes nothing; otherwise reports the new
    // maximum, then the health.
    void SetMaxHealth(float value);
    // max(MaxHealth - damage taken, 0).
    float Health() const;
    float DamageTaken() const { return _damaged; }

    bool IsInvincible = false;
    // 0..1: the chance that a hit is ignored.
    float BlockChance = 0.0f;
    HealthChanged OnHealthChanged;
    MaxHealthChanged OnMaxHealthChanged;
    DamagedCallback OnDamaged;
    Healed OnHealed;

    // Not limited by the remaining health; does not look at the entity's IsAlive.
    void Damage(float amount, bool headshot = false, Collider2D* collider = nullptr, Engine::Vec2 position = {},
                Engine::Vec2 force = {});
    // Also while invincible.
    void Heal(float amount);
    // The block test of Damage on its own.
    bool CanBlockAttack();

    // The battle's random source by default; tests may set their own (none: the default).
    void SetRandom(Engine::Random* random) { _random = random; }

protected:
    void Awake() override;

private:
    Engine::Random& RandomSource();

    float _maxHealth = 0.0f;
    float _damaged = 0.0f;
    Engine::Random* _random = nullptr;
};

}  // namespace Tolvar
