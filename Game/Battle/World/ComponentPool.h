#pragma once
// A pool of scene components: instances are made by a creator until enough rest in the pool,
// handed out most recently returned first, and put back instead of destroyed. Each pooled
// object carries a ComponentPoolIndexer with its place in the pool's active list, so taking
// and returning are constant time.

#include <algorithm>
#include <memory>
#include <vector>

#include "Engine/Object.h"
#include "Engine/Template.h"
#include "Engine/World.h"

namespace Tolvar {

template <typename T>
class IObjectCreator {
public:
    virtual ~IObjectCreator() = default;
    virtual T* Create() = 0;
};

template <typename T>
class IObjectDestroyer {
public:
    virtual ~IObjectDestroyer() = default;
    virtual bool Destroy(T& instance) = 0;
};

template <typename T>
class IObjectPool : public IObjectCreator<T>, public IObjectDestroyer<T> {};

class ComponentPoolIndexer;

// What a pooled object's indexer knows of its pool.
class PoolBase {
public:
    virtual ~PoolBase() = default;
    // Puts the instance of this indexer back; false when it is not handed out.
    virtual bool DestroyPooled(ComponentPoolIndexer& indexer) = 0;
    // The object of this indexer is being destroyed: drop it from the lists.
    virtual void Forget(ComponentPoolIndexer& indexer) = 0;
    // Who made the pool (the pool manager checks that an instance is one of its own).
    const void* OwnerTag() const { return _ownerTag; }
    void SetOwnerTag(const void* tag) { _ownerTag = tag; }

private:
    const void* _ownerTag = nullptr;
};

class ComponentPoolIndexer final : public Engine::Component {
public:
    // The pooled component on this object.
    Engine::Component* Instance = nullptr;
    // Place in the pool's active list; -1 while at rest.
    int Index = -1;

    PoolBase* Pool() const { return _pool; }

protected:
    void OnDestroy() override {
        if (_pool) _pool->Forget(*this);
        _pool = nullptr;
    }

private:
    template <typename T>
    friend class ComponentPool;
    PoolBase* _pool = nullptr;
};

template <typename T>
class ComponentPool final : public IObjectPool<T>, public PoolBase {
public:
    // Instantiates a template and deactivates the clone.
    class DefaultCreator final : public IObjectCreator<T> {
    public:
        DefaultCreator(Engine::World& world, std::shared_ptr<const Engine::Template> tpl)
            : _world(world), _template(std::move(tpl)) {}
        T* Create() override {
            Engine::Object* clone = _template ? _world.Instantiate(*_template) : nullptr;
            if (!clone) return nullptr;
            clone->SetActive(false);
            return clone->GetComponent<T>();
        }

    private:
        Engine::World& _world;
        std::shared_ptr<const Engine::Template> _template;
    };

    // Deactivates the instance's object.
    class DefaultDestroyer final : public IObjectDestroyer<T> {
    public:
        bool Destroy(T& instance) override {
            instance.GetObject().SetActive(false);
            return true;
        }
    };

    // A missing destroyer becomes a DefaultDestroyer.
    ComponentPool(std::unique_ptr<IObjectCreator<T>> creator, std::unique_ptr<IObjectDestroyer<T>> destroyer = {})
        : _creator(std::move(creator)),
          _destroyer(destroyer ? std::move(destroyer) : std::make_unique<DefaultDestroyer>()) {
        _activeInstances.reserve(16);
        _inactiveInstances.reserve(16);
    }
    ComponentPool(Engine::World& world, std::shared_ptr<const Engine::Template> tpl)
        : ComponentPool(std::make_unique<DefaultCreator>(world, std::move(tpl))) {}
    ComponentPool(Engine::World& world, const std::string& templatePath)
        : ComponentPool(world, world.Templates().Load(templatePath)) {}

    ~ComponentPool() override {
        for (auto* indexer : _activeInstances) indexer->_pool = nullptr;
        for (auto* indexer : _inactiveInstances) indexer->_pool = nullptr;
    }
    ComponentPool(const ComponentPool&) = delete;
    ComponentPool& operator=(const ComponentPool&) = delete;

    // The instance put to rest last, or a new one; active. None when the creator fails.
    T* Create() override {
        if (_inactiveInstances.empty()) {
            T* made = _creator ? _creator->Create() : nullptr;
            if (!made) return nullptr;
            auto& indexer = made->GetObject().template AddComponent<ComponentPoolIndexer>();
            indexer.Instance = made;
            indexer._pool = this;
            _inactiveInstances.push_back(&indexer);
        }
        ComponentPoolIndexer* indexer = _inactiveInstances.back();
        _inactiveInstances.pop_back();
        indexer->Index = static_cast<int>(_activeInstances.size());
        _activeInstances.push_back(indexer);
        indexer->GetObject().SetActive(true);
        return static_cast<T*>(indexer->Instance);
    }

    // False for an object this pool did not hand out, or one already at rest.
    bool Destroy(T& instance) override {
        auto* indexer = instance.GetObject().template GetComponent<ComponentPoolIndexer>();
        if (!indexer || indexer->_pool != this) return false;
        return DestroyPooled(*indexer);
    }

    bool DestroyPooled(ComponentPoolIndexer& indexer) override {
        const int k = indexer.Index;
        if (indexer._pool != this || k < 0 || static_cast<size_t>(k) >= _activeInstances.size() ||
            _activeInstances[static_cast<size_t>(k)] != &indexer)
            return false;
        _inactiveInstances.push_back(&indexer);
        indexer.Index = -1;
        RemoveActiveAt(static_cast<size_t>(k));
        return _destroyer->Destroy(*static_cast<T*>(indexer.Instance));
    }

    void Forget(ComponentPoolIndexer& indexer) override {
        const int k = indexer.Index;
        if (k >= 0 && static_cast<size_t>(k) < _activeInstances.size() &&
            _activeInstances[static_cast<size_t>(k)] == &indexer)
            RemoveActiveAt(static_cast<size_t>(k));
        _inactiveInstances.erase(std::remove(_inactiveInstances.begin(), _inactiveInstances.end(), &indexer),
                                 _inactiveInstances.end());
        indexer.Index = -1;
    }

    size_t ActiveCount() const { return _activeInstances.size(); }
    size_t InactiveCount() const { return _inactiveInstances.size(); }
    const std::vector<ComponentPoolIndexer*>& ActiveInstances() const { return _activeInstances; }

private:
    void RemoveActiveAt(size_t k) {
        if (k + 1 != _activeInstances.size()) {
            _activeInstances[k] = _activeInstances.back();
            _activeInstances[k]->Index = static_cast<int>(k);
        }
        _activeInstances.pop_back();
    }

    std::unique_ptr<IObjectCreator<T>> _creator;
    std::unique_ptr<IObjectDestroyer<T>> _destroyer;
    std::vector<ComponentPoolIndexer*> _activeInstances;
    std::vector<ComponentPoolIndexer*> _inactiveInstances;
};

}  // namespace Tolvar
