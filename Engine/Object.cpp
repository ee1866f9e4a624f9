/*
 * Keeps an object's derived state in step with its place in the tree: whether it is active, where
 * it is in the world, and who must hear that it moved. Activity flows downward through
 * RefreshHierarchy, called by SetActive and SetParent. Transform setters end in Touch, which
 * stamps the object from a clock shared by the world and then notifies watchers in the marked
 * subtrees. Linking, lookup by handle and queued destruction are left to the World.
 */
#include "Engine/Object.h"

#include <algorithm>

#include "Engine/Log.h"
#include "Engine/World.h"

namespace Engine {

Object* ObjectHandle::Get() const {
    if (IsNull()) return nullptr;
    // The world is looked up by id instead of held by pointer, so a handle whose world is not
    // found answers null.
    World* w = World::FindById(world);
    return w ? w->Get(*this) : nullptr;
}

Object::Object(World& world, ObjectHandle handle, std::string name)
    : _world(&world), _handle(handle), _name(std::move(name)) {}

Object::~Object() = default;

void Object::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshHierarchy();
}

void Object::RefreshHierarchy() {
    // An object whose own flag is on under an inactive parent gets false here. Children depend
    // only on this result, so an unchanged one ends the walk.
    bool now = _activeSelf && !_destroying && (!_parent || _parent->_activeInHierarchy);
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    // Index loops: hooks may add components or children while we walk.
    for (size_t i = 0; i < _components.size(); ++i) {
        _components[i]->Refresh();
        if (_activeInHierarchy != now) return;  // a hook flipped us back; that call finished the job
    }
    // A snapshot of the children (hooks may re-parent them), pushed on the world's shared
    // stack: once that has grown, a refresh allocates nothing however many children there are.
    std::vector<Object*>& stack = _world->_refreshStack;
    const size_t base = stack.size();
    const size_t count = _children.size();
    stack.insert(stack.end(), _children.begin(), _children.end());
    // Restores the stack on every way out, exceptions included. Nested refreshes push above this
    // frame's entries and remove theirs before returning.
    struct Pop {
        std::vector<Object*>& stack;
        size_t base;
        ~Pop() { stack.resize(base); }
    } pop{stack, base};
    // Read by index because a nested refresh may reallocate the stack. A child that a hook moved
    // elsewhere is skipped.
    for (size_t i = 0; i < count; ++i)
        if (Object* child = stack[base + i]; child->_parent == this) child->RefreshHierarchy();
}

Object* Object::Root() {
    Object* o = this;
    while (o->_parent) o = o->_parent;
    return o;
}

bool Object::SetParent(Object* parent, bool keepWorldPosition) {
    if (parent == _parent) return true;
    if (parent) {
        if (parent->_world != _world) {
            Log::Error("cannot parent " + _name + " to an object of another world");
            return false;
        }
        // A cycle would make every walk up the parents, such as Root and WorldMatrix, run forever.
        for (Object* o = parent; o; o = o->_parent)
            if (o == this) {
                Log::Error("cannot parent " + _name + " below itself");
                return false;
            }
    }
    if (keepWorldPosition) {
        // Taken before unlinking, while the old parents still count. With plain translations, an
        // object at world x 10 put under a parent at 4 gets local x 6.
        Affine2D world = WorldMatrix();
        Affine2D parentWorld = parent ? parent->WorldMatrix() : Affine2D::Identity();
        _local = Transform::FromMatrix(parentWorld.Inverse() * world);
        Touch();
    }
    _world->Unlink(*this);
    _world->Link(*this, parent);
    // A mark implies that all ancestors are marked, so the climb stops at the first one found.
    // Without this, moves of the new ancestors would not reach watchers down here.
    if (_watchedBelow)
        for (Object* o = _parent; o && !o->_watchedBelow; o = o->_parent) o->_watchedBelow = true;
    RefreshHierarchy();
    return true;
}

Object* Object::Find(std::string_view path) {
    Object* current = this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty parts are skipped, so "Bar//Fill" and "/Bar/Fill/" both find what "Bar/Fill" does.
        // Among children of the same name the first wins.
        if (part.empty()) continue;
        Object* next = nullptr;
        for (Object* child : current->_children)
            if (child->_name == part) {
                next = child;
                break;
            }
        current = next;
    }
    return current;
}

std::string Object::PathFrom(const Object* ancestor) const {
    std::vector<const Object*> chain;
    const Object* o = this;
    for (; o && o != ancestor; o = o->_parent) chain.push_back(o);
    // The walk ran past the root without meeting the ancestor. A null ancestor matches there
    // instead and gives the full path, root name included.
    if (o != ancestor) return {};
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->_name;
    }
    return path;
}

int Object::SiblingIndex() const {
    const auto& siblings = _parent ? _parent->_children : _world->Roots();
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

Affine2D Object::WorldMatrix() const {
    Affine2D m = _local.Matrix();
    // Parents multiply from the left, so a point goes through the local transform first and the
    // root's last.
    for (const Object* p = _parent; p; p = p->_parent) m = p->_local.Matrix() * m;
    return m;
}

void Object::SetWorldPosition(Vec2 position) {
    _local.position = _parent ? _parent->WorldMatrix().Inverse().Apply(position) : position;
    Touch();
}

void Object::Touch() {
    // Only this object is stamped, not its descendants, so a reader must check the stamps of the
    // whole parent chain.
    _transformStamp = ++_world->_transformClock;
    if (_watchedBelow) NotifyMoved();
}

void Object::NotifyMoved() {
    // Index loops: a watcher only notes the change, but stay safe if one is added meanwhile.
    for (size_t i = 0; i < _watchers.size(); ++i) _watchers[i]->OnTransformChanged();
    for (size_t i = 0; i < _children.size(); ++i)
        if (_children[i]->_watchedBelow) _children[i]->NotifyMoved();
}

void Object::AddTransformWatcher(TransformWatcher* watcher) {
    // A watcher added twice is kept once, so it hears of each change once.
    if (!watcher || std::find(_watchers.begin(), _watchers.end(), watcher) != _watchers.end()) return;
    // A unit's object is watched by its physics, its skeleton and the target search, and for a
    // while by a second search slot after its list is reordered: room for all from the start.
    if (_watchers.capacity() == 0) _watchers.reserve(4);
    _watchers.push_back(watcher);
    for (Object* o = this; o && !o->_watchedBelow; o = o->_parent) o->_watchedBelow = true;
}

void Object::RemoveTransformWatcher(TransformWatcher* watcher) { std::erase(_watchers, watcher); }

Component& Object::Attach(std::unique_ptr<Component> component) {
    Component& ref = *component;
    ref._object = this;
    // The owner and id are set before Refresh, whose hooks may already need them.
    ref._id = _nextComponentId++;
    _components.push_back(std::move(component));
    if (_activeInHierarchy) ref.Refresh();
    return ref;
}

// Unlike GetComponent, this also finds a component that is being removed.
Component* Object::FindComponentById(std::uint32_t id) const {
    for (auto& c : _components)
        if (c->_id == id) return c.get();
    return nullptr;
}

void Object::Destroy() {
    if (_destroying) return;
    _world->QueueDestroy(*this);
}

void Object::MarkDestroying() {
    // Reported only on the first marking. The children are walked even if this object was already
    // marked.
    if (!_destroying) _world->LiveChanged();
    _destroying = true;
    for (Object* child : _children) child->MarkDestroying();
}

// The mark stays on the current root. If that object is later put under another, the new root's
// mark decides.
void Object::KeepAcrossLoads() { Root()->_keep = true; }

bool Object::IsKeptAcrossLoads() const {
    const Object* o = this;
    while (o->_parent) o = o->_parent;
    return o->_keep;
}

}  // namespace Engine
