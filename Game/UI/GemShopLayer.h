#pragma once
// The gem tab: six gem packs bought with money, free gems for a rewarded advertisement and the
// removal of advertisements. Counts come from the store catalogue, prices from the app store.

#include <memory>
#include <string>
#include <vector>

#include "Engine/Task.h"
#include "Game/UI/ShopDialog.h"
#include "Runtime/Core/Observer.h"

namespace Ovra {
class IAnalyticsManager;
class ILogManager;
}  // namespace Ovra

namespace Tolvar {

class GemShopItem;
class IStoreManager;
class IIapManager;
class IAdsManager;
class IAdsBonusManager;
class ICustomAudioManager;

class GemShopLayer : public ShopDialog::ShopLayer {
public:
    // A pack: the store item that holds its gems and the product sold for it.
    struct Pack {
        std::string storeItem;
        std::string iapItem;
    };

    // Set in the template.
    std::vector<Engine::ComponentHandle<GemShopItem>> iapItems;
    Engine::ComponentHandle<GemShopItem> watchAdsItems;
    Engine::ComponentHandle<GemShopItem> noAdsItems;

    // Pack i fills iapItems[i].
    std::vector<Pack> packs = DefaultPacks();
    std::string freeGemItem = "free_gem";
    std::string noAdsProduct = "remove_ads";

    static std::vector<Pack> DefaultPacks();

    // Once, when the layer is first shown.
    void Initialize();

protected:
    void Awake() override { Initialize(); }
    void OnDestroy() override { _handle.Clear(); }

private:
    void InitIapItems();
    void InitWatchAdsItem();
    void InitNoAdsItem();
    void UpdateNoAdsOwned();
    Engine::Task<void> BuyPack(std::string iapItem);
    Engine::Task<void> WatchAdsForGems();
    Engine::Task<void> BuyNoAds();
    void ShowMessage(const std::string& message);

    bool _initialized = false;
    std::shared_ptr<IStoreManager> _storeManager;
    std::shared_ptr<IIapManager> _iapManager;
    std::shared_ptr<IAdsManager> _adsManager;
    std::shared_ptr<IAdsBonusManager> _adsBonusManager;
    std::shared_ptr<ICustomAudioManager> _audioManager;
    std::shared_ptr<Ovra::ILogManager> _logManager;
    std::shared_ptr<Ovra::IAnalyticsManager> _analyticsManager;
    Ovra::ObserverHandle _handle;
};

}  // namespace Tolvar
