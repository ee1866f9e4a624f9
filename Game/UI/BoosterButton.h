#pragma once
// One booster entry (the battle's booster bag, the booster dialog, the shop's booster tab): the
// booster's icon, its price, the player's owned count and a highlight. It has two faces, a buy
// form and a use form; its face and its buy control report presses to whoever holds it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Object.h"
#include "Engine/UI/HandlerHost.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Label.h"
#include "Game/Data/BattleEnums.h"

namespace Tolvar {

class ICustomAudioManager;

class BoosterButton : public Engine::Component, public Engine::HandlerHost {
public:
    static constexpr const char* TemplatePath = "Prefabs/UI/BoosterButton";

    struct MapTypeIcon {
        BoosterType type = BoosterType::TrainingHasty;
        std::string icon;
    };

    // Set in the template.
    Engine::ComponentHandle<Engine::Label> costText;
    Engine::ComponentHandle<Engine::Image> iconImage;
    std::vector<MapTypeIcon> mapTypeIcon;
    Engine::ObjectHandle buyLayer;
    Engine::ObjectHandle useLayer;
    Engine::ObjectHandle highlightLayer;
    Engine::ComponentHandle<Engine::Label> amountInStoreText;

    std::function<void()> PressedCallback;
    std::function<void()> ButtonBuyPressedCallback;

    BoosterButton();

    // Sprites/UI/Boosters/<name>: where a type without an icon of its own finds one.
    static std::string DefaultIcon(BoosterType type);

    BoosterType Type() const { return _type; }
    // Also shows the type's icon.
    void SetType(BoosterType type);
    int Cost() const { return _cost; }
    void SetCost(int cost);
    int AmountInStore() const { return _amountInStore; }
    void SetAmountInStore(int amount);
    bool Highlight() const { return _highlight; }
    void SetHighlight(bool highlight);
    void UpdateHighlight();
    // The buy form when true, the use form when false.
    void EnableBuy(bool enable);
    bool IsBuyEnabled() const;

    void Initialize();
    void OnPressed();
    void OnBuyPressed();

protected:
    void Awake() override;

private:
    BoosterType _type = BoosterType::TrainingHasty;
    int _cost = 0;
    bool _initialize = false;
    std::shared_ptr<ICustomAudioManager> _audioManager;
    int _amountInStore = 0;
    bool _highlight = false;
};

}  // namespace Tolvar
