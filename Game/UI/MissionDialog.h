#pragma once
// A battle briefing: names the level's game mode and its goal; closed with OK.

#include <functional>
#include <string>

#include "Engine/UI/Label.h"
#include "Game/Data/LevelConfig.h"
#include "Game/UI/Dialog.h"

namespace Tolvar {

class MissionDialog : public Dialog {
public:
    // Set in the template.
    Engine::ComponentHandle<Engine::Label> contentText;
    Engine::ComponentHandle<Engine::Label> titleText;

    std::function<void()> DidHideCallback;

    static MissionDialog* Show(Engine::Object& canvas);

    MissionDialog();

    // The title and goal of a game mode.
    static const char* TitleOf(ILevelConfig::GameMode mode);
    static const char* ContentOf(ILevelConfig::GameMode mode);

    ILevelConfig::GameMode GameMode() const { return _gameMode; }
    // Also writes the title and the goal.
    void SetGameMode(ILevelConfig::GameMode mode);

    void Hide();
    void OnButtonOkPressed();

protected:
    std::string ScreenName() const override { return "mission_dialog"; }

private:
    ILevelConfig::GameMode _gameMode = ILevelConfig::GameMode::Dual;
};

}  // namespace Tolvar
