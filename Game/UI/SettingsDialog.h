#pragma once
// The settings dialog: music and sound switches, restore of earlier purchases, the privacy
// policy and the game's social pages, the version, and two buttons (notification, language)
// that are only counted.

#include <functional>
#include <memory>
#include <string>

#include "Engine/Task.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Label.h"
#include "Game/UI/Dialog.h"

namespace Tolvar {

class IIapManager;

class SettingsDialog : public Dialog {
public:
    enum class Result { Close = 0 };

    static constexpr const char* URL_POLICY = "https://tolvar.game/privacy";
    static constexpr const char* URL_TWITTER = "https://twitter.com/tolvargame";
    static constexpr const char* URL_FACEBOOK = "https://www.facebook.com/tolvargame";
    // The TikTok button leads to the policy page for now.
    static constexpr const char* URL_TIKTOK = URL_POLICY;

    static constexpr const char* RestoreSucceeded = "Restore purchases succeeded";
    static constexpr const char* RestoreFailed = "Failed to restore purchases";

    // Set in the template: the two pictures of a switch and the switch images.
    std::string onSprite;
    std::string offSprite;
    Engine::ComponentHandle<Engine::Image> musicImage;
    Engine::ComponentHandle<Engine::Image> soundImage;
    Engine::ComponentHandle<Engine::Image> notificationImage;
    Engine::ComponentHandle<Engine::Label> versionText;

    std::function<void(Result)> DidHideCallback;

    static SettingsDialog* Show(Engine::Object& canvas);

    SettingsDialog();

    // The switches shown; they do not touch the audio service.
    bool IsMusicEnabled() const { return _musicEnabled; }
    void SetMusicEnabled(bool enabled);
    bool IsSoundEnabled() const { return _soundEnabled; }
    void SetSoundEnabled(bool enabled);
    bool IsNotificationEnabled() const { return _notificationEnabled; }
    void SetNotificationEnabled(bool enabled);
    void UpdateMusicDisplay();
    void UpdateSoundDisplay();
    void UpdateNotificationDisplay();

    // "1.2.3" and "45" read "1.2.3.Build45".
    static std::string VersionText(const std::string& versionName, const std::string& versionCode);

    void Hide(Result result);
    void OnCloseButtonPressed();
    void OnMusicButtonPressed();
    void OnSoundButtonPressed();
    void OnNotificationButtonPressed();
    void OnLanguageButtonPressed();
    void OnPolicyButtonPressed();
    void OnRestorePurchaseButtonPressed();
    void OnFacebookButtonPressed();
    void OnTwitterButtonPressed();
    void OnTikTokButtonPressed();

protected:
    std::string ScreenName() const override { return "settings_dialog"; }
    void ResolveServices() override;
    void OnCreate() override;

private:
    void ShowSwitch(Engine::Image* image, bool on) const;
    Engine::Task<void> RestorePurchases();

    std::shared_ptr<IIapManager> _iapManager;
    bool _musicEnabled = true;
    bool _soundEnabled = true;
    bool _notificationEnabled = true;
};

}  // namespace Tolvar
