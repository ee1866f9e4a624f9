#include "Game/Battle/World/PoolManager.h"

#include "Engine/Log.h"

namespace Tolvar {

DefaultEntityCreator::DefaultEntityCreator(Engine::World& world,
                                           std::vector<std::shared_ptr<const Engine::Template>> templates)
    : _world(world), _entityTemplates(std::move(templates)) {}

std::shared_ptr<DefaultEntityCreator> DefaultEntityCreator::FromPaths(Engine::World& world,
                                                                      const std::vector<std::string>& paths) {
    std::vector<std::shared_ptr<const Engine::Template>> templates;
    for (const auto& path : paths) {
        if (auto tpl = world.Templates().Load(path)) templates.push_back(std::move(tpl));
        else Engine::Log::Error("DefaultEntityCreator: entity template '" + path + "' is missing");
    }
    return std::make_shared<DefaultEntityCreator>(world, std::move(templates));
}

const Engine::Template* DefaultEntityCreator::TemplateFor(const EntityClass& type) {
    const size_t id = static_cast<size_t>(type.Id());
    if (id < _cachedTemplates.size() && _cachedTemplates[id]) return _cachedTemplates[id];
    for (const auto& tpl : _entityTemplates) {
        if (!tpl) continue;
        for (const auto& spec : tpl->Root().components) {
            const EntityClass* cls = EntityClass::FindByName(spec.kind);
            if (!cls || !cls->IsA(type)) continue;
            if (id >= _cachedTemplates.size()) _cachedTemplates.resize(id + 1, nullptr);
            _cachedTemplates[id] = tpl.get();
            return tpl.get();
        }
    }
    return nullptr;
}

Entity* DefaultEntityCreator::Create(const EntityClass& type) {
    const Engine::Template* tpl = TemplateFor(type);
    if (!tpl) {
        Engine::Log::Error("DefaultEntityCreator: no entity template carries " + type.Name());
        return nullptr;
    }
    Engine::Object* clone = _world.Instantiate(*tpl);
    if (!clone) return nullptr;
    for (const auto& component : clone->Components())
        if (auto* entity = dynamic_cast<Entity*>(component.get()); entity && entity->Class().IsA(type))
            return entity;
    Engine::Log::Error("DefaultEntityCreator: template " + tpl->Path() + " made no " + type.Name());
    clone->Destroy();
    return nullptr;
}

class DefaultPoolManager::Creator final : public IObjectCreator<Entity> {
public:
    Creator(IEntityCreator* creator, const EntityClass& type) : _creator(creator), _type(type) {}
    Entity* Create() override { return _creator ? _creator->Create(_type) : nullptr; }

private:
    IEntityCreator* _creator;
    const EntityClass& _type;
};

DefaultPoolManager::DefaultPoolManager(std::shared_ptr<IEntityCreator> creator) : _creator(std::move(creator)) {}

DefaultPoolManager::~DefaultPoolManager() = default;

Entity* DefaultPoolManager::Create(const EntityClass& type) {
    const size_t id = static_cast<size_t>(type.Id());
    if (id >= _pools.size()) _pools.resize(id + 1);
    auto& pool = _pools[id];
    if (!pool) {
        pool = std::make_unique<ComponentPool<Entity>>(std::make_unique<Creator>(_creator.get(), type));
        pool->SetOwnerTag(this);
    }
    Entity* entity = pool->Create();
    if (entity) entity->Resurrect();
    return entity;
}

bool DefaultPoolManager::Destroy(Entity& instance) {
    // The indexer names the pool that handed the instance out.
    auto* indexer = instance.GetObject().GetComponent<ComponentPoolIndexer>();
    PoolBase* pool = indexer ? indexer->Pool() : nullptr;
    if (!pool || pool->OwnerTag() != this) return false;
    return pool->DestroyPooled(*indexer);
}

const ComponentPool<Entity>* DefaultPoolManager::PoolOf(const EntityClass& type) const {
    const size_t id = static_cast<size_t>(type.Id());
    return id < _pools.size() ? _pools[id].get() : nullptr;
}

}  // namespace Tolvar
