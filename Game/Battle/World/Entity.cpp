/*
 * Keeps the process-wide records of entity classes and runs an entity's life and death. A class
 * record is built on the first StaticClass call, after its base's, and enters a mutex-guarded
 * registry that FindByName searches. Kill clears the alive flag and then hands the entity to its
 * manager, while OnDestroy takes it off the manager's lists without callbacks.
 */
#include "Game/Battle/World/Entity.h"

#include <map>
#include <mutex>
#include <stdexcept>

#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/EntityManager.h"
#include "Game/Battle/World/Updater.h"

namespace Tolvar {

namespace {
struct ClassRegistry {
    std::mutex mutex;
    std::map<std::string, const EntityClass*, std::less<>> byName;
    int nextId = 0;
};
ClassRegistry& Registry() {
    static ClassRegistry registry;
    return registry;
}
}  // namespace

EntityClass::EntityClass(std::string_view name, const EntityClass* base)
    : _name(name), _base(base), _depth(base ? base->_depth + 1 : 0) {
    // Must come before the chain is written: depth 3 fills the last slot, index 2, and depth 4
    // would write past the array.
    if (_depth > MaxDepth)
        throw std::logic_error("entity class " + _name + " lies deeper than " + std::to_string(MaxDepth) +
                               " levels below Entity");
    // For Swordmen, at depth 2, this copies Soldier into slot 0 and the next statement puts
    // Swordmen into slot 1. Entity, at depth 0, leaves its chain empty.
    if (base)
        for (int i = 0; i < base->_depth; ++i) _chain[static_cast<size_t>(i)] = base->_chain[static_cast<size_t>(i)];
    if (_depth > 0) _chain[static_cast<size_t>(_depth - 1)] = this;
    auto& registry = Registry();
    std::lock_guard lock(registry.mutex);
    _id = registry.nextId++;
    // With a duplicate name emplace keeps the earlier record, so FindByName goes on answering the
    // first class.
    registry.byName.emplace(_name, this);
}

bool EntityClass::IsA(const EntityClass& other) const {
    for (const EntityClass* c = this; c; c = c->_base)
        if (c == &other) return true;
    return false;
}

const EntityClass* EntityClass::FindByName(std::string_view name) {
    auto& registry = Registry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.byName.find(name);
    return it == registry.byName.end() ? nullptr : it->second;
}

const EntityClass& Entity::StaticClass() {
    static const EntityClass cls("Entity", nullptr);
    return cls;
}

bool Entity::Kill() {
    if (!_isAlive) return false;
    // Cleared before the manager is called, so a second Kill from a removal callback returns false
    // instead of queueing the entity twice.
    _isAlive = false;
    if (_entityManager) _entityManager->RemoveEntity(*this);
    return true;
}

bool Entity::Resurrect() {
    if (_isAlive) return false;
    _isAlive = true;
    return true;
}

Updater* Entity::GetUpdater() {
    // A separate flag lets a missing Updater be remembered too; a null pointer alone would repeat
    // the lookup.
    if (!_updaterCached) {
        _updater = GetComponent<Updater>();
        _updaterCached = true;
    }
    return _updater;
}

void Entity::OnDestroy() {
    // The object goes away under the battle (scene unload): drop it from the lists quietly.
    if (auto* manager = dynamic_cast<DefaultEntityManager*>(_entityManager)) manager->Forget(*this);
    _entityManager = nullptr;
}

Entity* EntityComponent::GetEntity() const {
    if (!_isEntityCached) {
        _cachedEntity = GetComponent<Entity>();
        _isEntityCached = true;
    }
    return _cachedEntity;
}

IEntityManager* EntityComponent::EntityManager() const {
    Entity* entity = GetEntity();
    return entity ? entity->EntityManager() : nullptr;
}

}  // namespace Tolvar
