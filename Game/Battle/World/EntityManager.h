#pragma once
// The battle hub: the battle's services, the live lists of entities by class, and the frame
// advance. Once per frame the scheduler ages by the whole frame time; then the time is cut into
// fixed steps of the stat sheet's MaxTimeStep, and a remainder of at least MinTimeStep runs as
// one last step (a smaller one waits for the next frame). Each step simulates physics and runs
// the activities; removals asked for while an activity runs wait until it has finished.
//
// Registering and removing are constant time (indices kept on the entity, swap-removal), and a
// frame allocates nothing in the manager once its lists have grown to the battle's size.

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Random.h"
#include "Engine/Tween/TweenManager.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/TargetIndex.h"
#include "Game/Battle/World/Updater.h"

namespace Tolvar {

class DefaultEntityManager final : public IEntityManager {
public:
    // `view` is the battle view's object; `seed` seeds the battle's random source.
    explicit DefaultEntityManager(Engine::Object* view, std::uint32_t seed = 12345u);
    // Registered entities are let go quietly (no End callbacks): their objects may outlive it.
    ~DefaultEntityManager() override;
    DefaultEntityManager(const DefaultEntityManager&) = delete;
    DefaultEntityManager& operator=(const DefaultEntityManager&) = delete;

    Engine::Object* View() const override { return _view; }
    const std::vector<Entity*>& Entities() const override { return _entities; }
    ICustomAudioManager* AudioManager() const override { return _audioManager.get(); }
    IConfigManager* ConfigManager() const override { return _configManager.get(); }
    IEntityCreator* EntityCreator() const override { return _entityCreator.get(); }
    IPoolManager* PoolManager() const override { return _poolManager.get(); }
    IStateManager* StateManager() const override { return _stateManager.get(); }
    IStrategyManager* StrategyManager() const override { return nullptr; }
    IFactionManager* LeftFactionManager() const override { return _leftFactionManager.get(); }
    IFactionManager* RightFactionManager() const override { return _rightFactionManager.get(); }
    IScheduleManager* ScheduleManager() const override { return _scheduleManager.get(); }
    ILevelConfig* LevelConfig() const override { return _levelConfig.get(); }
    void SetLevelConfig(std::shared_ptr<ILevelConfig> config) override { _levelConfig = std::move(config); }

    // Set by the battle view right after construction; the manager keeps them alive.
    void SetAudioManager(std::shared_ptr<ICustomAudioManager> manager) { _audioManager = std::move(manager); }
    void SetConfigManager(std::shared_ptr<IConfigManager> manager) { _configManager = std::move(manager); }
    void SetEntityCreator(std::shared_ptr<IEntityCreator> creator) { _entityCreator = std::move(creator); }
    void SetPoolManager(std::shared_ptr<IPoolManager> manager) { _poolManager = std::move(manager); }
    void SetStateManager(std::shared_ptr<IStateManager> manager) { _stateManager = std::move(manager); }
    void SetScheduleManager(std::shared_ptr<IScheduleManager> manager) { _scheduleManager = std::move(manager); }
    void SetLeftFactionManager(std::shared_ptr<IFactionManager> manager) { _leftFactionManager = std::move(manager); }
    void SetRightFactionManager(std::shared_ptr<IFactionManager> manager) {
        _rightFactionManager = std::move(manager);
    }

    void AddEntity(Entity& entity) override;
    void RemoveEntity(Entity& entity) override;
    const std::vector<Entity*>& EntitiesOf(const EntityClass& type) override;
    // The positions kept beside the live list of `type`, for the target searches.
    TargetIndex& TargetIndexOf(const EntityClass& type);
    TargetIndex* TargetIndexFor(const EntityClass& type) override { return &TargetIndexOf(type); }
    const std::vector<Updater*>& Updaters() const override { return _updaters; }
    // Not owned: the activity must outlive the manager or never be stepped again.
    void AddActivity(IActivity& activity) override;
    // Owned by the manager.
    IActivity& AddActivity(std::unique_ptr<IActivity> activity);
    void ProcessUpdate(float delta) override;

    Engine::PhysicsWorld& Physics() override { return *_physics; }
    Engine::TweenManager& Tweens() override { return *_tweens; }
    Engine::Random& GetRandom() override { return _random; }
    std::weak_ptr<const void> LifeToken() const override { return _life; }

    // Seconds waiting to be simulated.
    float AccumulatedTime() const { return _accumulatedTime; }
    // Removals waiting for the running activity to end.
    size_t PendingRemovals() const { return _toBeRemovedEntities.size() - _removalHead; }

    // Drops an entity whose object is being destroyed, without callbacks.
    void Forget(Entity& entity);

private:
    std::vector<Entity*>& ListFor(const EntityClass& type);
    void Step(float step);
    void ProcessEntities();
    bool Unregister(Entity& entity, bool runCallbacks);

    Engine::Object* _view;
    // Declared first so that it is destroyed last: the faction managers clear their timers.
    std::shared_ptr<IScheduleManager> _scheduleManager;
    std::shared_ptr<IStateManager> _stateManager;
    std::shared_ptr<IConfigManager> _configManager;
    std::shared_ptr<ICustomAudioManager> _audioManager;
    std::shared_ptr<IEntityCreator> _entityCreator;
    std::shared_ptr<IPoolManager> _poolManager;
    std::shared_ptr<ILevelConfig> _levelConfig;
    std::shared_ptr<IFactionManager> _leftFactionManager;
    std::shared_ptr<IFactionManager> _rightFactionManager;

    std::unique_ptr<Engine::PhysicsWorld> _physics;
    std::unique_ptr<Engine::TweenManager> _tweens;
    Engine::Random _random;

    std::vector<Entity*> _entities;
    std::vector<Updater*> _updaters;
    // By EntityClass::Id(); a list, once made, lives as long as the manager.
    std::vector<std::unique_ptr<std::vector<Entity*>>> _cachedComponents;
    // By EntityClass::Id(), made at the first search of a class.
    std::vector<std::unique_ptr<TargetIndex>> _targetIndexes;
    std::vector<IActivity*> _activities;
    std::vector<std::unique_ptr<IActivity>> _ownedActivities;
    int _entityLocker = 0;
    // A queue kept as a vector and a read position, emptied (not freed) once drained.
    std::vector<Entity*> _toBeRemovedEntities;
    size_t _removalHead = 0;
    float _accumulatedTime = 0.0f;
    bool _reportedBadStep = false;
    std::shared_ptr<const int> _life = std::make_shared<const int>(0);
};

// Ticks every registered entity's Updater, from the last in the list to the first.
class UpdateActivity final : public IActivity {
public:
    explicit UpdateActivity(IEntityManager& manager) : _manager(manager) {}
    void ProcessUpdate(float delta) override;

private:
    IEntityManager& _manager;
};

namespace EntityHelper {
// Takes an M from the pool, puts it under the battle view (keeping its local values), runs
// `initializer` on it, then registers it: the initializer runs before the Updater's Begin.
// None when the pool cannot make one (logged by the creator).
template <typename M, typename F>
M* CreateEntity(IEntityManager& manager, F&& initializer) {
    IPoolManager* pools = manager.PoolManager();
    M* entity = pools ? pools->template Create<M>() : nullptr;
    if (!entity) return nullptr;
    entity->GetObject().SetParent(manager.View(), false);
    initializer(*entity);
    manager.AddEntity(*entity);
    return entity;
}
template <typename M>
M* CreateEntity(IEntityManager& manager) {
    return CreateEntity<M>(manager, [](M&) {});
}
}  // namespace EntityHelper

}  // namespace Tolvar
