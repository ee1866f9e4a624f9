#pragma once
// The objects of the running game and the scenes that make them. A World owns every Object;
// each frame the host asks it to run scene loads, updates, late updates, the deferred
// destructions and the drawing, in that order.
//
// The frame passes walk a list of the live components in hierarchy order that the world keeps,
// and builds again only after something that could change it (a component going live or not,
// an object moved in the hierarchy or destroyed): a quiet frame walks no tree and allocates
// nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "Engine/Object.h"
#include "Engine/Resources.h"
#include "Engine/SlotMap.h"
#include "Engine/Task.h"

namespace Engine {

class ComponentKinds;
class ICanvas;
class Template;
class TemplateLibrary;
struct TemplateComponent;
struct TemplateNode;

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
    size_t ObjectCount() const { return _objects.Size(); }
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
    ComponentKinds& Kinds() { return *_kinds; }
    TemplateLibrary& Templates() { return *_templates; }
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
    void CollectLiveBelow(Object& object, std::vector<Component*>& out) const;
    // Copies the live components into `out` (rebuilt first if stale): all of them, or those
    // with an Update or a LateUpdate of their own.
    enum class Pass { All, Update, LateUpdate };
    void TakeLive(std::vector<Component*>& out, Pass pass);
    void LiveChanged() { ++_liveVersion; }
    // Runs `call` on every component of the pass live at its start.
    template <typename F>
    void RunPass(Pass pass, F&& call);
    using Made = std::vector<std::tuple<Component*, const TemplateComponent*, const Template*, Object*>>;
    Object* Build(const Template& tpl, const TemplateNode& node, Object* parent, bool active, Object* tplRoot,
                  Made& made, int depth);

    std::uint32_t _id;
    Resources _resources;
    SlotMap<std::unique_ptr<Object>, ObjectTag> _objects;
    std::vector<Object*> _roots;
    std::vector<ObjectHandle> _pendingDestroy;
    std::vector<ComponentHandle<Component>> _pendingRemove;
    std::vector<Component*> _scratch;
    std::vector<Component*> _liveList;
    std::vector<Component*> _updateList;
    std::vector<Component*> _lateUpdateList;
    std::vector<Component*> _passList;
    // The children snapshots of the activity refreshes under way (Object::RefreshHierarchy).
    std::vector<Object*> _refreshStack;
    std::uint64_t _liveVersion = 1;
    std::uint64_t _liveBuiltVersion = 0;
    int _passDepth = 0;
    // Hands out the objects' transform stamps.
    std::uint64_t _transformClock = 0;
    std::vector<std::pair<std::string, SceneFactory>> _scenes;
    std::vector<PendingLoad> _loads;
    std::string _sceneName;
    // Held apart so that this header does not pull in the template parser.
    std::unique_ptr<ComponentKinds> _kinds;
    std::unique_ptr<TemplateLibrary> _templates;
    bool _destroyingAll = false;
    // Templates of the prefabs of the instantiation under way, kept until their fields are read.
    std::vector<std::shared_ptr<const Template>> _prefabTemplates;
};

}  // namespace Engine
