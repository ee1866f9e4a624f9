#pragma once
// The interface's share of each frame: one pointer (the mouse, or the first finger) delivered to
// the topmost widget that catches it and bubbled up to its handlers; drags handed to the
// nearest scroll view once the pointer has moved; Escape to the topmost back key; typing to the
// focused input field; and the interface tweens, which run on unscaled time so that dialogs
// animate over a paused battle. Owned by the Host.

#include <functional>
#include <string>

#include "Engine/Component.h"
#include "Engine/Transform.h"
#include "Engine/Tween/TweenManager.h"

namespace Engine {

class World;
class Input;
class Widget;
class BackKey;
class InputField;

class UiSystem {
public:
    // How far a press may move before it turns into a drag, in reference pixels.
    static constexpr float DragThreshold = 12.0f;

    static UiSystem& Current();
    static bool HasCurrent();

    void ProcessInput(World& world, const Input& input);
    void UpdateTweens(double unscaledDelta) { _tweens.Update(static_cast<float>(unscaledDelta)); }
    TweenManager& Tweens() { return _tweens; }

    // The topmost widget at a screen point that catches the pointer, or none.
    Widget* HitTest(const World& world, Vec2 screen) const;
    // The topmost active back key, or none.
    BackKey* TopBackKey(const World& world) const;
    // Whether this frame's Escape was taken by the interface (a dialog closed, a screen went back).
    bool BackTakenThisFrame() const { return _backTaken; }

    void Focus(InputField* field);
    void Unfocus(InputField* field);
    InputField* Focused() const;
    bool IsPointerHeld() const { return !_pressTarget.IsNull(); }

    // Something drawn over the interface (an advertisement) that takes presses at some points
    // and, while it covers the screen, the keys. None: the interface takes everything.
    void SetOverlay(std::function<bool(Vec2)> takesPointerAt, std::function<bool()> takesKeys);

private:
    void PointerDown(const World& world, Vec2 at);
    void PointerMove(Vec2 at);
    void PointerUp(const World& world, Vec2 at);

    ObjectHandle _pressTarget;
    ComponentHandle<Component> _pressHandler;
    ComponentHandle<Component> _dragHandler;
    Vec2 _pressAt, _lastAt;
    bool _dragging = false;
    int _pointer = -1;
    bool _backTaken = false;
    ComponentHandle<Component> _focus;
    std::function<bool(Vec2)> _overlayTakesPointer;
    std::function<bool()> _overlayTakesKeys;
    TweenManager _tweens;
};

}  // namespace Engine
