#pragma once
// The battle's pools, one per exact entity class, over the entity template list; and the
// template list itself, which makes a new instance of the first template carrying a class.
//
// Entity classes made from templates register their component kind under their class name
// (RegisterEntityKind), which is also how the template list recognises them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Template.h"
#include "Engine/World.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/ComponentPool.h"

namespace Tolvar {

// Registers T as a template component kind named after its entity class ("Swordmen").
template <typename T>
void RegisterEntityKind(Engine::ComponentKinds& kinds,
                        std::function<void(T&, const Engine::TemplateFields&)> reader = {}) {
    kinds.Register<T>(T::StaticClass().Name(), std::move(reader));
}

class DefaultEntityCreator final : public IEntityCreator {
public:
    DefaultEntityCreator(Engine::World& world, std::vector<std::shared_ptr<const Engine::Template>> templates);
    // Loads the templates at resource paths; a missing one is logged and left out.
    static std::shared_ptr<DefaultEntityCreator> FromPaths(Engine::World& world,
                                                           const std::vector<std::string>& paths);

    Entity* Create(const EntityClass& type) override;
    using IEntityCreator::Create;

    // The template chosen for a class (cached on first choice), or none.
    const Engine::Template* TemplateFor(const EntityClass& type);

private:
    Engine::World& _world;
    std::vector<std::shared_ptr<const Engine::Template>> _entityTemplates;
    std::vector<const Engine::Template*> _cachedTemplates;  // by EntityClass::Id()
};

class DefaultPoolManager final : public IPoolManager {
public:
    explicit DefaultPoolManager(std::shared_ptr<IEntityCreator> creator);
    ~DefaultPoolManager() override;
    DefaultPoolManager(const DefaultPoolManager&) = delete;
    DefaultPoolManager& operator=(const DefaultPoolManager&) = delete;

    Entity* Create(const EntityClass& type) override;
    bool Destroy(Entity& instance) override;
    using IPoolManager::Create;

    // The pool of a class, or none before the class was first asked for.
    const ComponentPool<Entity>* PoolOf(const EntityClass& type) const;

private:
    // Asks the entity creator for an instance of one class.
    class Creator;

    std::shared_ptr<IEntityCreator> _creator;
    std::vector<std::unique_ptr<ComponentPool<Entity>>> _pools;  // by EntityClass::Id()
};

}  // namespace Tolvar
