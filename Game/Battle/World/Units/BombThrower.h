#pragma once
// What the bombardier and the bomb-throwing zombie share: within reach of its target the unit
// winds up, then throws a bomb of its kind's skin that flies an arc to the target's position and
// explodes there (Bomb::Throw), and searches again after its attack pause.

#include "Engine/Transform.h"
#include "Game/Battle/World/Units/Bomb.h"
#include "Game/Battle/World/Units/Soldier.h"

namespace Engine {
class Object;
}

namespace Tolvar {

class BombThrower : public Soldier {
public:
    static constexpr float MIN_DISTANCE_TO_OPPONENT = 0.8f;
    static constexpr float MAX_DELTA_ATTACK_DISTANCE = 2.0f;
    static constexpr float CORPSE_DELAY = 12.5f;
    static constexpr float DUR_THROW_BOMB = 0.8f;

    explicit BombThrower(Bomb::Skin skin) : _bombSkin(skin) {}

    void Die() override;
    void ResetState() override;
    void ThrowBomb(Soldier* target);
    // Where bombs leave the hand.
    Engine::Vec2 BombPos() const;
    void SetBombPoint(Engine::Object* point) { _bombPos = point; }
    // The last bomb thrown (tests and the view).
    Bomb* LastBomb() const { return _lastBomb; }

protected:
    void Awake() override;
    void Strike(Soldier* target) override;

private:
    Bomb::Skin _bombSkin;
    Engine::Object* _bombPos = nullptr;
    HasDyingAnimation* _dying = nullptr;
    Bomb* _lastBomb = nullptr;
};

}  // namespace Tolvar
