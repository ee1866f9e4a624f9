/*
 * Drives a unit's fight as a cycle. Attack picks a target, GoAfter strikes or walks to it,
 * MoveToEnemyGroundThenAttack lines up the height, DoSpecificAttack checks the reach and calls the
 * kind's Strike, and ScheduleNextAttack waits before Attack runs again. A lost target leads to
 * AttackOtherTarget, which searches later or, for a defender, goes back to the slot. Step moves
 * the unit only in the two walking states; timers and walk callbacks carry the rest. Objects are
 * pooled, so targets and timers are tied to the life counter, which must rise before a new life
 * begins.
 */
#include "Game/Battle/World/Units/Soldier.h"

#include <cmath>
#include <limits>

#include "Engine/Random.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/HasFaction.h"
#include "Game/Battle/World/HasHealth.h"
#include "Game/Battle/World/HealthBar.h"
#include "Game/Battle/World/MathUtils.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/TargetIndex.h"
#include "Game/Battle/World/Units/RearrangeSoldier.h"
#include "Game/Battle/World/Updater.h"
#include "Game/Data/Profile.h"
#include "Game/Services/AudioHelper.h"

namespace Tolvar {

namespace {
float DistanceSquared(Engine::Vec2 a, Engine::Vec2 b) {
    const Engine::Vec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

// An absent side gives no value, so callers skip that limit instead of testing against a fence at
// 0.
std::optional<float> FenceX(IFactionManager* side) {
    if (!side) return std::nullopt;
    return side->FencePos().x;
}

Engine::Random& FallbackRandom() {
    static Engine::Random random;
    return random;
}
}  // namespace

Soldier::Soldier() = default;
Soldier::~Soldier() = default;

Soldier::LifeHandle::LifeHandle(const Soldier* soldier) {
    if (!soldier) return;
    _handle = soldier->HandleAs<Soldier>();
    _life = soldier->_life;
}

Soldier* Soldier::LifeHandle::Get() const {
    Soldier* soldier = _handle.Get();
    // The same object in a later life has a higher count, so a handle taken in life 3 gives none
    // once life 4 has begun.
    return soldier && soldier->_life == _life ? soldier : nullptr;
}

void Soldier::Awake() {
    // BaseAwake registers the life count before BindLife registers ResetState, so timers that
    // ResetState starts carry the number of the new life.
    BaseAwake();
    BindLife();
}

void Soldier::CountLives() {
    if (Updater* updater = GetUpdater()) updater->OnBegin([this] { ++_life; });
}

void Soldier::BindLife() {
    Updater* updater = GetUpdater();
    if (!updater) return;
    updater->OnBegin([this] { ResetState(); });
    updater->OnEnd([this] { ClearScheduler(); });
    updater->OnUpdate([this](float delta) { Step(delta); });
}

void Soldier::BaseAwake() {
    Initialize();
    HideHealthBar();
    // A helper set from the template is kept; the lookup is for units that were given none.
    if (!_animHelper) _animHelper = GetComponent<SkeletonAnimHelper>();
    CountLives();
    if (_hasHealth) {
        _hasHealth->OnHealthChanged = [this](float health) { OnHealthChanged(health); };
        _hasHealth->OnMaxHealthChanged = [this](float maxHealth) {
            // The bar is read when the event comes, so one that is set after this hook still gets
            // the new maximum.
            if (_healthBar) _healthBar->SetMaxHealth(maxHealth);
        };
        _hasHealth->OnDamaged = [this](float health, float amount, bool headshot, Collider2D* collider,
                                       Engine::Vec2 position, Engine::Vec2 force) {
            OnDamaged(health, amount, headshot, collider, position, force);
        };
    }
}

void Soldier::Initialize() {
    if (_initialized) return;
    // Set before the lookup, so a kind's InitializeImpl can call Health() or Faction(), which come
    // back here, without endless recursion.
    _initialized = true;
    InitializeImpl();
}

void Soldier::InitializeImpl() {
    _hasHealth = GetComponent<HasHealth>();
    _faction = GetComponent<HasFaction>();
    _hasBeAttackedAnimation = GetComponent<HasBeAttackedAnimation>();
    _hasEffectBloodOnGround = GetComponent<HasEffectBloodOnGround>();
    _hasHealAnimation = GetComponent<HasHealAnimation>();
}

void Soldier::ResetCommon(float maxDeltaAttackDistance) {
    // Written directly because SetCurState refuses to leave DIE; through it a reused unit would
    // stay dead.
    _state = State::INIT;
    HideHealthBar();
    SetTarget(nullptr);
    _isReinforcement = false;
    _maxDeltaAttackDistance = maxDeltaAttackDistance;
}

// ---- properties ----------------------------------------------------------------------------

void Soldier::SetCurState(State state) {
    if (state == _state || _state == State::DIE) return;
    _state = state;
    OnStateChanged();
}

void Soldier::OnStateChanged() {
    // A kind that plays the state itself also skips OnStatePlayed, so it has to do its own sounds
    // and events for that state.
    if (PlayOwnState(_state)) return;
    std::shared_ptr<Engine::AnimationEntry> entry;
    if (_animHelper)
        for (const StateAnimation& row : StateAnimations())
            if (row.state == _state) {
                // The first matching row wins. Without a helper or a matching row the entry stays
                // empty, and OnStatePlayed is still called.
                entry = _animHelper->PlayAnimByName(row.name, row.loop);
                break;
            }
    OnStatePlayed(_state, entry);
}

float Soldier::Health() const {
    // Looks the components up on first use, since the side or health may be asked for before Awake
    // has run. The cast is needed because the lookup writes members.
    const_cast<Soldier*>(this)->Initialize();
    return _hasHealth ? _hasHealth->Health() : 0.0f;
}

Tolvar::Faction Soldier::Faction() const {
    const_cast<Soldier*>(this)->Initialize();
    return _faction ? _faction->Faction() : Tolvar::Faction::Ally;
}

void Soldier::SetFaction(Tolvar::Faction faction) {
    Initialize();
    if (_faction) _faction->SetFaction(faction);
    // The sides start facing each other: the foe looks left, the ally right.
    _dir = faction == Tolvar::Faction::Foe ? Direction::LEFT : Direction::RIGHT;
    TurnSkeleton();
    if (_healthBar) _healthBar->SetFaction(faction);
}

void Soldier::SetMaxHealth(StatPtr stat) {
    Initialize();
    _maxHealth = std::move(stat);
    if (_hasHealth) _hasHealth->SetMaxHealth(ValueOf(_maxHealth));
}

float Soldier::RandomAttackDistance() {
    // -1 marks an offset not drawn yet. ResetCommon leaves the value alone, so a later change of
    // the maximum does not redraw it.
    if (ApproximatelyEqual(_randomDistance, -1.0f)) _randomDistance = Rng().Range(0.0f, _maxDeltaAttackDistance);
    // An offset that would bring the unit too close is dropped: a reach of 1.5 with a draw of 0.9
    // leaves 0.6, below 0.8, so it becomes 0 and stays 0 even if the reach grows.
    if (ValueOf(_attackDistance) - _randomDistance < MIN_DISTANCE_TO_OPPONENT) _randomDistance = 0.0f;
    return _randomDistance;
}

void Soldier::SetSkin(const std::string& skinName) {
    if (_animHelper) _animHelper->SetSkin(skinName);
}

void Soldier::SetSkinType(SoldierSkin skin) {
    _skin = skin;
    UpdateSkin();
}

void Soldier::SetDefensePosIndex(int index) {
    _defensePosIndex = index;
    // A unit in a fight just remembers the new slot and walks there once it has lost its target.
    // Outside the defense order the call does nothing.
    if (!Target()) MoveToDefensePos();
}

void Soldier::SetTargetPos(Engine::Vec2 position) {
    // The squared limit equals a distance of 0.00001; a smaller change does not turn the unit.
    if (DistanceSquared(position, _targetPos) < 1e-10f) return;
    _targetPos = position;
    OnChangeTargetPosition();
}

void Soldier::SetTarget(Soldier* target) {
    // The second test matters when clearing: Target() already reads none for a target whose life
    // is over, yet the old pointer still has to be dropped.
    if (target == Target() && !IsTargetLifeOver()) return;
    _target = target;
    // Stored before SetTargetPos, because the turn it causes asks Target(), which compares this
    // number.
    _targetLife = target ? target->_life : 0;
    if (_target) SetTargetPos(_target->Position());
}

void Soldier::OnChangeTargetPosition() {
    const Soldier* target = Target();
    // A living target decides the facing even while the unit walks to some other point. With no
    // difference in x the unit faces left.
    const float x = target ? target->Position().x : _targetPos.x;
    _dir = x - Position().x > 0.0f ? Direction::RIGHT : Direction::LEFT;
    TurnSkeleton();
}

float Soldier::Power() const { return Health() + ValueOf(_attackDamage); }

// ---- helpers -------------------------------------------------------------------------------

IScheduleManager* Soldier::Scheduler() const {
    IEntityManager* manager = EntityManager();
    return manager ? manager->ScheduleManager() : nullptr;
}

Engine::Random& Soldier::Rng() const {
    IEntityManager* manager = EntityManager();
    return manager ? manager->GetRandom() : FallbackRandom();
}

RearrangeSoldier* Soldier::Formation() const {
    IFactionManager* side = Side();
    return side ? side->RearrangeSoldier() : nullptr;
}

Tolvar::AttackMode Soldier::SideMode() const {
    IFactionManager* side = Side();
    // A unit without a side acts as under the attack order, so it still looks for enemies.
    return side ? side->Mode() : Tolvar::AttackMode::ATTACK;
}

void Soldier::PlaySound(Audio audio, Engine::Vec2 point) const {
    IEntityManager* manager = EntityManager();
    if (manager && manager->AudioManager()) AudioHelper::PLaySoundAtPoint(*manager->AudioManager(), audio, point);
}

void Soldier::ClearTimer(int& key) {
    // Key 0 means that no timer is pending, which makes repeated clearing harmless.
    if (key == 0) return;
    if (IScheduleManager* scheduler = Scheduler()) scheduler->Clear(key);
    key = 0;
}

bool Soldier::IsTargetGone(const Soldier* target) {
    if (!target || !target->IsAlive()) return true;
    // A target without a health component is judged by IsAlive alone, since Health() reads 0 for
    // it.
    return target->GetHasHealth() && target->Health() <= 0.0f;
}

void Soldier::TurnSkeleton() {
    if (_animHelper) _animHelper->ChangeDirection(_dir);
}

void Soldier::HideHealthBar() {
    if (_healthBar) _healthBar->Hide();
}

// ---- zones and movement --------------------------------------------------------------------

bool Soldier::IsAtHome() const {
    if (!EntityManager()) return false;
    return IsAtHomeAt(Position().x);
}

bool Soldier::IsAtHomeAt(float x) const {
    IEntityManager* manager = EntityManager();
    if (!manager) return false;
    // Both fences count for both sides. With the left fence at -30, a unit at -28 or further left
    // is at home, whichever side it belongs to.
    if (auto ally = FenceX(manager->LeftFactionManager()); ally && x <= *ally + 2.0f) return true;
    if (auto foe = FenceX(manager->RightFactionManager()); foe && x >= *foe - 2.0f) return true;
    return false;
}

bool Soldier::IsInsideMap() const {
    IEntityManager* manager = EntityManager();
    if (!manager) return true;
    const float x = Position().x;
    // The fence line itself still counts as inside, and a side that is absent sets no limit.
    if (auto ally = FenceX(manager->LeftFactionManager()); ally && x < *ally) return false;
    if (auto foe = FenceX(manager->RightFactionManager()); foe && x > *foe) return false;
    return true;
}

bool Soldier::IsEnemyInsideMyLand(const Soldier* enemy) const {
    if (!enemy || enemy->Faction() == Faction()) return false;
    const float x = enemy->Position().x;
    // The field is split at x = 0, and a unit exactly on the line is in neither half.
    return Faction() == Tolvar::Faction::Ally ? x < 0.0f : x > 0.0f;
}

bool Soldier::IsAtFactionArea() const {
    RearrangeSoldier* formation = Formation();
    if (!formation) return false;
    const float x = Position().x;
    return Faction() == Tolvar::Faction::Ally ? x < formation->FirstPos().x : x > formation->FirstPos().x;
}

Engine::Vec2 Soldier::MoveTowards(Engine::Vec2 from, Engine::Vec2 to, float speed) {
    // Turns the unit on each call, since its target may have passed to the other side during the
    // walk.
    OnChangeTargetPosition();
    Engine::Vec2 result = to;
    const Engine::Vec2 way = to - from;
    const float length = way.Length();
    // `speed` is the length of this one step, already multiplied by the time. A goal nearer than
    // that is taken exactly, which also avoids dividing by a zero length.
    if (length > speed && length > 0.0f) result = from + way / length * speed;

    IEntityManager* manager = EntityManager();
    if (manager) {
        IFactionManager* left = manager->LeftFactionManager();
        const bool leftSide = left ? Faction() == left->Faction() : Faction() == Tolvar::Faction::Ally;
        if (leftSide) {
            // Holds the unit 2 units short of the opposing fence. Its own fence is no limit, so it
            // can walk back past it.
            if (auto foe = FenceX(manager->RightFactionManager())) result.x = std::min(result.x, *foe - 2.0f);
        } else {
            if (auto ally = FenceX(left)) result.x = std::max(result.x, *ally + 2.0f);
        }
    }
    return result;
}

void Soldier::UpdateMoveToPosition(float delta) {
    if (SideMode() == Tolvar::AttackMode::DEFENSE) {
        RearrangeSoldier* formation = Formation();
        // Only a walk to the unit's own slot is broken off for an enemy; the short step that lines
        // up with a target goes on undisturbed.
        if (formation && MathUtils::Approximately(_targetPos, formation->GetPosAtIndex(_defensePosIndex))) {
            if (Soldier* enemy = FindTargetInDefenseMode()) {
                _onMoveToTargetComplete = nullptr;
                Attack(enemy);
                return;
            }
        }
    }
    const Engine::Vec2 from = Position();
    // Aiming at a fifth of the remaining way slows the arrival. At speed 2 and a step of 0.02 s
    // the unit moves up to 0.04, and closer than 0.2 the fifth is the shorter of the two.
    const Engine::Vec2 goal = from + (_targetPos - from) * 0.2f;
    SetPosition(MoveTowards(from, goal, ValueOf(_moveSpeed) * delta));
    // Tests the position before this step, so arrival is noticed one step after the unit has come
    // close enough.
    if (MathUtils::Approximately(_targetPos, from)) {
        // IDLE comes before the callback, because the callback may start a walk or a strike whose
        // state must stand.
        SetCurState(State::IDLE);
        // Kept, not cleared; a copy, since the callback may start another walk.
        if (Callback arrived = _onMoveToTargetComplete) arrived();
    }
}

void Soldier::UpdateMoveCloserToTarget(float delta) {
    if (!_target) return;
    // A target that died and came back as another unit is as gone as a dead one.
    Soldier* target = Target();
    if (!target || !target->IsAlive() || target->IsAtHome()) {
        _onMoveToSoldierComplete = nullptr;
        // The random wait keeps units that lose the same target together from all searching again
        // at the same moment.
        AttackOtherTarget(Rng().Range(0.0f, 0.5f));
        return;
    }
    // A dead target, or for a defender one that has left its half, is dropped without a wait. The
    // defender then turns back to its slot.
    if (target->Health() <= 0.0f ||
        (SideMode() == Tolvar::AttackMode::DEFENSE && !IsEnemyInsideMyLand(target) && !HuntsInEveryMode())) {
        _onMoveToSoldierComplete = nullptr;
        AttackOtherTarget(0.0f);
        return;
    }
    _tickcountFindOtherTarget += delta;
    // Looks around again after 0.8 s of walking, so that an enemy that has come nearer takes over.
    // If none is found, Attack gets none and chooses by the side's order.
    if (_tickcountFindOtherTarget >= DELAY_LOOKING_FOR_OTHER_TARGET) {
        _tickcountFindOtherTarget = 0.0f;
        Soldier* nearest = FindNearestTarget();
        if (nearest != target) {
            Attack(nearest);
            return;
        }
    }
    const Engine::Vec2 p = Position();
    const Engine::Vec2 q = target->Position();
    // The offset makes the unit stop closer than its reach: with a reach of 5 and an offset of 0.7
    // it walks on until it is nearer than 4.3.
    const float d = Engine::Distance(q, p) + RandomAttackDistance();
    // A unit beyond either fence keeps walking even when the target is within reach.
    if (d < ValueOf(_attackDistance) && IsInsideMap()) {
        SetCurState(State::IDLE);
        // Taken out before the call, because the callback may start a new approach and store
        // another one here; clearing afterwards would erase that one.
        Callback reached = std::move(_onMoveToSoldierComplete);
        _onMoveToSoldierComplete = nullptr;
        if (reached) reached();
        return;
    }
    float x = q.x;
    float y = q.y;
    // Almost straight above or below the target, the unit aims beside it on the side where it
    // already stands. With the default minimum of 0.8 that is 1.5 to 1.8 away.
    if (std::fabs(p.x - q.x) <= _minAttackDistance) {
        const float r = Rng().Range(0.7f, 1.0f);
        x = p.x > q.x ? q.x + _minAttackDistance + r : q.x - _minAttackDistance - r;
    } else if (d > 4.0f) {
        // Further than 4 units away it keeps its own height and closes in on the target's height
        // later.
        y = p.y;
    }
    // A fresh offset in each step makes the path waver by up to half a unit around the goal
    // height.
    y += Rng().Range(-0.5f, 0.5f);
    SetPosition(MoveTowards(p, {x, y}, ValueOf(_moveSpeed) * delta));
}

// ---- target search -------------------------------------------------------------------------

Soldier* Soldier::FindNearestTarget() {
    IEntityManager* manager = EntityManager();
    if (!manager) return nullptr;
    const Engine::Vec2 p = Position();
    const Tolvar::Faction own = Faction();
    Soldier* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    // Only units nearer than the best so far are asked; the first of equals in the list stays.
    TargetIndex::VisitNear(*manager, Soldier::StaticClass(), p, bestDistance, [&](Entity& e, Engine::Vec2 at, float d) {
        auto* u = static_cast<Soldier*>(&e);
        if (!u->IsAlive() || u->Faction() == own || u->SoldierType() == Type::Statue) return;
        // Enemies close to a fence are left out, matching the test that makes an approaching unit
        // drop its target.
        if (u->Health() <= 0.0f || u->IsAtHomeAt(at.x)) return;
        best = u;
        bestDistance = d;
    });
    if (best) return best;
    // Nothing else to fight: the other side's statue (the last one in the list).
    Soldier* statue = nullptr;
    for (Soldier* u : manager->FindEntities<Soldier>()) {
        if (!u->IsAlive() || u->Faction() == own || u->SoldierType() != Type::Statue) continue;
        // A collapsed statue is no target: the fight would stall on a body.
        if (u->Health() > 0.0f && u->CurState() != State::DIE) statue = u;
    }
    return statue;
}

Soldier* Soldier::FindTargetInDefenseMode() {
    IEntityManager* manager = EntityManager();
    if (!manager) return nullptr;
    const Engine::Vec2 p = Position();
    const Tolvar::Faction own = Faction();
    Soldier* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    // The half test of IsEnemyInsideMyLand first, on the position already at hand: most units
    // fail it, and then nothing of them need be read.
    const bool ally = own == Tolvar::Faction::Ally;
    auto inMyHalf = [ally](Engine::Vec2 at) { return ally ? at.x < 0.0f : at.x > 0.0f; };
    auto take = [&](Entity& e, Engine::Vec2 at, float d) {
        auto* u = static_cast<Soldier*>(&e);
        if (!u->IsAlive() || u->Faction() == own) return;
        const Type type = u->SoldierType();
        // Statues and archer towers do not draw a defender from its slot, and there is no statue
        // to fall back on: without an enemy in its half the result is none.
        if (type == Type::Statue || type == Type::ArcherTower) return;
        if (u->Health() <= 0.0f || u->IsAtHomeAt(at.x) || !IsEnemyInsideMyLand(u)) return;
        best = u;
        bestDistance = d;
    };
    TargetIndex::VisitNearWhere(*manager, Soldier::StaticClass(), p, bestDistance, inMyHalf, take);
    return best;
}

// ---- attack cycle --------------------------------------------------------------------------

void Soldier::MoveTo(Engine::Vec2 position, Callback onMoveComplete) {
    SetTargetPos(position);
    SetCurState(State::MOVE);
    // A dead unit refuses the MOVE state, so the callback is stored but Step does not walk the
    // unit towards it.
    _onMoveToTargetComplete = std::move(onMoveComplete);
}

void Soldier::MoveCloserToTarget(Soldier* /*target*/, Callback moveComplete) {
    // The walk follows the target given to SetTarget; the parameter here is not read.
    SetCurState(State::MOVE_CLOSER_TO_TARGET);
    _onMoveToSoldierComplete = std::move(moveComplete);
}

Soldier* Soldier::ChooseTarget() {
    const Tolvar::AttackMode mode = SideMode();
    // A reinforcement hunts whatever the order, so this test has to come before the one for
    // defense.
    if (mode == Tolvar::AttackMode::ATTACK || mode == Tolvar::AttackMode::BOSS || _isReinforcement)
        return FindNearestTarget();
    if (mode == Tolvar::AttackMode::DEFENSE) return FindTargetInDefenseMode();
    return nullptr;
}

void Soldier::Attack(Soldier* target) {
    // Leaving the walking state first makes a following approach a real change of state, so its
    // animation starts again.
    SetCurState(State::IDLE);
    if (!target) target = ChooseTarget();
    if (!target) {
        // With nothing to fight, an attacker tries again after 0.5 to 1.5 s. A defender ignores
        // the delay and goes to its slot.
        AttackOtherTarget(Rng().Range(0.5f, 1.5f));
        return;
    }
    if (target->Health() <= 0.0f) {
        AttackOtherTarget(0.0f);
        return;
    }
    SetTarget(target);
    GoAfter(target);
}

void Soldier::GoAfter(Soldier* target) {
    const float d = Engine::Distance(Position(), target->Position());
    if (d + RandomAttackDistance() <= ValueOf(_attackDistance) && IsInsideMap()) {
        MoveToEnemyGroundThenAttack(target);
        return;
    }
    SetCurState(State::MOVE_CLOSER_TO_TARGET);
    // The target waits in a member, so that the callback holds only `this` and is stored
    // without an allocation; it is written only together with the callback.
    _approached = LifeHandle(target);
    // The approach may take long, so the target is asked for again on arrival. If its life is
    // over, a new search starts.
    _onMoveToSoldierComplete = [this] {
        if (!IsAlive()) return;
        if (Soldier* t = _approached.Get()) MoveToEnemyGroundThenAttack(t);
        else AttackOtherTarget(0.0f);
    };
}

void Soldier::DoSpecificAttack(Soldier* target) {
    // The reach is tested without the random offset, which leaves slack: with a reach of 5 and an
    // offset of 0.7, a target that moves from 4.3 to 4.9 away is still struck.
    if (!target || ValueOf(_attackDistance) < Engine::Distance(Position(), target->Position())) {
        Attack(target);
        return;
    }
    Strike(target);
}

void Soldier::PauseAfterStrike(Soldier& target) {
    // Turns the unit to where the target stands now, as it may have moved during the strike.
    SetTargetPos(target.Position());
    SetCurState(State::IDLE);
    ClearTimer(_idAttackSpeed);
    // The attack speed is the pause in seconds, so a larger value strikes less often. Attack gets
    // no target and chooses afresh, which lets a nearer enemy replace the old one.
    _idAttackSpeed = ScheduleAlive(ValueOf(_attackSpeed), [](Soldier& self) { self.Attack(nullptr); });
}

void Soldier::ScheduleNextAttack(Soldier* target) {
    if (!IsAlive()) return;
    if (IsTargetGone(target)) {
        Attack(nullptr);
        return;
    }
    PauseAfterStrike(*target);
}

void Soldier::MoveToEnemyGroundThenAttack(Soldier* target) {
    if (!target) return;
    const Engine::Vec2 own = Position();
    const Engine::Vec2 at = target->Position();
    const float dy = at.y - own.y;
    // Heights less than 0.4 apart count as level, and the strike follows without a step.
    if (dy > -0.4f && dy < 0.4f) {
        DoSpecificAttack(target);
        return;
    }
    // The unit moves almost straight up or down. The tiny shift keeps the goal on the target's
    // side, since an equal x would read as facing left when the facing comes from the goal.
    const float s = at.x > own.x ? 0.01f : -0.01f;
    // As in GoAfter: the target waits in a member written only with this callback.
    _steppedTowards = LifeHandle(target);
    // Walks to the height the target has now. If it moves on meanwhile, DoSpecificAttack measures
    // again and may start a new approach.
    MoveTo({own.x + s, at.y}, [this] {
        if (!IsAlive()) return;
        if (Soldier* t = _steppedTowards.Get()) DoSpecificAttack(t);
        else AttackOtherTarget(0.0f);
    });
}

void Soldier::AttackOtherTarget(float delay) {
    if (!IsAlive()) return;
    // Cleared before the walk to the slot, since a remaining target would decide the facing on the
    // way.
    SetTarget(nullptr);
    SetCurState(State::IDLE);
    _tickcountFindOtherTarget = 0.0f;
    const Tolvar::AttackMode mode = SideMode();
    if (mode == Tolvar::AttackMode::ATTACK || mode == Tolvar::AttackMode::BOSS || _isReinforcement) {
        // One pending search at most: a second loss of target restarts the wait instead of adding
        // another timer.
        ClearTimer(_idAttackOtherTarget);
        _idAttackOtherTarget = ScheduleAlive(delay, [](Soldier& self) { self.Attack(nullptr); });
    } else if (mode == Tolvar::AttackMode::DEFENSE) {
        MoveToDefensePos();
    }
}

void Soldier::MoveToDefensePos() {
    if (SideMode() != Tolvar::AttackMode::DEFENSE) return;
    RearrangeSoldier* formation = Formation();
    if (!formation) return;
    const Engine::Vec2 slot = formation->GetPosAtIndex(_defensePosIndex);
    if (MathUtils::Approximately(Position(), slot)) {
        // Keeps a waiting defender watching. The timer calls Attack, which finds nobody and comes
        // back here through AttackOtherTarget, so it looks about once every 0.35 s.
        ScheduleAttackTargetInDefenseMode(0.35f);
        return;
    }
    MoveTo(slot, [this] {
        ScheduleAttackTargetInDefenseMode(0.35f);
        // Turns the unit to the middle of the field at x = 0, because the walk back may have left
        // it facing its own home.
        _dir = 0.0f - Position().x > 0.0f ? Direction::RIGHT : Direction::LEFT;
        TurnSkeleton();
    });
}

void Soldier::ScheduleAttackTargetInDefenseMode(float delay) {
    ClearTimer(_idAttackWhileDefense);
    _idAttackWhileDefense = ScheduleAlive(delay, [](Soldier& self) {
        // The order is read when the timer fires, as it may have changed during the delay.
        if (self.SideMode() == Tolvar::AttackMode::DEFENSE) self.Attack(nullptr);
    });
}

// ---- army orders ---------------------------------------------------------------------------

void Soldier::AttackMode() {
    // Timers of the former order go first; otherwise one of them could start a second search in
    // the middle of the new attack.
    ClearScheduler();
    Attack(nullptr);
}

void Soldier::DefenseMode() {
    if (_isReinforcement) return;
    ClearScheduler();
    // A target chosen under the former order may stand outside the defended half, so the choice
    // starts anew. With none in reach of the order, the unit walks to its slot.
    SetTarget(nullptr);
    Attack(nullptr);
}

void Soldier::RetreatMode() {
    if (_isReinforcement) return;
    ClearScheduler();
    SetTarget(nullptr);
    IFactionManager* side = Side();
    if (!side) return;
    const Engine::Vec2 home = side->HomePos();
    // The goal lies 3 units past home, on the side away from the formation: further right for the
    // foe, further left for the ally.
    const Engine::Vec2 point = Faction() == Tolvar::Faction::Foe ? home + Engine::Vec2{3.0f, 0.0f}
                                                                 : home - Engine::Vec2{3.0f, 0.0f};
    MoveTo(point, [this] {
        // Counted on arrival and not when the order is given, so a unit that dies on the way is
        // not counted.
        if (IFactionManager* s = Side()) s->SetCountSoliderGoHomeComplete(s->CountSoliderGoHomeComplete() + 1);
    });
}

void Soldier::BossMode() { AttackMode(); }

void Soldier::ClearScheduler() {
    // Covers the timers whose keys are kept. The corpse timer of DieWithCorpse has no stored key
    // and is therefore not stopped here.
    ClearTimer(_idAttack);
    ClearTimer(_idAttackSpeed);
    ClearTimer(_idAttackOtherTarget);
    ClearTimer(_idAttackWhileDefense);
}

void Soldier::EndGame(Tolvar::Faction winner) {
    ClearScheduler();
    // Neither state moves the unit in Step, so it stops where it is. A dead unit refuses the
    // change and stays down.
    SetCurState(winner == Faction() ? State::CELEBRATE : State::IDLE);
}

// ---- damage and death ----------------------------------------------------------------------

void Soldier::OnDamaged(float health, float amount, bool /*headshot*/, Collider2D* /*collider*/,
                        Engine::Vec2 /*position*/, Engine::Vec2 /*force*/) {
    if (health <= 0.0f) {
        PlaySound(Audio::SoldierDie, Position());
        // The bar takes the damage only of a hit that was survived, as Die hides it. The hit
        // animation and the blood follow after a deadly hit too.
        Die();
    } else if (_healthBar) {
        _healthBar->TakeDamage(amount);
    }
    if (_hasBeAttackedAnimation) {
        _hasBeAttackedAnimation->BeAttacked();
        PlaySound(Audio::BloodEffect, Position());
    }
    if (_hasEffectBloodOnGround) _hasEffectBloodOnGround->Show(*this);
}

void Soldier::OnHealthChanged(float health) {
    if (_healthBar) _healthBar->SetHealth(health);
}

void Soldier::Die() {
    // Further hits on a dead unit end here, so its space is not given back twice.
    if (CurState() == State::DIE) return;
    IFactionManager* side = Side();
    // Gives the unit's places back to the side's army count. Reinforcements are left out of it.
    if (side && !_isReinforcement) side->SetCountSoldier(side->CountSoldier() - Space());
    // DIE comes before the re-sort, so the formation closes up without the dead unit.
    SetCurState(State::DIE);
    HideHealthBar();
    if (side) side->SortSoldier();
}

void Soldier::DieWithCorpse(HasDyingAnimation* dying, float corpseDelay) {
    // Tested here as well as in Die, because a second call would otherwise start another removal
    // timer before Die turned it away.
    if (CurState() == State::DIE) return;
    if (dying) dying->IsDying = true;
    ClearScheduler();
    // Set after ClearScheduler and without keeping its key, so later clearing leaves it running.
    // If the object has begun another life by then, the life check stops it from removing the new
    // unit.
    ScheduleAlive(corpseDelay, [](Soldier& self) { self.Kill(); });
    // Named with its class to reach the base death directly; a virtual call would return to a kind
    // whose own Die uses this method.
    Soldier::Die();
}

void Soldier::Heal(float percent) {
    Initialize();
    if (!_hasHealth) return;
    // `percent` is a fraction of the maximum: 0.2 with a maximum of 150 heals 30.
    _hasHealth->Heal(_hasHealth->MaxHealth() * percent);
    if (_hasHealAnimation) _hasHealAnimation->Show();
}

void Soldier::Step(float delta) {
    switch (_state) {
        // A new life stays in INIT until its first step, and the change to IDLE then plays the
        // first animation.
        case State::INIT: SetCurState(State::IDLE); break;
        case State::MOVE: UpdateMoveToPosition(delta); break;
        case State::MOVE_CLOSER_TO_TARGET: UpdateMoveCloserToTarget(delta); break;
        // The remaining states do nothing per step; timers, orders, damage or the kind's own code
        // lead out of them.
        default: break;
    }
}

}  // namespace Tolvar
