#pragma once
// A scene object: a name, an active flag, a place in the hierarchy, a transform and components.
// Objects are made and owned by their World (World::CreateObject) and destroyed by asking
// (Destroy), which takes effect at the end of the frame.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Engine/Component.h"
#include "Engine/Transform.h"
#include "Engine/TransformWatcher.h"

namespace Engine {

class Object {
public:
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    World& GetWorld() const { return *_world; }
    ObjectHandle Handle() const { return _handle; }
    // Expires when the object is destroyed; for Loop::Invoke owners and other weak ties.
    std::weak_ptr<const void> Lifetime() const { return _lifetime; }

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    bool IsActiveSelf() const { return _activeSelf; }
    bool IsActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    // Hierarchy.
    Object* Parent() const { return _parent; }
    const std::vector<Object*>& Children() const { return _children; }
    // Room for this many children, for a list known to grow during play.
    void ReserveChildren(size_t count) { _children.reserve(count); }
    Object* Root();
    // Re-parents (none: to the root). With keepWorldPosition the object stays where it is on
    // screen (its local values are recomputed); without, its local values are kept.
    // A parent inside this object's own subtree, or in another world, is refused.
    bool SetParent(Object* parent, bool keepWorldPosition = true);
    // A descendant by a path of child names ("Bar/Fill"); "" is this object.
    Object* Find(std::string_view path);
    // The path of names from `ancestor` (exclusive) down to this object; empty when not below it.
    std::string PathFrom(const Object* ancestor) const;
    int SiblingIndex() const;

    // Transform.
    const Transform& Local() const { return _local; }
    void SetLocal(const Transform& local) {
        _local = local;
        Touch();
    }
    Vec2 LocalPosition() const { return _local.position; }
    void SetLocalPosition(Vec2 position) {
        _local.position = position;
        Touch();
    }
    Vec2 LocalScale() const { return _local.scale; }
    void SetLocalScale(Vec2 scale) {
        _local.scale = scale;
        Touch();
    }
    float LocalRotation() const { return _local.rotation; }
    void SetLocalRotation(float degrees) {
        _local.rotation = degrees;
        Touch();
    }
    // Changes whenever the local transform is set or the object is re-parented, and only grows
    // within a world: a world matrix whose chain holds no stamp above one seen is unchanged.
    std::uint64_t TransformStamp() const { return _transformStamp; }
    Affine2D WorldMatrix() const;
    Vec2 WorldPosition() const { Affine2D m = WorldMatrix(); return {m.tx, m.ty}; }
    void SetWorldPosition(Vec2 position);
    // World point of a point given in this object's local space.
    Vec2 TransformPoint(Vec2 local) const { return WorldMatrix().Apply(local); }
    Vec2 InverseTransformPoint(Vec2 world) const { return WorldMatrix().Inverse().Apply(world); }
    // Told of every change of this object's world placement until removed; the watcher must be
    // removed before it goes (unless it goes with this object).
    void AddTransformWatcher(TransformWatcher* watcher);
    void RemoveTransformWatcher(TransformWatcher* watcher);

    // Components. AddComponent forwards its arguments to T's constructor; on an active object the
    // component's Awake and OnEnable run before it returns.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    // Takes a component made elsewhere (the template registry makes them by kind name).
    Component& AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    Component* FindComponentById(std::uint32_t id) const;

    // The first component of type T (a derived class counts) not being destroyed, or none.
    template <typename T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_removing) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_removing) out.push_back(t);
        return out;
    }
    // On this object, else on the nearest ancestor that has one.
    template <typename T>
    T* GetComponentInParent(bool includeSelf = true) const {
        for (const Object* o = includeSelf ? this : _parent; o; o = o->_parent)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    // On this object or below it, depth first; inactive objects only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : _children)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }

    // Destroys this object and everything below it at the end of the frame. Until then it
    // stays reachable but gets no more updates.
    void Destroy();
    bool IsDestroying() const { return _destroying; }

    // Keeps this object's tree (its root's) through scene loads.
    void KeepAcrossLoads();
    bool IsKeptAcrossLoads() const;

private:
    friend class World;
    friend class Component;
    Object(World& world, ObjectHandle handle, std::string name);

    Component& Attach(std::unique_ptr<Component> component);
    void RefreshHierarchy();
    void MarkDestroying();
    void Touch();
    void NotifyMoved();
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (auto* child : _children) child->CollectInChildren(out, includeInactive);
    }

    World* _world;
    ObjectHandle _handle;
    std::string _name;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _destroying = false;
    bool _keep = false;
    Object* _parent = nullptr;
    std::vector<Object*> _children;
    Transform _local;
    std::uint64_t _transformStamp = 0;
    // Before the components: watchers among them may remove themselves as they are destroyed.
    std::vector<TransformWatcher*> _watchers;
    // Whether a watcher was ever added at or below this object: only those subtrees are walked
    // when a transform changes. Never cleared (a stale mark costs a walk, nothing else).
    bool _watchedBelow = false;
    std::vector<std::unique_ptr<Component>> _components;
    std::uint32_t _nextComponentId = 1;
    std::shared_ptr<const int> _lifetime = std::make_shared<const int>(0);
};

template <typename T>
T* Component::GetComponent() const { return _object->GetComponent<T>(); }
template <typename T>
T* Component::GetComponentInParent() const { return _object->GetComponentInParent<T>(); }

}  // namespace Engine
