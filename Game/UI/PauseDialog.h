#pragma once
// The battle's pause dialog: continue, replay, quit, the sound and music switches and the
// shop. The battle stays paused behind it; how it closed tells the battle what to do.

#include <functional>
#include <string>

#include "Game/UI/Dialog.h"

namespace Tolvar {

class PauseDialog : public Dialog {
public:
    enum class Result { Continue = 0, Restart = 1, GoToMenu = 2 };

    // A help page; nothing opens it yet.
    static constexpr const char* URL_HELP = "https://tolvar.game/help";

    // Set in the template: the on and off faces of the two switches.
    Engine::ObjectHandle soundOn;
    Engine::ObjectHandle soundOff;
    Engine::ObjectHandle musicOn;
    Engine::ObjectHandle musicOff;

    std::function<void(Result)> DidHideCallback;

    static PauseDialog* Show(Engine::Object& canvas);

    PauseDialog();

    // The switches shown; they do not touch the audio service.
    bool IsMusicEnabled() const { return _musicEnabled; }
    void SetMusicEnabled(bool enabled);
    bool IsSoundEnabled() const { return _soundEnabled; }
    void SetSoundEnabled(bool enabled);
    void UpdateMusicDisplay();
    void UpdateSoundDisplay();

    void Hide(Result result);
    void OnContinueButtonPressed();
    void OnCloseButtonPressed();
    void OnReplayButtonPressed();
    void OnQuitButtonPressed();
    void OnSoundButtonPressed();
    void OnMusicButtonPressed();
    void OnShopButtonPressed();

protected:
    std::string ScreenName() const override { return "pause_dialog"; }
    void OnCreate() override;

private:
    bool _musicEnabled = true;
    bool _soundEnabled = true;
};

}  // namespace Tolvar
