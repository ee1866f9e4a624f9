/*
 * Keeps the cached positions tied to their objects: Grow gives each new slot its own watcher, and
 * Bind moves that watcher to the slot's new entity and reads the position at once.
 */
#include "Game/Battle/World/TargetIndex.h"

namespace Tolvar {

TargetIndex::~TargetIndex() {
    for (auto& watch : _watches) watch->Unwatch();
}

void TargetIndex::Watch::WatchObject(Engine::Object& object) {
    // A watcher follows one object at a time; otherwise the slot's former object would keep
    // marking it as moved.
    Unwatch();
    object.AddTransformWatcher(this);
    _object = object.Handle();
}

void TargetIndex::Watch::Unwatch() {
    // The object may be gone already, and its watchers with it.
    if (Engine::Object* object = _object.Get()) object->RemoveTransformWatcher(this);
    _object = {};
}

void TargetIndex::Grow(std::size_t size) {
    _entries.resize(size);
    while (_watches.size() < size) _watches.push_back(std::make_unique<Watch>(*this, _watches.size()));
}

void TargetIndex::Bind(std::size_t slot, Entity& entity) {
    Entry& entry = _entries[slot];
    Engine::Object& object = entity.GetObject();
    _watches[slot]->WatchObject(object);
    entry.entity = &entity;
    entry.position = FastTransform::WorldPosition(object);
    entry.moved = false;
}

TargetIndex* TargetIndex::Of(IEntityManager& manager, const EntityClass& type) { return manager.TargetIndexFor(type); }

}  // namespace Tolvar
