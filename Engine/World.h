#pragma once
// The objects of the running game and the scenes that make them. A World owns every Object;
// each frame the host asks it to run scene loads, updates, late updates, the deferred
// destructions and the drawing, in that order.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "Engine/Object.h"
#include "Engine/Resources.h"
#include "Engine/Task.h"
#include "Engine/Template.h"

namespace Engine {

class ICanvas;

class World {
public:
    // Builds a scene's objects and answers its controller (none when it has none).
    using SceneFactory = std::function<Component*(World&)>;

    explicit World(Resources resources);
    // Destroys every object at once (OnDisable and OnDestroy still run).
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The live world with this id, or none.
    static World* FindById(std::uint32_t id);
    std::uint32_t Id() const { return _id; }

    // A new active object, a root unless a parent is given (its local values are kept).
    Object& CreateObject(std::string name = "Object", Object* parent = nullptr);
    Object* Get(const ObjectHandle& handle) const;
    const std::vector<Object*>& Roots() const { return _roots; }
    size_t ObjectCount() const { return _count; }
    // The first object with this name, depth first over the roots; inactive ones only when asked.
    Object* FindObject(std::string_view name, bool includeInactive = false) const;
    // The first component of type T on an active object, depth first over the roots.
    template <typename T>
    T* FindComponent() const {
        T* found = nullptr;
        Visit([&](Object& o) {
            if (!found && o.IsActiveInHierarchy() && !o.IsDestroying()) found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <typename T>
    std::vector<T*> FindComponents() const {
        std::vector<T*> out;
        Visit([&](Object& o) {
            if (o.IsActiveInHierarchy() && !o.IsDestroying())
                for (auto* t : o.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }

    // Scenes.
    void RegisterScene(std::string name, SceneFactory factory);
    bool HasScene(const std::string& name) const;
    // Loads at the next frame's scene step: every object but the kept ones is destroyed, the
    // scene is built, and the task answers its controller. An unknown name logs an error,
    // leaves the current scene alone and answers none.
    Task<ComponentHandle<Component>> LoadScene(std::string name);
    const std::string& SceneName() const { return _sceneName; }

    // Templates.
    ComponentKinds& Kinds() { return _kinds; }
    TemplateLibrary& Templates() { return _templates; }
    // A new object tree from the template at a resource path (e.g. "Prefabs/UI/Dialog"), under
    // `parent` with the template's local values. A missing or broken template logs an error
    // and answers none.
    Object* Instantiate(const std::string& templatePath, Object* parent = nullptr);
    Object* Instantiate(const Template& tpl, Object* parent = nullptr);

    // Frame steps, called by the host in this order.
    void ProcessSceneLoads();
    void Update(double deltaTime);
    void LateUpdate(double deltaTime);
    // Carries out the destructions asked for during the frame.
    void FlushDestroyed();
    void Render(ICanvas& canvas);

    // Depth first over every object while `visit` answers true.
    void Visit(const std::function<bool(Object&)>& visit) const;

private:
    friend class Object;
    friend class Component;
    struct Slot {
        std::unique_ptr<Object> object;
        std::uint32_t generation = 1;
    };
    struct PendingLoad {
        std::string name;
        TaskCompletionSource<ComponentHandle<Component>> source;
    };

    void Link(Object& object, Object* parent, int index = -1);
    void Unlink(Object& object);
    void QueueDestroy(Object& object);
    void QueueRemove(Component& component);
    void DestroyNow(Object& object);
    void DestroyTreeCallbacks(Object& object);
    void FreeTree(Object& object);
    void CollectLive(std::vector<Component*>& out) const;
    using Made = std::vector<std::tuple<Component*, const TemplateComponent*, const Template*, Object*>>;
    Object* Build(const Template& tpl, const TemplateNode& node, Object* parent, bool active, Object* tplRoot,
                  Made& made, int depth);

    std::uint32_t _id;
    Resources _resources;
    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _free;
    std::vector<Object*> _roots;
    size_t _count = 0;
    std::vector<ObjectHandle> _pendingDestroy;
    std::vector<ComponentHandle<Component>> _pendingRemove;
    std::vector<Component*> _scratch;
    std::vector<std::pair<std::string, SceneFactory>> _scenes;
    std::vector<PendingLoad> _loads;
    std::string _sceneName;
    ComponentKinds _kinds;
    TemplateLibrary _templates;
    bool _destroyingAll = false;
    // Templates of the prefabs of the instantiation under way, kept until their fields are read.
    std::vector<std::shared_ptr<const Template>> _prefabTemplates;
};

}  // namespace Engine
