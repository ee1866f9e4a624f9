/*
 * Fills the card shown before a battle and reports when it has been dismissed. SetType and
 * SetGameMode store a value and redraw from it, while UpdateContent writes the night texts
 * straight away. The three share the same two labels, so whichever runs last decides what the
 * player reads. OK goes through BeginHandler to Hide, which runs DidHideCallback once the hiding
 * is done.
 */
#include "Game/UI/UnlockCharacterDialog.h"

#include "Engine/Log.h"

namespace Tolvar {

UnlockCharacterDialog::UnlockCharacterDialog() {
    BindHandler("OnButtonOkPressed", [this] { OnButtonOkPressed(); });
}

UnlockCharacterDialog* UnlockCharacterDialog::Show(Engine::Object& canvas) {
    return ShowDialog<UnlockCharacterDialog>(canvas, "UnlockCharacterDialog");
}

void UnlockCharacterDialog::SetType(SoldierType type) {
    _type = type;
    UpdateUnlockType();
}

void UnlockCharacterDialog::SetGameMode(ILevelConfig::GameMode mode) {
    _gameMode = mode;
    UpdateGameMode();
}

void UnlockCharacterDialog::SetTexts(const std::string& title, const std::string& content) {
    if (auto* label = titleText.Get()) label->SetText(title);
    if (auto* label = contentText.Get()) label->SetText(content);
}

void UnlockCharacterDialog::UpdateUnlockType() {
    // The loop does not stop at a match, so cards left over from an earlier type are switched off
    // too. If no row matches, the texts stay as they were.
    for (const MapTypeCard& row : mapTypeCards) {
        bool match = row.type == _type;
        if (Engine::Object* card = row.card.Get()) card->SetActive(match);
        if (match) SetTexts(row.tile, row.content);
    }
}

void UnlockCharacterDialog::UpdateGameMode() {
    switch (_gameMode) {
        case ILevelConfig::GameMode::Dual:
            SetTexts("DUAL MODE", "Destroy the enemy Statue");
            return;
        case ILevelConfig::GameMode::Defense:
            // The label's colour tags take hex colours; this is the interface's yellow.
            SetTexts("AMBUSH!", "Your army has been attacked!\n<color=#f2c14e>Survive until the Sun sets");
            return;
        case ILevelConfig::GameMode::Boss:
            SetTexts("BOSS MODE", "Destroy the enemy Statue and Boss");
            return;
    }
    // A value from broken level data: the card keeps what it shows rather than ending the battle's set-up.
    Engine::Log::Error("UnlockCharacterDialog: no texts for game mode " +
                       std::to_string(static_cast<int>(_gameMode)));
}

void UnlockCharacterDialog::UpdateContent(int level, bool hasBoss, bool isZombieMap) {
    if (!isZombieMap) return;
    SetTexts("Night " + std::to_string(level),
             hasBoss ? "Fight with Boss & Survive until the Sun sets!" : "Survive until the Sun sets!");
}

void UnlockCharacterDialog::Hide() {
    // The callback holds a handle, not this, because the dialog may be gone by the time the hiding
    // ends.
    auto self = HandleAs<UnlockCharacterDialog>();
    BeginHide([self] {
        if (UnlockCharacterDialog* d = self.Get(); d && d->DidHideCallback) {
            // Called through a copy, so the function stays alive even if it destroys the dialog or
            // replaces DidHideCallback while running.
            auto callback = d->DidHideCallback;
            callback();
        }
    });
}

void UnlockCharacterDialog::OnButtonOkPressed() {
    if (!BeginHandler("ok")) return;
    Hide();
}

}  // namespace Tolvar
