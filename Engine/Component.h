#pragma once
// Behaviour attached to an Object. The world calls the lifecycle hooks below; a hook that throws
// is logged and the frame goes on. Components are made and owned by their object
// (Object::AddComponent) and never copied.

#include <cstdint>
#include <memory>

#include "Engine/Handle.h"

namespace Engine {

class Object;
class World;
class ICanvas;
class Component;
struct ObjectTag;

// Names an object by its world and its slot there; stays safe after the object is gone
// (Get() then answers none). Zero is null. Pass it by value across awaits and timers.
struct ObjectHandle {
    std::uint32_t world = 0;
    Handle<ObjectTag> id;

    bool IsNull() const { return id.IsNull(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const ObjectHandle&) const = default;
    // The object while it exists (also while its destruction is pending), else none.
    Object* Get() const;
};

// Resolves a component by its object's handle and its id on that object.
Component* ResolveComponent(const ObjectHandle& object, std::uint32_t componentId);

// A component reference that detects a destroyed target instead of dereferencing it.
template <typename T = Component>
class ComponentHandle {
public:
    ComponentHandle() = default;
    ComponentHandle(ObjectHandle object, std::uint32_t id) : _object(object), _id(id) {}
    template <typename U>
    ComponentHandle(const ComponentHandle<U>& other) : _object(other.ObjectRef()), _id(other.Id()) {}

    T* Get() const {
        return _id == 0 ? nullptr : dynamic_cast<T*>(ResolveComponent(_object, _id));
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNull() const { return _id == 0; }
    template <typename U>
    ComponentHandle<U> As() const { return {_object, dynamic_cast<U*>(Get()) ? _id : 0u}; }

    const ObjectHandle& ObjectRef() const { return _object; }
    std::uint32_t Id() const { return _id; }
    bool operator==(const ComponentHandle&) const = default;

private:
    ObjectHandle _object;
    std::uint32_t _id = 0;
};

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object& GetObject() const { return *_object; }
    World& GetWorld() const;
    ComponentHandle<Component> Handle() const;
    template <typename T>
    ComponentHandle<T> HandleAs() const { return Handle().template As<T>(); }
    // Expires when the component is destroyed; for Loop::Invoke owners and other weak ties.
    std::weak_ptr<const void> Lifetime() const { return _lifetime; }

    bool IsEnabled() const { return _enabled; }
    // A disabled component gets no updates; OnDisable/OnEnable follow when its object is active.
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, awake, and not being destroyed.
    bool IsActiveAndEnabled() const { return _live; }
    bool IsAwake() const { return _awake; }
    bool IsDestroying() const { return _removing; }

    // Removes this component at the end of the frame.
    void Destroy();

    // Shorthands on the owning object.
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInParent() const;

protected:
    // Once per instance, when its object is first active in the hierarchy (at once when added
    // to an active object). Fields given by a template are already set.
    virtual void Awake() {}
    // Each time it becomes active and enabled (after Awake).
    virtual void OnEnable() {}
    // Each time it stops being active and enabled, including before destruction.
    virtual void OnDisable() {}
    // Once per frame while active and enabled; deltaTime is the loop's scaled frame time.
    // (A component that keeps these two as they are here is left out of the frame's passes
    // after their first call, which tells the world so.)
    virtual void Update(double deltaTime);
    // Once per frame after every Update of the frame.
    virtual void LateUpdate(double deltaTime);
    // When it is destroyed, only if it was awake. The object and its relatives are still there.
    virtual void OnDestroy() {}
    // Draws while active and enabled, after the frame's updates, in hierarchy order by layer.
    virtual void Render(ICanvas& canvas) { (void)canvas; }
    // Components of lower layers draw first; equal layers keep hierarchy order.
    virtual int RenderLayer() const { return 0; }

private:
    friend class Object;
    friend class World;
    void Refresh();

    Object* _object = nullptr;
    std::uint32_t _id = 0;
    bool _enabled = true;
    bool _awake = false;
    bool _live = false;
    bool _removing = false;
    // Set by the base Update and LateUpdate: nothing to call for them.
    bool _inheritsUpdate = false;
    bool _inheritsLateUpdate = false;
    std::shared_ptr<const int> _lifetime = std::make_shared<const int>(0);
};

}  // namespace Engine
