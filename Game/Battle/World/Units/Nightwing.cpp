#include "Game/Battle/World/Units/Nightwing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Engine/Object.h"
#include "Engine/Random.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/HasTarget.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Updater.h"
#include "Game/Battle/World/Units/NightwingWeapon.h"
#include "Game/Battle/World/Units/Statue.h"

namespace Tolvar {

void Nightwing::Awake() {
    // Not the base creation hook: the demon has no health wiring.
    Initialize();
    if (!_animHelper) _animHelper = GetComponent<SkeletonAnimHelper>();
    _minAttackDistance = MIN_DISTANCE_TO_OPPONENT;
    if (Updater* updater = GetUpdater()) {
        updater->OnBegin([this] {
            ++_life;
            ResetState();
        });
        updater->OnEnd([this] { ClearScheduler(); });
        updater->OnUpdate([this](float delta) { Step(delta); });
    }
}

void Nightwing::ResetState() {
    _state = State::INIT;
    HideHealthBar();
    SetTarget(nullptr);
}

void Nightwing::Step(float delta) {
    switch (_state) {
        case State::INIT: Attack(nullptr); break;
        case State::MOVE: UpdateMoveToPosition(delta); break;
        case State::MOVE_CLOSER_TO_TARGET: UpdateMoveCloserToTarget(delta); break;
        default: break;
    }
}

void Nightwing::Attack(Soldier* target) {
    SetCurState(State::IDLE);
    if (!target) target = FindNearestTarget();
    if (!target) {
        AttackOtherTarget(Rng().Range(0.5f, 1.5f));
        return;
    }
    if (target->Health() <= 0.0f) {
        AttackOtherTarget(0.0f);
        return;
    }
    SetTarget(target);
    const float d = Engine::Distance(Position(), target->Position());
    if (d + RandomAttackDistance() <= ValueOf(_attackDistance) && IsInsideMap()) {
        MoveToEnemyGroundThenAttack(target);
        return;
    }
    MoveCloserToTarget(target, [this, held = LifeHandle(target)] {
        if (!IsAlive()) return;
        if (Soldier* t = held.Get()) MoveToEnemyGroundThenAttack(t);
        else AttackOtherTarget(0.0f);
    });
}

void Nightwing::AttackOtherTarget(float delay) {
    if (!IsAlive()) return;
    SetTarget(nullptr);
    SetCurState(State::IDLE);
    ClearTimer(_idAttackOtherTarget);
    _idAttackOtherTarget = ScheduleAlive(delay, [](Soldier& self) { self.Attack(nullptr); });
}

void Nightwing::AttackMode() {
    // A pending shot or cool-down of the running cycle goes, so that two cycles never overlap.
    ClearScheduler();
    Attack(nullptr);
}

void Nightwing::DoSpecificAttack(Soldier* target) {
    if (!target || ValueOf(_attackDistance) < Engine::Distance(Position(), target->Position())) {
        Attack(target);
        return;
    }
    SetCurState(State::ATTACK);
    ClearTimer(_idAttack);
    _idAttack = ScheduleAlive(DUR_ANIM_ATTACK, [held = LifeHandle(target)](Soldier& self) {
        auto& demon = static_cast<Nightwing&>(self);
        demon._idAttack = 0;
        demon.Shoot(held.Get());
    });
}

Engine::Vec2 Nightwing::ArrowPos() const {
    return _arrowPos ? _arrowPos->WorldPosition() : Position() + _centerPos;
}

float Nightwing::ShotAngle(Engine::Vec2 v) {
    const float length = v.Length();
    float c = 0.0f;
    if (length >= 1e-15f) {
        const float cosine = std::clamp(v.y / length, -1.0f, 1.0f);
        c = std::acos(cosine) * 180.0f / std::numbers::pi_v<float>;
    }
    return v.x >= 0.0f ? -c : c;
}

void Nightwing::Shoot(Soldier* target) {
    if (IsTargetGone(target)) {
        AttackOtherTarget(0.0f);
        return;
    }
    SetTargetPos(target->Position());
    const Engine::Vec2 aim{TargetPos().x, TargetPos().y + Rng().Range(0.6f, 1.0f)};
    const Engine::Vec2 muzzle = ArrowPos();
    const float angle = ShotAngle(aim - muzzle);

    IEntityManager* manager = EntityManager();
    NightwingWeapon* fireball =
        manager && manager->PoolManager() ? manager->PoolManager()->Create<NightwingWeapon>() : nullptr;
    if (fireball) {
        const Engine::Transform world = Engine::Transform::FromMatrix(GetObject().WorldMatrix());
        fireball->GetObject().SetLocalScale(world.scale);
        fireball->GroundPosY = Position().y;
        fireball->GetObject().SetParent(manager->View(), false);
        manager->AddEntity(*fireball);
        if (Tolvar::HasTarget* hasTarget = fireball->HasTarget()) hasTarget->Target = target;
        fireball->SetFaction(Faction());
        fireball->AttackDamage = ValueOf(_attackDamage);
        _lastFireball = fireball;
    }
    PlaySound(Audio::NightwingAttack, muzzle);
    if (fireball) fireball->Shoot(muzzle.x, muzzle.y, angle, FIREBALL_SPEED);

    SetCurState(State::IDLE);
    // After a shot at a statue the demon looks for a unit again; a unit it keeps shooting.
    Soldier* next = target->SoldierType() == Type::Statue ? nullptr : target;
    ClearTimer(_idAttackSpeed);
    _idAttackSpeed = ScheduleAlive(ValueOf(_attackSpeed), [held = LifeHandle(next)](Soldier& self) {
        self.Attack(held.Get());
    });
}

void Nightwing::Die() {
    SetCurState(State::DIE);
    ClearScheduler();
    Kill();
}

void Nightwing::UpdateSkin() { SetSkin(std::string(Faction() == Tolvar::Faction::Foe ? SKIN_FOE : SKIN_ALLY)); }

void Nightwing::OnStateChanged() {
    if (!_animHelper) return;
    switch (_state) {
        case State::MOVE:
        case State::MOVE_CLOSER_TO_TARGET:
        case State::IDLE: _animHelper->PlayAnimByName(ANIM_RUN, true); break;
        case State::ATTACK: _animHelper->PlayAnimByName(ANIM_ATTACK, false); break;
        case State::DIE:
            _animHelper->PlayAnimByName(ANIM_DISAPPEAR, false, [handle = HandleAs<Nightwing>()] {
                if (Nightwing* self = handle.Get()) self->Die();
            });
            break;
        default: break;
    }
}

}  // namespace Tolvar
