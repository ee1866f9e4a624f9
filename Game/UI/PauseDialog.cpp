/*
 * Turns the buttons of the pause dialog into one of three results, or into a change of the sound
 * or music setting. The constructor binds the handlers by name, and OnCreate copies the settings
 * from the audio service into the switches. A leaving button goes through Hide, which passes its
 * Result to DidHideCallback when BeginHide runs the function given to it. The switch and shop
 * buttons leave the dialog open.
 */
#include "Game/UI/PauseDialog.h"

#include "Game/Services/Audio.h"
#include "Game/UI/ShopDialog.h"

namespace Tolvar {

PauseDialog::PauseDialog() {
    BindHandler("OnContinueButtonPressed", [this] { OnContinueButtonPressed(); });
    BindHandler("OnCloseButtonPressed", [this] { OnCloseButtonPressed(); });
    BindHandler("OnReplayButtonPressed", [this] { OnReplayButtonPressed(); });
    BindHandler("OnQuitButtonPressed", [this] { OnQuitButtonPressed(); });
    BindHandler("OnSoundButtonPressed", [this] { OnSoundButtonPressed(); });
    BindHandler("OnMusicButtonPressed", [this] { OnMusicButtonPressed(); });
    BindHandler("OnShopButtonPressed", [this] { OnShopButtonPressed(); });
}

PauseDialog* PauseDialog::Show(Engine::Object& canvas) { return ShowDialog<PauseDialog>(canvas, "PauseDialog"); }

void PauseDialog::OnCreate() {
    SetMusicEnabled(_audioManager->IsMusicEnabled());
    SetSoundEnabled(_audioManager->IsSoundEnabled());
}

void PauseDialog::SetMusicEnabled(bool enabled) {
    _musicEnabled = enabled;
    UpdateMusicDisplay();
}

void PauseDialog::SetSoundEnabled(bool enabled) {
    _soundEnabled = enabled;
    UpdateSoundDisplay();
}

void PauseDialog::UpdateMusicDisplay() {
    if (Engine::Object* face = musicOn.Get()) face->SetActive(_musicEnabled);
    if (Engine::Object* face = musicOff.Get()) face->SetActive(!_musicEnabled);
}

void PauseDialog::UpdateSoundDisplay() {
    if (Engine::Object* face = soundOn.Get()) face->SetActive(_soundEnabled);
    if (Engine::Object* face = soundOff.Get()) face->SetActive(!_soundEnabled);
}

void PauseDialog::Hide(Result result) {
    // The function may run after the dialog is gone, so it holds a handle and not this; a dead
    // handle gives null and the result is dropped.
    auto self = HandleAs<PauseDialog>();
    BeginHide([self, result] {
        if (PauseDialog* d = self.Get(); d && d->DidHideCallback) {
            // The callback may destroy the dialog or replace DidHideCallback, so a copy is called
            // that lives until the call returns.
            auto callback = d->DidHideCallback;
            callback(result);
        }
    });
}

void PauseDialog::OnContinueButtonPressed() {
    if (!BeginHandler("continue")) return;
    Hide(Result::Continue);
}

void PauseDialog::OnCloseButtonPressed() {
    if (!BeginHandler("close")) return;
    // Closing counts as continuing, so the caller cannot tell the two buttons apart.
    Hide(Result::Continue);
}

void PauseDialog::OnReplayButtonPressed() {
    if (!BeginHandler("replay")) return;
    Hide(Result::Restart);
}

void PauseDialog::OnQuitButtonPressed() {
    if (!BeginHandler("quit")) return;
    Hide(Result::GoToMenu);
}

void PauseDialog::OnSoundButtonPressed() {
    // The click sounds before the switch flips: switching effects off is still heard.
    if (!BeginHandler("sound")) return;
    _audioManager->SetSoundEnabled(!_audioManager->IsSoundEnabled());
    // The service is asked again, so the face shown is the setting it holds and not the one
    // requested.
    SetSoundEnabled(_audioManager->IsSoundEnabled());
}

void PauseDialog::OnMusicButtonPressed() {
    if (!BeginHandler("music")) return;
    _audioManager->SetMusicEnabled(!_audioManager->IsMusicEnabled());
    SetMusicEnabled(_audioManager->IsMusicEnabled());
}

void PauseDialog::OnShopButtonPressed() {
    if (!BeginHandler("shop")) return;
    Engine::Object* canvas = Canvas();
    if (!canvas) return;
    // The shop starts with Gem selected, so the Gold tab has to be picked here.
    if (ShopDialog* shop = ShopDialog::Show(*canvas)) shop->ShowTab(ShopDialog::TabType::Gold);
}

}  // namespace Tolvar
