/*
 * Simulates a store in memory: it builds a product list from the configuration, then answers
 * requests through delayed actions on an engine loop. Initialize must finish before purchases can
 * succeed; InitiatePurchase then leads to either FailPurchase or Deliver, and Deliver asks the
 * listener whether to finish the purchase or keep it. Kept ids wait in _unfinished until
 * ConfirmPendingPurchase, or until a later start delivers them again. One object serves as
 * purchasing entry, controller and extension provider, so it must be owned by a shared_ptr, as
 * Create arranges.
 */
#include "Native/Store/TestStore.h"

#include <algorithm>

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Engine/Loop.h"

namespace Native::Store {

namespace {
void Say(const std::string& text) { Engine::Log::Info("TestStore: " + text); }
}  // namespace

std::shared_ptr<TestStore> TestStore::Create(TestStoreSettings settings, Engine::Loop* loop) {
    return std::make_shared<TestStore>(std::move(settings), loop);
}

TestStore::TestStore(TestStoreSettings settings, Engine::Loop* loop) : _settings(std::move(settings)), _loop(loop) {
    _unfinished = _settings.unfinished;
}

// Resolved at each use, so a store made without a loop can be created before a host is current and
// follows a change of host.
Engine::Loop& TestStore::GetLoop() { return _loop ? *_loop : Engine::CurrentLoop(); }

void TestStore::Later(double delay, std::function<void()> action) {
    // Unscaled loop time: a store answers in real time, whatever the game's time scale.
    std::weak_ptr<int> life = _life;
    // A negative delay counts as zero. The actions capture the store by raw pointer, so the life
    // token is tested first: it expires with the store, and a late answer then does nothing.
    GetLoop().Delay(std::max(0.0, delay)).OnDone([life, action = std::move(action)] {
        if (!life.expired()) action();
    });
}

Product* TestStore::Find(const std::string& id) {
    for (auto& product : _products)
        if (product.definition.id == id) return &product;
    return nullptr;
}

// Answers null until the start has succeeded, although the list is filled earlier; internal code
// uses Find, which has no such check. The pointer goes into _products, so another Initialize makes
// it invalid.
const Product* TestStore::FindProduct(const std::string& id) const {
    if (!_initialized) return nullptr;
    for (const auto& product : _products)
        if (product.definition.id == id) return &product;
    return nullptr;
}

// OnPurchaseFailed takes a product by reference, so an id outside the catalogue still needs an
// object that carries it.
Product TestStore::Placeholder(const std::string& id) const {
    Product product;
    product.definition.id = id;
    return product;
}

void TestStore::Initialize(std::weak_ptr<IStoreListener> listener, const ConfigurationBuilder& configuration) {
    _listener = std::move(listener);
    _products.clear();
    for (const auto& definition : configuration.Products()) {
        Product product;
        product.definition = definition;
        auto price = _settings.prices.find(definition.id);
        product.localizedPriceString = price != _settings.prices.end() ? price->second : _settings.defaultPrice;
        // Owned ids show a receipt from the start, which makes InitiatePurchase refuse a
        // non-consumable among them as a duplicate.
        product.hasReceipt = _settings.owned.contains(definition.id);
        _products.push_back(std::move(product));
    }
    Say("this is the test store: purchases are simulated and nothing is charged");
    // The catalogue is already built, but _initialized is left unset: on a first start that hangs,
    // FindProduct gives null and purchases are answered with PurchasingUnavailable.
    if (_settings.neverAnswer) return;
    _initializing = true;
    Later(_settings.initializeDelay, [this] { FinishInitialize(); });
}

void TestStore::FinishInitialize() {
    _initializing = false;
    // The weak reference is tried when the answer is due. If the listener has gone, the store
    // stays unstarted and the unfinished purchases stay in their list.
    auto listener = _listener.lock();
    if (!listener) return;
    if (_settings.initializeFailure) {
        Say(std::string("start failed as set up: ") + ReasonName(*_settings.initializeFailure));
        listener->OnInitializeFailed(*_settings.initializeFailure);
        return;
    }
    // Set before the callback, so the listener can already look up products and start purchases
    // from inside OnInitialized.
    _initialized = true;
    Say("started with " + std::to_string(_products.size()) + " products");
    listener->OnInitialized(shared_from_this(), shared_from_this());
    // A real store hands over unfinished transactions again at every start.
    auto unfinished = _unfinished;
    // Emptied before the loop because Deliver appends an id again when the listener answers
    // Pending. With "a" and "b" waiting, "a" answered Complete and "b" Pending, the list ends as
    // just "b".
    _unfinished.clear();
    for (const auto& id : unfinished) {
        if (!Find(id)) {
            Say("dropping an unfinished purchase of an unknown product \"" + id + "\"");
            continue;
        }
        Deliver(id);
    }
}

// Refusals are checked in a fixed order: not started, unknown product, another purchase under way,
// already bought. Asking for an owned product during another purchase therefore reports
// ExistingPurchasePending, not DuplicateTransaction. Refusals go through Later as well, with zero
// delay.
void TestStore::InitiatePurchase(const std::string& id) {
    if (!_initialized) {
        Later(0.0, [this, id] { FailPurchase(id, PurchaseFailureReason::PurchasingUnavailable); });
        return;
    }
    Product* product = Find(id);
    if (!product) {
        Later(0.0, [this, id] { FailPurchase(id, PurchaseFailureReason::ProductUnavailable); });
        return;
    }
    if (_inFlight) {
        Later(0.0, [this, id] { FailPurchase(id, PurchaseFailureReason::ExistingPurchasePending); });
        return;
    }
    // A consumable can be bought again once it is finished; until then its id in _unfinished
    // blocks it. A non-consumable is blocked by its receipt.
    bool ownedForGood = product->definition.type == ProductType::NonConsumable && product->hasReceipt;
    bool unfinished = std::find(_unfinished.begin(), _unfinished.end(), id) != _unfinished.end();
    if (ownedForGood || unfinished) {
        Later(0.0, [this, id] { FailPurchase(id, PurchaseFailureReason::DuplicateTransaction); });
        return;
    }
    Say("purchase of \"" + id + "\" started (simulated, nothing is charged)");
    _inFlight = id;
    // _inFlight stays set here, so further purchases that reach the in-flight check are refused as
    // pending.
    if (_settings.neverAnswer) return;
    Later(_settings.purchaseDelay, [this, id] {
        // Cleared before the outcome is reported, so the listener may start the next purchase from
        // within its callback.
        _inFlight.reset();
        if (_settings.purchaseFailure) {
            FailPurchase(id, *_settings.purchaseFailure);
            return;
        }
        Deliver(id);
    });
}

void TestStore::FailPurchase(const std::string& id, PurchaseFailureReason reason) {
    Say("purchase of \"" + id + "\" failed: " + ReasonName(reason));
    auto listener = _listener.lock();
    if (!listener) return;
    const Product* product = Find(id);
    listener->OnPurchaseFailed(product ? *product : Placeholder(id), reason);
}

// Calls the listener before returning, unlike a requested purchase, and leaves _inFlight alone, so
// a purchase under way carries on.
void TestStore::DeliverUnrequested(const std::string& id) {
    if (!_initialized || !Find(id)) {
        Say("cannot deliver \"" + id + "\": the store is not started or has no such product");
        return;
    }
    Deliver(id);
}

// Marks the product as bought, asks the listener, then finishes the purchase or keeps it. The
// receipt and transaction id are set first so that the listener's copy shows them. The counter
// rises before use, giving "test-1" first, and a repeated delivery gets a new number.
void TestStore::Deliver(const std::string& id) {
    Product* product = Find(id);
    if (!product) return;
    product->hasReceipt = true;
    product->transactionId = "test-" + std::to_string(++_transactions);
    Say("delivering \"" + id + "\" (transaction " + product->transactionId + "); nothing was charged");
    auto listener = _listener.lock();
    // Copied: the listener may start another purchase while it handles this one.
    Product delivered = *product;
    // With no listener nobody has granted the goods, so the purchase counts as Pending and is
    // kept.
    PurchaseProcessingResult result =
        listener ? listener->ProcessPurchase(delivered) : PurchaseProcessingResult::Pending;
    if (result == PurchaseProcessingResult::Complete) {
        Finish(id);
    } else if (std::find(_unfinished.begin(), _unfinished.end(), id) == _unfinished.end()) {
        // Reached only when the id is not yet listed, so a purchase delivered twice is listed once
        // and a single confirmation clears it.
        Say("\"" + id + "\" is kept unfinished until it is confirmed");
        _unfinished.push_back(id);
    }
}

// An id that is not waiting is ignored, so confirming twice does not raise the completed count
// twice.
void TestStore::ConfirmPendingPurchase(const std::string& id) {
    auto it = std::find(_unfinished.begin(), _unfinished.end(), id);
    if (it == _unfinished.end()) return;
    _unfinished.erase(it);
    Finish(id);
}

void TestStore::Finish(const std::string& id) {
    ++_completed;
    Product* product = Find(id);
    // A consumable's receipt goes once it is used up; a non-consumable keeps its receipt.
    if (product && product->definition.type == ProductType::Consumable) product->hasReceipt = false;
    // Recorded in the settings too, because Initialize rebuilds the products and takes their
    // receipts from there.
    if (product && product->definition.type == ProductType::NonConsumable) _settings.owned.insert(id);
    Say("\"" + id + "\" finished");
}

// Both getters hand out the same restorer, a member of the store, so the pointer is valid only
// while the store lives.
IRestoreExtension* TestStore::GetGooglePlayExtensions() { return _settings.googlePlay ? &_restorer : nullptr; }

IRestoreExtension* TestStore::GetAppleExtensions() { return _settings.apple ? &_restorer : nullptr; }

void TestStore::Restorer::RestoreTransactions(std::function<void(bool)> callback) {
    TestStore& store = _store;
    if (store._settings.neverAnswer) return;
    // The action refers to the store, which is sound because Later drops it once the store is
    // gone.
    store.Later(store._settings.restoreDelay, [&store, callback = std::move(callback)] {
        bool ok = store._settings.restoreSucceeds;
        Say(std::string("restore ") + (ok ? "succeeded" : "failed") + " (simulated)");
        if (callback) callback(ok);
    });
}

}  // namespace Native::Store
