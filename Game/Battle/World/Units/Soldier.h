#pragma once
// The base of every fighting object of a battle: army units, statues, towers, the demon,
// zombies and the boss. It carries the stats, side and facing, the state machine, the search
// for an enemy, the approach, the hand-over to the kind's own attack (DoSpecificAttack), the
// reaction to damage and death and to the side's army order.
//
// A unit has no per-frame callback of its own: the creation hook binds begin (the kind's
// per-life ResetState), end (ClearScheduler) and update (Step) on its Updater, and every delay
// is a one-shot timer on the battle scheduler, so a paused battle freezes the unit. A state
// change plays the state's row of the kind's table of animations (StateAnimations), with hooks
// for what a kind does beyond that.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "Engine/Transform.h"
#include "Game/Data/BattleEnums.h"
#include "Game/Battle/World/CharacterStats.h"
#include "Game/Battle/World/Entity.h"
#include "Game/Battle/World/ScheduleManager.h"
#include "Game/Services/Audio.h"

namespace Engine {
class AnimationEntry;
class Random;
}  // namespace Engine

namespace Tolvar {

class Collider2D;
class HasHealth;
class HasFaction;
class HealthBar;
class HasBeAttackedAnimation;
class HasEffectBloodOnGround;
class HasHealAnimation;
class HasDyingAnimation;
class SkeletonAnimHelper;
class IFactionManager;
class IEntityManager;
class RearrangeSoldier;

using StatPtr = std::shared_ptr<ICharacterStats>;

class Soldier : public Entity {
    TOLVAR_ENTITY(Soldier, Entity)

public:
    using Type = Tolvar::SoldierType;
    using State = SoldierState;
    using Direction = SoldierDirection;
    using Callback = std::function<void()>;

    // A unit held across a timer or a walk: its handle and the life it was in. Get() answers
    // none once that life has ended, since the pooled object may by then be another unit.
    class LifeHandle {
    public:
        LifeHandle() = default;
        explicit LifeHandle(const Soldier* soldier);
        // Whether a unit was given, even one whose life has ended since.
        bool IsSet() const { return !_handle.IsNull(); }
        Soldier* Get() const;

    private:
        Engine::ComponentHandle<Soldier> _handle;
        unsigned _life = 0;
    };

    // One row of a kind's table: the animation a state plays and whether it loops.
    struct StateAnimation {
        State state = State::INIT;
        std::string_view name;
        bool loop = false;
    };
    // The table of most kinds: run while walking, idle, one strike, death, and the celebration.
    static constexpr std::array<StateAnimation, 6> StateTable(std::string_view run, std::string_view idle,
                                                              std::string_view attack, std::string_view die,
                                                              std::string_view celebrate) {
        return {{{State::MOVE, run, true},
                 {State::MOVE_CLOSER_TO_TARGET, run, true},
                 {State::IDLE, idle, true},
                 {State::ATTACK, attack, false},
                 {State::DIE, die, false},
                 {State::CELEBRATE, celebrate, true}}};
    }

    static constexpr float MIN_DISTANCE_TO_OPPONENT = 0.8f;
    static constexpr float DELAY_LOOKING_FOR_OTHER_TARGET = 0.8f;

    Soldier();
    ~Soldier() override;

    // State machine. A write equal to the current state, or any write after DIE, does nothing.
    virtual State CurState() const { return _state; }
    virtual void SetCurState(State state);

    virtual Type SoldierType() const = 0;
    virtual float Health() const;
    virtual Tolvar::Faction Faction() const;
    virtual void SetFaction(Tolvar::Faction faction);
    virtual Direction Dir() const { return _dir; }
    virtual void SetDir(Direction dir) { _dir = dir; }
    virtual const StatPtr& AttackDamage() const { return _attackDamage; }
    virtual void SetAttackDamage(StatPtr stat) { _attackDamage = std::move(stat); }
    virtual int Space() const { return _space; }
    virtual void SetSpace(int space) { _space = space; }
    // Added to the distance when testing reach; drawn once per object (kept across reuse).
    virtual float RandomAttackDistance();
    virtual Engine::Vec2 CenterPos() const { return _centerPos; }

    // Applies the skeleton skin of the army skin and side.
    virtual void UpdateSkin() = 0;
    virtual void SetSkin(const std::string& skinName);
    virtual void Die();
    virtual void OnDamaged(float health, float amount, bool headshot, Collider2D* collider, Engine::Vec2 position,
                           Engine::Vec2 force);
    virtual void OnHealthChanged(float health);
    // Plays the new state's row of the kind's table, unless the kind plays the state itself.
    void OnStateChanged();
    virtual void OnChangeTargetPosition();
    virtual void MoveTo(Engine::Vec2 position, Callback onMoveComplete = {});
    virtual Soldier* FindNearestTarget();
    virtual Soldier* FindTargetInDefenseMode();
    virtual void MoveToEnemyGroundThenAttack(Soldier* target);
    // The hand-over to the kind's attack: a target out of reach (or none) is gone after again
    // (Attack); within reach the kind strikes it.
    void DoSpecificAttack(Soldier* target);
    virtual void AttackOtherTarget(float delay);
    virtual void Attack(Soldier* target);
    virtual void AttackMode();
    virtual void RetreatMode();
    virtual void DefenseMode();
    virtual void BossMode();
    virtual void ClearScheduler();
    virtual void EndGame(Tolvar::Faction winner);
    virtual void Heal(float percent);
    // The kind's per-life reset, at every begin of the Updater (after the life count).
    virtual void ResetState() {}

    // Stats, handed over by the faction manager at every spawn. A missing stat reads 0.
    const StatPtr& MaxHealth() const { return _maxHealth; }
    void SetMaxHealth(StatPtr stat);
    const StatPtr& MoveSpeed() const { return _moveSpeed; }
    void SetMoveSpeed(StatPtr stat) { _moveSpeed = std::move(stat); }
    const StatPtr& AttackSpeed() const { return _attackSpeed; }
    void SetAttackSpeed(StatPtr stat) { _attackSpeed = std::move(stat); }
    const StatPtr& AttackDistance() const { return _attackDistance; }
    void SetAttackDistance(StatPtr stat) { _attackDistance = std::move(stat); }
    const StatPtr& AreaDamge() const { return _areaDamge; }
    void SetAreaDamge(StatPtr stat) { _areaDamge = std::move(stat); }
    static float ValueOf(const StatPtr& stat) { return stat ? stat->Value() : 0.0f; }

    bool IsReinforcement() const { return _isReinforcement; }
    void SetIsReinforcement(bool value) { _isReinforcement = value; }
    const Callback& OnMoveToTargetComplete() const { return _onMoveToTargetComplete; }
    void SetOnMoveToTargetComplete(Callback callback) { _onMoveToTargetComplete = std::move(callback); }
    const Callback& OnMoveToSoldierComplete() const { return _onMoveToSoldierComplete; }
    void SetOnMoveToSoldierComplete(Callback callback) { _onMoveToSoldierComplete = std::move(callback); }

    int DefensePosIndex() const { return _defensePosIndex; }
    // Also walks a unit without a target to its slot.
    void SetDefensePosIndex(int index);
    Engine::Vec2 TargetPos() const { return _targetPos; }
    void SetTargetPos(Engine::Vec2 position);
    // The target while it is still in the life it had when chosen; none after that.
    Soldier* Target() const { return _target && _target->_life == _targetLife ? _target : nullptr; }
    void SetTarget(Soldier* target);
    // Whether a unit was chosen as target and has since died and come back as another one.
    bool IsTargetLifeOver() const { return _target && _target->_life != _targetLife; }
    SoldierSkin Skin() const { return _skin; }
    void SetSkinType(SoldierSkin skin);

    void MoveCloserToTarget(Soldier* target, Callback moveComplete);
    void ScheduleAttackTargetInDefenseMode(float delay);
    void MoveToDefensePos();
    float Power() const;

    // Zones of the field.
    bool IsAtHome() const;
    // IsAtHome for a unit standing at x (its world position already known).
    bool IsAtHomeAt(float x) const;
    bool IsInsideMap() const;
    bool IsEnemyInsideMyLand(const Soldier* enemy) const;
    bool IsAtFactionArea() const;
    Engine::Vec2 MoveTowards(Engine::Vec2 from, Engine::Vec2 to, float speed);
    void UpdateMoveToPosition(float delta);
    void UpdateMoveCloserToTarget(float delta);

    // The unit step, run once per fixed step by the Updater.
    virtual void Step(float delta);
    // Looks the component references up once.
    void Initialize();

    HasHealth* GetHasHealth() const { return _hasHealth; }
    HasFaction* GetHasFaction() const { return _faction; }
    Tolvar::HealthBar* HealthBar() const { return _healthBar; }
    SkeletonAnimHelper* AnimHelper() const { return _animHelper; }
    // Template references (set before the object is first active).
    void SetHealthBar(Tolvar::HealthBar* bar) { _healthBar = bar; }
    void SetAnimHelper(SkeletonAnimHelper* helper) { _animHelper = helper; }
    void SetCenterPos(Engine::Vec2 centre) { _centerPos = centre; }

    // Test hooks and diagnostics.
    float MinAttackDistance() const { return _minAttackDistance; }
    float MaxDeltaAttackDistance() const { return _maxDeltaAttackDistance; }
    void SetRandomDistanceForTest(float value) { _randomDistance = value; }
    int IdAttack() const { return _idAttack; }
    int IdAttackSpeed() const { return _idAttackSpeed; }
    int IdAttackOtherTarget() const { return _idAttackOtherTarget; }
    int IdAttackWhileDefense() const { return _idAttackWhileDefense; }

protected:
    // BaseAwake, then BindLife.
    void Awake() override;
    virtual void InitializeImpl();
    // The part of the creation hook that every kind runs first (CountLives included).
    void BaseAwake();
    // Counts lives at every begin of the Updater.
    void CountLives();
    // Binds begin (ResetState), end (ClearScheduler) and update (Step) on the Updater.
    void BindLife();
    // After a strike at a living target: idle facing it, the next search after the attack pause.
    void PauseAfterStrike(Soldier& target);
    // The end of a strike: PauseAfterStrike, or a search at once when the target is gone.
    void ScheduleNextAttack(Soldier* target);
    // The target of an attack given none: by the side's order (reinforcements always hunt).
    virtual Soldier* ChooseTarget();
    // After the target was chosen: the strike when it is within reach, else the walk to it.
    virtual void GoAfter(Soldier* target);
    // The kind's strike at a target within reach (never none).
    virtual void Strike(Soldier* target) = 0;
    // The kind's table of state to animation (none: the unit plays nothing by itself).
    virtual std::span<const StateAnimation> StateAnimations() const { return {}; }
    // Called first at every state change: true when the kind played the state itself (a drawn
    // strike, an animation with an end of its own), so that the table is not read.
    virtual bool PlayOwnState(State /*state*/) { return false; }
    // After the table's animation, with its entry (none when nothing played): events, sounds.
    virtual void OnStatePlayed(State /*state*/, const std::shared_ptr<Engine::AnimationEntry>& /*entry*/) {}
    // Per-life reset shared by the kinds: INIT written directly, bar hidden, no target.
    void ResetCommon(float maxDeltaAttackDistance);

    IScheduleManager* Scheduler() const;
    Engine::Random& Rng() const;
    IFactionManager* Side() const { return FactionManager(); }
    RearrangeSoldier* Formation() const;
    Tolvar::AttackMode SideMode() const;
    void PlaySound(Audio audio, Engine::Vec2 point) const;
    // A one-shot timer whose action runs only while this object still exists and is alive.
    // Kept a template so that the action is stored inside the timer, not in a second wrapper.
    template <typename F>
    int ScheduleAlive(float delay, F action) {
        IScheduleManager* scheduler = Scheduler();
        if (!scheduler) return 0;
        // The object is pooled: a timer of an earlier life must not act on the next one. The
        // handle names this very component (ids are never reused on an object), so the cast
        // needs no type check.
        return scheduler->ScheduleOnce(delay, [handle = Handle(), life = _life, action = std::move(action)] {
            Soldier* self = static_cast<Soldier*>(handle.Get());
            if (self && self->IsAlive() && self->_life == life) action(*self);
        });
    }
    void ClearTimer(int& key);
    // Whether a target is gone for the attack: missing, dead, or at zero health.
    static bool IsTargetGone(const Soldier* target);
    // Whether the walk after a target keeps it when the side defends and it is outside the
    // unit's own half (reinforcements and the summoned demon hunt whatever the order).
    virtual bool HuntsInEveryMode() const { return _isReinforcement; }
    void TurnSkeleton();
    void HideHealthBar();
    // The death of the kinds that leave a body: dying flag, timers cleared, removal after the
    // corpse delay, then the base death.
    void DieWithCorpse(HasDyingAnimation* dying, float corpseDelay);

    State _state = State::INIT;
    Tolvar::HealthBar* _healthBar = nullptr;
    bool _initialized = false;
    HasHealth* _hasHealth = nullptr;
    HasBeAttackedAnimation* _hasBeAttackedAnimation = nullptr;
    HasEffectBloodOnGround* _hasEffectBloodOnGround = nullptr;
    HasHealAnimation* _hasHealAnimation = nullptr;
    Engine::Vec2 _centerPos{0.0f, 0.5f};
    StatPtr _maxHealth;
    HasFaction* _faction = nullptr;
    Direction _dir = Direction::RIGHT;
    SkeletonAnimHelper* _animHelper = nullptr;
    StatPtr _moveSpeed;
    StatPtr _attackDamage;
    StatPtr _attackSpeed;
    StatPtr _attackDistance;
    StatPtr _areaDamge;
    int _defensePosIndex = -1;
    bool _isReinforcement = false;
    Engine::Vec2 _targetPos;
    int _idAttackOtherTarget = 0;
    int _idAttackWhileDefense = 0;
    int _idAttack = 0;
    int _idAttackSpeed = 0;
    float _minAttackDistance = MIN_DISTANCE_TO_OPPONENT;
    float _tickcountFindOtherTarget = 0.0f;
    int _space = 1;
    Soldier* _target = nullptr;
    unsigned _targetLife = 0;
    Callback _onMoveToTargetComplete;
    Callback _onMoveToSoldierComplete;
    // The targets of the two walk callbacks above that go on to the attack.
    LifeHandle _approached;
    LifeHandle _steppedTowards;
    float _maxDeltaAttackDistance = 1.0f;
    float _randomDistance = -1.0f;
    SoldierSkin _skin = SoldierSkin::Default;
    // Counts lives (Updater begins), so timers of an earlier life of the pooled object stay quiet.
    unsigned _life = 0;
};

}  // namespace Tolvar
