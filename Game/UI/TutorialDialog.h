#pragma once
// The tutorial's speech bubble: a small panel with one text, made under a step's own object. It
// opens and closes like every dialog but has no buttons, no sound and no analytics screen.

#include <functional>
#include <string>

#include "Engine/UI/Label.h"
#include "Game/UI/Dialog.h"

namespace Tolvar {

class TutorialDialog : public Dialog {
public:
    // Set in the template.
    Engine::ComponentHandle<Engine::Label> contentText;

    // Made from "Prefabs/UI/TutorialDialog" under `parent`, at the template's local place; it is
    // created before this returns. None (logged) when the template is missing.
    static TutorialDialog* Show(Engine::Object& parent);

    const std::string& Content() const { return _content; }
    // Writes the label only when the text changes.
    void SetContent(const std::string& content);
    // Closes and removes the bubble, then runs DidHideCallback; ignored unless fully open.
    void Hide();

    std::function<void()> DidHideCallback;

protected:
    void OnCreate() override;

private:
    std::string _content;
};

}  // namespace Tolvar
