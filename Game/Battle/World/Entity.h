#pragma once
// The base of every battle object, and the component base for parts that need their entity.
//
// Each entity class names itself and its base with TOLVAR_ENTITY at the top of its body:
//
//     class Soldier : public Entity { TOLVAR_ENTITY(Soldier, Entity) ... };
//     class Swordmen : public Soldier { TOLVAR_ENTITY(Swordmen, Soldier) ... };
//
// The entity manager keeps one live list per named class and the pools keep one pool per exact
// class, both keyed by that class record. A class without TOLVAR_ENTITY is invisible to both
// (it counts as its nearest named base).

#include <array>
#include <string>
#include <string_view>

#include "Engine/Component.h"
#include "Engine/Object.h"
#include "Game/Battle/World/FastTransform.h"

namespace Tolvar {

class Entity;
class IEntityManager;
class IFactionManager;
class Updater;
class DefaultEntityManager;

// An entity class as the battle sees it: its short name and its chain of classes below Entity.
class EntityClass {
public:
    // Classes may lie this many levels below Entity (Soldier, Swordmen).
    static constexpr int MaxDepth = 3;

    EntityClass(std::string_view name, const EntityClass* base);
    EntityClass(const EntityClass&) = delete;
    EntityClass& operator=(const EntityClass&) = delete;

    const std::string& Name() const { return _name; }
    const EntityClass* Base() const { return _base; }
    // 0 for Entity itself, 1 for Soldier or Arrow, 2 for Swordmen.
    int Depth() const { return _depth; }
    // The chain below Entity, base-most first, ending with this class; Depth() entries.
    const EntityClass* ChainAt(int i) const { return _chain[static_cast<size_t>(i)]; }
    // A small number unique to the class within the process, from 0.
    int Id() const { return _id; }
    // Whether this class is `other` or derives from it.
    bool IsA(const EntityClass& other) const;

    // A named class by its short name, once its record exists (RegisterEntityKind makes sure).
    static const EntityClass* FindByName(std::string_view name);

private:
    std::string _name;
    const EntityClass* _base;
    int _depth;
    int _id;
    std::array<const EntityClass*, MaxDepth> _chain{};
};

#define TOLVAR_ENTITY(Name, BaseName)                                                              \
public:                                                                                            \
    static const ::Tolvar::EntityClass& StaticClass() {                                            \
        static const ::Tolvar::EntityClass cls(#Name, &BaseName::StaticClass());                   \
        return cls;                                                                                \
    }                                                                                              \
    const ::Tolvar::EntityClass& Class() const override { return StaticClass(); }

class Entity : public Engine::Component {
public:
    static const EntityClass& StaticClass();
    virtual const EntityClass& Class() const { return StaticClass(); }

    Entity() = default;
    ~Entity() override = default;

    // Ends the life: false when already dead; otherwise asks the entity manager for the removal
    // (at once, or at the end of the running activity).
    bool Kill();
    // Starts a new life: false when already alive.
    bool Resurrect();

    IEntityManager* EntityManager() const { return _entityManager; }
    void SetEntityManager(IEntityManager* manager) { _entityManager = manager; }
    IFactionManager* FactionManager() const { return _factionManager; }
    void SetFactionManager(IFactionManager* manager) { _factionManager = manager; }
    bool IsAlive() const { return _isAlive; }
    void SetIsAlive(bool alive) { _isAlive = alive; }

    // Registered with an entity manager (in its lists).
    bool IsRegistered() const { return _entityTree[0] != -1; }
    // The object's Updater, looked up once; none when the object has none.
    Updater* GetUpdater();

    Engine::Vec2 LocalPosition() const { return GetObject().LocalPosition(); }
    void SetLocalPosition(Engine::Vec2 position) { GetObject().SetLocalPosition(position); }
    Engine::Vec2 Position() const { return FastTransform::WorldPosition(GetObject()); }
    void SetPosition(Engine::Vec2 position) { FastTransform::SetWorldPosition(GetObject(), position); }

protected:
    void OnDestroy() override;

private:
    friend class DefaultEntityManager;

    IEntityManager* _entityManager = nullptr;
    IFactionManager* _factionManager = nullptr;
    bool _isAlive = true;

    // Index cache: entry 0 is the place in Entities, entry i + 1 the place in the list of the
    // i-th class of the chain; -1 while not in that list.
    std::array<int, EntityClass::MaxDepth + 1> _entityTree{-1, -1, -1, -1};
    int _updaterIndex = -1;
    bool _updaterCached = false;
    bool _collidersBound = false;
    Updater* _updater = nullptr;
};

// A component that works for the entity on its object.
class EntityComponent : public Engine::Component {
public:
    // The Entity of the same object, looked up once.
    Tolvar::Entity* GetEntity() const;
    // The entity's current entity manager, or none.
    IEntityManager* EntityManager() const;

private:
    mutable bool _isEntityCached = false;
    mutable Tolvar::Entity* _cachedEntity = nullptr;
};

}  // namespace Tolvar
