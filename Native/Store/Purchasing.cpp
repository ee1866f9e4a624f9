/*
 * Gives the store's failure reasons printable names for log lines, and collects the catalogue that
 * IPurchasing::Initialize later reads through Products().
 */
#include "Native/Store/Purchasing.h"

namespace Native::Store {

const char* ReasonName(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled: return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown: return "Unknown";
    }
    // Reached only by a value outside the enumerators. With no default case, a compiler that warns
    // about unhandled enumerators can point at a newly added reason.
    return "Unknown";
}

const char* ReasonName(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
    }
    // This enum has no Unknown member, so an out-of-range value reads as PurchasingUnavailable.
    return "PurchasingUnavailable";
}

ConfigurationBuilder& ConfigurationBuilder::AddProduct(std::string id, ProductType type,
                                                       std::map<std::string, std::string> storeIds) {
    // Entries keep call order and a repeated id is not refused; a search from the front, as in
    // TestStore::Find, then meets the first one.
    _products.push_back(ProductDefinition{std::move(id), type, std::move(storeIds)});
    return *this;
}

}  // namespace Native::Store
