/*
 * Runs a throw as two timed steps: Strike enters ATTACK and starts the wind-up timer, whose
 * callback calls ThrowBomb; ThrowBomb releases the bomb, returns to IDLE and starts the pause
 * timer that calls Attack(nullptr). Each timer id is cleared before it is set again, so a new
 * strike or pause replaces the one before it.
 */
#include "Game/Battle/World/Units/BombThrower.h"

#include "Engine/Object.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/PresentationComponents.h"

namespace Tolvar {

void BombThrower::Awake() {
    Soldier::Awake();
    _minAttackDistance = MIN_DISTANCE_TO_OPPONENT;
    _dying = GetComponent<HasDyingAnimation>();
}

void BombThrower::ResetState() { ResetCommon(MAX_DELTA_ATTACK_DISTANCE); }

void BombThrower::Die() { DieWithCorpse(_dying, CORPSE_DELAY); }

Engine::Vec2 BombThrower::BombPos() const {
    return _bombPos ? _bombPos->WorldPosition() : Position() + _centerPos;
}

void BombThrower::Strike(Soldier* target) {
    SetCurState(State::ATTACK);
    ClearTimer(_idAttack);
    // The target is kept as a LifeHandle and not as a raw pointer, because it can be gone when the
    // 0.8 s wind-up ends; ThrowBomb tests what the handle gives.
    _idAttack = ScheduleAlive(DUR_THROW_BOMB, [held = LifeHandle(target)](Soldier& self) {
        auto& thrower = static_cast<BombThrower&>(self);
        thrower._idAttack = 0;
        thrower.ThrowBomb(held.Get());
    });
}

void BombThrower::ThrowBomb(Soldier* target) {
    if (IsTargetGone(target)) {
        AttackOtherTarget(0.0f);
        return;
    }
    SetTargetPos(target->Position());
    // A throw that yields no bomb still goes on to the pause below, and _lastBomb keeps the
    // earlier bomb.
    if (IEntityManager* manager = EntityManager()) {
        // The area stat only sizes the blast; without one the blast keeps its template size.
        if (Bomb* bomb = Bomb::Throw(*manager, {.thrower = Engine::Transform::FromMatrix(GetObject().WorldMatrix()),
                                                .groundY = Position().y,
                                                .side = Faction(),
                                                .damage = ValueOf(_attackDamage),
                                                .areaMultiplier = _areaDamge ? _areaDamge->Multiplier() : 1.0f,
                                                .skin = _bombSkin,
                                                .from = BombPos(),
                                                .to = TargetPos()}))
            _lastBomb = bomb;
    }
    SetCurState(State::IDLE);
    ClearTimer(_idAttackSpeed);
    _idAttackSpeed = ScheduleAlive(ValueOf(_attackSpeed), [](Soldier& self) { self.Attack(nullptr); });
}

}  // namespace Tolvar
