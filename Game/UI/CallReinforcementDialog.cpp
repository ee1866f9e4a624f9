/*
 * Runs a banner through two tween sequences: the first scales it in, waits and calls Hide, which
 * replaces it with a second one that scales out and destroys the object. _isActive is true only
 * from the end of the opening until Hide begins, and Hide does nothing outside that span. The
 * callbacks hold a handle instead of a pointer, because the banner may be gone when they run.
 */
#include "Game/UI/CallReinforcementDialog.h"

#include "Engine/Log.h"
#include "Engine/UI/UiTweens.h"
#include "Engine/World.h"

namespace Tolvar {

CallReinforcementDialog* CallReinforcementDialog::Show(Engine::Object& parent) {
    // Made without a parent and attached only after its component is found, so a template that
    // lacks it never appears under the parent.
    Engine::Object* root = parent.GetWorld().Instantiate(TemplatePath, nullptr);
    CallReinforcementDialog* banner = root ? root->GetComponent<CallReinforcementDialog>() : nullptr;
    if (!banner) {
        Engine::Log::Error(std::string(TemplatePath) + " is missing or has no CallReinforcementDialog");
        if (root) root->Destroy();
        return nullptr;
    }
    root->SetParent(&parent, false);
    return banner;
}

void CallReinforcementDialog::Awake() {
    Initialize();
    _isActive = false;
    Engine::Object* panel = dialogLayer.Get();
    if (!panel) {
        Engine::Log::Error("CallReinforcementDialog has no panel; it leaves at once");
        GetObject().Destroy();
        return;
    }
    panel->SetLocalScale({0.01f, 0.01f});
    auto self = HandleAs<CallReinforcementDialog>();
    _tween = Engine::Ui::Sequence(GetObject())
                 .Append(Engine::Ui::ScaleTo(*panel, {1, 1}, ScaleSeconds).SetEase(Engine::Ease::OutBack))
                 .AppendCallback([self] {
                     if (CallReinforcementDialog* d = self.Get()) d->_isActive = true;
                 })
                 .AppendInterval(StaySeconds)
                 .AppendCallback([self] {
                     if (CallReinforcementDialog* d = self.Get()) d->Hide();
                 });
}

void CallReinforcementDialog::OnDestroy() { _tween.Kill(); }

void CallReinforcementDialog::Hide() {
    // A call during the opening 0.25 s is ignored; the banner then still leaves by itself after
    // the 3 s stay.
    if (!_isActive) return;
    _isActive = false;
    Engine::Object* panel = dialogLayer.Get();
    auto self = HandleAs<CallReinforcementDialog>();
    auto closed = [self] {
        CallReinforcementDialog* d = self.Get();
        if (!d) return;
        // Copied out before Destroy, so the call below no longer needs the banner.
        auto callback = d->DidHideCallback;
        d->GetObject().Destroy();
        if (callback) callback();
    };
    // Hide may run from inside the opening sequence's own callback: a fresh tween takes over.
    _tween.Kill();
    // With the panel gone there is nothing to scale, so the banner closes at once.
    if (!panel) {
        closed();
        return;
    }
    _tween = Engine::Ui::Sequence(GetObject())
                 .Append(Engine::Ui::ScaleTo(*panel, {0, 0}, ScaleSeconds).SetEase(Engine::Ease::InBack))
                 .AppendCallback(closed);
}

}  // namespace Tolvar
