#pragma once
// A stand-in for the app store on systems without one. It sells the configured catalogue for
// nothing: purchases complete (or fail, as the settings say) after a short delay on the engine
// loop's unscaled clock, and every answer is written to the log as coming from the test store.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Native/Store/Purchasing.h"

namespace Engine {
class Loop;
}

namespace Native::Store {

struct TestStoreSettings {
    // Seconds of unscaled loop time before each answer.
    double initializeDelay = 0.2;
    double purchaseDelay = 1.0;
    double restoreDelay = 0.5;
    // None: the store starts.
    std::optional<InitializationFailureReason> initializeFailure;
    // None: purchases succeed.
    std::optional<PurchaseFailureReason> purchaseFailure;
    bool restoreSucceeds = true;
    // Which store this pretends to be (the game restores through whichever is present).
    bool googlePlay = true;
    bool apple = false;
    // Price texts by catalogue id; other products show defaultPrice.
    std::map<std::string, std::string> prices;
    std::string defaultPrice = "$0.99";
    // Non-consumables bought in an earlier run: their receipts are present from the start.
    std::set<std::string> owned;
    // Purchases of an earlier run that were never finished: delivered again after the start.
    std::vector<std::string> unfinished;
    // Requests are taken and never answered (a store that hangs).
    bool neverAnswer = false;
};

class TestStore final : public IPurchasing,
                        public IStoreController,
                        public IExtensionProvider,
                        public std::enable_shared_from_this<TestStore> {
public:
    // Without a loop, the current host's loop at each use.
    static std::shared_ptr<TestStore> Create(TestStoreSettings settings = {}, Engine::Loop* loop = nullptr);

    // Changeable at any time; a request reads them when it is made.
    TestStoreSettings& Settings() { return _settings; }

    void Initialize(std::weak_ptr<IStoreListener> listener, const ConfigurationBuilder& configuration) override;
    const Product* FindProduct(const std::string& id) const override;
    void InitiatePurchase(const std::string& id) override;
    void ConfirmPendingPurchase(const std::string& id) override;
    IRestoreExtension* GetGooglePlayExtensions() override;
    IRestoreExtension* GetAppleExtensions() override;

    // Delivers a purchase nobody in this run asked for (one approved outside the game).
    void DeliverUnrequested(const std::string& id);

    bool IsInitialized() const { return _initialized; }
    // Purchases delivered and not yet finished, in delivery order.
    const std::vector<std::string>& Unfinished() const { return _unfinished; }
    // How many purchases the listener accepted as complete.
    int CompletedCount() const { return _completed; }

    TestStore(TestStoreSettings settings, Engine::Loop* loop);

private:
    class Restorer final : public IRestoreExtension {
    public:
        explicit Restorer(TestStore& store) : _store(store) {}
        void RestoreTransactions(std::function<void(bool)> callback) override;

    private:
        TestStore& _store;
    };

    Engine::Loop& GetLoop();
    void Later(double delay, std::function<void()> action);
    Product* Find(const std::string& id);
    Product Placeholder(const std::string& id) const;
    void FinishInitialize();
    void FailPurchase(const std::string& id, PurchaseFailureReason reason);
    void Deliver(const std::string& id);
    void Finish(const std::string& id);

    TestStoreSettings _settings;
    Engine::Loop* _loop;
    std::weak_ptr<IStoreListener> _listener;
    std::vector<Product> _products;
    bool _initializing = false;
    bool _initialized = false;
    std::optional<std::string> _inFlight;
    std::vector<std::string> _unfinished;
    int _completed = 0;
    int _transactions = 0;
    Restorer _restorer{*this};
    // Answers still waiting when the store goes check this and are dropped.
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace Native::Store
