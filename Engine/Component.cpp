/*
 * Decides when a component's hooks run. SetEnabled changes a flag and leaves the rest to Refresh,
 * which compares the wanted state with _live, so OnEnable and OnDisable run only on a real change.
 * Destroy just queues the removal with the world.
 */
#include "Engine/Component.h"

#include "Engine/Guarded.h"
#include "Engine/Object.h"
#include "Engine/World.h"

namespace Engine {

World& Component::GetWorld() const { return _object->GetWorld(); }

void Component::Update(double) {
    if (_inheritsUpdate || !_object) return;
    _inheritsUpdate = true;
    _object->GetWorld().LiveChanged();
}

void Component::LateUpdate(double) {
    if (_inheritsLateUpdate || !_object) return;
    _inheritsLateUpdate = true;
    _object->GetWorld().LiveChanged();
}

ComponentHandle<Component> Component::Handle() const {
    return _object ? ComponentHandle<Component>(_object->Handle(), _id) : ComponentHandle<Component>();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (_object) Refresh();
}

void Component::Destroy() {
    if (_removing || !_object) return;
    _object->GetWorld().QueueRemove(*this);
}

void Component::Refresh() {
    bool active = _object->_activeInHierarchy && !_removing;
    if (active && !_awake) {
        // Set before the hook runs, so a SetEnabled call inside Awake can re-enter Refresh without
        // waking the component twice.
        _awake = true;
        Guarded([this] { Awake(); });
        // Awake may have switched things off again.
        active = _object->_activeInHierarchy && !_removing;
    }
    bool live = _awake && _enabled && active;
    if (live == _live) return;
    // Stored before the hooks too, so a Refresh nested in one of them compares against the new
    // state.
    _live = live;
    _object->GetWorld().LiveChanged();
    if (live) Guarded([this] { OnEnable(); });
    else Guarded([this] { OnDisable(); });
}

Component* ResolveComponent(const ObjectHandle& object, std::uint32_t componentId) {
    Object* o = object.Get();
    return o ? o->FindComponentById(componentId) : nullptr;
}

}  // namespace Engine
