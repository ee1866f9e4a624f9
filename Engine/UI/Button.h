#pragma once
// A pressable object: a click is a press and a release over it while it is interactable. The
// click runs the listeners added in code, then the handler named in the template, found on the
// nearest host at or above the button (or on `target`). Pressed, it sinks by a few pixels and
// its image loses the bottom edge; not interactable, it is drawn faded.

#include <functional>
#include <string>
#include <vector>

#include "Engine/Component.h"
#include "Engine/UI/Widget.h"

namespace Engine {

class Image;

class Button : public Component, public IPointerHandler {
public:
    static constexpr float PressedDrop = 3.0f;
    static constexpr float DisabledAlpha = 0.4f;

    std::string onClick;
    // The object whose handler runs; none: the button's own ancestors.
    ObjectHandle target;
    // The image that shows the pressed look; none: the one on the button's object.
    ComponentHandle<Image> image;

    bool IsInteractable() const { return _interactable; }
    void SetInteractable(bool interactable);
    bool IsPressed() const { return _pressed; }

    // Code-bound clicks; answers an id for RemoveListener.
    int AddListener(std::function<void()> listener);
    void RemoveListener(int id);
    void ClearListeners() { _listeners.clear(); }
    // What a click does, without the pointer (keyboard, tools).
    void Click();

    void OnPointerDown(Vec2 screen) override;
    void OnPointerUp(Vec2 screen, bool inside) override;
    void OnPointerCancel() override;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void ShowPressed(bool pressed);
    void ApplyLook();
    Image* Look() const;

    bool _interactable = true;
    bool _pressed = false;
    float _edge = -1.0f;
    float _baseAlpha = -1.0f;
    int _nextListener = 1;
    std::vector<std::pair<int, std::function<void()>>> _listeners;
};

}  // namespace Engine
