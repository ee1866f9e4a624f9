/*
 * Runs a tower as a chain of timers on top of the base unit's Attack. Strike enters ATTACK and,
 * when the shot animation's time is up, calls Shoot, which looses an arrow, goes idle and calls
 * Attack again after the attack-speed delay. A target that is out of reach leads to
 * AttackOtherTarget, which drops it and searches again later. Each of the three delays has its own
 * key, zeroed when it fires, and ClearScheduler cancels them together before a walk home or death.
 * Step handles just the spawn and the walk.
 */
#include "Game/Battle/World/Units/ArcherTower.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "Engine/Object.h"
#include "Engine/Random.h"
#include "Engine/Template.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/HasFaction.h"
#include "Game/Battle/World/HasTarget.h"
#include "Game/Battle/World/MathUtils.h"
#include "Game/Battle/World/PoolManager.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/TargetIndex.h"
#include "Game/Battle/World/Units/Archer.h"
#include "Game/Battle/World/Units/UnitKindRegistry.h"
#include "Game/Battle/World/Units/UnitTemplateFields.h"

namespace Tolvar {

void ArcherTower::Awake() {
    // Not the units' creation hook: a tower has no health to wire.
    if (!_animHelper) _animHelper = GetComponent<SkeletonAnimHelper>();
    _minAttackDistance = MIN_DISTANCE_TO_OPPONENT;
    CountLives();
    BindLife();
}

void ArcherTower::InitializeImpl() { _faction = GetComponent<HasFaction>(); }

void ArcherTower::ResetState() {
    // Written directly, not through SetCurState, so OnStateChanged does not run here. The first
    // Step then moves INIT to IDLE, and that change does run it.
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
    // The goal is a fifth of the way left, so the walk slows near its end. At speed 2 and delta
    // 0.1 a step is at most 0.2: with 10 left the goal is 2 away and the full 0.2 is walked, with
    // 0.5 left it is 0.1 away and just 0.1 is walked.
    const Engine::Vec2 goal = from + (_targetPos - from) * 0.2f;
    SetPosition(MoveTowards(from, goal, ValueOf(_moveSpeed) * delta));
    // Tests the position from before this step, so arrival is noticed one step after the tower
    // gets there.
    if (MathUtils::Approximately(_targetPos, from)) {
        SetCurState(State::IDLE);
        // IDLE is set first and the callback is copied, so a callback that starts another walk
        // neither has its state overwritten nor destroys itself while running.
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
    // Looked up by squared distance with some slack; the reach test below is the exact one.
    const float slack = reach * 1.001f + 0.001f;
    // A reach of 5 gives a slack of 5.006 and a bound of about 25.06. A reach of 0 or less gives
    // 0, and the strict test below then accepts nobody.
    const float bound = reach > 0.0f ? slack * slack : 0.0f;
    TargetIndex::VisitNear(*manager, Soldier::StaticClass(), p, bound, [&](Entity& e, Engine::Vec2 at, float) {
        auto* u = static_cast<Soldier*>(&e);
        // The health test also leaves out enemy towers, whose Health is always 0.
        if (!u->IsAlive() || u->Faction() == own || u->Health() <= 0.0f) return;
        const float d = Engine::Distance(at, p);
        if (d < reach) inReach.emplace_back(d, u);
    });
    if (inReach.empty()) return nullptr;
    std::sort(inReach.begin(), inReach.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // With five enemies in reach the draw is among the nearest three, with two it is between both.
    const int choices = std::min(static_cast<int>(inReach.size()), NEAREST_CHOICES);
    return inReach[static_cast<size_t>(Rng().Range(0, choices))].second;
}

void ArcherTower::GoAfter(Soldier* target) {
    // An enemy exactly at the attack distance is still shot at here, though the search takes only
    // those strictly nearer. Beyond it, the random delay keeps towers that lose their targets
    // together from all searching in the same step.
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
        // The key is zeroed before Attack, because Attack may lead back to AttackOtherTarget and
        // store a new key that must not be wiped.
        static_cast<ArcherTower&>(self)._idAttackOtherTarget = 0;
        self.Attack(nullptr);
    });
}

void ArcherTower::Strike(Soldier* target) {
    SetCurState(State::ATTACK);
    ClearTimer(_idAttack);
    // The target may be gone before the animation ends, so it is held by a life handle and not a
    // bare pointer. Shoot tests what the handle yields.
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
    Arrow* arrow = Arrow::Nock(*this, target);
    // When the pools have no arrow, the last one stays recorded, and the sound and the wait for
    // the next shot go on as usual.
    if (arrow) _lastArrow = arrow;
    PlaySound(Audio::ArcherTowerAttack, ArrowPos());
    const Engine::Vec2 aim = TargetPos();
    // The arrow ends 1 unit past the target, on the side away from the tower. From x 2, a target
    // at x 5 gives 6 and one at x -1 gives -2; an equal x counts as left.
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
    // Pending shots and searches go first, or one firing on the way would pull the tower out of
    // its walk. The posted flag falls only on arrival, so the tower still counts as posted while
    // walking.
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
    // A second call would schedule a second removal. The corpse timer is not one of the three
    // keys, so a later ClearScheduler leaves it running.
    if (CurState() == State::DIE) return;
    ClearScheduler();
    ScheduleAlive(CORPSE_DELAY, [](Soldier& self) { self.Kill(); });
    Soldier::Die();
}

// ---- template kinds ------------------------------------------------------------------------

void RegisterArcherTowerKinds(Engine::ComponentKinds& kinds) {
    RegisterEntityKind<ArcherTower>(kinds, [](ArcherTower& s, const Engine::TemplateFields& f) {
        ReadUnit(s, f);
        if (f.Has("arrowPos")) s.SetArrowPoint(f.ObjectRef("arrowPos"));
    });
}

}  // namespace Tolvar
