#pragma once
// What the giant and the giant zombie share: four population places, one strike drawn from the
// kind's strikes, timed by its animation: at the animation's strike event a GiantWeapon lands on
// the unit's ground line, the width of the strike area ahead of it, and the animation's end
// starts the pause before the next search. Without the animation the unit strikes at once and
// ends the attack after a fixed time.

#include <memory>
#include <span>
#include <string_view>

#include "Engine/Transform.h"
#include "Game/Battle/World/Units/Soldier.h"

namespace Engine {
struct AnimationEvent;
}

namespace Tolvar {

class GiantWeapon;

// What sets one giant kind apart.
struct GiantKind {
    std::span<const std::string_view> strikes;
    // The strike animations' event that lands the blow.
    std::string_view strikeEvent;
    // A breathing sound's event, if the kind breathes.
    std::string_view breathEvent;
};

class GiantUnit : public Soldier {
public:
    static constexpr float MIN_DISTANCE_TO_OPPONENT = 0.8f;
    static constexpr float MAX_DELTA_ATTACK_DISTANCE = 0.7f;
    static constexpr float CORPSE_DELAY = 12.5f;
    static constexpr int SPACE = 4;
    // How long an attack lasts when its animation cannot play (no skeleton or no such animation).
    static constexpr float FALLBACK_ATTACK_DURATION = 1.0f;

    explicit GiantUnit(const GiantKind& kind) : _kind(kind) {}

    int Space() const override { return _giantSpace; }
    void SetSpace(int space) override { _giantSpace = space; }
    void Die() override;
    void ResetState() override;
    // Uniform over the kind's strikes; kept as the attack index.
    int RandomAttackIndex();
    // Drops the strike the width of the strike area ahead.
    void ThrowGiantWeapon();
    void SpawnGiantWeapon(Engine::Vec2 pos, Direction dir);
    // The animations' named events.
    void OnStrikeEvent(const Engine::AnimationEvent& event);

    // The rectangle in front of the unit; its width is how far ahead the strike lands.
    Engine::Vec2 DameArea() const { return _dameArea; }
    void SetDameArea(Engine::Vec2 size) { _dameArea = size; }
    // The strike last chosen (tests and tools).
    int AttackIndex() const { return _indexAnimAttack; }
    GiantWeapon* LastWeapon() const { return _lastWeapon; }

protected:
    void Awake() override;
    // The strike animation drives the blow and the attack's end.
    void Strike(Soldier* target) override;
    bool PlayOwnState(State state) override;
    // The idle animation carries the breathing; death is painful.
    void OnStatePlayed(State state, const std::shared_ptr<Engine::AnimationEntry>& entry) override;

private:
    void PlayAttack();

    GiantKind _kind;
    Engine::Vec2 _dameArea{1.5f, 1.0f};
    HasDyingAnimation* _dying = nullptr;
    int _giantSpace = SPACE;
    int _indexAnimAttack = 0;
    GiantWeapon* _lastWeapon = nullptr;
};

}  // namespace Tolvar
