#pragma once
// The wheel's ticket shop: three ticket packs sold for gems. The store checks the gems and
// grants the tickets; the page then takes the gems. Short of gems, the not-enough dialog leads
// to the shop's gem tab.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Object.h"
#include "Engine/UI/HandlerHost.h"

namespace Ovra {
class IAnalyticsManager;
}

namespace Tolvar {

class ShopLuckyWheelItem;
class IStoreManager;
class ICustomAudioManager;

class ShopTicketLuckyWheelLayer : public Engine::Component, public Engine::HandlerHost {
public:
    static constexpr const char* BoughtEventPrefix = "conv_lucky_wheel_bought_ticket_";

    // Set in the template.
    std::vector<Engine::ComponentHandle<ShopLuckyWheelItem>> items;

    // Store item i fills items[i].
    std::vector<std::string> packs = {"lucky_wheel_ticket_pack_0", "lucky_wheel_ticket_pack_1",
                                      "lucky_wheel_ticket_pack_2"};

    std::function<void()> CloseCallback;

    ShopTicketLuckyWheelLayer();

    Engine::Object* Canvas() const { return _canvas.Get(); }
    void SetCanvas(Engine::Object* canvas) { _canvas = canvas ? canvas->Handle() : Engine::ObjectHandle{}; }

    void Initialize();
    void OnClosePressed();

protected:
    void Awake() override;

private:
    void InitItems();
    void Buy(const std::string& storeItem, const std::string& costId, int cost);

    std::shared_ptr<IStoreManager> _storeManager;
    std::shared_ptr<ICustomAudioManager> _audioManager;
    std::shared_ptr<Ovra::IAnalyticsManager> _analyticsManager;
    bool _initialized = false;
    bool _itemsReady = false;
    Engine::ObjectHandle _canvas;
};

}  // namespace Tolvar
