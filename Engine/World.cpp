/*
 * Keeps a tree of objects with components, runs their update and render passes, and builds and
 * tears down trees from scenes and templates. Destruction asked for during a frame is only marked
 * and queued; FlushDestroyed carries it out later, which keeps the raw pointers held by a running
 * pass valid. FlushDestroyed and ProcessSceneLoads therefore must not be called from inside a
 * pass. Changes to the tree move a version on, and the cached lists of live components are rebuilt
 * when a pass next finds it changed.
 */
#include "Engine/World.h"

#include <algorithm>
#include <typeinfo>

#include "Engine/Guarded.h"
#include "Engine/Log.h"
#include "Engine/Template.h"
#include "Engine/Video/Canvas.h"

namespace Engine {

namespace {

std::vector<World*>& LiveWorlds() {
    static std::vector<World*> worlds;
    return worlds;
}

// Numbers are not handed out again (short of 32-bit wrap-around), so a handle that outlives its
// world does not match a later one.
std::uint32_t NextWorldId() {
    static std::uint32_t next = 1;
    return next++;
}

}  // namespace

// Members are initialised in the order the class declares them, so _resources must be declared
// before _templates: it copies the argument that _templates moves from.
World::World(Resources resources)
    : _id(NextWorldId()), _resources(resources), _kinds(std::make_unique<ComponentKinds>()),
      _templates(std::make_unique<TemplateLibrary>(std::move(resources))) {
    LiveWorlds().push_back(this);
}

World::~World() {
    _destroyingAll = true;
    // Unanswered loads are dropped with their sources.
    _loads.clear();
    // Hooks run by DestroyNow may create new roots, so the list is taken again until it is empty.
    // It is walked as a copy because Unlink erases from _roots.
    while (!_roots.empty()) {
        auto roots = _roots;
        for (Object* root : roots)
            if (Get(root->Handle())) DestroyNow(*root);
    }
    // Comes last, so that FindById still finds this world while the hooks above run.
    std::erase(LiveWorlds(), this);
}

World* World::FindById(std::uint32_t id) {
    for (World* w : LiveWorlds())
        if (w->_id == id) return w;
    return nullptr;
}

Object& World::CreateObject(std::string name, Object* parent) {
    // The slot goes in empty because the object needs its handle at construction, and the id in it
    // comes from Insert.
    const ObjectHandle handle{_id, _objects.Insert(nullptr)};
    std::unique_ptr<Object>& slot = _objects[handle.id.index];
    slot.reset(new Object(*this, handle, std::move(name)));
    Object& object = *slot;
    // A parent from another world is ignored and the object becomes a root here.
    if (parent && parent->_world != this) parent = nullptr;
    Link(object, parent);
    object.RefreshHierarchy();
    return object;
}

Object* World::Get(const ObjectHandle& handle) const {
    // Another world may use the same slot index, so the world is compared before the id is looked
    // up.
    if (handle.world != _id) return nullptr;
    const std::unique_ptr<Object>* slot = _objects.Get(handle.id);
    return slot ? slot->get() : nullptr;
}

// Adds the object to its new list without taking it out of an old one: to move an object, call
// Unlink first. A negative index, or one past the end, appends; with 3 children, index 1 inserts
// before the second and 7 appends.
void World::Link(Object& object, Object* parent, int index) {
    LiveChanged();
    object.Touch();
    object._parent = parent;
    auto& list = parent ? parent->_children : _roots;
    if (index < 0 || index > static_cast<int>(list.size())) list.push_back(&object);
    else list.insert(list.begin() + index, &object);
    // An object put under a parent that is on its way out goes with it, so it is marked as well.
    if (parent && parent->_destroying) object.MarkDestroying();
}

// Leaves the object in no list at all, neither a parent's nor the roots; until it is linked again,
// Visit and the passes do not reach it.
void World::Unlink(Object& object) {
    LiveChanged();
    auto& list = object._parent ? object._parent->_children : _roots;
    std::erase(list, &object);
    object._parent = nullptr;
}

// Walks depth first, parents before children. A false from `visit` ends the whole walk, not just
// that branch. The lists are walked in place, so `visit` must not add, remove or move objects.
void World::Visit(const std::function<bool(Object&)>& visit) const {
    std::function<bool(Object&)> walk = [&](Object& o) {
        if (!visit(o)) return false;
        for (Object* child : o._children)
            if (!walk(*child)) return false;
        return true;
    };
    for (Object* root : _roots)
        if (!walk(*root)) return;
}

Object* World::FindObject(std::string_view name, bool includeInactive) const {
    Object* found = nullptr;
    Visit([&](Object& o) {
        if (o._name == name && !o._destroying && (includeInactive || o._activeInHierarchy)) found = &o;
        return found == nullptr;
    });
    return found;
}

// --- destruction -------------------------------------------------------------------------

void World::QueueDestroy(Object& object) {
    // The mark hides the object from FindObject and the passes at once. A handle is queued, not a
    // pointer, because the object may be gone by the flush, for instance freed with its parent.
    object.MarkDestroying();
    _pendingDestroy.push_back(object.Handle());
}

void World::QueueRemove(Component& component) {
    LiveChanged();
    // Keeps the component out of the passes from now on, although _live stays set until the flush
    // runs OnDisable.
    component._removing = true;
    _pendingRemove.push_back(component.Handle());
}

void World::DestroyTreeCallbacks(Object& object) {
    LiveChanged();
    // Walked by index with the size read each time, since a hook may add components and so
    // reallocate the vector. The flags are cleared before their hooks, so that a hook leading back
    // here does not run twice.
    for (size_t i = 0; i < object._components.size(); ++i) {
        Component& c = *object._components[i];
        if (c._live) {
            c._live = false;
            Guarded([&] { c.OnDisable(); });
        }
        if (c._awake) {
            c._awake = false;
            Guarded([&] { c.OnDestroy(); });
        }
        c._lifetime.reset();
    }
    auto children = object._children;
    for (Object* child : children)
        if (child->_parent == &object) DestroyTreeCallbacks(*child);
}

// Frees from the leaves up. Children are not unlinked one by one, as their parent goes right after
// them; the top object must already be unlinked, or its former parent's list would keep a dangling
// pointer.
void World::FreeTree(Object& object) {
    auto children = object._children;
    for (Object* child : children) FreeTree(*child);
    // Freed before the object goes: a lookup while it is being destroyed answers none.
    auto owned = std::move(_objects[object._handle.id.index]);
    _objects.Erase(object._handle.id);
    owned.reset();
}

// Tears the tree down at once, without waiting for a flush. Hooks run while the tree is still
// linked, so they can reach parents and children; after them it is unlinked and freed.
void World::DestroyNow(Object& object) {
    object.MarkDestroying();
    // Going inactive runs OnDisable through the tree in hierarchy order; then OnDestroy.
    object.RefreshHierarchy();
    DestroyTreeCallbacks(object);
    object._lifetime.reset();
    Unlink(object);
    FreeTree(object);
}

void World::FlushDestroyed() {
    // Hooks may ask for more destructions; those are carried out in the same flush.
    while (!_pendingRemove.empty() || !_pendingDestroy.empty()) {
        // Moved into a local so that hooks can queue more without disturbing this loop; those
        // entries are taken in the next round.
        auto removals = std::move(_pendingRemove);
        _pendingRemove.clear();
        for (auto& handle : removals) {
            Component* c = handle.Get();
            // None when the component was queued twice or has already gone with its object.
            if (!c) continue;
            Object& owner = c->GetObject();
            LiveChanged();
            if (c->_live) {
                c->_live = false;
                Guarded([&] { c->OnDisable(); });
            }
            if (c->_awake) {
                c->_awake = false;
                Guarded([&] { c->OnDestroy(); });
            }
            // Searched for only now, because the hooks may have changed the vector. Erasing the
            // entry frees the component.
            auto it = std::find_if(owner._components.begin(), owner._components.end(),
                                   [c](const auto& p) { return p.get() == c; });
            if (it != owner._components.end()) owner._components.erase(it);
        }
        auto destroys = std::move(_pendingDestroy);
        _pendingDestroy.clear();
        // With a parent and its child both queued, in that order, destroying the parent frees the
        // child, and the child's handle then answers none.
        for (auto& handle : destroys)
            if (Object* o = Get(handle)) DestroyNow(*o);
    }
}

// --- frame -------------------------------------------------------------------------------

void World::CollectLive(std::vector<Component*>& out) const {
    out.clear();
    for (Object* root : _roots) CollectLiveBelow(*root, out);
}

void World::CollectLiveBelow(Object& o, std::vector<Component*>& out) const {
    // Below an inactive or destroying object everything is inactive or destroying too.
    if (!o._activeInHierarchy || o._destroying) return;
    for (auto& c : o._components)
        if (c->_live && !c->_removing) out.push_back(c.get());
    for (Object* child : o._children) CollectLiveBelow(*child, out);
}

// Rebuilds the cached lists only if the version has moved since they were built. The caller gets a
// copy, so a rebuild caused by a hook does not change the list being walked.
void World::TakeLive(std::vector<Component*>& out, Pass pass) {
    if (_liveBuiltVersion != _liveVersion) {
        CollectLive(_liveList);
        _updateList.clear();
        _lateUpdateList.clear();
        for (Component* c : _liveList) {
            // A component flagged as inheriting a method is left out of that pass entirely, so a
            // wrongly set flag means it is not called.
            if (!c->_inheritsUpdate) _updateList.push_back(c);
            if (!c->_inheritsLateUpdate) _lateUpdateList.push_back(c);
        }
        _liveBuiltVersion = _liveVersion;
    }
    const std::vector<Component*>& from = pass == Pass::Update       ? _updateList
                                          : pass == Pass::LateUpdate ? _lateUpdateList
                                                                     : _liveList;
    out.assign(from.begin(), from.end());
}

// The list is fixed at the start: a component that becomes live during the pass waits for the next
// one.
template <typename F>
void World::RunPass(Pass pass, F&& call) {
    // Pointers stay valid for the pass: destruction waits for FlushDestroyed. A pass run from
    // inside another (a component updating the world) takes its own list.
    std::vector<Component*> nested;
    std::vector<Component*>& list = _passDepth == 0 ? _passList : nested;
    ++_passDepth;
    TakeLive(list, pass);
    // Checked again for each component, since one earlier in the same pass may have disabled,
    // removed or destroyed it.
    for (Component* c : list)
        if (c->_live && !c->_removing && !c->_object->_destroying) Guarded([&] { call(*c); });
    --_passDepth;
}

void World::Update(double deltaTime) {
    RunPass(Pass::Update, [deltaTime](Component& c) { c.Update(deltaTime); });
}

void World::LateUpdate(double deltaTime) {
    RunPass(Pass::LateUpdate, [deltaTime](Component& c) { c.LateUpdate(deltaTime); });
}

void World::Render(ICanvas& canvas) {
    TakeLive(_scratch, Pass::All);
    // Lower layers are drawn first and so lie underneath. The sort is stable, so equal layers keep
    // hierarchy order: A, B, C on layers 1, 0, 1 are drawn B, A, C.
    std::stable_sort(_scratch.begin(), _scratch.end(),
                     [](Component* a, Component* b) { return a->RenderLayer() < b->RenderLayer(); });
    for (Component* c : _scratch)
        if (c->_live && !c->_removing && !c->_object->_destroying) Guarded([&] { c->Render(canvas); });
    _scratch.clear();
}

// --- scenes ------------------------------------------------------------------------------

void World::RegisterScene(std::string name, SceneFactory factory) {
    // Registering a name again replaces its factory, so each name stays in the list once.
    for (auto& [n, f] : _scenes)
        if (n == name) {
            f = std::move(factory);
            return;
        }
    _scenes.emplace_back(std::move(name), std::move(factory));
}

bool World::HasScene(const std::string& name) const {
    return std::any_of(_scenes.begin(), _scenes.end(), [&](const auto& s) { return s.first == name; });
}

// Only queues the load; the task completes in ProcessSceneLoads. An unregistered name gives an
// empty handle, not an exception.
Task<ComponentHandle<Component>> World::LoadScene(std::string name) {
    PendingLoad load{std::move(name), {}};
    auto task = load.source.GetTask();
    _loads.push_back(std::move(load));
    return task;
}

void World::ProcessSceneLoads() {
    // Loads run in the order asked for; one requested by a hook or factory along the way is served
    // in this same call.
    while (!_loads.empty()) {
        PendingLoad load = std::move(_loads.front());
        _loads.erase(_loads.begin());
        auto it = std::find_if(_scenes.begin(), _scenes.end(), [&](const auto& s) { return s.first == load.name; });
        if (it == _scenes.end()) {
            Log::Error("Scene '" + load.name + "' is not registered");
            load.source.TrySetResult(ComponentHandle<Component>());
            continue;
        }
        // Only roots are asked whether they are kept: a kept object lower in a tree is destroyed
        // with its root.
        auto roots = _roots;
        for (Object* root : roots)
            if (Get(root->Handle()) && !root->_keep) DestroyNow(*root);
        // Set before the factory runs, so that code called from it sees the new name. If the
        // factory throws, the name stays and the old scene is already gone.
        _sceneName = load.name;
        SceneFactory factory = it->second;
        Component* controller = nullptr;
        try {
            controller = factory(*this);
        } catch (...) {
            Log::Exception(std::current_exception());
            load.source.TrySetException(std::current_exception());
            continue;
        }
        load.source.TrySetResult(controller ? controller->Handle() : ComponentHandle<Component>());
    }
}

// --- templates ---------------------------------------------------------------------------

Object* World::Instantiate(const std::string& templatePath, Object* parent) {
    auto tpl = _templates->Load(templatePath);
    return tpl ? Instantiate(*tpl, parent) : nullptr;
}

// Makes one node and everything below it, but reads no fields: `made` collects each component with
// its spec, template and root for Instantiate to read in order. Later entries are read over
// earlier ones, so a prefab's own values come first and those of the node using it after. `depth`
// counts prefabs inside prefabs, not levels of the tree.
Object* World::Build(const Template& tpl, const TemplateNode& node, Object* parent, bool active, Object* tplRoot,
                     Made& made, int depth) {
    Object* object = nullptr;
    if (!node.prefab.empty()) {
        // Deep enough for any real nesting; a template that includes itself stops here.
        constexpr int MaxPrefabDepth = 8;
        std::shared_ptr<const Template> inner =
            depth < MaxPrefabDepth ? _templates->Load(node.prefab) : nullptr;
        if (depth >= MaxPrefabDepth)
            Log::Error("template " + tpl.Path() + ": prefab '" + node.prefab + "' nested too deep");
        if (inner) {
            object = Build(*inner, inner->Root(), parent, active, nullptr, made, depth + 1);
            // `made` points into this template's specs, so it is held until Instantiate has read
            // them all.
            _prefabTemplates.push_back(inner);
            if (node.hasName) object->SetName(node.name);
            object->SetActive(active);
            if (node.hasTransform) object->SetLocal(node.local);
            for (const auto& [path, spec] : node.overrides) {
                Object* at = object->Find(path);
                // The probe is made just to learn the kind's C++ type. The match is on the exact
                // type, not a base class, and the last such component on the object wins.
                auto probe = _kinds->Has(spec.kind) ? _kinds->Make(spec.kind) : nullptr;
                Component* existing = nullptr;
                if (at && probe)
                    for (auto& c : at->Components())
                        if (typeid(*c) == typeid(*probe)) existing = c.get();
                if (!existing) {
                    Log::Error("template " + tpl.Path() + ": override of '" + path + "' " + spec.kind +
                               " in prefab '" + node.prefab + "' finds nothing to set");
                    continue;
                }
                made.emplace_back(existing, &spec, inner.get(), object);
            }
        }
    }
    // Also reached when a prefab could not be loaded or was nested too deep: the node then becomes
    // a plain object with its own components and children.
    if (!object) {
        object = &CreateObject(node.name, parent);
        object->SetActive(active);
        object->SetLocal(node.local);
    }
    if (!tplRoot) tplRoot = object;
    for (const auto& spec : node.components) {
        if (!_kinds->Has(spec.kind)) {
            Log::Error("template " + tpl.Path() + ": object '" + node.name + "': unknown component kind '" +
                       spec.kind + "'");
            continue;
        }
        auto component = _kinds->Make(spec.kind);
        if (!component) continue;
        Component* existing = nullptr;
        // On a prefab node, a kind the prefab already has is set again instead of being added
        // twice. A plain node may carry several components of one kind.
        if (!node.prefab.empty())
            for (auto& c : object->Components())
                if (typeid(*c) == typeid(*component)) existing = c.get();
        if (existing) {
            made.emplace_back(existing, &spec, &tpl, tplRoot);
            continue;
        }
        component->_enabled = spec.enabled;
        made.emplace_back(&object->AddComponent(std::move(component)), &spec, &tpl, tplRoot);
    }
    for (const auto& child : node.children) Build(tpl, child, object, child.active, tplRoot, made, depth);
    return object;
}

Object* World::Instantiate(const Template& tpl, Object* parent) {
    Made made;
    // The tree is built inactive, so every field (references included) is set before any Awake.
    Object* root = Build(tpl, tpl.Root(), parent, false, nullptr, made, 0);
    // A component whose fields cannot be read is logged and stays in the tree; the rest are still
    // read.
    for (auto& [component, spec, owner, ownerRoot] : made) {
        TemplateFields fields(*owner, *spec, *ownerRoot, component->GetObject());
        try {
            _kinds->Read(spec->kind, *component, fields);
        } catch (...) {
            Log::Error("template " + owner->Path() + ": reading " + spec->kind + " on '" +
                       component->GetObject().PathFrom(root->Parent()) + "' failed");
            Log::Exception(std::current_exception());
        }
    }
    _prefabTemplates.clear();
    root->SetActive(tpl.Root().active);
    return root;
}

}  // namespace Engine
