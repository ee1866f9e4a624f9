/*
 * Runs a feedback box whose two buttons end in the same Hide. The constructor binds the handler
 * names to the methods, and Show opens the dialog through the shared dialog code. Hide passes a
 * closure to BeginHide, and that closure hands control to DidHideCallback.
 */
#include "Game/UI/FeedbackDialog.h"

#include "Game/Services/Audio.h"
#include "Game/Services/CustomAudioManager.h"
#include "Runtime/Services/LogManager.h"

namespace Tolvar {

FeedbackDialog::FeedbackDialog() {
    BindHandler("OnSendButtonPressed", [this] { OnSendButtonPressed(); });
    BindHandler("OnCloseButtonPressed", [this] { OnCloseButtonPressed(); });
}

FeedbackDialog* FeedbackDialog::Show(Engine::Object& canvas) {
    return ShowDialog<FeedbackDialog>(canvas, "FeedbackDialog");
}

std::string FeedbackDialog::Text() const {
    auto* field = inputField.Get();
    return field ? field->Text() : std::string();
}

void FeedbackDialog::Hide() {
    // The closure looks the dialog up again through a handle, so a dialog destroyed in the
    // meantime is skipped.
    auto self = HandleAs<FeedbackDialog>();
    BeginHide([self] {
        if (FeedbackDialog* d = self.Get(); d && d->DidHideCallback) {
            // Calling a copy lets the callback replace or clear DidHideCallback without destroying
            // the function that is running.
            auto callback = d->DidHideCallback;
            callback();
        }
    });
}

void FeedbackDialog::OnSendButtonPressed() {
    // An inactive dialog ignores the press before anything is logged or played.
    if (!_isActive) return;
    _logManager->Log();
    _audioManager->PlaySound(Audio::Button);
    Hide();
}

void FeedbackDialog::OnCloseButtonPressed() {
    if (!BeginHandler("close")) return;
    Hide();
}

}  // namespace Tolvar
