/*
 * Turns a frame's input into calls on the world's interface components. ProcessInput follows one
 * pointer through PointerDown, PointerMove and PointerUp, then hands text to the focused field and
 * keys to that field or a back key. The press target and its handlers are kept as handles until
 * release, since they may be destroyed meanwhile. Starting a drag cancels and drops the press
 * handler, so a press ends as a click or a drag, not both.
 */
#include "Engine/UI/UiSystem.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <vector>

#include "Engine/Host.h"
#include "Engine/Input.h"
#include "Engine/Log.h"
#include "Engine/UI/BackKey.h"
#include "Engine/UI/InputField.h"
#include "Engine/UI/UiCanvas.h"
#include "Engine/UI/Widget.h"
#include "Engine/World.h"

namespace Engine {

namespace {

// Canvases from the one drawn last (on top) to the one drawn first.
std::vector<UiCanvas*> CanvasesTopFirst(const World& world) {
    std::vector<UiCanvas*> canvases = world.FindComponents<UiCanvas>();
    // Among canvases of equal order the one found later counts as on top, which the reversal
    // before the stable sort brings about: A 0, B 1, C 0 come out as B, C, A.
    std::reverse(canvases.begin(), canvases.end());
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](UiCanvas* a, UiCanvas* b) { return a->order > b->order; });
    return canvases;
}

// Searches depth first, children from last to first and before the object's own components, so a
// child wins over its parent. An inactive or dying object hides its whole subtree from the
// pointer.
Widget* HitIn(Object& object, Vec2 at) {
    if (!object.IsActiveInHierarchy() || object.IsDestroying()) return nullptr;
    const auto& children = object.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Widget* w = HitIn(**it, at)) return w;
    for (auto& c : object.Components()) {
        auto* w = dynamic_cast<Widget*>(c.get());
        if (w && w->raycastTarget && w->IsActiveAndEnabled() && w->HitTest(at)) return w;
    }
    return nullptr;
}

bool IsWithin(const Object* object, const Object* ancestor) {
    for (const Object* o = object; o; o = o->Parent())
        if (o == ancestor) return true;
    return false;
}

template <typename T>
T* As(const ComponentHandle<Component>& handle) {
    return dynamic_cast<T*>(handle.Get());
}

template <typename T>
ComponentHandle<Component> HandleOf(T* handler) {
    auto* c = dynamic_cast<Component*>(handler);
    return c ? c->Handle() : ComponentHandle<Component>{};
}

}  // namespace

UiSystem& UiSystem::Current() { return Host::Current().GetUi(); }

bool UiSystem::HasCurrent() { return Host::HasCurrent() && Host::Current().HasUi(); }

Widget* UiSystem::HitTest(const World& world, Vec2 screen) const {
    for (UiCanvas* canvas : CanvasesTopFirst(world))
        if (Widget* w = HitIn(canvas->GetObject(), screen)) return w;
    return nullptr;
}

BackKey* UiSystem::TopBackKey(const World& world) const {
    for (UiCanvas* canvas : CanvasesTopFirst(world)) {
        // A scene's own key may sit on its root, above the canvas; its dialogs' keys come later.
        auto keys = canvas->GetObject().Root()->GetComponentsInChildren<BackKey>();
        for (auto it = keys.rbegin(); it != keys.rend(); ++it)
            if ((*it)->IsActiveAndEnabled()) return *it;
    }
    return nullptr;
}

// _focus moves on before the old field is told, so an Unfocus coming from that field finds another
// in focus and leaves it alone. Null only clears the focus.
void UiSystem::Focus(InputField* field) {
    InputField* old = Focused();
    if (old == field) return;
    _focus = field ? field->Handle() : ComponentHandle<Component>{};
    if (old) old->SetFocused(false);
}

void UiSystem::Unfocus(InputField* field) {
    if (Focused() == field) _focus = {};
}

InputField* UiSystem::Focused() const { return As<InputField>(_focus); }

void UiSystem::ProcessInput(World& world, const Input& input) {
    _backTaken = false;
    for (const auto& e : input.PointerEvents()) {
        // One pointer at a time: the first that went down is followed until it goes up.
        if (e.type == PointerEvent::Type::Down) {
            if (_pointer >= 0) continue;
            // A press the overlay takes never becomes _pointer, so its moves and release are
            // skipped too.
            if (_overlayTakesPointer && _overlayTakesPointer(e.position)) continue;
            _pointer = e.pointer;
            PointerDown(world, e.position);
        } else if (e.pointer == _pointer) {
            if (e.type == PointerEvent::Type::Move) {
                PointerMove(e.position);
            } else {
                PointerUp(world, e.position);
                _pointer = -1;
            }
        }
    }
    if (_overlayTakesKeys && _overlayTakesKeys()) return;
    InputField* field = Focused();
    for (const auto& text : input.TextEvents())
        if (field) field->Type(text);
    for (const auto& k : input.KeyEvents()) {
        if (!k.down) continue;
        // Looked up anew for each key, since the one before may have dropped the focus: of two
        // Escape presses in one frame, the first leaves the field and the second may reach a back
        // key.
        field = Focused();
        if (field && k.key == SDLK_BACKSPACE) {
            field->Backspace();
        } else if (field && (k.key == SDLK_RETURN || k.key == SDLK_KP_ENTER)) {
            field->SetFocused(false);
        } else if (k.key == SDLK_ESCAPE && !k.repeat) {
            if (field) {
                field->SetFocused(false);
                _backTaken = true;
            } else if (BackKey* key = TopBackKey(world)) {
                // A back key without a handler (a blocker, a fade) swallows the key.
                key->Trigger();
                _backTaken = true;
            }
        }
    }
}

void UiSystem::SetOverlay(std::function<bool(Vec2)> takesPointerAt, std::function<bool()> takesKeys) {
    _overlayTakesPointer = std::move(takesPointerAt);
    _overlayTakesKeys = std::move(takesKeys);
}

void UiSystem::PointerDown(const World& world, Vec2 at) {
    Widget* hit = HitTest(world, at);
    Object* target = hit ? &hit->GetObject() : nullptr;
    // Pressing anywhere outside the focused field, even on nothing, takes its focus away before
    // the new press is delivered.
    if (InputField* field = Focused(); field && !IsWithin(target, &field->GetObject())) field->SetFocused(false);
    _pressTarget = target ? target->Handle() : ObjectHandle{};
    _pressAt = _lastAt = at;
    _dragging = false;
    // The two may sit on different ancestors, such as a button inside a scroll view; both are held
    // until the drag threshold decides.
    _pressHandler = HandleOf(FindHandlerUp<IPointerHandler>(target));
    _dragHandler = HandleOf(FindHandlerUp<IDragHandler>(target));
    if (auto* h = As<IPointerHandler>(_pressHandler)) h->OnPointerDown(at);
}

void UiSystem::PointerMove(Vec2 at) {
    if (_pressTarget.IsNull()) return;
    auto* drag = As<IDragHandler>(_dragHandler);
    if (!_dragging && drag && Distance(at, _pressAt) > DragThreshold) {
        _dragging = true;
        if (auto* h = As<IPointerHandler>(_pressHandler)) h->OnPointerCancel();
        _pressHandler = {};
        drag->OnBeginDrag(_pressAt);
        // The first delta counts from the press: down at x 100, a move to 108 is too short, and
        // one to 115 starts the drag with a delta of 15, not 7.
        _lastAt = _pressAt;
    }
    if (_dragging && (drag = As<IDragHandler>(_dragHandler))) drag->OnDrag(at, at - _lastAt);
    _lastAt = at;
}

void UiSystem::PointerUp(const World& world, Vec2 at) {
    if (_pressTarget.IsNull() && _pressHandler.IsNull()) return;
    if (_dragging) {
        if (auto* drag = As<IDragHandler>(_dragHandler)) drag->OnEndDrag(at);
    } else if (auto* h = As<IPointerHandler>(_pressHandler)) {
        // Hit again at the release point: landing on a child of the handler's object still counts
        // as inside, but a widget from elsewhere that now covers it does not.
        Widget* hit = HitTest(world, at);
        auto* owner = dynamic_cast<Component*>(h);
        bool inside = hit && owner && IsWithin(&hit->GetObject(), &owner->GetObject());
        h->OnPointerUp(at, inside);
    }
    _pressTarget = {};
    _pressHandler = {};
    _dragHandler = {};
    _dragging = false;
}

}  // namespace Engine
