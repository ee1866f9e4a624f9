#pragma once
// Pointer (mouse and touch) and key input, gathered from the video back end and delivered per
// frame: what arrives between two frames is what the next frame sees.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Engine/Transform.h"

namespace Engine {

struct PointerEvent {
    enum class Type { Down, Up, Move };
    Type type = Type::Down;
    // 0 is the mouse; touches count from 1.
    int pointer = 0;
    // Reference pixels (1920 x 1080, y down).
    Vec2 position;
};

struct KeyEvent {
    // SDL key code (SDLK_*).
    std::int32_t key = 0;
    bool down = true;
    bool repeat = false;
};

class Input {
public:
    // Called by the back end (or a test) as events arrive.
    void PushPointer(const PointerEvent& event);
    void PushKey(const KeyEvent& event);
    // Typed text (UTF-8), as the platform composed it from key presses.
    void PushText(std::string text);
    void RequestQuit() { _quit = true; }

    // Starts a frame: the events that arrived since the last one become this frame's.
    void BeginFrame();

    const std::vector<PointerEvent>& PointerEvents() const { return _pointer; }
    const std::vector<KeyEvent>& KeyEvents() const { return _keys; }
    const std::vector<std::string>& TextEvents() const { return _text; }
    // Pressed and released during this frame (any pointer).
    bool PointerPressed() const;
    bool PointerReleased() const;
    bool IsPointerDown(int pointer = 0) const { return _down.count(pointer) != 0; }
    Vec2 PointerPosition() const { return _position; }
    bool KeyPressed(std::int32_t key) const;
    bool IsKeyDown(std::int32_t key) const { return _keysDown.count(key) != 0; }
    bool QuitRequested() const { return _quit; }

    // With multi-touch off only the first finger down is followed; others are dropped.
    void SetMultiTouchEnabled(bool enabled) { _multiTouch = enabled; }
    bool IsMultiTouchEnabled() const { return _multiTouch; }

private:
    std::vector<PointerEvent> _incomingPointer, _pointer;
    std::vector<KeyEvent> _incomingKeys, _keys;
    std::vector<std::string> _incomingText, _text;
    std::map<int, Vec2> _down;
    std::map<std::int32_t, bool> _keysDown;
    Vec2 _position;
    int _touchOwner = -1;
    bool _multiTouch = true;
    bool _quit = false;
};

}  // namespace Engine
