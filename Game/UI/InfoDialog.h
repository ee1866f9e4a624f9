/*
 * Declares a dialog whose setters keep each value in a member and pass it on to the template's
 * labels and layers. A caller opens it with Show, sets the content and, if it needs the answer,
 * DidHideCallback.
 */
#pragma once
// The message box: a message, an OK button and an optional cancel button.

#include <functional>
#include <string>

#include "Engine/UI/Label.h"
#include "Game/UI/Dialog.h"

namespace Tolvar {

class InfoDialog : public Dialog {
public:
    enum class Result { Ok = 0, Cancel = 1 };

    // Set in the template.
    Engine::ComponentHandle<Engine::Label> contentText;
    Engine::ObjectHandle cancelLayer;
    Engine::ComponentHandle<Engine::Label> okText;
    Engine::ComponentHandle<Engine::Label> cancelText;

    // May stay empty when the answer does not matter; otherwise it gets Ok or Cancel, the close
    // button counting as Cancel.
    std::function<void(Result)> DidHideCallback;

    static InfoDialog* Show(Engine::Object& canvas);

    InfoDialog();
    const std::string& Content() const { return _content; }
    void SetContent(const std::string& content);
    const std::string& OkText() const { return _okString; }
    void SetOkText(const std::string& text);
    const std::string& CancelText() const { return _cancelString; }
    void SetCancelText(const std::string& text);
    bool HasCancel() const { return _hasCancel; }
    void SetHasCancel(bool hasCancel);
    void UpdateContent();

    void Hide(Result result);
    void OnOkButtonPressed();
    void OnCloseButtonPressed();

protected:
    std::string ScreenName() const override { return "info_dialog"; }
    void OnCreate() override { UpdateContent(); }

private:
    std::string _content;
    bool _hasCancel = false;
    // Empty until set: the getters do not read back the text the template put in the labels.
    std::string _okString;
    std::string _cancelString;
};

}  // namespace Tolvar
