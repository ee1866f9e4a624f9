#include "Game/Battle/World/Units/BombardierZombie.h"

#include "Engine/Object.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Updater.h"
#include "Game/Battle/World/Units/Bomb.h"

namespace Tolvar {

void BombardierZombie::Awake() {
    Soldier::Awake();
    _minAttackDistance = MIN_DISTANCE_TO_OPPONENT;
    _dying = GetComponent<HasDyingAnimation>();
    if (Updater* updater = GetUpdater()) {
        updater->OnBegin([this] { ResetState(); });
        updater->OnEnd([this] { ClearScheduler(); });
        updater->OnUpdate([this](float delta) { Step(delta); });
    }
}

void BombardierZombie::ResetState() { ResetCommon(MAX_DELTA_ATTACK_DISTANCE); }

void BombardierZombie::Die() { DieWithCorpse(_dying, CORPSE_DELAY); }

Engine::Vec2 BombardierZombie::BombPos() const {
    return _bombPos ? _bombPos->WorldPosition() : Position() + _centerPos;
}

void BombardierZombie::DoSpecificAttack(Soldier* target) {
    if (!target || ValueOf(_attackDistance) < Engine::Distance(Position(), target->Position())) {
        Attack(target);
        return;
    }
    SetCurState(State::ATTACK);
    ClearTimer(_idAttack);
    _idAttack = ScheduleAlive(DUR_THROW_BOMB, [held = LifeHandle(target)](Soldier& self) {
        auto& zombie = static_cast<BombardierZombie&>(self);
        zombie._idAttack = 0;
        zombie.ThrowBomb(held.Get());
    });
}

void BombardierZombie::ThrowBomb(Soldier* target) {
    if (IsTargetGone(target)) {
        AttackOtherTarget(0.0f);
        return;
    }
    SetTargetPos(target->Position());
    if (IEntityManager* manager = EntityManager()) {
        // The area stat only sizes the blast; without one the blast keeps its template size.
        if (Bomb* bomb = Bomb::Throw(*manager, {.thrower = Engine::Transform::FromMatrix(GetObject().WorldMatrix()),
                                                .groundY = Position().y,
                                                .side = Faction(),
                                                .damage = ValueOf(_attackDamage),
                                                .areaMultiplier = _areaDamge ? _areaDamge->Multiplier() : 1.0f,
                                                .skin = Bomb::Skin::Green,
                                                .from = BombPos(),
                                                .to = TargetPos()}))
            _lastBomb = bomb;
    }
    SetCurState(State::IDLE);
    ClearTimer(_idAttackSpeed);
    _idAttackSpeed = ScheduleAlive(ValueOf(_attackSpeed), [](Soldier& self) { self.Attack(nullptr); });
}

void BombardierZombie::OnStateChanged() {
    if (!_animHelper) return;
    switch (_state) {
        case State::MOVE:
        case State::MOVE_CLOSER_TO_TARGET: _animHelper->PlayAnimByName(ANIM_RUN, true); break;
        case State::IDLE: _animHelper->PlayAnimByName(ANIM_IDLE, true); break;
        case State::ATTACK: _animHelper->PlayAnimByName(ANIM_ATTACK, false); break;
        case State::DIE: _animHelper->PlayAnimByName(ANIM_DIE, false); break;
        case State::CELEBRATE: _animHelper->PlayAnimByName(ANIM_CELEBRATE, true); break;
        default: break;
    }
}

}  // namespace Tolvar
