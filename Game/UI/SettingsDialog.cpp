/*
 * Shows the music and sound settings, opens web pages and restores purchases. OnCreate reads the
 * two settings from the audio service; a switch press changes the service first and then copies
 * its answer into the dialog, so the service decides what is shown. Restoring runs as a coroutine
 * that may outlast the dialog, and therefore works on copies of the canvas handle and the service
 * pointer. Hide passes the Result to DidHideCallback when BeginHide runs its function.
 */
#include "Game/UI/SettingsDialog.h"

#include <exception>

#include "Engine/Desktop.h"
#include "Engine/Log.h"
#include "Game/Services/Audio.h"
#include "Game/Services/IapManager.h"
#include "Game/UI/BlockDialog.h"
#include "Game/UI/InfoDialog.h"
#include "Runtime/Bridge/Platform.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Core/Utils.h"

namespace Tolvar {

SettingsDialog::SettingsDialog() {
    BindHandler("OnCloseButtonPressed", [this] { OnCloseButtonPressed(); });
    BindHandler("OnMusicButtonPressed", [this] { OnMusicButtonPressed(); });
    BindHandler("OnSoundButtonPressed", [this] { OnSoundButtonPressed(); });
    BindHandler("OnNotificationButtonPressed", [this] { OnNotificationButtonPressed(); });
    BindHandler("OnLanguageButtonPressed", [this] { OnLanguageButtonPressed(); });
    BindHandler("OnPolicyButtonPressed", [this] { OnPolicyButtonPressed(); });
    BindHandler("OnRestorePurchaseButtonPressed", [this] { OnRestorePurchaseButtonPressed(); });
    BindHandler("OnFacebookButtonPressed", [this] { OnFacebookButtonPressed(); });
    BindHandler("OnTwitterButtonPressed", [this] { OnTwitterButtonPressed(); });
    BindHandler("OnTikTokButtonPressed", [this] { OnTikTokButtonPressed(); });
}

SettingsDialog* SettingsDialog::Show(Engine::Object& canvas) {
    return ShowDialog<SettingsDialog>(canvas, "SettingsDialog");
}

void SettingsDialog::ResolveServices() { _iapManager = Ovra::ServiceLocator::Resolve<IIapManager>(); }

std::string SettingsDialog::VersionText(const std::string& versionName, const std::string& versionCode) {
    return versionName + ".Build" + versionCode;
}

void SettingsDialog::OnCreate() {
    // The switches come first, so that a missing version, which ends the method early, cannot
    // leave them unset.
    SetMusicEnabled(_audioManager->IsMusicEnabled());
    SetSoundEnabled(_audioManager->IsSoundEnabled());
    std::string version;
    try {
        version = VersionText(Ovra::Platform::GetVersionName(), Ovra::Platform::GetVersionCode());
    } catch (const std::exception& e) {
        // Without the platform (tools, early start-up) the label stays as the template has it.
        Engine::Log::Error(std::string("SettingsDialog: no version to show: ") + e.what());
        return;
    }
    if (auto* label = versionText.Get()) label->SetText(version);
}

void SettingsDialog::ShowSwitch(Engine::Image* image, bool on) const {
    // Without an image in the template this is null, and then only the stored flag changes.
    if (image) image->sprite = on ? onSprite : offSprite;
}

void SettingsDialog::SetMusicEnabled(bool enabled) {
    _musicEnabled = enabled;
    UpdateMusicDisplay();
}

void SettingsDialog::SetSoundEnabled(bool enabled) {
    _soundEnabled = enabled;
    UpdateSoundDisplay();
}

void SettingsDialog::SetNotificationEnabled(bool enabled) {
    _notificationEnabled = enabled;
    UpdateNotificationDisplay();
}

void SettingsDialog::UpdateMusicDisplay() { ShowSwitch(musicImage.Get(), _musicEnabled); }
void SettingsDialog::UpdateSoundDisplay() { ShowSwitch(soundImage.Get(), _soundEnabled); }
void SettingsDialog::UpdateNotificationDisplay() { ShowSwitch(notificationImage.Get(), _notificationEnabled); }

void SettingsDialog::Hide(Result result) {
    // A handle, because the function given to BeginHide may run when the dialog no longer exists;
    // then nobody is called.
    auto self = HandleAs<SettingsDialog>();
    BeginHide([self, result] {
        if (SettingsDialog* d = self.Get(); d && d->DidHideCallback) {
            // The copy keeps the callable alive if the callback destroys the dialog or sets
            // another DidHideCallback.
            auto callback = d->DidHideCallback;
            callback(result);
        }
    });
}

void SettingsDialog::OnCloseButtonPressed() {
    if (!BeginHandler("close")) return;
    Hide(Result::Close);
}

void SettingsDialog::OnMusicButtonPressed() {
    if (!BeginHandler("music")) return;
    _audioManager->SetMusicEnabled(!_audioManager->IsMusicEnabled());
    // Shows what the service now holds, which need not be the requested value.
    SetMusicEnabled(_audioManager->IsMusicEnabled());
}

void SettingsDialog::OnSoundButtonPressed() {
    // The click sounds before the switch flips: switching effects off is still heard.
    if (!BeginHandler("sound")) return;
    _audioManager->SetSoundEnabled(!_audioManager->IsSoundEnabled());
    SetSoundEnabled(_audioManager->IsSoundEnabled());
}

// The answer is ignored because no step follows it; a press changes neither _notificationEnabled
// nor the picture.
void SettingsDialog::OnNotificationButtonPressed() { BeginHandler("notification"); }

void SettingsDialog::OnLanguageButtonPressed() { BeginHandler("language"); }

void SettingsDialog::OnPolicyButtonPressed() {
    if (!BeginHandler("policy")) return;
    Engine::OpenUrl(URL_POLICY);
}

void SettingsDialog::OnFacebookButtonPressed() {
    if (!BeginHandler("facebook")) return;
    Engine::OpenUrl(URL_FACEBOOK);
}

void SettingsDialog::OnTwitterButtonPressed() {
    if (!BeginHandler("twitter")) return;
    Engine::OpenUrl(URL_TWITTER);
}

void SettingsDialog::OnTikTokButtonPressed() {
    if (!BeginHandler("tiktok")) return;
    Engine::OpenUrl(URL_TIKTOK);
}

void SettingsDialog::OnRestorePurchaseButtonPressed() {
    if (!BeginHandler("restore_purchase")) return;
    // The handler does not wait for the restore. RestorePurchases has to deal with its own
    // failures, as nothing here looks at its outcome.
    Ovra::Utils::NoAwait([this] { return RestorePurchases(); });
}

Engine::Task<void> SettingsDialog::RestorePurchases() {
    // Only what outlives the dialog is used after the wait.
    Engine::ObjectHandle canvas = _canvas;
    // The shared pointer is copied so that the service stays alive across the wait even if the
    // dialog and its _iapManager are destroyed.
    auto iapManager = _iapManager;
    // Stays false if the restore throws, so a failure by exception and one by answer end in the
    // same message.
    bool restored = false;
    {
        // The inner braces end the blocker before the message box opens. Without a canvas the
        // scope gets null and the restore runs anyway.
        Engine::Object* parent = canvas.Get();
        BlockerScope blocker(parent ? BlockDialog::Show(*parent) : nullptr);
        try {
            restored = co_await iapManager->RestoreTransactions();
        } catch (const std::exception& e) {
            // A restore that breaks is a failed one: the player hears of it and can go on.
            Engine::Log::Error(std::string("SettingsDialog: the restore failed: ") + e.what());
        } catch (...) {
            Engine::Log::Error("SettingsDialog: the restore failed");
        }
    }
    // Resolved afresh: the canvas may have gone during the wait, and the earlier pointer would
    // dangle. With no canvas there is nowhere to put the message.
    Engine::Object* parent = canvas.Get();
    if (!parent) co_return;
    if (InfoDialog* box = InfoDialog::Show(*parent)) {
        box->SetHasCancel(false);
        box->SetContent(restored ? RestoreSucceeded : RestoreFailed);
    }
}

}  // namespace Tolvar
