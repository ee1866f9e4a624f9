/*
 * Runs the test store through starting, buying, restoring and redelivering, on a loop driven by a
 * manual clock. The fixture passes a catalogue and a listener to the store, and the listener turns
 * each callback into a line of text, so a test can compare the whole sequence of events in order.
 * Delays and outcomes come from TestStoreSettings, part of which the tests change while the store
 * is running. Callbacks for delayed work arrive only inside Step. What the listener returns from
 * ProcessPurchase decides whether a purchase is finished or stays open until it is confirmed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Clock.h"
#include "Engine/Log.h"
#include "Engine/Loop.h"
#include "Native/Store/TestStore.h"

using namespace Native::Store;

namespace {

// Keeps the controller and extensions it receives at the start, because the restore test reaches
// the extensions only through them.
struct Listener final : IStoreListener {
    std::vector<std::string> events;
    std::shared_ptr<IStoreController> controller;
    std::shared_ptr<IExtensionProvider> extensions;
    // Complete finishes a purchase at once; Pending leaves it unfinished. Tests switch this
    // between deliveries.
    PurchaseProcessingResult answer = PurchaseProcessingResult::Complete;

    void OnInitialized(std::shared_ptr<IStoreController> c, std::shared_ptr<IExtensionProvider> e) override {
        controller = std::move(c);
        extensions = std::move(e);
        events.push_back("initialized");
    }
    void OnInitializeFailed(InitializationFailureReason reason) override {
        events.push_back(std::string("init failed ") + ReasonName(reason));
    }
    PurchaseProcessingResult ProcessPurchase(const Product& product) override {
        events.push_back("process " + product.definition.id);
        return answer;
    }
    void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) override {
        events.push_back("failed " + product.definition.id + " " + ReasonName(reason));
    }
};

// The store receives a plain pointer to the loop, so it is declared last and released first, while
// the loop still exists.
struct Fixture {
    std::shared_ptr<Engine::ManualClock> clock = std::make_shared<Engine::ManualClock>();
    Engine::Loop loop{clock};
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    std::shared_ptr<TestStore> store;

    explicit Fixture(TestStoreSettings settings = {}) { store = TestStore::Create(std::move(settings), &loop); }

    // "gems" has an id for both shops and "no_ads" for one only. Their types differ too, which
    // matters for whether a receipt remains after the purchase.
    static ConfigurationBuilder Catalogue() {
        ConfigurationBuilder builder;
        builder.AddProduct("gems", ProductType::Consumable, {{GooglePlay, "tolvar_gems"}, {AppleAppStore, "tolvar_gems"}});
        builder.AddProduct("no_ads", ProductType::NonConsumable, {{GooglePlay, "tolvar_no_ads"}});
        return builder;
    }
    void Start() { store->Initialize(listener, Catalogue()); }
    // Time moves before the frame begins, and timers run last, so anything due at the new time
    // fires within this same call.
    void Step(double seconds) {
        clock->Advance(seconds);
        loop.BeginFrame();
        loop.RunTimers();
    }
};

}  // namespace

TEST(TestStore, StartsAfterItsDelayAndSaysItIsATestStore) {
    TestStoreSettings settings;
    settings.initializeDelay = 0.5;
    // Only "gems" is priced here, so "no_ads" shows the fallback price of "$0.99" below.
    settings.prices = {{"gems", "1,99 EUR"}};
    Fixture f(settings);
    Engine::LogCapture capture;
    f.Step(0.0);
    f.Start();
    // The notice is logged by the Initialize call itself, before the start delay has passed.
    EXPECT_TRUE(capture.Contains("test store"));
    f.Step(0.4);
    EXPECT_TRUE(f.listener->events.empty());
    EXPECT_EQ(f.store->FindProduct("gems"), nullptr);  // no catalogue before the start
    // 0.4 + 0.1 reaches the delay of 0.5 exactly, and that is enough for the start to complete.
    f.Step(0.1);
    EXPECT_EQ(f.listener->events, (std::vector<std::string>{"initialized"}));
    ASSERT_NE(f.store->FindProduct("gems"), nullptr);
    EXPECT_EQ(f.store->FindProduct("gems")->localizedPriceString, "1,99 EUR");
    EXPECT_EQ(f.store->FindProduct("no_ads")->localizedPriceString, "$0.99");
    EXPECT_EQ(f.store->FindProduct("gems")->definition.storeIds.at(AppleAppStore), "tolvar_gems");
    EXPECT_FALSE(f.store->FindProduct("no_ads")->hasReceipt);
}

TEST(TestStore, AStartThatFailsSaysWhy) {
    TestStoreSettings settings;
    settings.initializeFailure = InitializationFailureReason::AppNotKnown;
    Fixture f(settings);
    f.Start();
    f.Step(1.0);
    // The failure is the only event, and the store stays uninitialized afterwards.
    EXPECT_EQ(f.listener->events, (std::vector<std::string>{"init failed AppNotKnown"}));
    EXPECT_FALSE(f.store->IsInitialized());
}

TEST(TestStore, PurchasesCompleteAfterTheDelayOrFailAsSetUp) {
    TestStoreSettings settings;
    settings.initializeDelay = 0.0;
    settings.purchaseDelay = 2.0;
    Fixture f(settings);
    f.Start();
    f.Step(0.0);
    f.store->InitiatePurchase("gems");
    f.Step(1.9);
    // The single event is still "initialized": 1.9 of the 2.0 seconds have passed.
    EXPECT_EQ(f.listener->events.size(), 1u);
    f.Step(0.1);
    EXPECT_EQ(f.listener->events.back(), "process gems");
    EXPECT_EQ(f.store->CompletedCount(), 1);
    EXPECT_FALSE(f.store->FindProduct("gems")->hasReceipt);  // a finished consumable

    // Changed on the running store, so it applies to the next purchase without a new start.
    f.store->Settings().purchaseFailure = PurchaseFailureReason::UserCancelled;
    f.store->InitiatePurchase("gems");
    f.Step(2.0);
    EXPECT_EQ(f.listener->events.back(), "failed gems UserCancelled");
}

TEST(TestStore, RefusesWhatARealStoreRefuses) {
    TestStoreSettings settings;
    settings.initializeDelay = 0.0;
    settings.owned = {"no_ads"};
    Fixture f(settings);
    f.Start();
    // This refusal is recorded after "initialized" although the call came before the start
    // finished, so it is not delivered inside the call itself.
    f.store->InitiatePurchase("gems");  // not started yet
    f.Step(0.0);
    EXPECT_TRUE(f.store->FindProduct("no_ads")->hasReceipt);
    f.store->InitiatePurchase("nothing");
    // Owned from the settings, so the product already has a receipt and buying it again is a
    // duplicate.
    f.store->InitiatePurchase("no_ads");
    f.store->InitiatePurchase("gems");
    // The first "gems" purchase is still under way, so the second is refused. The zero step does
    // not complete the first one, which is why no "process gems" appears in the list.
    f.store->InitiatePurchase("gems");
    f.Step(0.0);
    EXPECT_EQ(f.listener->events, (std::vector<std::string>{"initialized", "failed gems PurchasingUnavailable",
                                                            "failed nothing ProductUnavailable",
                                                            "failed no_ads DuplicateTransaction",
                                                            "failed gems ExistingPurchasePending"}));
}

TEST(TestStore, PendingPurchasesStayUntilConfirmedAndComeBackAtTheNextStart) {
    TestStoreSettings settings;
    settings.initializeDelay = 0.0;
    settings.purchaseDelay = 0.0;
    Fixture f(settings);
    f.Start();
    f.Step(0.0);
    // From here on a delivered purchase stays open: it is listed as unfinished and keeps its
    // receipt, even though "gems" is a consumable.
    f.listener->answer = PurchaseProcessingResult::Pending;
    f.store->InitiatePurchase("gems");
    f.Step(0.0);
    EXPECT_EQ(f.store->Unfinished(), (std::vector<std::string>{"gems"}));
    EXPECT_TRUE(f.store->FindProduct("gems")->hasReceipt);
    // Another purchase of the same product waits for the first to finish.
    f.store->InitiatePurchase("gems");
    f.Step(0.0);
    EXPECT_EQ(f.listener->events.back(), "failed gems DuplicateTransaction");

    // Started again: the unfinished purchase is delivered again.
    f.listener->answer = PurchaseProcessingResult::Complete;
    // Initializing the same store again acts as the next start. The listener now answers Complete,
    // so the redelivery also clears the unfinished list.
    f.Start();
    f.Step(0.0);
    EXPECT_EQ(f.listener->events.back(), "process gems");
    EXPECT_TRUE(f.store->Unfinished().empty());

    f.listener->answer = PurchaseProcessingResult::Pending;
    // Delivers a purchase nobody asked for. The listener has answered by the time the call
    // returns, since the list is checked with no step in between.
    f.store->DeliverUnrequested("no_ads");
    EXPECT_EQ(f.store->Unfinished(), (std::vector<std::string>{"no_ads"}));
    // Confirming does for a pending purchase what a Complete answer does at delivery: it leaves
    // the unfinished list.
    f.store->ConfirmPendingPurchase("no_ads");
    EXPECT_TRUE(f.store->Unfinished().empty());
    EXPECT_TRUE(f.store->FindProduct("no_ads")->hasReceipt);  // a non-consumable keeps its receipt
}

TEST(TestStore, UnfinishedPurchasesOfAnEarlierRunAreDeliveredAfterTheStart) {
    TestStoreSettings settings;
    settings.initializeDelay = 0.0;
    // "gone_product" is not in the catalogue, so it produces no event and does not remain in the
    // unfinished list.
    settings.unfinished = {"gems", "gone_product"};
    Fixture f(settings);
    f.Start();
    f.Step(0.0);
    EXPECT_EQ(f.listener->events, (std::vector<std::string>{"initialized", "process gems"}));
    EXPECT_TRUE(f.store->Unfinished().empty());
}

TEST(TestStore, RestoreAnswersThroughTheExtensionThatExists) {
    TestStoreSettings settings;
    settings.initializeDelay = 0.0;
    settings.restoreDelay = 0.3;
    Fixture f(settings);
    f.Start();
    f.Step(0.0);
    ASSERT_NE(f.listener->extensions->GetGooglePlayExtensions(), nullptr);
    // The extension for the other shop is null, so callers have to check before using either one.
    EXPECT_EQ(f.listener->extensions->GetAppleExtensions(), nullptr);
    std::vector<bool> answers;
    // The answer comes through this callback once 0.3 seconds have passed: nothing at 0.2, then
    // true after another 0.1.
    f.listener->extensions->GetGooglePlayExtensions()->RestoreTransactions([&](bool ok) { answers.push_back(ok); });
    f.Step(0.2);
    EXPECT_TRUE(answers.empty());
    f.Step(0.1);
    EXPECT_EQ(answers, (std::vector<bool>{true}));
    // Takes effect on the next restore, which still waits its full delay before it answers false.
    f.store->Settings().restoreSucceeds = false;
    f.listener->extensions->GetGooglePlayExtensions()->RestoreTransactions([&](bool ok) { answers.push_back(ok); });
    f.Step(0.3);
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

TEST(TestStore, AnswersForAListenerThatIsGoneAreDropped) {
    TestStoreSettings settings;
    settings.initializeDelay = 0.1;
    Fixture f(settings);
    f.Start();
    // Drops the fixture's only reference. The store must not keep the listener alive, and once it
    // is gone the start does not complete.
    f.listener.reset();
    f.Step(0.2);
    EXPECT_FALSE(f.store->IsInitialized());
    // And a store that goes away takes its timers with it.
    f.store->Initialize(std::make_shared<Listener>(), Fixture::Catalogue());
    // The start timer is still pending and the loop lives on. The step below would run a callback
    // into a destroyed store if the timer were not removed with it.
    f.store.reset();
    f.Step(0.2);
}

// The listener's event texts are built from these names, so a changed spelling would also break
// the sequences compared above.
TEST(TestStore, ReasonNames) {
    const std::pair<PurchaseFailureReason, const char*> names[] = {
        {PurchaseFailureReason::PurchasingUnavailable, "PurchasingUnavailable"},
        {PurchaseFailureReason::ExistingPurchasePending, "ExistingPurchasePending"},
        {PurchaseFailureReason::ProductUnavailable, "ProductUnavailable"},
        {PurchaseFailureReason::SignatureInvalid, "SignatureInvalid"},
        {PurchaseFailureReason::UserCancelled, "UserCancelled"},
        {PurchaseFailureReason::PaymentDeclined, "PaymentDeclined"},
        {PurchaseFailureReason::DuplicateTransaction, "DuplicateTransaction"},
        {PurchaseFailureReason::Unknown, "Unknown"},
    };
    // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    for (auto [reason, name] : names) EXPECT_STREQ(ReasonName(reason), name);
}
