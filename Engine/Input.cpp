/*
 * Collects events in incoming queues and, once per frame, turns them into the frame's lists plus
 * the lasting state of held pointers and keys. What the pushes queue stays invisible to the
 * queries until BeginFrame runs.
 */
#include "Engine/Input.h"

#include <algorithm>
#include <utility>

namespace Engine {

void Input::PushPointer(const PointerEvent& event) {
    if (!_multiTouch && event.pointer > 0) {
        // With touch 1 down, touch 2 is dropped; once 1 lifts, 2 stays ignored until it sends a
        // new Down. The mouse, pointer 0, is not filtered.
        if (event.type == PointerEvent::Type::Down && _touchOwner < 0) _touchOwner = event.pointer;
        if (event.pointer != _touchOwner) return;
        if (event.type == PointerEvent::Type::Up) _touchOwner = -1;
    }
    _incomingPointer.push_back(event);
}

void Input::PushKey(const KeyEvent& event) { _incomingKeys.push_back(event); }

void Input::PushText(std::string text) { _incomingText.push_back(std::move(text)); }

void Input::BeginFrame() {
    _pointer = std::move(_incomingPointer);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    _incomingPointer.clear();
    _keys = std::move(_incomingKeys);
    _incomingKeys.clear();
    _text = std::move(_incomingText);
    _incomingText.clear();
    // Replayed in order: a Down and an Up in the same frame leave the pointer not held, yet
    // PointerPressed and PointerReleased both answer true.
    for (const auto& e : _pointer) {
        _position = e.position;
        if (e.type == PointerEvent::Type::Down) _down[e.pointer] = e.position;
        else if (e.type == PointerEvent::Type::Up) _down.erase(e.pointer);
    }
    for (const auto& k : _keys) {
        if (k.down) _keysDown[k.key] = true;
        else _keysDown.erase(k.key);
    }
}

bool Input::PointerPressed() const {
    return std::any_of(_pointer.begin(), _pointer.end(),
                       [](const auto& e) { return e.type == PointerEvent::Type::Down; });
}

bool Input::PointerReleased() const {
    return std::any_of(_pointer.begin(), _pointer.end(),
                       [](const auto& e) { return e.type == PointerEvent::Type::Up; });
}

bool Input::KeyPressed(std::int32_t key) const {
    return std::any_of(_keys.begin(), _keys.end(), [key](const auto& k) { return k.key == key && k.down && !k.repeat; });
}

}  // namespace Engine
