#pragma once
// How many boosters of each kind the player owns outside a battle. Persisted under
// "shop_booster_manager"; every change is saved right after its event.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "Game/Data/BattleEnums.h"
#include "Runtime/Core/DataManager.h"
#include "Runtime/Core/Json.h"
#include "Runtime/Core/Observer.h"
#include "Runtime/Core/Service.h"

namespace Tolvar {

struct ShopBoosterObserver {
    std::function<void(BoosterType type)> OnNumBoosterChanged;
};

class IShopBoosterManager : public virtual Ovra::IObserverManager<ShopBoosterObserver>, public Ovra::IService {
public:
    static constexpr const char* ServiceName = "IShopBoosterManager";

    // The live stock.
    virtual const std::map<BoosterType, std::int32_t>& AllBoosters() const = 0;
    // 0 for a kind never stocked.
    virtual int CountBooster(BoosterType type) const = 0;
    virtual void BuyBooster(BoosterType type, int amount) = 0;
    // Never below 0; a kind never stocked is left alone.
    virtual void UseBooster(BoosterType type, int amount) = 0;
};

class DefaultShopBoosterManager : public Ovra::ObserverManager<ShopBoosterObserver>, public IShopBoosterManager {
public:
    static constexpr const char* Key = "shop_booster_manager";

    struct Data {
        std::map<BoosterType, std::int32_t> boosters;
        OVRA_JSON_FIELDS(Data, boosters)
    };

    explicit DefaultShopBoosterManager(std::shared_ptr<Ovra::IDataManager> dataManager);

    const std::map<BoosterType, std::int32_t>& AllBoosters() const override;
    int CountBooster(BoosterType type) const override;
    void BuyBooster(BoosterType type, int amount) override;
    void UseBooster(BoosterType type, int amount) override;
    Engine::Task<bool> Initialize() override;
    void Destroy() override {}

private:
    Engine::Task<bool> RunInitialize();
    Data& RequireData();
    void Changed(BoosterType type);

    std::shared_ptr<Ovra::IDataManager> _dataManager;
    Engine::Task<bool> _initializer;
    std::unique_ptr<Data> _data;
};

}  // namespace Tolvar
