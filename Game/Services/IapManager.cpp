/*
 * Sells products through a native store and turns each paid product into store items.
 * DefaultIapManager starts the store and turns its callbacks into awaitable tasks, with at most
 * one start, one purchase and one restore waiting at a time. A purchase that arrives goes through
 * Deliver to a handler set by StoreIapManager, which grants the linked store item and answers
 * whether the store may finish it. Refused ids are remembered, and RetryDeliveries offers them
 * again once both managers have started. The coroutines hold a weak reference to _life across
 * their waits and touch no member after it has expired.
 */
#include "Game/Services/IapManager.h"

#include <exception>
#include <utility>

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Game/Services/StoreIds.h"
#include "Native/Store/TestStore.h"
#include "Runtime/Core/Utils.h"

namespace Tolvar {

using Native::Store::PurchaseProcessingResult;

// The store keeps only a weak reference to its listener; this one outlives nothing it calls.
class DefaultIapManager::Listener final : public Native::Store::IStoreListener {
public:
    // The pointer is not owned: the manager's destructor clears it through Detach, after which
    // callbacks that still arrive do nothing.
    explicit Listener(DefaultIapManager& owner) : _owner(&owner) {}
    void Detach() { _owner = nullptr; }

    void OnInitialized(std::shared_ptr<Native::Store::IStoreController> controller,
                       std::shared_ptr<Native::Store::IExtensionProvider> extensions) override {
        if (_owner) _owner->OnInitialized(std::move(controller), std::move(extensions));
    }
    void OnInitializeFailed(Native::Store::InitializationFailureReason reason) override {
        if (_owner) _owner->OnInitializeFailed(reason);
    }
    PurchaseProcessingResult ProcessPurchase(const Native::Store::Product& product) override {
        // With the manager gone nothing can be granted, so Pending keeps the purchase open in the
        // store.
        return _owner ? _owner->ProcessPurchase(product) : PurchaseProcessingResult::Pending;
    }
    void OnPurchaseFailed(const Native::Store::Product& product, Native::Store::PurchaseFailureReason reason) override {
        if (_owner) _owner->OnPurchaseFailed(product, reason);
    }

private:
    DefaultIapManager* _owner;
};

// Either service may be null: logging then goes to a null manager, and purchases to a newly
// created test store.
DefaultIapManager::DefaultIapManager(std::shared_ptr<Ovra::ILogManager> logManager, std::vector<IapItem> items,
                                     std::shared_ptr<Native::Store::IPurchasing> purchasing)
    : _logManager(logManager ? std::move(logManager) : std::make_shared<Ovra::NullLogManager>()),
      _items(std::move(items)),
      _purchasing(purchasing ? std::move(purchasing) : Native::Store::TestStore::Create()),
      _listener(std::make_shared<Listener>(*this)) {}

DefaultIapManager::~DefaultIapManager() { _listener->Detach(); }

Engine::Task<bool> DefaultIapManager::Initialize() {
    // The task is kept, so repeated calls share one start and the store is not initialized twice.
    if (!_initializer.IsValid()) _initializer = RunInitialize();
    return _initializer;
}

Engine::Task<bool> DefaultIapManager::RunInitialize() {
    Engine::Task<bool> inner = InnerInitialize();
    // WhenAny's outcome is not looked at below, so a failure of the start would go unnoticed
    // without this.
    Ovra::Internal::LogFailureWhenDone(inner);
    // The time-out in whole milliseconds, as the store's start is raced against it.
    double timeout = static_cast<double>(static_cast<long long>(InitializeTimeout * 1000.0)) / 1000.0;
    // The cast truncates: a time-out of 1.2345 seconds would give 1234 milliseconds and a wait of
    // 1.234 seconds.
    Engine::Task<void> delay = Engine::Delay(timeout);
    // Losing the race does not stop the start: it goes on behind, and a late success still sets
    // _initialized and reaches the observers. The result is true either way, so it does not tell
    // whether the store can be used.
    co_await Engine::WhenAny(inner, delay);
    co_return true;
}

Engine::Task<bool> DefaultIapManager::InnerInitialize() {
    std::weak_ptr<int> life = _life;
    // A copy of the pointer keeps the log manager alive through the wait even if this manager is
    // destroyed meanwhile.
    auto logManager = _logManager;
    co_await logManager->Initialize();
    if (life.expired()) co_return false;

    Native::Store::ConfigurationBuilder builder;
    for (const auto& item : _items) {
        // Both stores get the same ProductId, while item.Id is the id used in the game and the one
        // that comes back as product.definition.id.
        builder.AddProduct(item.Id,
                           item.IsConsumable ? Native::Store::ProductType::Consumable
                                             : Native::Store::ProductType::NonConsumable,
                           {{Native::Store::GooglePlay, item.ProductId}, {Native::Store::AppleAppStore, item.ProductId}});
    }
    _initializationTcs.emplace();
    // Taken before the store is started: an answer given inside Initialize would already have
    // emptied the field.
    Engine::Task<bool> completion = _initializationTcs->GetTask();
    _purchasing->Initialize(_listener, builder);
    bool initialized = co_await completion;
    if (life.expired()) co_return false;
    _initialized = initialized;
    // Observers are told after a failed start too, so they have to ask for the state rather than
    // take the event as success.
    DispatchEvent([](const IapObserver& o) {
        if (o.Initialized) o.Initialized();
    });
    co_return _initialized;
}

void DefaultIapManager::OnInitialized(std::shared_ptr<Native::Store::IStoreController> controller,
                                      std::shared_ptr<Native::Store::IExtensionProvider> extensions) {
    _logManager->Log("DefaultIapManager: OnInitialized");
    // Stored before the task completes, so that whoever wakes up on it already finds the
    // controller.
    _storeController = std::move(controller);
    _extensionProvider = std::move(extensions);
    if (_initializationTcs) {
        // The source is moved out and the field emptied before the result is set, so code resumed
        // by it finds no request waiting. The purchase and restore answers follow the same order.
        auto tcs = std::move(*_initializationTcs);
        _initializationTcs.reset();
        tcs.TrySetResult(true);
    }
}

void DefaultIapManager::OnInitializeFailed(Native::Store::InitializationFailureReason reason) {
    _logManager->Log(std::string("DefaultIapManager: OnInitializeFailed: error = ") + Native::Store::ReasonName(reason));
    if (_initializationTcs) {
        auto tcs = std::move(*_initializationTcs);
        _initializationTcs.reset();
        tcs.TrySetResult(false);
    }
}

bool DefaultIapManager::Deliver(const std::string& itemId) {
    // Alone, this manager has nothing to grant: the purchase is finished as it comes.
    if (!_deliveryHandler) return true;
    // A handler that throws counts as a refusal, so the id is kept for a later try.
    bool granted = false;
    try {
        granted = _deliveryHandler(itemId);
    } catch (...) {
        Engine::Log::Exception(std::current_exception());
    }
    if (granted) {
        // Has an effect when an id refused earlier is granted now; otherwise there is nothing to
        // erase.
        _undelivered.erase(itemId);
    } else {
        _undelivered.insert(itemId);
        Engine::Log::Error("DefaultIapManager: the purchase of \"" + itemId +
                           "\" could not be granted yet; it stays unfinished in the store");
    }
    return granted;
}

PurchaseProcessingResult DefaultIapManager::ProcessPurchase(const Native::Store::Product& product) {
    _logManager->Log("DefaultIapManager: ProcessPurchase");
    const std::string itemId = product.definition.id;
    // The waiting request is answered only by its own product. If "a" is awaited and "b" arrives,
    // "b" is still delivered but the caller goes on waiting for "a".
    bool requested = _purchaseTcs.has_value() && _pendingItemId == itemId;
    if (!requested) _logManager->Log("DefaultIapManager: ProcessPurchase: \"" + itemId + "\" arrived without a request");
    // Granted and saved before anything is answered: the store finishes only what was granted.
    bool granted = Deliver(itemId);
    if (requested) {
        auto tcs = std::move(*_purchaseTcs);
        _purchaseTcs.reset();
        tcs.TrySetResult(granted ? IapPurchaseResult{true, std::nullopt}
                                 : IapPurchaseResult{false, std::string(FailedToPurchase)});
    }
    // A refused grant tells the caller that the purchase failed, yet the store keeps it pending,
    // and RetryDeliveries may still grant it later.
    return granted ? PurchaseProcessingResult::Complete : PurchaseProcessingResult::Pending;
}

void DefaultIapManager::OnPurchaseFailed(const Native::Store::Product& product,
                                         Native::Store::PurchaseFailureReason reason) {
    (void)product;
    std::string name = Native::Store::ReasonName(reason);
    _logManager->Log("DefaultIapManager: OnPurchaseFailed: reason = " + name);
    if (_purchaseTcs) {
        auto tcs = std::move(*_purchaseTcs);
        _purchaseTcs.reset();
        // The caller gets the name of the store's reason as the error text.
        tcs.TrySetResult(IapPurchaseResult{false, name});
    }
}

void DefaultIapManager::RetryDeliveries() {
    // Deliver inserts into and erases from _undelivered, so the loop runs over a copy.
    auto waiting = _undelivered;
    for (const auto& itemId : waiting) {
        // The store was answered Pending for these, so it has to be told separately, and only
        // after the grant succeeded.
        if (Deliver(itemId) && _storeController) _storeController->ConfirmPendingPurchase(itemId);
    }
}

std::string DefaultIapManager::GetItemPrice(const std::string& itemId) const {
    // Before a successful start, and for an unknown product, the price is an empty string.
    if (!_initialized || !_storeController) return std::string();
    const auto* product = _storeController->FindProduct(itemId);
    return product ? product->localizedPriceString : std::string();
}

bool DefaultIapManager::IsOwned(const std::string& itemId) const {
    if (!_initialized || !_storeController) return false;
    const auto* product = _storeController->FindProduct(itemId);
    return product && product->hasReceipt;
}

Engine::Task<IapPurchaseResult> DefaultIapManager::Purchase(const std::string& itemId) {
    // A second purchase while one is waiting fails at once and leaves the first untouched.
    if (!_initialized || !_storeController || _purchaseTcs)
        return Engine::FromResult(IapPurchaseResult{false, std::string(FailedToPurchase)});
    _purchaseTcs.emplace();
    _pendingItemId = itemId;
    // The task is fetched first because the store may answer inside InitiatePurchase, which
    // empties the field.
    Engine::Task<IapPurchaseResult> task = _purchaseTcs->GetTask();
    _storeController->InitiatePurchase(itemId);
    return task;
}

Engine::Task<bool> DefaultIapManager::RestoreTransactions() {
    if (!_initialized || !_extensionProvider || _restoreTransactionsTcs) return Engine::FromResult(false);
    Native::Store::IRestoreExtension* google = _extensionProvider->GetGooglePlayExtensions();
    Native::Store::IRestoreExtension* apple = _extensionProvider->GetAppleExtensions();
    // Where both extensions exist the Apple one is used; with neither, the restore ends as false.
    Native::Store::IRestoreExtension* chosen = apple ? apple : google;
    if (!chosen) return Engine::FromResult(false);
    _restoreTransactionsTcs.emplace();
    Engine::Task<bool> task = _restoreTransactionsTcs->GetTask();
    std::weak_ptr<int> life = _life;
    chosen->RestoreTransactions([this, life](bool success) {
        // The expiry check has to come first: it reads only the captured weak pointer, while the
        // second test already touches the manager.
        if (life.expired() || !_restoreTransactionsTcs) return;
        auto tcs = std::move(*_restoreTransactionsTcs);
        _restoreTransactionsTcs.reset();
        tcs.TrySetResult(success);
    });
    return task;
}

// ---------------------------------------------------------------------------------------------

StoreIapManager::StoreIapManager(std::shared_ptr<IIapManager> iapManager, std::shared_ptr<IStoreManager> storeManager)
    : _iapManager(std::move(iapManager)), _storeManager(std::move(storeManager)) {
    // Passes the inner manager's Initialized event on to this manager's own observers.
    _handle.Bind(*_iapManager).AddObserver(IapObserver{[this] {
        DispatchEvent([](const IapObserver& o) {
            if (o.Initialized) o.Initialized();
        });
    }});
    // Null when the inner manager does not hand deliveries over; RunPurchase then does the
    // granting itself.
    _deliveries = dynamic_cast<IIapDeliverySource*>(_iapManager.get());
    if (_deliveries) _deliveries->SetDeliveryHandler([this](const std::string& itemId) { return GrantDelivered(itemId); });
}

StoreIapManager::~StoreIapManager() { Destroy(); }

void StoreIapManager::Destroy() {
    // Also called by the destructor, so it may run twice. Replacing the handler matters because
    // the old one captures this, and the inner manager is shared and may live longer.
    _handle.Clear();
    // Whatever arrives from now on stays unfinished in the store, to be granted at the next start.
    if (_deliveries) _deliveries->SetDeliveryHandler([](const std::string&) { return false; });
}

void StoreIapManager::Link(const std::string& iapItemId, const std::string& storeItemId) {
    _links[iapItemId] = storeItemId;
}

bool StoreIapManager::StoreReady() {
    Engine::Task<bool> ready = _storeManager->Initialize();
    // Does not wait: a store manager still loading counts as not ready. Result is read only once
    // the task is known to be done and not faulted.
    return ready.IsDone() && !ready.IsFaulted() && ready.Result();
}

bool StoreIapManager::GrantDelivered(const std::string& itemId) {
    // A purchase that arrives while the store data is still loading is refused here, lands in
    // _undelivered and is granted by the retry at the end of RunInitialize.
    if (!StoreReady()) return false;
    auto link = _links.find(itemId);
    if (link == _links.end() || !_storeManager->GetItem(link->second)) {
        Engine::Log::Error("StoreIapManager: no store item is linked to the product \"" + itemId + "\"");
        return true;
    }
    // Paid for with money: the gains are granted whatever the item's in-game costs.
    return _storeManager->Grant(link->second);
}

Engine::Task<bool> StoreIapManager::Initialize() {
    if (!_initializer.IsValid()) _initializer = RunInitialize();
    return _initializer;
}

Engine::Task<bool> StoreIapManager::RunInitialize() {
    // The frame holds no strong reference: a task that never finishes would keep it alive.
    std::weak_ptr<int> life = _life;
    co_await _iapManager->Initialize();
    if (life.expired()) co_return true;
    co_await _storeManager->Initialize();
    if (life.expired()) co_return true;
    RestoreRemoveAds();
    // Comes after both waits, since deliveries made during the inner start may have been refused
    // for want of a ready store.
    if (_deliveries) _deliveries->RetryDeliveries();
    co_return true;
}

void StoreIapManager::RestoreRemoveAds() {
    if (!StoreReady()) return;
    // The balance check keeps the pack from being added at every start: owned with balance 0 adds
    // it, owned with balance 1 does nothing.
    if (_iapManager->IsOwned(IapItemId::RemoveAds) && _storeManager->GetBalance(StoreItemId::RemoveAds) == 0)
        _storeManager->Purchase(StoreItemId::RemoveAdsPack);
}

Engine::Task<IapPurchaseResult> StoreIapManager::Purchase(const std::string& itemId) { return RunPurchase(itemId); }

// The id is taken by value because the coroutine still needs it after the wait, when the caller's
// string may be gone.
Engine::Task<IapPurchaseResult> StoreIapManager::RunPurchase(std::string itemId) {
    std::weak_ptr<int> life = _life;
    IapPurchaseResult result = co_await _iapManager->Purchase(itemId);
    if (life.expired()) co_return result;
    // A manager that hands deliveries over has granted already, before the store finished.
    if (result.success && !_deliveries) {
        auto link = _links.find(itemId);
        // A product without a link grants nothing here, but the caller still receives the
        // successful result.
        if (link != _links.end()) _storeManager->Grant(link->second);
    }
    co_return result;
}

Engine::Task<bool> StoreIapManager::RestoreTransactions() { return RunRestore(); }

Engine::Task<bool> StoreIapManager::RunRestore() {
    std::weak_ptr<int> life = _life;
    bool restored = co_await _iapManager->RestoreTransactions();
    // Also false when this manager was destroyed during the wait, whatever the store answered.
    if (life.expired() || !restored) co_return false;
    RestoreRemoveAds();
    if (_deliveries) _deliveries->RetryDeliveries();
    co_return true;
}

}  // namespace Tolvar
