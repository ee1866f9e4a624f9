#pragma once
// The world positions of one entity class's live list, kept beside the list in its order, so
// that a target search reads a compact array instead of composing every candidate's transform
// chain and asking it a row of virtual questions. An entry is trusted only while the chain
// stamp of its object is the one seen when the position was read: whatever has moved since (a
// unit that stepped, one spawned, one placed by hand) is read again, so a search sees exactly
// the positions of the moment, and visits in the list's order, so ties fall as they did.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/Object.h"
#include "Engine/Transform.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/Entity.h"
#include "Game/Battle/World/FastTransform.h"

namespace Tolvar {

class TargetIndex {
public:
    // Runs visit(entity, position, d) for every entity of `list`, in its order, whose world
    // position lies at a squared distance d < bound from `from`. `bound` is read before each
    // entity, so the visitor may narrow it.
    template <typename F>
    void Visit(const std::vector<Entity*>& list, Engine::Vec2 from, const float& bound, F&& visit);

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
                          F&& visit);

private:
    struct Entry {
        Entity* entity = nullptr;
        const Engine::Object* object = nullptr;
        std::uint64_t stamp = 0;
        Engine::Vec2 position;
    };

    static float DistanceSquared(Engine::Vec2 a, Engine::Vec2 b) {
        const Engine::Vec2 d = a - b;
        return d.x * d.x + d.y * d.y;
    }

    std::vector<Entry> _entries;
};

template <typename F>
void TargetIndex::Visit(const std::vector<Entity*>& list, Engine::Vec2 from, const float& bound, F&& visit) {
    if (_entries.size() != list.size()) _entries.resize(list.size());
    // Each object is read for its stamp, one cache miss each unless asked for ahead.
    constexpr std::size_t Ahead = 8;
    const Engine::Object* lastParent = nullptr;
    std::uint64_t lastParentStamp = 0;
    for (std::size_t i = 0; i < list.size() && i < _entries.size(); ++i) {
        if (i + Ahead < _entries.size())
            if (const auto* next = reinterpret_cast<const char*>(_entries[i + Ahead].object)) {
                __builtin_prefetch(next);
                __builtin_prefetch(next + 64);
            }
        Entity* entity = list[i];
        Entry& entry = _entries[i];
        if (entry.entity != entity) {
            entry.entity = entity;
            entry.object = &entity->GetObject();
            entry.stamp = FastTransform::ChainStamp(*entry.object);
            entry.position = FastTransform::WorldPosition(*entry.object);
        } else {
            // FastTransform::ChainStamp, with the chain above shared by most entries walked
            // once: nothing moves while a visit runs.
            const Engine::Object* parent = entry.object->Parent();
            if (parent != lastParent) {
                lastParent = parent;
                lastParentStamp = parent ? FastTransform::ChainStamp(*parent) : 0;
            }
            const std::uint64_t own = entry.object->TransformStamp();
            const std::uint64_t stamp = own > lastParentStamp ? own : lastParentStamp;
            if (stamp != entry.stamp) {
                entry.stamp = stamp;
                entry.position = FastTransform::WorldPosition(*entry.object);
            }
        }
        const float d = DistanceSquared(entry.position, from);
        if (d < bound) visit(*entity, entry.position, d);
    }
}

template <typename F>
void TargetIndex::VisitNear(IEntityManager& manager, const EntityClass& type, Engine::Vec2 from, const float& bound,
                            F&& visit) {
    const std::vector<Entity*>& list = manager.EntitiesOf(type);
    if (TargetIndex* index = Of(manager, type)) {
        index->Visit(list, from, bound, visit);
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Engine::Vec2 at = list[i]->Position();
        const float d = DistanceSquared(at, from);
        if (d < bound) visit(*list[i], at, d);
    }
}

}  // namespace Tolvar
