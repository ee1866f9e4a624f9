#pragma once
// One line of typed text. A click on the field gives it the keyboard; typing, Backspace and
// Enter (which lets go) go to the focused field, which shows its text in `textLabel`, or the
// placeholder's while empty.

#include <cstddef>
#include <string>

#include "Engine/Component.h"
#include "Engine/UI/Widget.h"

namespace Engine {

class Label;

class InputField : public Component, public IPointerHandler {
public:
    ComponentHandle<Label> textLabel;
    ComponentHandle<Label> placeholder;
    std::size_t maxLength = 200;

    const std::string& Text() const { return _text; }
    void SetText(std::string text);
    bool IsFocused() const { return _focused; }
    void SetFocused(bool focused);
    // Typed text and editing keys, from the interface system.
    void Type(const std::string& text);
    void Backspace();

    void OnPointerDown(Vec2 screen) override;
    void OnPointerUp(Vec2 screen, bool inside) override;
    void OnPointerCancel() override {}

protected:
    void Awake() override { Refresh(); }
    void OnDisable() override { SetFocused(false); }
    void Update(double deltaTime) override;

private:
    void Refresh();

    std::string _text;
    bool _focused = false;
    double _blink = 0;
};

}  // namespace Engine
