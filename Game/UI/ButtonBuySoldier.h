#pragma once
// One unit buy button of the battle HUD: the kind's gold cost, a badge with the number of queued
// orders, a cancel button while orders are queued, a radial fill that runs down while the
// current order trains, and an overlay while the training-speed booster runs. It holds no game
// state: its owner binds the two callbacks to a side's training queue and feeds it the cost, the
// queue counts and the training progress.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Component.h"
#include "Engine/UI/HandlerHost.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Label.h"
#include "Game/Data/BattleEnums.h"

namespace Engine {
class Button;
}

namespace Tolvar {

class Cooldown;
class ICustomAudioManager;

class ButtonBuySoldier : public Engine::Component, public Engine::HandlerHost {
public:
    // Set in the template. The count label's parent is the badge that is shown or hidden.
    Engine::ComponentHandle<Engine::Label> numBuying;
    Engine::ComponentHandle<Engine::Label> txtCost;
    // May be absent.
    Engine::ObjectHandle btnCancelBuy;
    SoldierType type = SoldierType::Miner;
    // Sprites by the kind's value (Miner 0 ... Giant 6).
    std::vector<std::string> normalSprite;
    std::vector<std::string> disabledSprite;
    Engine::ObjectHandle boosterAnimLayer;
    // The kind's picture, which takes the sprites; none: the image on the button's object.
    Engine::ComponentHandle<Engine::Image> icon;

    std::function<void(SoldierType)> BuyPressed;
    std::function<void(SoldierType)> CancelBuyPressed;

    ButtonBuySoldier();

    SoldierType Type() const { return type; }
    int Cost() const { return _cost; }
    // Shows the cost as "{0}".
    void SetCost(int cost);
    // The count the badge shows (parsed back from it; 0 when it holds no number).
    int NumBuying() const;
    // 0 or less hides the badge and the cancel button and empties the fill; above 0 shows both
    // and fills it.
    void SetNumBuying(int count);
    // Fill = max(0, 1 - elapsed / total).
    void UpdateProcess(float elapsedTime, float maxTime);
    void SetTimeScale(float timeScale);
    void EnableBooster(bool enable);
    bool IsBoosterShown() const;

    // Whether the button takes presses (the battle makes the level's kinds pressable).
    bool IsInteractable() const;
    void SetInteractable(bool interactable);

    void Initialize();
    // Plays the buy sound, then reports the kind (also with no callback bound: the sound plays).
    void OnBuyPressed();
    // Reports the kind; no sound.
    void OnCancelBuyPressed();

    Cooldown* GetCooldown() const;

protected:
    void Awake() override;
    void LateUpdate(double deltaTime) override;

private:
    Engine::Image* Icon() const;
    Engine::Button* GetButton() const;
    std::string SpriteOf(const std::vector<std::string>& sprites) const;
    void ApplySprite();

    Engine::ComponentHandle<Cooldown> _cooldown;
    int _cost = 0;
    std::shared_ptr<ICustomAudioManager> _audioManager;
    bool _initialized = false;
    bool _reportedSprites = false;
};

}  // namespace Tolvar
