#pragma once
// The battle's booster bag: a bag button that unfolds a row of booster buttons sideways (each
// with the player's owned count), a free-gem button and a shop button. It only reports presses
// and shows feedback; the battle screen decides what a press does.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Object.h"
#include "Engine/Tween/TweenManager.h"
#include "Engine/UI/HandlerHost.h"
#include "Game/Data/BattleEnums.h"

namespace Ovra {
class IAnalyticsManager;
class ILogManager;
}  // namespace Ovra

namespace Tolvar {

class BoosterButton;
class ICustomAudioManager;
class IShopBoosterManager;

class BuyBonusLayer : public Engine::Component, public Engine::HandlerHost {
public:
    static constexpr const char* TemplatePath = "Prefabs/UI/BuyBonusLayer";
    static constexpr float AnimSeconds = 0.3f;
    static constexpr int FreeGemAmount = 40;
    static constexpr float FailedSeconds = 2.5f;

    // One place of the row: its booster and the price handed to PressCallback.
    struct Row {
        BoosterType type;
        int price;
    };
    static constexpr std::array<Row, 8> Rows{{{BoosterType::MineHarder, 20},
                                              {BoosterType::TrainingHasty, 50},
                                              {BoosterType::HealAll50, 150},
                                              {BoosterType::ToxicRain, 300},
                                              {BoosterType::BurningArrows, 400},
                                              {BoosterType::FranticThunder, 500},
                                              {BoosterType::StatueTurret, 1000},
                                              {BoosterType::Nightwing, 1000}}};

    // Set in the template.
    Engine::ObjectHandle buttonsLayer;
    std::vector<Engine::ComponentHandle<BoosterButton>> boosterButtons;
    Engine::ObjectHandle freeGemButton;

    std::function<void(BoosterType type, int price)> PressCallback;
    std::function<void()> PressFreeGemCallback;
    std::function<void()> PressShopCallback;
    std::function<void()> ExpandedCallback;
    std::function<void()> CollapsedCallback;

    BuyBonusLayer();

    void Expand();
    void Collapse();
    // The last requested state (the row may still be moving).
    bool IsExpanded() const { return _expanded; }
    // The row's horizontal scale: 0 folded, 1 unfolded.
    float RowScale() const;

    void ButtonBonusPressed();
    void ButtonFreeGemPressed();
    void ButtonBoosterPressed();

    // The first bag button of that booster, or none.
    BoosterButton* ButtonOf(BoosterType type) const;
    void UpdateAmount(BoosterType type, int amount);
    void EffectCollectGem();
    void EffectBuySuccess(BoosterType type);
    void EffectBuyFailed(BoosterType type, const std::string& message);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Initialize();
    void AnimateTo(float target, bool expand);
    void Float(Engine::Object* over, const std::string& text, float duration);

    bool _initialized = false;
    Engine::Tween _tween;
    bool _expanded = false;
    std::shared_ptr<Ovra::ILogManager> _logManager;
    std::shared_ptr<Ovra::IAnalyticsManager> _analyticsManager;
    std::shared_ptr<ICustomAudioManager> _audioManager;
    std::shared_ptr<IShopBoosterManager> _shopBoosterManager;
};

}  // namespace Tolvar
