#pragma once
// The world positions of one entity class's live list, kept beside the list in its order, so
// that a target search reads a compact array instead of composing every candidate's transform
// chain and asking it a row of virtual questions. Each entry watches its entity's object and is
// marked when anything moves it (its own transform, an ancestor's, a new parent): a marked
// entry is read again at the next search, so a search sees exactly the positions of the
// moment, and visits in the list's order, so ties fall as they did. An unmarked entry costs
// no read of the entity at all.

#include <cstddef>
#include <memory>
#include <vector>

#include "Engine/Component.h"
#include "Engine/Object.h"
#include "Engine/Transform.h"
#include "Engine/TransformWatcher.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/Entity.h"
#include "Game/Battle/World/FastTransform.h"

namespace Tolvar {

class TargetIndex {
public:
    TargetIndex() = default;
    TargetIndex(const TargetIndex&) = delete;
    TargetIndex& operator=(const TargetIndex&) = delete;
    // Leaves no watcher behind on the objects that outlive the index.
    ~TargetIndex();

    // Runs visit(entity, position, d) for every entity of `list`, in its order, whose world
    // position lies at a squared distance d < bound from `from`. `bound` is read before each
    // entity, so the visitor may narrow it. Nothing may move while a visit runs.
    template <typename F>
    void Visit(const std::vector<Entity*>& list, Engine::Vec2 from, const float& bound, F&& visit) {
        VisitWhere(list, from, bound, [](Engine::Vec2) { return true; }, visit);
    }
    // Visit for the entities whose position passes keep(position) first: a search that turns
    // most units away by where they stand does so before any distance or read of the unit.
    template <typename K, typename F>
    void VisitWhere(const std::vector<Entity*>& list, Engine::Vec2 from, const float& bound, K&& keep, F&& visit);

    // The entity now in `slot` of the list was just registered: whatever was read there is
    // not to be trusted, even for the same object.
    void Forget(std::size_t slot) {
        if (slot < _entries.size()) _entries[slot].entity = nullptr;
    }

    // The index the battle hub keeps for `type`; none for a hub that keeps none.
    static TargetIndex* Of(IEntityManager& manager, const EntityClass& type);
    // Visit over the hub's live list of `type`, through its index when it keeps one.
    template <typename F>
    static void VisitNear(IEntityManager& manager, const EntityClass& type, Engine::Vec2 from, const float& bound,
                          F&& visit) {
        VisitNearWhere(manager, type, from, bound, [](Engine::Vec2) { return true; }, visit);
    }
    template <typename K, typename F>
    static void VisitNearWhere(IEntityManager& manager, const EntityClass& type, Engine::Vec2 from,
                               const float& bound, K&& keep, F&& visit);

private:
    struct Entry {
        Entity* entity = nullptr;
        Engine::Vec2 position;
        bool moved = false;
    };
    // One per entry, at a fixed address: the object it watches holds a pointer to it.
    class Watch final : public Engine::TransformWatcher {
    public:
        Watch(TargetIndex& index, std::size_t slot) : _index(index), _slot(slot) {}
        void OnTransformChanged() override { _index._entries[_slot].moved = true; }
        void WatchObject(Engine::Object& object);
        void Unwatch();

    private:
        TargetIndex& _index;
        std::size_t _slot;
        Engine::ObjectHandle _object;
    };

    static float DistanceSquared(Engine::Vec2 a, Engine::Vec2 b) {
        const Engine::Vec2 d = a - b;
        return d.x * d.x + d.y * d.y;
    }
    void Grow(std::size_t size);
    void Bind(std::size_t slot, Entity& entity);

    std::vector<Entry> _entries;
    std::vector<std::unique_ptr<Watch>> _watches;
};

template <typename K, typename F>
void TargetIndex::VisitWhere(const std::vector<Entity*>& list, Engine::Vec2 from, const float& bound, K&& keep,
                             F&& visit) {
    // Entries are kept when the list shrinks: their watchers stay on objects that may come back.
    if (_entries.size() < list.size()) Grow(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        Entity* entity = list[i];
        Entry& entry = _entries[i];
        if (entry.entity != entity) {
            Bind(i, *entity);
        } else if (entry.moved) {
            entry.moved = false;
            entry.position = FastTransform::WorldPosition(entity->GetObject());
        }
        if (!keep(entry.position)) continue;
        const float d = DistanceSquared(entry.position, from);
        if (d < bound) visit(*entity, entry.position, d);
    }
}

template <typename K, typename F>
void TargetIndex::VisitNearWhere(IEntityManager& manager, const EntityClass& type, Engine::Vec2 from,
                                 const float& bound, K&& keep, F&& visit) {
    const std::vector<Entity*>& list = manager.EntitiesOf(type);
    if (TargetIndex* index = Of(manager, type)) {
        index->VisitWhere(list, from, bound, keep, visit);
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Engine::Vec2 at = list[i]->Position();
        if (!keep(at)) continue;
        const float d = DistanceSquared(at, from);
        if (d < bound) visit(*list[i], at, d);
    }
}

}  // namespace Tolvar
