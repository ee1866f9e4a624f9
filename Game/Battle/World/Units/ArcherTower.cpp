#include "Game/Battle/World/Units/ArcherTower.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "Engine/Object.h"
#include "Engine/Random.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/HasFaction.h"
#include "Game/Battle/World/HasTarget.h"
#include "Game/Battle/World/MathUtils.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Updater.h"
#include "Game/Battle/World/Units/Archer.h"

namespace Tolvar {

void ArcherTower::Awake() {
    // Not the units' creation hook: a tower has no health to wire.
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

void ArcherTower::InitializeImpl() { _faction = GetComponent<HasFaction>(); }

void ArcherTower::ResetState() {
    _state = State::INIT;
    HideHealthBar();
    SetTarget(nullptr);
}

void ArcherTower::SetCurState(State state) {
    if (state == _state) return;
    _state = state;
    OnStateChanged();
}

void ArcherTower::Step(float delta) {
    switch (_state) {
        case State::INIT: SetCurState(State::IDLE); break;
        case State::MOVE: UpdateWalk(delta); break;
        default: break;
    }
}

void ArcherTower::UpdateWalk(float delta) {
    const Engine::Vec2 from = Position();
    const Engine::Vec2 goal = from + (_targetPos - from) * 0.2f;
    SetPosition(MoveTowards(from, goal, ValueOf(_moveSpeed) * delta));
    if (MathUtils::Approximately(_targetPos, from)) {
        SetCurState(State::IDLE);
        if (Callback arrived = _onMoveToTargetComplete) arrived();
    }
}

void ArcherTower::UpdateSkin() {
    SetSkin(std::string(Faction() == Tolvar::Faction::Foe ? SKIN_FOE : SKIN_ALLY));
}

Soldier* ArcherTower::FindNearestTarget() {
    IEntityManager* manager = EntityManager();
    if (!manager) return nullptr;
    const Engine::Vec2 p = Position();
    const Tolvar::Faction own = Faction();
    const float reach = ValueOf(_attackDistance);
    std::vector<std::pair<float, Soldier*>> inReach;
    for (Soldier* u : manager->FindEntities<Soldier>()) {
        if (!u->IsAlive() || u->Faction() == own || u->Health() <= 0.0f) continue;
        const float d = Engine::Distance(u->Position(), p);
        if (d < reach) inReach.emplace_back(d, u);
    }
    if (inReach.empty()) return nullptr;
    std::sort(inReach.begin(), inReach.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const int choices = std::min(static_cast<int>(inReach.size()), NEAREST_CHOICES);
    return inReach[static_cast<size_t>(Rng().Range(0, choices))].second;
}

void ArcherTower::Attack(Soldier* target) {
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
    // A tower never closes in.
    if (ValueOf(_attackDistance) >= d) MoveToEnemyGroundThenAttack(target);
    else AttackOtherTarget(Rng().Range(0.5f, 1.5f));
}

void ArcherTower::AttackOtherTarget(float delay) {
    if (!IsAlive()) return;
    SetTarget(nullptr);
    SetCurState(State::IDLE);
    // The side's order is not consulted: a posted tower searches until an order stops it.
    ClearTimer(_idAttackOtherTarget);
    _idAttackOtherTarget = ScheduleAlive(delay, [](Soldier& self) {
        static_cast<ArcherTower&>(self)._idAttackOtherTarget = 0;
        self.Attack(nullptr);
    });
}

void ArcherTower::DoSpecificAttack(Soldier* target) {
    if (!target || ValueOf(_attackDistance) < Engine::Distance(Position(), target->Position())) {
        Attack(target);
        return;
    }
    SetCurState(State::ATTACK);
    ClearTimer(_idAttack);
    _idAttack = ScheduleAlive(DUR_ANIM_ATTACK, [held = LifeHandle(target)](Soldier& self) {
        auto& tower = static_cast<ArcherTower&>(self);
        tower._idAttack = 0;
        tower.Shoot(held.Get());
    });
}

Engine::Vec2 ArcherTower::ArrowPos() const {
    return _arrowPos ? _arrowPos->WorldPosition() : Position() + _centerPos;
}

void ArcherTower::Shoot(Soldier* target) {
    if (IsTargetGone(target)) {
        Attack(nullptr);
        return;
    }
    SetTargetPos(target->Position());
    IEntityManager* manager = EntityManager();
    Arrow* arrow = manager && manager->PoolManager() ? manager->PoolManager()->Create<Arrow>() : nullptr;
    if (arrow) {
        const Engine::Transform world = Engine::Transform::FromMatrix(GetObject().WorldMatrix());
        arrow->GetObject().SetLocalScale(world.scale);
        arrow->GroudPosY = Position().y;
        if (Tolvar::HasTarget* hasTarget = arrow->HasTarget()) hasTarget->Target = target;
        arrow->GetObject().SetParent(manager->View(), false);
        manager->AddEntity(*arrow);
        // The end of the arrow's last life cleared its target: give it again.
        if (Tolvar::HasTarget* hasTarget = arrow->HasTarget()) hasTarget->Target = target;
        arrow->SetFaction(Faction());
        arrow->AttackDamage = ValueOf(_attackDamage);
        _lastArrow = arrow;
    }
    PlaySound(Audio::ArcherTowerAttack, ArrowPos());
    const Engine::Vec2 aim = TargetPos();
    const Engine::Vec2 end = aim.x > Position().x ? Engine::Vec2{aim.x + 1.0f, aim.y} : Engine::Vec2{aim.x - 1.0f, aim.y};
    if (arrow) arrow->Shoot(ArrowPos(), end);
    SetCurState(State::IDLE);
    ClearTimer(_idAttackSpeed);
    // The tower keeps its target while it stays in reach and alive.
    _idAttackSpeed = ScheduleAlive(ValueOf(_attackSpeed), [held = LifeHandle(target)](Soldier& self) {
        static_cast<ArcherTower&>(self)._idAttackSpeed = 0;
        self.Attack(held.Get());
    });
}

void ArcherTower::WalkHome() {
    ClearScheduler();
    SetTarget(nullptr);
    IFactionManager* side = Side();
    if (!side) return;
    MoveTo(side->HomePos(), [this] { _activeDefend = false; });
}

void ArcherTower::AttackMode() { WalkHome(); }

void ArcherTower::DefenseMode() { WalkHome(); }

void ArcherTower::ClearScheduler() {
    ClearTimer(_idAttack);
    ClearTimer(_idAttackSpeed);
    ClearTimer(_idAttackOtherTarget);
}

void ArcherTower::Die() {
    if (CurState() == State::DIE) return;
    ClearScheduler();
    ScheduleAlive(CORPSE_DELAY, [](Soldier& self) { self.Kill(); });
    Soldier::Die();
}

void ArcherTower::OnStateChanged() {
    if (!_animHelper) return;
    switch (_state) {
        case State::MOVE:
        case State::MOVE_CLOSER_TO_TARGET: _animHelper->PlayAnimByName(ANIM_RUN, true); break;
        case State::IDLE: _animHelper->PlayAnimByName(ANIM_IDLE, true); break;
        case State::ATTACK: _animHelper->PlayAnimByName(ANIM_ATTACK, false); break;
        case State::DIE: _animHelper->PlayAnimByName(ANIM_DIE, false); break;
        default: break;
    }
}

}  // namespace Tolvar
