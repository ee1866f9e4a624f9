#pragma once
// Products sold for real money through the app store.
//
// DefaultIapManager talks to the store: it registers the catalogue, starts purchases and
// restores and turns the store's answers into tasks. StoreIapManager is the registered service:
// it forwards to a DefaultIapManager and grants the store item linked to each product that the
// app store delivers. Every delivered purchase is granted, also one this run did not ask for
// (it was paid for), and the app store is told it is finished only once the grant is saved.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Game/Services/StoreManager.h"
#include "Native/Store/Purchasing.h"
#include "Runtime/Core/Observer.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Services/LogManager.h"

namespace Tolvar {

struct IapItem {
    // The product's id in the game and in the store's catalogue ("gem_pack_0").
    std::string Id;
    // The id in both app stores ("tolvar_gem_pack_0").
    std::string ProductId;
    bool IsConsumable = true;
};

struct IapObserver {
    // The app store finished starting, successfully or not.
    std::function<void()> Initialized;
};

// The answer of a purchase: a success, or the message shown to the player.
struct IapPurchaseResult {
    bool success = false;
    std::optional<std::string> message;
};

class IIapManager : public virtual Ovra::IObserverManager<IapObserver>, public Ovra::IService {
public:
    static constexpr const char* ServiceName = "IIapManager";
    static constexpr const char* FailedToPurchase = "Failed to purchase";

    // The store's localised price, or the empty text while the store is not ready.
    virtual std::string GetItemPrice(const std::string& itemId) const = 0;
    virtual bool IsOwned(const std::string& itemId) const = 0;
    virtual Engine::Task<IapPurchaseResult> Purchase(const std::string& itemId) = 0;
    virtual Engine::Task<bool> RestoreTransactions() = 0;
};

// Hands every purchase the store delivers to a grant, before the store is told it is finished.
class IIapDeliverySource {
public:
    // Answers whether the purchase is granted and saved; false (or a failure) keeps it
    // unfinished in the store, to be delivered again.
    using DeliveryHandler = std::function<bool(const std::string& itemId)>;

    virtual ~IIapDeliverySource() = default;
    virtual void SetDeliveryHandler(DeliveryHandler handler) = 0;
    // Offers the purchases that could not be granted so far to the handler again.
    virtual void RetryDeliveries() = 0;
};

class DefaultIapManager : public Ovra::ObserverManager<IapObserver>, public IIapManager, public IIapDeliverySource {
public:
    static constexpr double InitializeTimeout = 1.0;

    // Without a store, a test store with its default settings.
    DefaultIapManager(std::shared_ptr<Ovra::ILogManager> logManager, std::vector<IapItem> items,
                      std::shared_ptr<Native::Store::IPurchasing> purchasing = nullptr);
    ~DefaultIapManager() override;

    std::string GetItemPrice(const std::string& itemId) const override;
    bool IsOwned(const std::string& itemId) const override;
    Engine::Task<IapPurchaseResult> Purchase(const std::string& itemId) override;
    Engine::Task<bool> RestoreTransactions() override;
    // Answers true within InitializeTimeout seconds, whether or not the store has started;
    // the start goes on in the background. The same task on every call.
    Engine::Task<bool> Initialize() override;
    void Destroy() override {}

    void SetDeliveryHandler(DeliveryHandler handler) override { _deliveryHandler = std::move(handler); }
    void RetryDeliveries() override;

    // The store's answers.
    void OnInitializeFailed(Native::Store::InitializationFailureReason reason);
    Native::Store::PurchaseProcessingResult ProcessPurchase(const Native::Store::Product& product);
    void OnPurchaseFailed(const Native::Store::Product& product, Native::Store::PurchaseFailureReason reason);
    void OnInitialized(std::shared_ptr<Native::Store::IStoreController> controller,
                       std::shared_ptr<Native::Store::IExtensionProvider> extensions);

    bool IsInitialized() const { return _initialized; }
    const std::vector<IapItem>& Items() const { return _items; }
    // Delivered purchases whose grant has not succeeded yet.
    const std::set<std::string>& Undelivered() const { return _undelivered; }

private:
    class Listener;

    Engine::Task<bool> RunInitialize();
    Engine::Task<bool> InnerInitialize();
    // Runs the delivery handler; answers whether the purchase may be finished.
    bool Deliver(const std::string& itemId);

    std::shared_ptr<Ovra::ILogManager> _logManager;
    std::shared_ptr<Native::Store::IStoreController> _storeController;
    std::shared_ptr<Native::Store::IExtensionProvider> _extensionProvider;
    bool _initialized = false;
    Engine::Task<bool> _initializer;
    std::optional<Engine::TaskCompletionSource<bool>> _initializationTcs;
    std::optional<Engine::TaskCompletionSource<IapPurchaseResult>> _purchaseTcs;
    std::string _pendingItemId;
    std::optional<Engine::TaskCompletionSource<bool>> _restoreTransactionsTcs;
    std::vector<IapItem> _items;

    std::shared_ptr<Native::Store::IPurchasing> _purchasing;
    std::shared_ptr<Listener> _listener;
    DeliveryHandler _deliveryHandler;
    std::set<std::string> _undelivered;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

class StoreIapManager : public Ovra::ObserverManager<IapObserver>, public IIapManager {
public:
    StoreIapManager(std::shared_ptr<IIapManager> iapManager, std::shared_ptr<IStoreManager> storeManager);
    ~StoreIapManager() override;

    // Sets the store item granted for a product, replacing an earlier link.
    void Link(const std::string& iapItemId, const std::string& storeItemId);

    std::string GetItemPrice(const std::string& itemId) const override { return _iapManager->GetItemPrice(itemId); }
    bool IsOwned(const std::string& itemId) const override { return _iapManager->IsOwned(itemId); }
    Engine::Task<IapPurchaseResult> Purchase(const std::string& itemId) override;
    Engine::Task<bool> RestoreTransactions() override;
    Engine::Task<bool> Initialize() override;
    void Destroy() override;

    const std::map<std::string, std::string>& Links() const { return _links; }

private:
    Engine::Task<bool> RunInitialize();
    Engine::Task<bool> RunRestore();
    Engine::Task<IapPurchaseResult> RunPurchase(std::string itemId);
    // Gives "remove_ads" back to an owner whose store lacks it.
    void RestoreRemoveAds();
    bool StoreReady();
    bool GrantDelivered(const std::string& itemId);

    std::shared_ptr<IIapManager> _iapManager;
    std::shared_ptr<IStoreManager> _storeManager;
    Ovra::ObserverHandle _handle;
    Engine::Task<bool> _initializer;
    std::map<std::string, std::string> _links;
    // Set when the wrapped manager hands deliveries over; then grants happen there.
    IIapDeliverySource* _deliveries = nullptr;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace Tolvar
