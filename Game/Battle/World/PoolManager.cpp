#include "Game/Battle/World/PoolManager.h"

#include "Engine/Log.h"
#include "Game/Battle/World/Collider2D.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/Units/Projectile.h"

namespace Tolvar {

namespace {
constexpr size_t LodgedArrowRoom = 16;
}  // namespace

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
        if (auto* entity = dynamic_cast<Entity*>(component.get()); entity && entity->Class().IsA(type)) {
            // Arrows that lodge in a body become children of the part they hit until they go
            // back to their pool: room for a volley now, not in the middle of a fight.
            if (entity->GetComponent<CanAttachArrow>())
                for (Collider2D* part : clone->GetComponentsInChildren<Collider2D>(true))
                    part->GetObject().ReserveChildren(LodgedArrowRoom);
            return entity;
        }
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
    if (!pool->DestroyPooled(*indexer)) return false;
    // A projectile at rest leaves the body it lodged in: it would else sit among that body's
    // children while pooled, told of every move and growing the list. Its next flight puts it
    // back under the battle view as it always did.
    if (Engine::Object* parent = instance.GetObject().Parent();
        parent && dynamic_cast<Projectile*>(&instance) && parent->GetComponentInParent<Entity>())
        instance.GetObject().SetParent(nullptr, false);
    return true;
}

const ComponentPool<Entity>* DefaultPoolManager::PoolOf(const EntityClass& type) const {
    const size_t id = static_cast<size_t>(type.Id());
    return id < _pools.size() ? _pools[id].get() : nullptr;
}

}  // namespace Tolvar
