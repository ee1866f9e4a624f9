#pragma once
// The game's whole catalogue: the store items, the products sold for real money, and which
// store item each product grants.

#include <memory>
#include <vector>

#include "Game/Services/IapManager.h"
#include "Game/Services/StoreIds.h"
#include "Game/Services/StoreManager.h"

namespace Tolvar {

class StoreHelper {
public:
    // A new store with the 18 items registered in order; not yet initialised.
    static std::shared_ptr<DefaultStoreManager> CreateStoreManager(std::shared_ptr<Ovra::IDataManager> dataManager);
    // The purchase service over the store, with the 11 products linked; not yet initialised.
    // Without a store service, the test store.
    static std::shared_ptr<StoreIapManager> CreateIapManager(
        std::shared_ptr<Ovra::ILogManager> logManager, std::shared_ptr<IStoreManager> storeManager,
        std::shared_ptr<Native::Store::IPurchasing> purchasing = nullptr);

    static std::vector<IapItem> GetGemPacks();
    static IapItem GetRemoveAds();
    static IapItem GetLimitedOffer();
    static std::vector<IapItem> GetLuckyWheelTicketPacks();
};

}  // namespace Tolvar
