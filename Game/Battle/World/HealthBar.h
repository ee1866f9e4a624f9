#pragma once
// The bar above a unit, with the floating number of the last hit. It is a child object of the
// unit in its template and is never registered itself. Setting the maximum hides the bar until
// the next hit; the fill stays aligned on its left end and shrinks towards it.
//
// HealthFill and DamageLabel hold what the battle view draws: the fill's size and colour, the
// label's text and opacity.

#include <string>

#include "Engine/Tween/Rgba.h"
#include "Engine/Tween/TweenManager.h"
#include "Game/Data/BattleEnums.h"
#include "Game/Battle/World/Entity.h"

namespace Tolvar {

class HealthFill : public Engine::Component {
public:
    Engine::Vec2 Size{1.0f, 0.1f};
    Engine::Rgba Color;
};

class DamageLabel : public Engine::Component {
public:
    std::string Text;
    float Alpha = 0.0f;
};

class HealthBar : public Entity {
    TOLVAR_ENTITY(HealthBar, Entity)

    static constexpr float DUR_EFFECT_TAKE_DAMAGE = 1.3f;

    // Template references, set before the object is first active.
    void Configure(HealthFill* fill, DamageLabel* damageText) {
        _healthRenderer = fill;
        _damageTxt = damageText;
    }

    Tolvar::Faction Faction() const { return _faction; }
    void SetFaction(Tolvar::Faction faction);
    float MaxHealth() const { return _maxHealth; }
    void SetMaxHealth(float value);
    float Health() const { return _health; }
    void SetHealth(float value);

    void Initialize();
    void UpdateFaction();
    void UpdateDisplay();
    void Hide();
    void TakeDamage(float damage);
    void AnimDamage(float damage);

    HealthFill* Fill() const { return _healthRenderer; }
    DamageLabel* Label() const { return _damageTxt; }
    float FullWidth() const { return _healthWidth; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::TweenManager* Tweens() const;

    HealthFill* _healthRenderer = nullptr;
    DamageLabel* _damageTxt = nullptr;
    bool _initialized = false;
    float _maxHealth = 0.0f;
    float _health = 0.0f;
    float _healthWidth = 0.0f;
    Engine::Tween _tween;
    Tolvar::Faction _faction = Tolvar::Faction::Ally;
};

}  // namespace Tolvar
