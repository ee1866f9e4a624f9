#pragma once
// One entry of the gem tab: a pack picture, the gem count and one of three bottoms (a price,
// "free" for an advertisement, or the removal of advertisements).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Object.h"
#include "Engine/UI/HandlerHost.h"
#include "Engine/UI/Label.h"

namespace Tolvar {

class ICustomAudioManager;

class GemShopItem : public Engine::Component, public Engine::HandlerHost {
public:
    static constexpr const char* OwnedText = "OWNED";

    // Set in the template.
    std::vector<Engine::ObjectHandle> icons;
    Engine::ComponentHandle<Engine::Label> amountText;
    Engine::ComponentHandle<Engine::Label> costText;
    // The price shown inside the remove-advertisements bottom.
    Engine::ComponentHandle<Engine::Label> noAdsCostText;
    Engine::ObjectHandle costLayer;
    Engine::ObjectHandle freeLayer;
    Engine::ObjectHandle noAdsLayer;

    std::function<void()> PressedCallback;

    GemShopItem();

    bool IsNoAds() const { return _isNoAds; }
    void SetIsNoAds(bool noAds);
    bool IsFree() const { return _isFree; }
    void SetIsFree(bool free);
    int IconIndex() const { return _iconIndex; }
    // Clamped to the icons there are.
    void SetIconIndex(int index);
    const std::string& ItemName() const { return _itemName; }
    void SetItemName(std::string name) { _itemName = std::move(name); }
    int Amount() const { return _amount; }
    void SetAmount(int amount);
    const std::string& Cost() const { return _cost; }
    void SetCost(const std::string& cost);
    // A bought removal of advertisements: the bottom says so and the entry takes no press.
    bool IsOwned() const { return _isOwned; }
    void SetIsOwned(bool owned);

    void Initialize();
    void OnPressed();

protected:
    void Awake() override;

private:
    void UpdateLook();
    void UpdateIcons();
    void UpdateAmount();
    void UpdateCost();

    std::shared_ptr<ICustomAudioManager> _audioManager;
    bool _initialized = false;
    bool _isFree = false;
    int _iconIndex = 0;
    std::string _itemName;
    int _amount = 0;
    std::string _cost;
    bool _isNoAds = false;
    bool _isOwned = false;
};

}  // namespace Tolvar
