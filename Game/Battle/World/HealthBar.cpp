/*
 * Draws a unit's health as a fill whose width follows health over maximum, and floats the number
 * of the last hit above it. Initialize measures the full width that UpdateDisplay scales from. The
 * bar stays out of sight through a zero x scale or an inactive object, and TakeDamage undoes both
 * before it starts the number's animation.
 */
#include "Game/Battle/World/HealthBar.h"

#include <algorithm>
#include <cmath>

#include "Engine/Object.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Data/Profile.h"

namespace Tolvar {

void HealthBar::Awake() { Initialize(); }

void HealthBar::OnDestroy() {
    _tween.Kill();
    Entity::OnDestroy();
}

void HealthBar::Initialize() {
    if (_initialized) return;
    _initialized = true;
    // Must be read before the first UpdateDisplay, which overwrites Size.x; the guard above keeps
    // a later call from measuring a shrunken fill as the full width.
    _healthWidth = _healthRenderer ? _healthRenderer->Size.x : 0.0f;
    UpdateDisplay();
    GetObject().SetLocalScale({0.0f, GetObject().LocalScale().y});
}

void HealthBar::SetFaction(Tolvar::Faction faction) {
    _faction = faction;
    UpdateFaction();
}

void HealthBar::UpdateFaction() {
    if (!_healthRenderer) return;
    _healthRenderer->Color = _faction == Tolvar::Faction::Ally ? Engine::Rgba{0, 1, 0, 1} : Engine::Rgba{1, 0, 0, 1};
}

void HealthBar::SetMaxHealth(float value) {
    if (ApproximatelyEqual(_maxHealth, value)) return;
    _maxHealth = value;
    UpdateDisplay();
    // No bar until the unit is hurt.
    GetObject().SetActive(false);
}

void HealthBar::SetHealth(float value) {
    if (ApproximatelyEqual(_health, value)) return;
    _health = value;
    UpdateDisplay();
}

void HealthBar::UpdateDisplay() {
    if (!_healthRenderer) return;
    // The divisor is at least 1, so a maximum that is still 0 doesn't divide by zero.
    const float ratio = _health / std::max(_maxHealth, 1.0f);
    const float width = _healthWidth * ratio;
    Engine::Object& fill = _healthRenderer->GetObject();
    // The fill moves left by half of the width it lost. With a full width of 2 and health 25 of
    // 100, it is 0.5 wide and centred at -0.75, so its left end stays at -1.
    fill.SetLocalPosition({(_healthWidth - width) * -0.5f, fill.LocalPosition().y});
    _healthRenderer->Size = {width, _healthRenderer->Size.y};
}

void HealthBar::Hide() { GetObject().SetLocalScale({0.0f, GetObject().LocalScale().y}); }

void HealthBar::TakeDamage(float damage) {
    if (!GetObject().IsActiveSelf()) GetObject().SetActive(true);
    GetObject().SetLocalScale({1.0f, GetObject().LocalScale().y});
    AnimDamage(damage);
}

Engine::TweenManager* HealthBar::Tweens() const {
    // The bar is not registered: the unit above it knows the battle.
    for (Engine::Object* o = GetObject().Parent(); o; o = o->Parent())
        if (auto* owner = o->GetComponent<Entity>())
            if (IEntityManager* manager = owner->EntityManager()) return &manager->Tweens();
    return nullptr;
}

void HealthBar::AnimDamage(float damage) {
    // The previous hit's animation must end first, or two tweens would move and fade the same
    // label.
    _tween.Kill();
    if (!_damageTxt) return;
    Engine::Object& label = _damageTxt->GetObject();
    // Rounded down, so 12.7 damage shows as 12.
    _damageTxt->Text = std::to_string(static_cast<long long>(std::floor(damage)));
    label.SetActive(true);
    label.SetLocalPosition({0.0f, 0.0f});
    _damageTxt->Alpha = 0.0f;

    Engine::TweenManager* tweens = Tweens();
    // Without a tween manager the number is simply shown at full opacity, and nothing here hides
    // it again.
    if (!tweens) {
        _damageTxt->Alpha = 1.0f;
        return;
    }
    Engine::ObjectHandle handle = label.Handle();
    DamageLabel* text = _damageTxt;
    // The callbacks below hold the label and its text by raw reference or pointer, so the tween's
    // owner test asks the handle whether the label object still exists.
    Engine::TweenOwner owner([handle] { return handle.Get() != nullptr; });
    const float half = DUR_EFFECT_TAKE_DAMAGE * 0.5f;
    auto getAlpha = [text] { return Engine::Rgba{1, 1, 1, text->Alpha}; };
    auto setAlpha = [text](Engine::Rgba c) { text->Alpha = c.a; };
    Engine::Tween jump = tweens->Jump([&label] { return label.LocalPosition(); },
                                      [&label](Engine::Vec2 p) { label.SetLocalPosition(p); }, {-0.25f, -0.5f},
                                      0.7f, 1, DUR_EFFECT_TAKE_DAMAGE);
    Engine::Tween fade = tweens->Sequence();
    // Fading in and out takes 0.65 seconds each, which together match the 1.3 second jump they are
    // joined to.
    fade.Append(tweens->Fade(getAlpha, setAlpha, 1.0f, half));
    fade.Append(tweens->Fade(getAlpha, setAlpha, 0.0f, half));
    fade.AppendCallback([&label] { label.SetActive(false); });
    Engine::Tween all = tweens->Sequence();
    all.Append(jump);
    all.Join(fade);
    all.SetOwner(std::move(owner));
    _tween = all;
}

}  // namespace Tolvar
