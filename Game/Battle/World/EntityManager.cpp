/*
 * Keeps the live lists of a battle and advances it in steps. AddEntity enters an entity in the
 * main list, the updater list and one list per class of its chain, storing each place on the
 * entity so that Unregister can swap it out without a search. Removals go through a queue that
 * ProcessEntities drains only while the lock counter is zero; Step holds that lock around each
 * activity and drains the queue after it. Forget skips both the queue and the lock, because its
 * object is already going away.
 */
#include "Game/Battle/World/EntityManager.h"

#include <algorithm>
#include <cmath>

#include "Engine/Log.h"
#include "Game/Battle/World/Collider2D.h"
#include "Game/Data/ConfigManager.h"

namespace Tolvar {

namespace {
// Keeps the re-entrancy counter right even when a callback throws.
struct LockerGuard {
    explicit LockerGuard(int& counter) : _counter(counter) { ++_counter; }
    ~LockerGuard() { --_counter; }
    LockerGuard(const LockerGuard&) = delete;
    LockerGuard& operator=(const LockerGuard&) = delete;
    int& _counter;
};
}  // namespace

DefaultEntityManager::DefaultEntityManager(Engine::Object* view, std::uint32_t seed)
    : _view(view),
      _physics(std::make_unique<Engine::PhysicsWorld>()),
      _tweens(std::make_unique<Engine::TweenManager>()),
      _random(seed) {
    _entities.reserve(256);
    _updaters.reserve(256);
    _toBeRemovedEntities.reserve(64);
    _activities.reserve(4);
}

DefaultEntityManager::~DefaultEntityManager() {
    // Cuts the links before the sides are released, so a Kill during their teardown only clears
    // the alive flag and does not call back into this manager.
    for (Entity* entity : _entities) {
        entity->_entityTree.fill(-1);
        entity->_updaterIndex = -1;
        entity->_entityManager = nullptr;
    }
    _entities.clear();
    _updaters.clear();
    _toBeRemovedEntities.clear();
    _removalHead = 0;
    // The sides may still clear timers and hand entities back while they go.
    _leftFactionManager.reset();
    _rightFactionManager.reset();
}

std::vector<Entity*>& DefaultEntityManager::ListFor(const EntityClass& type) {
    const size_t id = static_cast<size_t>(type.Id());
    // Growing the outer vector moves only the owning pointers, so list references given out
    // earlier stay valid.
    if (id >= _cachedComponents.size()) _cachedComponents.resize(id + 1);
    auto& list = _cachedComponents[id];
    if (!list) {
        list = std::make_unique<std::vector<Entity*>>();
        list->reserve(32);
    }
    return *list;
}

const std::vector<Entity*>& DefaultEntityManager::EntitiesOf(const EntityClass& type) { return ListFor(type); }

TargetIndex& DefaultEntityManager::TargetIndexOf(const EntityClass& type) {
    const size_t id = static_cast<size_t>(type.Id());
    if (id >= _targetIndexes.size()) _targetIndexes.resize(id + 1);
    auto& index = _targetIndexes[id];
    if (!index) index = std::make_unique<TargetIndex>();
    return *index;
}

void DefaultEntityManager::AddEntity(Entity& entity) {
    // A repeated add only reactivates the object; a second entry would overwrite the stored places
    // and leave the first one stranded.
    if (entity.IsRegistered()) {
        entity.GetObject().SetActive(true);
        return;
    }
    entity._entityManager = this;
    if (!entity._collidersBound) {
        // Once per object: its colliders join the battle's physics and stay there across reuse.
        entity._collidersBound = true;
        for (Collider2D* collider : entity.GetObject().GetComponentsInChildren<Collider2D>(true)) collider->Bind(*this);
    }
    Updater* updater = entity.GetUpdater();
    if (updater) {
        entity._updaterIndex = static_cast<int>(_updaters.size());
        _updaters.push_back(updater);
    }
    const EntityClass& cls = entity.Class();
    for (int i = 0; i < cls.Depth(); ++i) {
        const EntityClass& type = *cls.ChainAt(i);
        auto& list = ListFor(type);
        entity._entityTree[static_cast<size_t>(i + 1)] = static_cast<int>(list.size());
        // Runs before the push, so list.size() is the very place this entity is about to take.
        // Indexes exist only for classes that have been searched.
        if (const size_t id = static_cast<size_t>(type.Id()); id < _targetIndexes.size() && _targetIndexes[id])
            _targetIndexes[id]->Forget(list.size());
        list.push_back(&entity);
    }
    // Begin runs with the updater and class lists already filled but IsRegistered() still false,
    // since place 0 is set afterwards.
    if (updater) updater->Begin();
    entity._entityTree[0] = static_cast<int>(_entities.size());
    _entities.push_back(&entity);
    entity.GetObject().SetActive(true);
}

void DefaultEntityManager::RemoveEntity(Entity& entity) {
    _toBeRemovedEntities.push_back(&entity);
    ProcessEntities();
}

void DefaultEntityManager::ProcessEntities() {
    // The head moves on before the work, and the guard blocks nested draining. A removal requested
    // by a callback therefore only joins the queue, and this loop takes it up next.
    while (_removalHead < _toBeRemovedEntities.size() && _entityLocker <= 0) {
        Entity* entity = _toBeRemovedEntities[_removalHead++];
        LockerGuard lock(_entityLocker);
        if (_poolManager) _poolManager->Destroy(*entity);
        Unregister(*entity, true);
        entity->GetObject().SetActive(false);
    }
    if (_removalHead == _toBeRemovedEntities.size()) {
        _toBeRemovedEntities.clear();
        _removalHead = 0;
    }
}

namespace {
// Moves the last element into `index` and drops the last place; answers the moved element.
template <typename T>
T* SwapRemove(std::vector<T*>& list, size_t index) {
    T* moved = nullptr;
    // Removing index 1 from [A, B, C] leaves [A, C] and returns C, whose stored place the caller
    // must then set to 1. Removing the last element moves nothing and returns null.
    if (index + 1 != list.size()) {
        moved = list.back();
        list[index] = moved;
    }
    list.pop_back();
    return moved;
}
}  // namespace

bool DefaultEntityManager::Unregister(Entity& entity, bool runCallbacks) {
    const int k = entity._entityTree[0];
    // The slot must still hold this very entity, so removing it a second time returns false and
    // disturbs nobody else's place.
    if (k < 0 || static_cast<size_t>(k) >= _entities.size() || _entities[static_cast<size_t>(k)] != &entity)
        return false;
    entity._entityTree[0] = -1;
    if (Entity* moved = SwapRemove(_entities, static_cast<size_t>(k))) moved->_entityTree[0] = k;

    Updater* updater = entity._updaterIndex >= 0 ? entity.GetUpdater() : nullptr;
    if (updater && runCallbacks) updater->End();
    // Read after End, because that callback may itself change the list and move this updater to
    // another place.
    const int u = entity._updaterIndex;
    if (u >= 0 && static_cast<size_t>(u) < _updaters.size() && _updaters[static_cast<size_t>(u)] == updater) {
        // The moved updater doesn't store its own place; its entity does, so the index is
        // corrected there.
        if (Updater* moved = SwapRemove(_updaters, static_cast<size_t>(u)))
            if (Entity* owner = moved->GetEntity()) owner->_updaterIndex = u;
    }
    entity._updaterIndex = -1;

    const EntityClass& cls = entity.Class();
    for (int i = 0; i < cls.Depth(); ++i) {
        const size_t slot = static_cast<size_t>(i + 1);
        const int index = entity._entityTree[slot];
        entity._entityTree[slot] = -1;
        auto& list = ListFor(*cls.ChainAt(i));
        // Skips just this class list when the stored place doesn't match; the others are still
        // cleaned.
        if (index < 0 || static_cast<size_t>(index) >= list.size() || list[static_cast<size_t>(index)] != &entity)
            continue;
        if (Entity* moved = SwapRemove(list, static_cast<size_t>(index))) moved->_entityTree[slot] = index;
    }
    entity._entityManager = nullptr;
    return true;
}

void DefaultEntityManager::Forget(Entity& entity) {
    Unregister(entity, false);
    // Only the unread part is searched. Erasing before the head would shift the waiting entries
    // and make the read position skip some.
    auto first = _toBeRemovedEntities.begin() + static_cast<std::ptrdiff_t>(_removalHead);
    _toBeRemovedEntities.erase(std::remove(first, _toBeRemovedEntities.end(), &entity), _toBeRemovedEntities.end());
    if (_removalHead >= _toBeRemovedEntities.size()) {
        _toBeRemovedEntities.clear();
        _removalHead = 0;
    }
}

void DefaultEntityManager::AddActivity(IActivity& activity) { _activities.push_back(&activity); }

IActivity& DefaultEntityManager::AddActivity(std::unique_ptr<IActivity> activity) {
    IActivity& ref = *activity;
    // The vector may grow later, but the activity stays where it is on the heap, so both the raw
    // pointer in the step list and the returned reference remain good.
    _ownedActivities.push_back(std::move(activity));
    AddActivity(ref);
    return ref;
}

void DefaultEntityManager::ProcessUpdate(float delta) {
    // A NaN, infinite or negative frame time counts as zero, since a NaN added to the accumulated
    // time would never leave it.
    if (!std::isfinite(delta) || delta < 0.0f) delta = 0.0f;
    if (_scheduleManager) _scheduleManager->ProcessUpdate(delta);
    _tweens->Update(delta);

    _accumulatedTime += delta;
    const float maxStep = _configManager ? _configManager->MaxTimeStep() : 0.0f;
    // Written as a negated comparison so that NaN is caught along with zero and negative values.
    if (!(maxStep > 0.0f) || !std::isfinite(maxStep)) {
        // Without a positive step the loop below would never end.
        if (!_reportedBadStep)
            Engine::Log::Error("DefaultEntityManager: no stat sheet with a positive MaxTimeStep; the battle does not step");
        _reportedBadStep = true;
        return;
    }
    // With a MaxTimeStep of 0.25 and 0.625 seconds waiting, two steps of 0.25 run and 0.125
    // remains. That rest runs as a shorter step if MinTimeStep is at most 0.125; otherwise it
    // stays for the next frame.
    while (_accumulatedTime >= maxStep) {
        _accumulatedTime -= maxStep;
        Step(maxStep);
    }
    if (_accumulatedTime >= _configManager->MinTimeStep()) {
        const float rest = _accumulatedTime;
        _accumulatedTime = 0.0f;
        Step(rest);
    }
}

void DefaultEntityManager::Step(float step) {
    // Trigger callbacks run with the lists unlocked: a kill there removes at once.
    _physics->Simulate(step);
    // The count is fixed up front, so an activity added during this step first runs in the next
    // one.
    const size_t count = _activities.size();
    for (size_t i = 0; i < count; ++i) {
        {
            // The inner braces release the lock before ProcessEntities; with the counter still
            // raised the queue would not drain.
            LockerGuard lock(_entityLocker);
            _activities[i]->ProcessUpdate(step);
        }
        ProcessEntities();
    }
}

void UpdateActivity::ProcessUpdate(float delta) {
    const auto& updaters = _manager.Updaters();
    // Kills made during the pass wait in the queue, but an object destroyed outright leaves the
    // list at once, so the size is checked again before each access.
    for (size_t i = updaters.size(); i-- > 0;)
        if (i < updaters.size()) updaters[i]->ProcessUpdate(delta);
}

}  // namespace Tolvar
