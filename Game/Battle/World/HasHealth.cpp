/*
 * Health is not stored but derived from the maximum and the damage taken, so a change of maximum
 * keeps the damage: 30 damage reads as 70 of 100, then as 120 of 150. The Updater's begin callback
 * clears the damage for a new life.
 */
#include "Game/Battle/World/HasHealth.h"

#include <algorithm>

#include "Engine/Host.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/Updater.h"
#include "Game/Data/Profile.h"

namespace Tolvar {

void HasHealth::Awake() {
    if (auto* updater = GetComponent<Updater>()) updater->OnBegin([this] { _damaged = 0.0f; });
}

void HasHealth::SetMaxHealth(float value) {
    if (ApproximatelyEqual(_maxHealth, value)) return;
    _maxHealth = value;
    if (OnMaxHealthChanged) OnMaxHealthChanged(value);
    if (OnHealthChanged) OnHealthChanged(Health());
}

float HasHealth::Health() const { return std::max(_maxHealth - _damaged, 0.0f); }

Engine::Random& HasHealth::RandomSource() {
    if (_random) return *_random;
    if (IEntityManager* manager = EntityManager()) return manager->GetRandom();
    if (Engine::Host::HasCurrent()) return Engine::CurrentRandom();
    static Engine::Random fallback;
    return fallback;
}

bool HasHealth::CanBlockAttack() {
    // Leaves before drawing, so an entity that can't block takes no number from the shared random
    // source.
    if (BlockChance <= 0.0f) return false;
    return RandomSource().Value() <= BlockChance;
}

void HasHealth::Damage(float amount, bool headshot, Collider2D* collider, Engine::Vec2 position, Engine::Vec2 force) {
    if (IsInvincible) return;
    if (CanBlockAttack()) return;
    // The sum may pass the maximum: after 130 damage on 100, a heal of 20 still leaves health at
    // 0.
    _damaged += amount;
    if (OnDamaged) OnDamaged(Health(), amount, headshot, collider, position, force);
    if (OnHealthChanged) OnHealthChanged(Health());
}

void HasHealth::Heal(float amount) {
    _damaged = std::max(_damaged - amount, 0.0f);
    if (OnHealed) OnHealed(Health(), amount);
    if (OnHealthChanged) OnHealthChanged(Health());
}

}  // namespace Tolvar
