#include "Game/Battle/World/Units/MeleeZombie.h"

#include "Engine/Object.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Updater.h"
#include "Game/Battle/World/Units/Sword.h"

namespace Tolvar {

void MeleeZombie::Awake() {
    Soldier::Awake();
    _minAttackDistance = _kind.minDistanceToOpponent;
    _dying = GetComponent<HasDyingAnimation>();
    if (!_weapon) _weapon = GetObject().GetComponentInChildren<Sword>(true);
    RegisterLife();
}

void MeleeZombie::RegisterLife() {
    if (Updater* updater = GetUpdater()) {
        updater->OnBegin([this] { ResetState(); });
        updater->OnEnd([this] { ClearScheduler(); });
        updater->OnUpdate([this](float delta) { Step(delta); });
    }
}

void MeleeZombie::ResetState() {
    _state = State::INIT;
    ResetMelee();
}

void MeleeZombie::ResetMelee() {
    HideHealthBar();
    if (_weapon) {
        _weapon->SetFaction(Faction());
        _weapon->ResetState();
    }
    SetTarget(nullptr);
    _isReinforcement = false;
    _maxDeltaAttackDistance = _kind.maxDeltaAttackDistance;
}

void MeleeZombie::OnStateChanged() {
    if (!_animHelper) return;
    switch (_state) {
        case State::MOVE:
        case State::MOVE_CLOSER_TO_TARGET: _animHelper->PlayAnimByName(_kind.animRun, true); break;
        case State::IDLE: _animHelper->PlayAnimByName(_kind.animIdle, true); break;
        case State::ATTACK: _animHelper->PlayAnimByName(_kind.animAttack, false); break;
        case State::DIE: _animHelper->PlayAnimByName(_kind.animDie, false); break;
        case State::CELEBRATE: _animHelper->PlayAnimByName(_kind.animCelebrate, true); break;
        default: break;
    }
}

void MeleeZombie::DoSpecificAttack(Soldier* target) {
    if (!target || ValueOf(_attackDistance) < Engine::Distance(Position(), target->Position())) {
        Attack(target);
        return;
    }
    SetCurState(State::ATTACK);
    if (_weapon) _weapon->Setup(Faction(), ValueOf(_attackDamage), target);
    ClearTimer(_idAttack);
    _idAttack = ScheduleAlive(_kind.durAnimAttack, [held = LifeHandle(target)](Soldier& self) {
        static_cast<MeleeZombie&>(self).EndAttack(held.Get());
    });
}

void MeleeZombie::EndAttack(Soldier* target) {
    _idAttack = 0;
    // Disarmed in both cases: a hitbox left armed at a dead target could meet its body's next
    // life from the pool.
    if (_weapon) _weapon->ResetState();
    if (IsTargetGone(target)) {
        Attack(nullptr);
        return;
    }
    SetTargetPos(target->Position());
    SetCurState(State::IDLE);
    ClearTimer(_idAttackSpeed);
    _idAttackSpeed = ScheduleAlive(ValueOf(_attackSpeed), [](Soldier& self) { self.Attack(nullptr); });
}

void MeleeZombie::Die() { DieWithCorpse(_dying, _kind.corpseDelay); }

void CreeperZombie::Awake() {
    MeleeZombie::Awake();
    _centerPos = {0.0f, 0.0f};
}

}  // namespace Tolvar
