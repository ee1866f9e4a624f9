#pragma once
// The card shown before a battle: the unit kind the level unlocks, or else the level's game
// mode, and on zombie maps the night number. Its OK lets the battle begin.

#include <functional>
#include <string>
#include <vector>

#include "Engine/UI/Label.h"
#include "Game/Data/BattleEnums.h"
#include "Game/Data/LevelConfig.h"
#include "Game/UI/Dialog.h"

namespace Tolvar {

class UnlockCharacterDialog : public Dialog {
public:
    // One template row: the card shown for a unit kind, with its title and text.
    struct MapTypeCard {
        SoldierType type = SoldierType::Miner;
        Engine::ObjectHandle card;
        std::string tile;
        std::string content;
    };

    // Set in the template.
    Engine::ComponentHandle<Engine::Label> contentText;
    Engine::ComponentHandle<Engine::Label> titleText;
    std::vector<MapTypeCard> mapTypeCards;

    std::function<void()> DidHideCallback;

    static UnlockCharacterDialog* Show(Engine::Object& canvas);

    UnlockCharacterDialog();
    SoldierType Type() const { return _type; }
    void SetType(SoldierType type);
    ILevelConfig::GameMode GameMode() const { return _gameMode; }
    void SetGameMode(ILevelConfig::GameMode mode);
    // Shows the kind's card (and its texts); every other card is hidden.
    void UpdateUnlockType();
    // The mode's title and text; the cards stay as they are.
    void UpdateGameMode();
    // On zombie maps, the night's title and text.
    void UpdateContent(int level, bool hasBoss, bool isZombieMap);

    void Hide();
    void OnButtonOkPressed();

protected:
    std::string ScreenName() const override { return "unlock_character_dialog"; }
    void OnCreate() override { UpdateUnlockType(); }

private:
    void SetTexts(const std::string& title, const std::string& content);

    SoldierType _type = SoldierType::Miner;
    ILevelConfig::GameMode _gameMode = ILevelConfig::GameMode::Dual;
};

}  // namespace Tolvar
