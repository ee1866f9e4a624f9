/*
 * Edits one line of UTF-8 text and mirrors it into a label with a blinking caret. Changes to text
 * or focus end in Refresh, which rebuilds what is shown from the text, the focus and the blink
 * time. Lengths count characters, not bytes.
 */
#include "Engine/UI/InputField.h"

#include "Engine/Object.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/UiSystem.h"

namespace Engine {

namespace {

std::size_t CountCharacters(const std::string& s) {
    std::size_t n = 0;
    // Bytes of the form 10xxxxxx continue a character, so a two-byte letter counts once.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

void InputField::SetText(std::string text) {
    _text = std::move(text);
    Refresh();
}

void InputField::SetFocused(bool focused) {
    if (_focused == focused) return;
    _focused = focused;
    if (focused) UiSystem::Current().Focus(this);
    else if (UiSystem::HasCurrent()) UiSystem::Current().Unfocus(this);
    _blink = 0;
    Refresh();
}

void InputField::Type(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return;  // control characters are not text
    std::size_t room = maxLength > CountCharacters(_text) ? maxLength - CountCharacters(_text) : 0;
    if (room == 0) return;
    std::string add;
    std::size_t taken = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // With room for 2, the lead byte of the third character stops the loop. Continuation bytes
        // skip the count, so the last accepted character stays whole.
        if ((c & 0xC0) != 0x80 && taken++ == room) break;
        add += text[i];
    }
    _text += add;
    Refresh();
}

void InputField::Backspace() {
    // Removes bytes up to and including a lead byte, which is one whole character.
    while (!_text.empty()) {
        unsigned char c = static_cast<unsigned char>(_text.back());
        _text.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
    Refresh();
}

void InputField::OnPointerDown(Vec2) {}

void InputField::OnPointerUp(Vec2, bool inside) {
    if (inside) SetFocused(true);
}

void InputField::Update(double deltaTime) {
    if (!_focused) return;
    _blink += deltaTime;
    Refresh();
}

void InputField::Refresh() {
    // The caret is on for half a second and off for the next: 0.3 gives 0, shown; 0.7 gives 1,
    // hidden.
    bool caret = _focused && static_cast<int>(_blink * 2) % 2 == 0;
    if (Label* label = textLabel.Get()) label->SetText(_text + (caret ? "|" : ""));
    if (Label* hint = placeholder.Get()) hint->GetObject().SetActive(_text.empty() && !_focused);
}

}  // namespace Engine
