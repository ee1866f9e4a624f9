#pragma once
// The ledger of everything the player owns that is counted (gold, gems, lucky-wheel tickets,
// marks of bought products) and the catalogue of store items, each a list of costs and gains.
//
// A purchase checks the costs and grants the gains; it never takes the costs. A caller that
// sells an item for a currency takes the cost itself afterwards with AddBalance(id, -cost).
// Balances persist as one JSON record under "store_manager".

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/DataManager.h"
#include "Runtime/Core/Json.h"
#include "Runtime/Core/Observer.h"
#include "Runtime/Core/Service.h"

namespace Tolvar {

// (id, amount) pairs in the order they were added; pairs of the same id are not merged.
using StoreItemPairs = std::vector<std::pair<std::string, int>>;

class IStoreItem {
public:
    virtual ~IStoreItem() = default;
    virtual const std::string& ItemId() const = 0;
    virtual const StoreItemPairs& Costs() const = 0;
    virtual const StoreItemPairs& Gains() const = 0;
};

class StoreItem : public IStoreItem {
public:
    explicit StoreItem(std::string itemId) : _itemId(std::move(itemId)) {}

    const std::string& ItemId() const override { return _itemId; }
    const StoreItemPairs& Costs() const override { return _costs; }
    const StoreItemPairs& Gains() const override { return _gains; }

    // Chainable: StoreItem("gold_pack_0").AddCost("gem", 40).AddGain("gold", 1000).
    StoreItem& AddCost(const std::string& itemId, int amount) {
        _costs.emplace_back(itemId, amount);
        return *this;
    }
    StoreItem& AddGain(const std::string& itemId, int amount) {
        _gains.emplace_back(itemId, amount);
        return *this;
    }

private:
    std::string _itemId;
    StoreItemPairs _costs;
    StoreItemPairs _gains;
};

struct StoreObserver {
    // `balance` is the new balance, `amount` the change that was applied (negative for a debit).
    std::function<void(const std::string& itemId, int balance, int amount)> OnItemBalanceChanged;
    std::function<void(const std::string& itemId)> OnItemPurchaseStarted;
    std::function<void(const std::string& itemId)> OnItemPurchaseSucceeded;
    std::function<void(const std::string& itemId)> OnItemPurchaseFailed;
};

class IStoreManager : public virtual Ovra::IObserverManager<StoreObserver>, public Ovra::IService {
public:
    static constexpr const char* ServiceName = "IStoreManager";

    // False when an item with that id is already registered (the first one stays).
    virtual bool RegisterItem(std::shared_ptr<IStoreItem> item) = 0;
    virtual std::shared_ptr<IStoreItem> GetItem(const std::string& itemId) const = 0;
    // Whether the item was bought: its costs are covered and its gains were granted.
    virtual bool Purchase(const std::string& itemId) = 0;
    virtual bool CanPurchase(const std::string& itemId) const = 0;
    // 0 for an id never seen.
    virtual int GetBalance(const std::string& itemId) const = 0;
    virtual void AddBalance(const std::string& itemId, int amount) = 0;
    // The item's lists, or none for an unregistered id.
    virtual const StoreItemPairs* GetCosts(const std::string& itemId) const = 0;
    virtual const StoreItemPairs* GetGains(const std::string& itemId) const = 0;
    // Grants the item's gains without looking at its costs, with the same events as a
    // purchase: for items already paid for elsewhere (a real-money product). Answers whether
    // the item is registered and every resulting balance reached storage.
    virtual bool Grant(const std::string& itemId) = 0;
};

class DefaultStoreManager : public Ovra::ObserverManager<StoreObserver>, public IStoreManager {
public:
    static constexpr const char* Key = "store_manager";
    // Nested items deeper than this are taken for a cycle in the catalogue.
    static constexpr int MaxNesting = 8;

    struct Data {
        std::map<std::string, std::int32_t> balances;
        OVRA_JSON_FIELDS(Data, balances)
    };

    explicit DefaultStoreManager(std::shared_ptr<Ovra::IDataManager> dataManager);

    bool RegisterItem(std::shared_ptr<IStoreItem> item) override;
    std::shared_ptr<IStoreItem> GetItem(const std::string& itemId) const override;
    bool Purchase(const std::string& itemId) override;
    bool CanPurchase(const std::string& itemId) const override;
    int GetBalance(const std::string& itemId) const override;
    void AddBalance(const std::string& itemId, int amount) override;
    const StoreItemPairs* GetCosts(const std::string& itemId) const override;
    const StoreItemPairs* GetGains(const std::string& itemId) const override;
    bool Grant(const std::string& itemId) override;

    // Loads the record; the same task on every call.
    Engine::Task<bool> Initialize() override;
    void Destroy() override {}

    // The record in memory (none until loaded).
    const Data* GetData() const { return _data.get(); }

private:
    Engine::Task<bool> RunInitialize();
    void Load();
    // Writes the record; answers whether storage now holds it.
    bool Save();
    Data& RequireData(const char* operation);

    bool PurchaseItem(const std::string& itemId, bool checkCosts);
    bool CanPurchase(const IStoreItem& item, std::int64_t amount, int depth) const;
    // Grants the gains; answers whether every save succeeded.
    bool GrantGains(const IStoreItem& item, std::int64_t amount, int depth);
    // Sets a balance to old + change (clamped to 32 bits; a purchase never takes one below 0),
    // saves, then tells the observers. Answers whether the save succeeded.
    bool ChangeBalance(const std::string& itemId, std::int64_t change, bool fromPurchase);
    void Notify(const std::function<void(const StoreObserver&)>& action);

    std::shared_ptr<Ovra::IDataManager> _dataManager;
    std::map<std::string, std::shared_ptr<IStoreItem>> _items;
    Engine::Task<bool> _initializer;
    std::unique_ptr<Data> _data;
};

}  // namespace Tolvar
