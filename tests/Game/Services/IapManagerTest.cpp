/*
 * Runs the purchase service with a scripted test store and the real game store, on simulated time.
 * IapFixture initialises the game store first, then links the service to it; tests start the
 * service, buy or deliver products and step frames until the answers arrive. The central rule is
 * checked from several sides: a paid product is granted once, and the test store hears that it is
 * finished only after the grant is saved, otherwise it stays unfinished and can be delivered
 * again. The rest covers slow or failing starts, overlapping requests, restoring, shutdown and a
 * wrapped manager that makes no deliveries.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Log.h"
#include "Game/Services/IapManager.h"
#include "Game/Services/StoreHelper.h"
#include "Native/Store/TestStore.h"
#include "Runtime/Services/LogManager.h"
#include "ServiceTestSupport.h"

using namespace Tolvar;
using Native::Store::PurchaseFailureReason;
using Native::Store::TestStore;
using Native::Store::TestStoreSettings;
using TolvarTest::ServiceHost;

namespace {

// Delays are in seconds of simulated time and differ from one another, so that tests can run just
// past one of them. The price entry covers a single product; others keep the price they have
// without it.
TestStoreSettings Quick() {
    TestStoreSettings settings;
    settings.initializeDelay = 0.2;
    settings.purchaseDelay = 0.5;
    settings.restoreDelay = 0.3;
    settings.prices = {{"gem_pack_2", "$9.99"}};
    return settings;
}

struct IapFixture {
    explicit IapFixture(TestStoreSettings settings = Quick(),
                        std::shared_ptr<Engine::IKeyValueStore> storage = std::make_shared<Engine::MemoryStore>())
        : env(std::move(storage)) {
        store = StoreHelper::CreateStoreManager(env.data);
        // The game store has to be ready before the service starts, because purchases left over
        // from earlier are granted during that start.
        EXPECT_TRUE(TolvarTest::Done(store->Initialize()));
        testStore = TestStore::Create(std::move(settings));
        iap = StoreHelper::CreateIapManager(std::make_shared<Ovra::NullLogManager>(), store, testStore);
        // Counts the initialised event, which is separate from the start-up task: with a slow
        // store the task can finish well before the event comes.
        iap->AddObserver(IapObserver{[this] { ++initializedEvents; }});
    }

    // Starts the service and runs frames until its start-up task has finished.
    void Start() {
        initialized = iap->Initialize();
        // The limit of 200 steps of 0.05 s, or 10 s, turns a start that hangs into a failed
        // assertion instead of an endless loop.
        for (int i = 0; i < 200 && !initialized.IsDone(); ++i) env.Step(0.05);
        ASSERT_TRUE(initialized.IsDone());
        EXPECT_TRUE(initialized.Result());
    }

    // Steps frames for up to 5 s and returns the task whether or not it is done. Tests where the
    // answer could be missing check IsDone before reading the result.
    Engine::Task<IapPurchaseResult> Buy(const std::string& id) {
        auto task = iap->Purchase(id);
        for (int i = 0; i < 100 && !task.IsDone(); ++i) env.Step(0.05);
        return task;
    }

    ServiceHost env;
    std::shared_ptr<DefaultStoreManager> store;
    std::shared_ptr<TestStore> testStore;
    std::shared_ptr<StoreIapManager> iap;
    Engine::Task<bool> initialized;
    int initializedEvents = 0;
};

}  // namespace

TEST(IapManager, ASlowStoreDoesNotHoldUpTheStartBeyondOneSecond) {
    auto settings = Quick();
    // Three seconds is well past the wait the service allows itself. The task is still open at 0.9
    // s and done by 1.05 s, with success, although the store is not ready.
    settings.initializeDelay = 3.0;
    IapFixture f(settings);
    auto init = f.iap->Initialize();
    f.env.Run(0.9);
    EXPECT_FALSE(init.IsDone());
    f.env.Run(0.15);
    ASSERT_TRUE(init.IsDone());
    EXPECT_TRUE(init.Result());
    // A repeated call hands back the same task state instead of starting the store a second time.
    EXPECT_EQ(f.iap->Initialize().StatePtr(), init.StatePtr());
    // Not ready yet: no prices, no purchases.
    EXPECT_EQ(f.iap->GetItemPrice("gem_pack_2"), "");
    auto early = f.iap->Purchase("gem_pack_2");
    ASSERT_TRUE(early.IsDone());
    EXPECT_FALSE(early.Result().success);
    EXPECT_EQ(early.Result().message, "Failed to purchase");
    EXPECT_EQ(f.initializedEvents, 0);

    // 1.05 s have passed already, so 2.1 more make 3.15 s, just beyond the store's delay. Only
    // then does the event arrive, and prices and purchases begin to work.
    f.env.Run(2.1);
    EXPECT_EQ(f.initializedEvents, 1);
    EXPECT_EQ(f.iap->GetItemPrice("gem_pack_2"), "$9.99");
    EXPECT_EQ(f.iap->GetItemPrice("gem_pack_0"), "$0.99");
    auto later = f.Buy("gem_pack_2");
    ASSERT_TRUE(later.IsDone());
    EXPECT_TRUE(later.Result().success);
    EXPECT_EQ(later.Result().message, std::nullopt);
    EXPECT_EQ(f.store->GetBalance("gem"), 1200);
}

TEST(IapManager, AFailedStartRefusesEverythingButStillTellsObservers) {
    auto settings = Quick();
    settings.initializeFailure = Native::Store::InitializationFailureReason::PurchasingUnavailable;
    IapFixture f(settings);
    Engine::LogCapture capture;
    // Start also expects a result of true, so a store that cannot be used does not count as a
    // failed start of the game. What fails are the later requests, each answered at once.
    f.Start();
    f.env.Run(0.5);
    EXPECT_EQ(f.initializedEvents, 1);
    EXPECT_TRUE(capture.Contains("DefaultIapManager: OnInitializeFailed: error = PurchasingUnavailable"));
    EXPECT_FALSE(f.iap->IsOwned("remove_ads"));
    EXPECT_EQ(f.iap->GetItemPrice("gem_pack_0"), "");
    auto purchase = f.iap->Purchase("gem_pack_0");
    ASSERT_TRUE(purchase.IsDone());
    EXPECT_EQ(purchase.Result().message, "Failed to purchase");
    auto restore = f.iap->RestoreTransactions();
    ASSERT_TRUE(restore.IsDone());
    EXPECT_FALSE(restore.Result());
}

TEST(IapManager, APurchaseGrantsItsLinkedItemAndAFailureGrantsNothing) {
    IapFixture f;
    f.Start();
    Engine::LogCapture capture;
    auto bought = f.Buy("gem_pack_2");
    EXPECT_TRUE(bought.Result().success);
    EXPECT_EQ(f.store->GetBalance("gem"), 1200);
    EXPECT_TRUE(capture.Contains("DefaultIapManager: ProcessPurchase"));
    // The count covers purchases reported back to the store as finished, which has to follow the
    // grant.
    EXPECT_EQ(f.testStore->CompletedCount(), 1);

    // Settings are changed on the running store and apply to the next purchase. The reason for the
    // failure becomes the message the caller sees.
    f.testStore->Settings().purchaseFailure = PurchaseFailureReason::UserCancelled;
    auto cancelled = f.Buy("gem_pack_2");
    EXPECT_FALSE(cancelled.Result().success);
    EXPECT_EQ(cancelled.Result().message, "UserCancelled");
    EXPECT_EQ(f.store->GetBalance("gem"), 1200);
    EXPECT_TRUE(capture.Contains("DefaultIapManager: OnPurchaseFailed: reason = UserCancelled"));

    // Each catalogue product against its store item.
    f.testStore->Settings().purchaseFailure.reset();
    EXPECT_TRUE(f.Buy("remove_ads").Result().success);
    EXPECT_EQ(f.store->GetBalance("remove_ads"), 1);
    EXPECT_TRUE(f.iap->IsOwned("remove_ads"));
    EXPECT_TRUE(f.Buy("limited_offer").Result().success);
    EXPECT_EQ(f.store->GetBalance("limited_offer"), 1);
}

// Inside the game this pack is paid for with gems. Bought with money at a gem balance of 0 it must
// still be granted, and the gems must be neither required nor taken.
TEST(IapManager, APaidTicketPackIsGrantedWithoutItsGemPrice) {
    IapFixture f;
    f.Start();
    ASSERT_EQ(f.store->GetBalance("gem"), 0);
    auto bought = f.Buy("lucky_wheel_pack_0");
    EXPECT_TRUE(bought.Result().success);
    EXPECT_EQ(f.store->GetBalance("lucky_wheel_ticket"), 5);
    EXPECT_EQ(f.store->GetBalance("gem"), 0);
}

TEST(IapManager, ASecondPurchaseWhileOneIsPendingIsRefusedAtOnce) {
    IapFixture f;
    f.Start();
    auto first = f.iap->Purchase("gem_pack_0");
    // The second request is refused in the same call and does not disturb the first, which
    // finishes after its 0.5 s. The balance of 80 shows that only the first pack was granted.
    auto second = f.iap->Purchase("gem_pack_1");
    ASSERT_TRUE(second.IsDone());
    EXPECT_FALSE(second.Result().success);
    EXPECT_EQ(second.Result().message, "Failed to purchase");
    EXPECT_FALSE(first.IsDone());
    f.env.Run(0.6);
    ASSERT_TRUE(first.IsDone());
    EXPECT_TRUE(first.Result().success);
    EXPECT_EQ(f.store->GetBalance("gem"), 80);
}

TEST(IapManager, AStoreThatNeverAnswersKeepsThePurchasePending) {
    IapFixture f;
    f.Start();
    f.testStore->Settings().neverAnswer = true;
    auto first = f.iap->Purchase("gem_pack_0");
    // Ten times the usual delay passes without the service giving up. The open purchase goes on
    // blocking new ones, even for the same product.
    f.env.Run(5.0);
    EXPECT_FALSE(first.IsDone());
    EXPECT_EQ(f.iap->Purchase("gem_pack_0").Result().message, "Failed to purchase");
}

TEST(IapManager, APurchaseNobodyAskedForIsStillGrantedAndFinished) {
    auto settings = Quick();
    // The test store delivers this one during start-up, before any request. It is granted for 400
    // gems; the later delivery of gem_pack_0 adds 80 and makes 480.
    settings.unfinished = {"gem_pack_1"};  // paid in an earlier run that ended too soon
    IapFixture f(settings);
    Engine::LogCapture capture;
    f.Start();
    EXPECT_EQ(f.store->GetBalance("gem"), 400);
    EXPECT_TRUE(f.testStore->Unfinished().empty());

    f.testStore->DeliverUnrequested("gem_pack_0");
    EXPECT_EQ(f.store->GetBalance("gem"), 480);
    EXPECT_TRUE(f.testStore->Unfinished().empty());
    EXPECT_TRUE(capture.Contains("arrived without a request"));
}

// Matching is by product: gem_pack_3 is granted at once for 3000, but the caller waiting for
// gem_pack_0 is not told of success until its own product arrives. That adds 80, for 3080 in
// total.
TEST(IapManager, ADeliveryOfAnotherProductDoesNotAnswerThePendingPurchase) {
    IapFixture f;
    f.Start();
    auto pending = f.iap->Purchase("gem_pack_0");
    f.testStore->DeliverUnrequested("gem_pack_3");
    EXPECT_EQ(f.store->GetBalance("gem"), 3000);
    EXPECT_FALSE(pending.IsDone());
    f.env.Run(0.6);
    ASSERT_TRUE(pending.IsDone());
    EXPECT_TRUE(pending.Result().success);
    EXPECT_EQ(f.store->GetBalance("gem"), 3080);
}

TEST(IapManager, TheStoreIsToldAPurchaseIsFinishedOnlyOnceItsGrantIsSaved) {
    auto storage = std::make_shared<TolvarTest::FlakyStore>();
    IapFixture f(Quick(), storage);
    f.Start();
    std::vector<std::string> changes;
    f.store->AddObserver(StoreObserver{[&](const std::string& id, int balance, int amount) {
        changes.push_back(id + " " + std::to_string(balance) + " " + std::to_string(amount));
    }});

    // From here on saving fails, so the grant cannot be kept. The caller gets a failure and the
    // purchase stays unfinished in the test store.
    storage->failWrites = true;
    auto bought = f.Buy("gem_pack_0");
    ASSERT_TRUE(bought.IsDone());
    EXPECT_FALSE(bought.Result().success);
    EXPECT_EQ(bought.Result().message, "Failed to purchase");
    EXPECT_EQ(f.testStore->Unfinished(), (std::vector<std::string>{"gem_pack_0"}));
    EXPECT_EQ(f.store->GetBalance("gem"), 0);  // undone, so that it is granted exactly once
    // Observers see both steps: the 80 gems arriving and then being taken back. Without the second
    // one a display would go on showing a balance the player no longer has.
    EXPECT_EQ(changes, (std::vector<std::string>{"gem 80 80", "gem 0 -80"}));

    storage->failWrites = false;
    // Restoring delivers the unfinished purchase again. Since the first grant was undone, this one
    // brings the balance to 80 and not 160, and it is finished once saved.
    auto restore = f.iap->RestoreTransactions();
    f.env.Run(0.5);
    ASSERT_TRUE(restore.IsDone());
    EXPECT_TRUE(restore.Result());
    EXPECT_EQ(f.store->GetBalance("gem"), 80);
    EXPECT_TRUE(f.testStore->Unfinished().empty());
    EXPECT_EQ(f.env.Stored("store_manager"), R"({"balances":{"gem":80,"gold":1000}})");
}

// The test store reports the product as owned in each case; what varies is whether the game's own
// record has it and whether the store answers before the start-up wait ends.
TEST(IapManager, RemoveAdsIsGivenBackToAnOwnerWhoseStoreLacksIt) {
    struct Case {
        const char* name;
        int storedBalance;
        double storeDelay;
        int expectedAfterStart;
    };
    const Case cases[] = {
        {"owner with a cleared store", 0, 0.2, 1},
        {"owner with the mark", 1, 0.2, 1},
        {"store too slow at the start", 0, 3.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto settings = Quick();
        settings.owned = {"remove_ads"};
        settings.initializeDelay = c.storeDelay;
        IapFixture f(settings);
        // Added before the observer is attached, so the prepared balance is not counted as a
        // purchase.
        if (c.storedBalance) f.store->AddBalance("remove_ads", c.storedBalance);
        int purchases = 0;
        f.store->AddObserver(StoreObserver{nullptr, [&](const std::string&) { ++purchases; }});
        f.Start();
        EXPECT_EQ(f.store->GetBalance("remove_ads"), c.expectedAfterStart);
        // The difference is what the start itself had to give: 1 - 0 = 1 for a cleared record, 1 -
        // 1 = 0 when the mark is there, and 0 - 0 = 0 for the slow store. An owner who already has
        // the mark must not be granted it twice.
        EXPECT_EQ(purchases, c.expectedAfterStart - c.storedBalance);
        if (c.expectedAfterStart == 0) {
            // The store comes up later; a restore then gives the mark back.
            f.env.Run(2.5);
            auto restore = f.iap->RestoreTransactions();
            f.env.Run(0.5);
            EXPECT_TRUE(restore.Result());
            EXPECT_EQ(f.store->GetBalance("remove_ads"), 1);
        }
    }
}

TEST(IapManager, RestoreNeedsAStoreExtensionAndRunsOneAtATime) {
    {
        auto settings = Quick();
        // With neither platform switched on there is nothing to restore through, so the answer is
        // false without waiting a frame.
        settings.googlePlay = false;
        IapFixture f(settings);
        f.Start();
        EXPECT_FALSE(f.iap->RestoreTransactions().Result());
    }
    {
        auto settings = Quick();
        settings.googlePlay = false;
        settings.apple = true;
        settings.restoreSucceeds = false;
        IapFixture f(settings);
        f.Start();
        auto first = f.iap->RestoreTransactions();
        // The second request gets its refusal at once while the first is still running. The first
        // then ends with the store's own answer, which is set to fail here.
        auto second = f.iap->RestoreTransactions();
        ASSERT_TRUE(second.IsDone());
        EXPECT_FALSE(second.Result());
        f.env.Run(0.5);
        ASSERT_TRUE(first.IsDone());
        EXPECT_FALSE(first.Result());
    }
}

TEST(IapManager, PurchasesArrivingAfterTheServiceIsDestroyedStayUnfinished) {
    IapFixture f;
    f.Start();
    auto pending = f.iap->Purchase("gem_pack_0");
    // The purchase is still on its way when the service goes. The delivery at 0.5 s must be
    // neither granted nor finished, so the store still holds it for a later run, and the waiting
    // caller gets a failure instead of an open task.
    f.iap->Destroy();
    f.env.Run(0.6);
    EXPECT_EQ(f.store->GetBalance("gem"), 0);
    EXPECT_EQ(f.testStore->Unfinished(), (std::vector<std::string>{"gem_pack_0"}));
    ASSERT_TRUE(pending.IsDone());
    EXPECT_FALSE(pending.Result().success);
}

TEST(IapManager, AWrappedManagerWithoutDeliveriesIsGrantedAfterItsAnswer) {
    // A stand-in manager that only answers purchases: the wrapper grants on success.
    struct Fake : Ovra::ObserverManager<IapObserver>, IIapManager {
        std::string GetItemPrice(const std::string&) const override { return "1"; }
        bool IsOwned(const std::string&) const override { return false; }
        Engine::Task<IapPurchaseResult> Purchase(const std::string&) override {
            return Engine::FromResult(IapPurchaseResult{true, std::nullopt});
        }
        Engine::Task<bool> RestoreTransactions() override { return Engine::FromResult(true); }
        Engine::Task<bool> Initialize() override { return Engine::FromResult(true); }
        void Destroy() override {}
    };
    ServiceHost env;
    auto store = StoreHelper::CreateStoreManager(env.data);
    TolvarTest::Done(store->Initialize());
    StoreIapManager iap(std::make_shared<Fake>(), store);
    // Ties the wrapped manager's product id to an item of the game store. Without a link the
    // wrapper would not know what "pack" stands for; with it, success grants 25 tickets.
    iap.Link("pack", "lucky_wheel_ticket_pack_2");
    EXPECT_TRUE(TolvarTest::Done(iap.Initialize()));
    EXPECT_TRUE(TolvarTest::Done(iap.Purchase("pack")).success);
    EXPECT_EQ(store->GetBalance("lucky_wheel_ticket"), 25);
    EXPECT_EQ(iap.GetItemPrice("pack"), "1");
}
