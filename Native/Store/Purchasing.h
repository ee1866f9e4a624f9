#pragma once
// The app store's in-app purchase service, as the game reaches it: a catalogue built from a
// configuration, one listener that hears the store's answers, a controller that starts
// purchases, and store extensions that restore earlier purchases.
//
// Every answer comes later, on the engine thread, through the listener. A purchase that the
// listener answers Pending stays unfinished (the store delivers it again at the next start)
// until ConfirmPendingPurchase is called for it.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Native::Store {

// Store names of the store-specific product ids.
inline constexpr const char* GooglePlay = "GooglePlay";
inline constexpr const char* AppleAppStore = "AppleAppStore";

enum class ProductType { Consumable, NonConsumable };

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };

enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown,
};

// The reason's name ("UserCancelled").
const char* ReasonName(PurchaseFailureReason reason);
const char* ReasonName(InitializationFailureReason reason);

// What the listener tells the store about a delivered purchase.
enum class PurchaseProcessingResult {
    Complete,  // granted and saved: the store may finish the transaction
    Pending,   // not yet granted: keep it and deliver it again
};

struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
    // Store name -> the product's id in that store.
    std::map<std::string, std::string> storeIds;
};

class ConfigurationBuilder {
public:
    ConfigurationBuilder& AddProduct(std::string id, ProductType type, std::map<std::string, std::string> storeIds);
    const std::vector<ProductDefinition>& Products() const { return _products; }

private:
    std::vector<ProductDefinition> _products;
};

struct Product {
    ProductDefinition definition;
    std::string localizedPriceString;
    // The store holds a receipt: a non-consumable that was bought, or a purchase not yet finished.
    bool hasReceipt = false;
    std::string transactionId;
};

class IStoreController {
public:
    virtual ~IStoreController() = default;
    // The product of that catalogue id, or none.
    virtual const Product* FindProduct(const std::string& id) const = 0;
    virtual void InitiatePurchase(const std::string& id) = 0;
    // Finishes a purchase that the listener answered Pending.
    virtual void ConfirmPendingPurchase(const std::string& id) = 0;
};

class IRestoreExtension {
public:
    virtual ~IRestoreExtension() = default;
    // Reports success or failure through `callback`, later.
    virtual void RestoreTransactions(std::function<void(bool)> callback) = 0;
};

class IExtensionProvider {
public:
    virtual ~IExtensionProvider() = default;
    // None when the device's store is not that one.
    virtual IRestoreExtension* GetGooglePlayExtensions() = 0;
    virtual IRestoreExtension* GetAppleExtensions() = 0;
};

class IStoreListener {
public:
    virtual ~IStoreListener() = default;
    virtual void OnInitialized(std::shared_ptr<IStoreController> controller,
                               std::shared_ptr<IExtensionProvider> extensions) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const Product& product) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

class IPurchasing {
public:
    virtual ~IPurchasing() = default;
    // Starts the store; the listener later hears exactly one of OnInitialized and
    // OnInitializeFailed. The store keeps only a weak reference to the listener.
    virtual void Initialize(std::weak_ptr<IStoreListener> listener, const ConfigurationBuilder& configuration) = 0;
};

}  // namespace Native::Store
