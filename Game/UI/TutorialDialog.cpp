#include "Game/UI/TutorialDialog.h"

#include "Engine/Log.h"
#include "Engine/World.h"

namespace Tolvar {

TutorialDialog* TutorialDialog::Show(Engine::Object& parent) {
    // Instantiate places the bubble by its template's local rect, under the step.
    Engine::Object* root = parent.GetWorld().Instantiate("Prefabs/UI/TutorialDialog", &parent);
    TutorialDialog* bubble = root ? root->GetComponent<TutorialDialog>() : nullptr;
    if (!bubble) {
        Engine::Log::Error("TutorialDialog: Prefabs/UI/TutorialDialog has no bubble");
        if (root) root->Destroy();
        return nullptr;
    }
    bubble->SetCanvas(&parent);
    return bubble;
}

void TutorialDialog::OnCreate() {
    if (Engine::Label* label = contentText.Get()) label->text = _content;
}

void TutorialDialog::SetContent(const std::string& content) {
    if (content == _content) return;
    _content = content;
    if (Engine::Label* label = contentText.Get()) label->text = _content;
}

void TutorialDialog::Hide() {
    // The bubble is gone when the callback runs, so it is taken along now.
    BeginHide([callback = DidHideCallback] {
        if (callback) callback();
    });
}

}  // namespace Tolvar
