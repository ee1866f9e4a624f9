#pragma once
// The booster tab of the shop: the eight boosters of the booster dialog at the same gem prices,
// each with the player's owned count. A buy takes the gems and adds one booster; short of gems,
// the not-enough dialog can switch the shop to its gem tab.

#include <memory>
#include <vector>

#include "Engine/UI/Label.h"
#include "Game/UI/ShopDialog.h"
#include "Runtime/Core/Observer.h"

namespace Ovra {
class IAnalyticsManager;
}

namespace Tolvar {

class BoosterButton;
class IShopBoosterManager;
class IStoreManager;
class ICustomAudioManager;

class BoosterShopLayer : public ShopDialog::ShopLayer {
public:
    // Set in the template: button i sells row i of the booster dialog; ownedTexts[i] shows how
    // many of it the player has.
    std::vector<Engine::ComponentHandle<BoosterButton>> boosterButtons;
    std::vector<Engine::ComponentHandle<Engine::Label>> ownedTexts;

    void Initialize();
    // One booster of the button's type for its price in gems.
    void BuyBooster(BoosterButton* button);

protected:
    void Awake() override { Initialize(); }
    void OnDestroy() override { _handle.Clear(); }

private:
    void UpdateOwned();

    bool _initialized = false;
    std::shared_ptr<IStoreManager> _storeManager;
    std::shared_ptr<IShopBoosterManager> _shopBoosterManager;
    std::shared_ptr<ICustomAudioManager> _audioManager;
    std::shared_ptr<Ovra::IAnalyticsManager> _analyticsManager;
    Ovra::ObserverHandle _handle;
};

}  // namespace Tolvar
