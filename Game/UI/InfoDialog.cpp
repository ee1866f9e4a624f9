/*
 * Runs the message box from opening to its answer. Both buttons go through BeginHandler and then
 * Hide, which passes the result to DidHideCallback once the base dialog's hiding calls back.
 */
#include "Game/UI/InfoDialog.h"

namespace Tolvar {

InfoDialog::InfoDialog() {
    BindHandler("OnOkButtonPressed", [this] { OnOkButtonPressed(); });
    BindHandler("OnCloseButtonPressed", [this] { OnCloseButtonPressed(); });
}

InfoDialog* InfoDialog::Show(Engine::Object& canvas) { return ShowDialog<InfoDialog>(canvas, "InfoDialog"); }

void InfoDialog::SetContent(const std::string& content) {
    Initialize();
    if (content == _content) return;
    _content = content;
    // Redraws from _content; OnCreate uses the same method, so stored text is also applied on
    // creation.
    UpdateContent();
}

void InfoDialog::UpdateContent() {
    if (auto* label = contentText.Get()) label->SetText(_content);
}

void InfoDialog::SetOkText(const std::string& text) {
    _okString = text;
    if (auto* label = okText.Get()) label->SetText(text);
}

void InfoDialog::SetCancelText(const std::string& text) {
    _cancelString = text;
    if (auto* label = cancelText.Get()) label->SetText(text);
}

void InfoDialog::SetHasCancel(bool hasCancel) {
    _hasCancel = hasCancel;
    if (auto* layer = cancelLayer.Get()) layer->SetActive(hasCancel);
    // OK stands alone in the middle, or on the left of Cancel.
    if (auto* label = okText.Get(); label && label->GetObject().Parent())
        label->GetObject().Parent()->SetLocalPosition({hasCancel ? -190.0f : 0.0f, 0.0f});
    if (auto* layer = cancelLayer.Get()) layer->SetLocalPosition({190.0f, 0.0f});
}

void InfoDialog::Hide(Result result) {
    auto self = HandleAs<InfoDialog>();
    BeginHide([self, result] {
        if (InfoDialog* d = self.Get(); d && d->DidHideCallback) {
            // Called through a copy, so the callback may replace DidHideCallback or destroy the
            // dialog while it runs.
            auto callback = d->DidHideCallback;
            callback(result);
        }
    });
}

void InfoDialog::OnOkButtonPressed() {
    // A refused press ends here and does not hide the dialog.
    if (!BeginHandler("ok")) return;
    Hide(Result::Ok);
}

void InfoDialog::OnCloseButtonPressed() {
    if (!BeginHandler("close")) return;
    Hide(Result::Cancel);
}

}  // namespace Tolvar
