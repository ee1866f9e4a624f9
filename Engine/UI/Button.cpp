/*
 * Turns presses into clicks and keeps the look in step with the button's state. A press sets the
 * pressed flag; a release inside while the flag is still set goes on to Click, which runs the
 * listeners and then the named handler. Disabling or cancelling clears the flag, so a release that
 * follows does nothing.
 */
#include "Engine/UI/Button.h"

#include "Engine/Log.h"
#include "Engine/Object.h"
#include "Engine/UI/HandlerHost.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"

namespace Engine {

void Button::Awake() {
    // Taken before any press, because ShowPressed sets the image's edge to 0 and needs this value
    // to restore it.
    if (Image* look = Look()) _edge = look->edge;
    ApplyLook();
}

void Button::OnDisable() { ShowPressed(false); }

Image* Button::Look() const {
    if (!image.IsNull()) return image.Get();
    return GetObject().GetComponent<Image>();
}

void Button::SetInteractable(bool interactable) {
    if (_interactable == interactable) return;
    _interactable = interactable;
    if (!interactable) ShowPressed(false);
    ApplyLook();
}

void Button::ApplyLook() {
    auto* rt = GetObject().GetComponent<RectTransform>();
    if (!rt) return;
    // A negative value means not recorded yet. Recording once keeps the fade from compounding: 1.0
    // goes to 0.4 and back to 1.0, however often the state changes.
    if (_baseAlpha < 0) _baseAlpha = rt->alpha;
    rt->alpha = _interactable ? _baseAlpha : _baseAlpha * DisabledAlpha;
}

void Button::ShowPressed(bool pressed) {
    _pressed = pressed;
    if (auto* rt = GetObject().GetComponent<RectTransform>()) rt->visualOffset = {0, pressed ? PressedDrop : 0.0f};
    if (Image* look = Look(); look && _edge > 0) look->edge = pressed ? 0.0f : _edge;
}

int Button::AddListener(std::function<void()> listener) {
    int id = _nextListener++;
    _listeners.emplace_back(id, std::move(listener));
    return id;
}

void Button::RemoveListener(int id) {
    std::erase_if(_listeners, [id](const auto& l) { return l.first == id; });
}

void Button::Click() {
    if (!_interactable || !IsActiveAndEnabled()) return;
    // Listeners may destroy the button or change the list.
    auto listeners = _listeners;
    std::string handler = onClick;
    ObjectHandle self = GetObject().Handle();
    ObjectHandle explicitTarget = target;
    for (auto& [id, listener] : listeners) listener();
    if (handler.empty()) return;
    Object* from = explicitTarget.IsNull() ? self.Get() : explicitTarget.Get();
    if (!from) {
        Log::Error("ui: the target of a button's '" + handler + "' is gone");
        return;
    }
    InvokeHandlerUp(from, handler);
}

void Button::OnPointerDown(Vec2) {
    if (_interactable) ShowPressed(true);
}

void Button::OnPointerUp(Vec2, bool inside) {
    // Read first, since ShowPressed clears the flag.
    bool wasPressed = _pressed;
    ShowPressed(false);
    if (wasPressed && inside) Click();
}

void Button::OnPointerCancel() { ShowPressed(false); }

}  // namespace Engine
