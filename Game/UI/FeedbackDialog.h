#pragma once
// A free-text box with a send and a close button; both close it the same way, and the caller
// reads Text in the callback.

#include <functional>
#include <string>

#include "Engine/UI/InputField.h"
#include "Game/UI/Dialog.h"

namespace Tolvar {

class FeedbackDialog : public Dialog {
public:
    // Set in the template.
    Engine::ComponentHandle<Engine::InputField> inputField;

    std::function<void()> DidHideCallback;

    static FeedbackDialog* Show(Engine::Object& canvas);

    FeedbackDialog();
    // What was typed into the box.
    std::string Text() const;

    void Hide();
    void OnSendButtonPressed();
    void OnCloseButtonPressed();

protected:
    std::string ScreenName() const override { return "feedback_dialog"; }
};

}  // namespace Tolvar
