#pragma once
// One ticket pack of the wheel's ticket shop: the ticket count and the gem price.

#include <functional>
#include <memory>
#include <string>

#include "Engine/Object.h"
#include "Engine/UI/HandlerHost.h"
#include "Engine/UI/Label.h"

namespace Tolvar {

class ICustomAudioManager;

class ShopLuckyWheelItem : public Engine::Component, public Engine::HandlerHost {
public:
    // Set in the template.
    Engine::ComponentHandle<Engine::Label> amountText;
    Engine::ComponentHandle<Engine::Label> priceText;

    std::function<void()> PressedCallback;

    ShopLuckyWheelItem();

    int Amount() const { return _amount; }
    void SetAmount(int amount);
    const std::string& Price() const { return _price; }
    void SetPrice(const std::string& price);
    void UpdateAmount();
    void UpdatePrice();

    void Initialize();
    void OnButtonBuyPressed();

protected:
    void Awake() override;

private:
    int _amount = 0;
    std::string _price;
    std::shared_ptr<ICustomAudioManager> _audioManager;
    bool _initialized = false;
};

}  // namespace Tolvar
