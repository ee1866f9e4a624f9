#pragma once
// The battle HUD's row of free bonuses: one unit-spawn bonus drawn at random and a free-gold
// bonus, replaced once per battle by a call-reinforcement bonus when the player's statue is in
// trouble, until that one is earned. The battle screen runs the advertisement and grants the
// booster; the layer decides what is visible.

#include <array>
#include <functional>
#include <vector>

#include "Engine/Object.h"
#include "Engine/Random.h"
#include "Game/Data/BattleEnums.h"

namespace Tolvar {

class FreeBonusButton;

class FreeBonusLayer : public Engine::Component {
public:
    static constexpr const char* TemplatePath = "Prefabs/UI/FreeBonusLayer";
    static constexpr const char* SuccessText = "Success!";

    // The bonuses in button order: the spawn bonuses, the reinforcement, the free gold.
    struct Row {
        BoosterType type;
        int amount;
    };
    static constexpr std::array<Row, 5> Rows{{{BoosterType::Spawn1Wizard, 1},
                                              {BoosterType::Spawn2Hoplite, 2},
                                              {BoosterType::Spawn3Archer, 3},
                                              {BoosterType::CallReinforcement, 1},
                                              {BoosterType::InGameGold, 1000}}};

    // Set in the template.
    std::vector<Engine::ComponentHandle<FreeBonusButton>> bonusButtons;
    Engine::ComponentHandle<FreeBonusButton> reinforcementButton;
    Engine::ComponentHandle<FreeBonusButton> freeGoldButton;

    std::function<void(BoosterType type)> PressCallback;

    FreeBonusLayer();

    // The battle screen's canvas; kept for the screen, not read here.
    Engine::Object* Canvas() const { return _canvas.Get(); }
    void SetCanvas(Engine::Object* canvas) { _canvas = canvas ? canvas->Handle() : Engine::ObjectHandle{}; }

    void Show(bool forceAnim);
    void ShowReinforcement();
    void EarnReward(BoosterType type);
    void EffectBuySuccess(BoosterType type);
    void Initialize() { _initialized = true; }

    bool ReinforcementShown() const { return _reinforcementShowed; }
    // Every button, in table order.
    std::vector<FreeBonusButton*> Buttons() const;
    // The first button of that bonus, or none.
    FreeBonusButton* ButtonOf(BoosterType type) const;
    // Draws the spawn bonus (tests seed it).
    Engine::Random& Random() { return _random; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void RandomBonus(bool forceAnim);

    std::vector<Engine::ComponentHandle<FreeBonusButton>> _buttons;
    Engine::ObjectHandle _canvas;
    bool _initialized = false;
    bool _reinforcementShowed = false;
    Engine::Random _random;
};

}  // namespace Tolvar
