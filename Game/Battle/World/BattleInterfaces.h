#pragma once
// Where the battle's parts meet: the battle hub with its activities, the pools and the entity
// creator, one side of the battle, a side's automatic commander and its booster executor.
// The implementations live with their parts; these only declare what the others call.

#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Transform.h"
#include "Game/Data/BattleEnums.h"
#include "Game/Battle/World/Entity.h"
#include "Game/Battle/World/ScheduleManager.h"
#include "Game/Battle/World/StateManager.h"
#include "Runtime/Core/Observer.h"

namespace Engine {
class Object;
class PhysicsWorld;
class Random;
class TweenManager;
}  // namespace Engine

namespace Tolvar {

class ICustomAudioManager;
class IConfigManager;
class ILevelConfig;
class IBuySoldierManager;
class SkillManager;
class RearrangeSoldier;
class Soldier;
class Statue;
class TargetIndex;
class Updater;
class IFactionManager;
class IStrategyManager;
class IBoosterManager;

// A typed view of one of the entity manager's live lists: no copy, follows the list as
// entities come and go. Read it; never keep an index across a step.
template <typename M>
class EntityListView {
public:
    explicit EntityListView(const std::vector<Entity*>& list) : _list(&list) {}

    size_t size() const { return _list->size(); }
    bool empty() const { return _list->empty(); }
    M* operator[](size_t i) const { return static_cast<M*>((*_list)[i]); }

    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = M*;
        using difference_type = std::ptrdiff_t;
        using pointer = M**;
        using reference = M*;
        explicit iterator(std::vector<Entity*>::const_iterator it) : _it(it) {}
        M* operator*() const { return static_cast<M*>(*_it); }
        iterator& operator++() { ++_it; return *this; }
        iterator operator++(int) { iterator t = *this; ++_it; return t; }
        bool operator==(const iterator& o) const { return _it == o._it; }

    private:
        std::vector<Entity*>::const_iterator _it;
    };
    iterator begin() const { return iterator(_list->begin()); }
    iterator end() const { return iterator(_list->end()); }

    const std::vector<Entity*>& Raw() const { return *_list; }

private:
    const std::vector<Entity*>* _list;
};

// A piece of work run once in every fixed step.
class IActivity {
public:
    virtual ~IActivity() = default;
    virtual void ProcessUpdate(float delta) = 0;
};

class IEntityCreator {
public:
    virtual ~IEntityCreator() = default;
    // A new, active, unregistered instance of the first template carrying that class (a derived
    // class counts); none, with a logged error, when no template carries it.
    virtual Entity* Create(const EntityClass& type) = 0;
    template <typename M>
    M* Create() {
        return dynamic_cast<M*>(Create(M::StaticClass()));
    }
};

class IPoolManager {
public:
    virtual ~IPoolManager() = default;
    // An instance of exactly that class from its pool, active and resurrected; none when the
    // class cannot be created.
    virtual Entity* Create(const EntityClass& type) = 0;
    // Whether a pool took the instance back (it is deactivated then).
    virtual bool Destroy(Entity& instance) = 0;
    template <typename M>
    M* Create() {
        return dynamic_cast<M*>(Create(M::StaticClass()));
    }
};

// The hub of one battle.
class IEntityManager {
public:
    virtual ~IEntityManager() = default;

    // The battle view's object; pooled entities are parented under it.
    virtual Engine::Object* View() const = 0;
    // Every registered entity.
    virtual const std::vector<Entity*>& Entities() const = 0;
    virtual ICustomAudioManager* AudioManager() const = 0;
    virtual IConfigManager* ConfigManager() const = 0;
    virtual IEntityCreator* EntityCreator() const = 0;
    virtual IPoolManager* PoolManager() const = 0;
    virtual IStateManager* StateManager() const = 0;
    // Never set in the battle: each side keeps its own commander.
    virtual IStrategyManager* StrategyManager() const = 0;
    virtual IFactionManager* LeftFactionManager() const = 0;
    virtual IFactionManager* RightFactionManager() const = 0;
    virtual IScheduleManager* ScheduleManager() const = 0;
    virtual ILevelConfig* LevelConfig() const = 0;
    virtual void SetLevelConfig(std::shared_ptr<ILevelConfig> config) = 0;

    // Registers the entity (its Updater's Begin runs) and activates its object.
    virtual void AddEntity(Entity& entity) = 0;
    // Unregisters it and hands it back to its pool: at once, or after the running activity.
    virtual void RemoveEntity(Entity& entity) = 0;
    // The live list of a class: every registered entity whose chain holds the class.
    virtual const std::vector<Entity*>& EntitiesOf(const EntityClass& type) = 0;
    // The kept positions of that list for target searches; none when the hub keeps none.
    virtual TargetIndex* TargetIndexFor(const EntityClass& /*type*/) { return nullptr; }
    // The live list of the registered entities' Updaters.
    virtual const std::vector<Updater*>& Updaters() const = 0;
    // Appended to the fixed step.
    virtual void AddActivity(IActivity& activity) = 0;
    // Advances the battle by one frame's time.
    virtual void ProcessUpdate(float delta) = 0;

    // The battle's 2D physics, stepped inside the fixed steps.
    virtual Engine::PhysicsWorld& Physics() = 0;
    // Tweens on battle time, advanced once per frame with the frame time.
    virtual Engine::TweenManager& Tweens() = 0;
    // The battle's random source.
    virtual Engine::Random& GetRandom() = 0;
    // Expires when the battle hub goes away (for objects that may outlive it).
    virtual std::weak_ptr<const void> LifeToken() const = 0;

    template <typename M>
    EntityListView<M> FindEntities() {
        return EntityListView<M>(EntitiesOf(M::StaticClass()));
    }
};

// One side's reports.
struct FactionObserver {
    std::function<void()> MoneyChanged;
    // Also after each unit trained by the training queue, before it is spawned.
    std::function<void()> CountSoliderChanged;
    // Before the units receive the new order.
    std::function<void()> GameModeChanged;
    std::function<void(float health)> StatueHealthChanged;
};

class IFactionManager : public virtual Ovra::IObserverManager<FactionObserver> {
public:
    using AttackMode = Tolvar::AttackMode;

    virtual Tolvar::Faction Faction() const = 0;
    virtual void SetFaction(Tolvar::Faction faction) = 0;
    // None for the Foe side of a defence level.
    virtual Tolvar::Statue* Statue() const = 0;
    virtual void SetStatue(Tolvar::Statue* statue) = 0;
    virtual bool IsAuto() const = 0;
    virtual void SetIsAuto(bool isAuto) = 0;
    virtual AttackMode Mode() const = 0;
    virtual void SetMode(AttackMode mode) = 0;
    virtual int Money() const = 0;
    virtual void SetMoney(int money) = 0;
    virtual int CountSoldier() const = 0;
    virtual void SetCountSoldier(int count) = 0;
    virtual int CountSoliderGoHomeComplete() const = 0;
    virtual void SetCountSoliderGoHomeComplete(int count) = 0;
    virtual Engine::Vec2 HomePos() const = 0;
    // Also moves the fence.
    virtual void SetHomePos(Engine::Vec2 position) = 0;
    virtual Engine::Vec2 FencePos() const = 0;
    virtual void SetFencePos(Engine::Vec2 position) = 0;
    virtual IEntityManager* EntityManager() const = 0;
    virtual IBuySoldierManager* BuySoldierManager() const = 0;
    virtual void SetBuySoldierManager(std::shared_ptr<IBuySoldierManager> manager) = 0;
    virtual IStrategyManager* StrategyManager() const = 0;
    virtual void SetStrategyManager(std::shared_ptr<IStrategyManager> manager) = 0;
    virtual Tolvar::RearrangeSoldier* RearrangeSoldier() const = 0;
    virtual void SetRearrangeSoldier(std::shared_ptr<Tolvar::RearrangeSoldier> formation) = 0;
    virtual Tolvar::SkillManager* SkillManager() const = 0;
    virtual IBoosterManager* BoosterManager() const = 0;

    virtual void ResetGame() = 0;
    virtual void EndGame(Tolvar::Faction winner) = 0;
    virtual float Power() = 0;
    virtual void SortSoldier() = 0;
    virtual void OnStatueDie() = 0;
    virtual void DefenseTimeout() = 0;
    virtual void OnBossDie() = 0;
    virtual bool CallReinforcements() = 0;
};

// Nothing dispatches to it.
struct StrategyObserver {};

class IStrategyManager : public virtual Ovra::IObserverManager<StrategyObserver> {
public:
    virtual bool IsAuto() const = 0;
    virtual void SetIsAuto(bool isAuto) = 0;
    virtual void ResetGame() = 0;
    // Stops all of its timers.
    virtual void EndGame() = 0;
};

// The parameters of one booster use.
class IBoosterInfo {
public:
    virtual ~IBoosterInfo() = default;
    virtual const std::string& Name() const = 0;
    virtual void SetName(std::string name) = 0;
    virtual float Duration() const = 0;
    virtual void SetDuration(float seconds) = 0;
    virtual float TimeScale() const = 0;
    virtual void SetTimeScale(float scale) = 0;
    // A fraction of maximum health.
    virtual float DamagePercent() const = 0;
    virtual void SetDamagePercent(float fraction) = 0;
    virtual BoosterType Type() const = 0;
    virtual void SetType(BoosterType type) = 0;
};

struct BoosterObserver {
    std::function<void(IBoosterInfo&)> OnBoosterBegin;
    std::function<void(IBoosterInfo&)> OnBoosterEnd;
};

class IBoosterManager : public virtual Ovra::IObserverManager<BoosterObserver> {
public:
    virtual bool Use(BoosterType type, int amount) = 0;
};

}  // namespace Tolvar
