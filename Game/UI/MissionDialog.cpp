/*
 * Shows a briefing whose title and goal are both picked from the game mode, and tells its opener
 * when it has closed. SetGameMode fills in the texts; OK leads through Hide to DidHideCallback.
 */
#include "Game/UI/MissionDialog.h"

namespace Tolvar {

MissionDialog::MissionDialog() { BindHandler("OnButtonOkPressed", [this] { OnButtonOkPressed(); }); }

MissionDialog* MissionDialog::Show(Engine::Object& canvas) { return ShowDialog<MissionDialog>(canvas, "MissionDialog"); }

const char* MissionDialog::TitleOf(ILevelConfig::GameMode mode) {
    switch (mode) {
        case ILevelConfig::GameMode::Dual: return "DUAL MODE";
        case ILevelConfig::GameMode::Defense: return "DEFENSE MODE";
        case ILevelConfig::GameMode::Boss: return "BOSS BATTLE";
    }
    // Reached only by a value without a case above. A new mode needs a case here and in ContentOf.
    return "";
}

const char* MissionDialog::ContentOf(ILevelConfig::GameMode mode) {
    switch (mode) {
        case ILevelConfig::GameMode::Dual: return "Destroy the enemy Statue";
        case ILevelConfig::GameMode::Defense: return "Defense against the enemy";
        case ILevelConfig::GameMode::Boss: return "Defeat the Fire Boss";
    }
    return "";
}

void MissionDialog::SetGameMode(ILevelConfig::GameMode mode) {
    _gameMode = mode;
    if (Engine::Label* label = titleText.Get()) label->SetText(TitleOf(mode));
    if (Engine::Label* label = contentText.Get()) label->SetText(ContentOf(mode));
}

void MissionDialog::Hide() {
    auto self = HandleAs<MissionDialog>();
    BeginHide([self] {
        if (MissionDialog* d = self.Get(); d && d->DidHideCallback) {
            // The copy keeps the function alive during the call, even if it replaces
            // DidHideCallback or destroys the dialog.
            auto callback = d->DidHideCallback;
            callback();
        }
    });
}

void MissionDialog::OnButtonOkPressed() {
    // A refused press ends here, so Hide is not started.
    if (!BeginHandler("ok")) return;
    Hide();
}

}  // namespace Tolvar
