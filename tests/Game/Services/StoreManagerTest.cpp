/*
 * Checks the store's balances, its purchases and the catalogue that StoreHelper builds. Most tests
 * take an initialized store from ReadyStore, act through AddBalance or Purchase, and compare three
 * views of the result: the balance in memory, the observer calls and the JSON stored under
 * "store_manager". A purchase checks the costs and grants the gains but leaves the debit to the
 * caller, so tests that need the cost gone subtract it themselves. The last two tests compare the
 * item table, the product links and the product records with literal lists.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Log.h"
#include "Game/Services/StoreHelper.h"
#include "Game/Services/StoreManager.h"
#include "ServiceTestSupport.h"

using namespace Tolvar;
using TolvarTest::Done;
using TolvarTest::ServiceHost;

namespace {

// Turns observer calls into strings, so that one vector comparison checks their kind, order and
// arguments together. The callbacks hold a pointer to this object, so it must stay alive and in
// place for as long as the store may notify it.
struct Recorder {
    std::vector<std::string> events;
    StoreObserver Observer() {
        // The callbacks are matched by position: balance change, purchase started, succeeded,
        // failed. Swapping two of the last three would still compile, since they take the same
        // argument, but would record the wrong words.
        return StoreObserver{
            [this](const std::string& id, int balance, int amount) {
                events.push_back("change " + id + " " + std::to_string(balance) + " " + std::to_string(amount));
            },
            [this](const std::string& id) { events.push_back("started " + id); },
            [this](const std::string& id) { events.push_back("succeeded " + id); },
            [this](const std::string& id) { events.push_back("failed " + id); },
        };
    }
};

// A failed Initialize is reported here but does not stop the test, because the helper has to
// return a store and so uses EXPECT rather than ASSERT.
std::shared_ptr<DefaultStoreManager> ReadyStore(ServiceHost& env) {
    auto store = StoreHelper::CreateStoreManager(env.data);
    EXPECT_TRUE(Done(store->Initialize()));
    return store;
}

}  // namespace

TEST(StoreManager, FirstRunStartsWithTheNewPlayerGold) {
    ServiceHost env;
    auto store = ReadyStore(env);
    EXPECT_EQ(store->GetBalance("gold"), 1000);
    EXPECT_EQ(store->GetBalance("gem"), 0);
    EXPECT_EQ(store->GetBalance("lucky_wheel_ticket"), 0);
    // Nothing is written until something changes.
    EXPECT_EQ(env.Stored("store_manager"), "");
    // Both calls must hand back the same shared state, so a repeated Initialize joins the first
    // one instead of loading the balances again.
    EXPECT_EQ(store->Initialize().StatePtr(), store->Initialize().StatePtr());
}

TEST(StoreManager, GoldPackIsBoughtWithGemsAndTheCallerTakesTheCost) {
    ServiceHost env;
    auto store = ReadyStore(env);
    // Added before the recorder is attached, so this change is absent from the expected events.
    store->AddBalance("gem", 40);
    Recorder recorder;
    store->AddObserver(recorder.Observer());

    EXPECT_TRUE(store->Purchase("gold_pack_0"));
    EXPECT_EQ(store->GetBalance("gold"), 2000);
    EXPECT_EQ(store->GetBalance("gem"), 40);  // the store never takes the cost
    store->AddBalance("gem", -40);

    // The gold arrives between "started" and "succeeded": 1000 at the start plus 1000 from the
    // pack makes 2000. The gem change comes last because it is the test's own debit, made after
    // Purchase returned.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"started gold_pack_0", "change gold 2000 1000",
                                                         "succeeded gold_pack_0", "change gem 0 -40"}));
    EXPECT_EQ(env.Stored("store_manager"), R"({"balances":{"gem":0,"gold":2000}})");
}

TEST(StoreManager, NotEnoughGemsFailsAndChangesNothing) {
    ServiceHost env;
    auto store = ReadyStore(env);
    // One gem short of the pack's cost of 40, which pins the comparison at its boundary.
    store->AddBalance("gem", 39);
    std::string before = env.Stored("store_manager");
    Recorder recorder;
    store->AddObserver(recorder.Observer());

    EXPECT_FALSE(store->CanPurchase("gold_pack_0"));
    EXPECT_FALSE(store->Purchase("gold_pack_0"));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"started gold_pack_0", "failed gold_pack_0"}));
    EXPECT_EQ(store->GetBalance("gold"), 1000);
    EXPECT_EQ(store->GetBalance("gem"), 39);
    // The failed purchase must leave the record byte for byte as it was after the 39 gems were
    // added.
    EXPECT_EQ(env.Stored("store_manager"), before);
}

TEST(StoreManager, UnknownItemsAndFreeItems) {
    ServiceHost env;
    auto store = ReadyStore(env);
    Recorder recorder;
    store->AddObserver(recorder.Observer());
    EXPECT_FALSE(store->Purchase("no_such_item"));
    EXPECT_FALSE(store->CanPurchase("no_such_item"));
    EXPECT_EQ(store->GetItem("no_such_item"), nullptr);
    EXPECT_EQ(store->GetCosts("no_such_item"), nullptr);
    EXPECT_EQ(store->GetGains("no_such_item"), nullptr);
    // Purchase announces the attempt even for an id it does not know. CanPurchase and the getters
    // were asked about the same id and add nothing to the events.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"started no_such_item", "failed no_such_item"}));

    EXPECT_TRUE(store->CanPurchase("free_gem"));
    EXPECT_TRUE(store->Purchase("free_gem"));
    // An item without costs can be bought again at once: 40 + 40 gives the 80 gems checked below.
    EXPECT_TRUE(store->Purchase("free_gem"));
    EXPECT_EQ(store->GetBalance("gem"), 80);
}

TEST(StoreManager, CallersMayDebitBelowZeroButBalancesSaturate) {
    ServiceHost env;
    auto store = ReadyStore(env);
    store->AddBalance("gem", 10);
    // AddBalance does not check for cover, so 10 - 50 is kept as -40.
    store->AddBalance("gem", -50);
    EXPECT_EQ(store->GetBalance("gem"), -40);

    Recorder recorder;
    store->AddObserver(recorder.Observer());
    constexpr int max = std::numeric_limits<int>::max();
    constexpr int min = std::numeric_limits<int>::min();
    // 1000 + max would overflow an int, so the balance stops at max and the applied change is max
    // - 1000.
    store->AddBalance("gold", max);
    EXPECT_EQ(store->GetBalance("gold"), max);
    store->AddBalance("ticket", min);
    // The balance is already at the lowest int, so nothing can be taken off. This third event
    // therefore reports an amount of 0 rather than -1.
    store->AddBalance("ticket", -1);
    EXPECT_EQ(store->GetBalance("ticket"), min);
    // Observers hear the change that was actually applied.
    EXPECT_EQ(recorder.events[0], "change gold " + std::to_string(max) + " " + std::to_string(max - 1000));
    EXPECT_EQ(recorder.events[2], "change ticket " + std::to_string(min) + " 0");

    // A zero change still dispatches and saves.
    recorder.events.clear();
    store->AddBalance("unused", 0);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"change unused 0 0"}));
    // Looks for the one entry instead of comparing the whole record, which also holds the extreme
    // balances set above.
    EXPECT_NE(env.Stored("store_manager").find(R"("unused":0)"), std::string::npos);
}

TEST(StoreManager, GrantsNeverOverflowOrGoNegative) {
    ServiceHost env;
    auto store = ReadyStore(env);
    // Granting max on top of the starting 1000 has to stop at max instead of wrapping round to a
    // negative balance.
    store->RegisterItem(std::make_shared<StoreItem>(StoreItem("big").AddGain("gold", std::numeric_limits<int>::max())));
    // A negative gain is held at zero: 30 - 100 leaves 0, not -70. AddBalance differs here, as it
    // lets a balance go below zero.
    store->RegisterItem(std::make_shared<StoreItem>(StoreItem("bad").AddGain("gem", -100)));
    EXPECT_TRUE(store->Purchase("big"));
    EXPECT_EQ(store->GetBalance("gold"), std::numeric_limits<int>::max());
    store->AddBalance("gem", 30);
    EXPECT_TRUE(store->Purchase("bad"));
    EXPECT_EQ(store->GetBalance("gem"), 0);
}

TEST(StoreManager, TheBalanceIsWrittenBeforeObserversAreToldAndAFailingObserverLosesNothing) {
    ServiceHost env;
    auto store = ReadyStore(env);
    std::vector<std::string> seen;
    // Reads the balance back from inside the callback. "5/5" means the store already held the new
    // value when it told the observer, so a callback may query the store and get a current answer.
    store->AddObserver(StoreObserver{[&](const std::string& id, int balance, int) {
        seen.push_back(std::to_string(store->GetBalance(id)) + "/" + std::to_string(balance));
        throw std::runtime_error("screen failed");
    }});
    // Attached after the throwing observer on purpose: it must still be told, so the store has to
    // catch failures per observer and not around the whole round.
    store->AddObserver(StoreObserver{[&](const std::string&, int balance, int) {
        seen.push_back("second " + std::to_string(balance));
    }});
    // The failure appears in the log and not at the caller, so AddBalance returns normally and the
    // message is looked for at Exception level.
    Engine::LogCapture capture;
    EXPECT_NO_THROW(store->AddBalance("gem", 5));
    EXPECT_EQ(seen, (std::vector<std::string>{"5/5", "second 5"}));
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Exception, "screen failed"));
    EXPECT_EQ(env.Stored("store_manager"), R"({"balances":{"gem":5,"gold":1000}})");
}

TEST(StoreManager, RegisteringAnIdTwiceKeepsTheFirstItem) {
    ServiceHost env;
    auto store = ReadyStore(env);
    auto first = store->GetItem("gold_pack_0");
    // This second item has no costs or gains. Had it replaced the first, the gold pack would have
    // become free and empty, so the refusal protects the catalogue entry.
    EXPECT_FALSE(store->RegisterItem(std::make_shared<StoreItem>("gold_pack_0")));
    EXPECT_EQ(store->GetItem("gold_pack_0"), first);
    EXPECT_TRUE(store->RegisterItem(std::make_shared<StoreItem>("new_item")));
}

TEST(StoreManager, NestedItemsAreCheckedAndGrantedThroughTheirOwnLists) {
    ServiceHost env;
    auto store = ReadyStore(env);
    // Costs and gains may name other items. Two gold packs at 40 gems each make a cost of 80 gems,
    // and three gem packs of 80 make a gain of 240.
    store->RegisterItem(std::make_shared<StoreItem>(StoreItem("bundle").AddCost("gold_pack_0", 2).AddGain("gem_pack_0", 3)));
    store->AddBalance("gem", 79);
    EXPECT_FALSE(store->CanPurchase("bundle"));  // needs 2 x 40 gems
    store->AddBalance("gem", 1);
    EXPECT_TRUE(store->Purchase("bundle"));
    // The 80 gems that covered the cost are still there, because Purchase does not take them: 80 +
    // 240 = 320.
    EXPECT_EQ(store->GetBalance("gem"), 80 + 3 * 80);

    // A catalogue that loops back on itself is refused instead of recursing for ever.
    store->RegisterItem(std::make_shared<StoreItem>(StoreItem("loop").AddCost("loop", 1).AddGain("loop", 1)));
    Engine::LogCapture capture;
    EXPECT_FALSE(store->CanPurchase("loop"));
    EXPECT_TRUE(capture.Contains("nests too deeply"));
}

TEST(StoreManager, BalanceOperationsBeforeInitializeAreRefused) {
    ServiceHost env;
    // Made without ReadyStore, so Initialize has not run. Reading gold gives 0 and not the new
    // player's 1000, while AddBalance and Purchase throw.
    auto store = StoreHelper::CreateStoreManager(env.data);
    EXPECT_EQ(store->GetBalance("gold"), 0);
    EXPECT_THROW(store->AddBalance("gold", 1), std::logic_error);
    EXPECT_THROW(store->Purchase("free_gem"), std::logic_error);
}

TEST(StoreManager, BalancesSurviveARestartOfTheProcess) {
    TolvarTest::TempDatabase file;
    {
        // The inner scope ends the first store and its host before the same database file is
        // opened again.
        ServiceHost env(std::make_shared<Engine::SqliteStore>(file.Path()));
        auto store = ReadyStore(env);
        store->AddBalance("gem", 1234);
        // Takes the starting 1000 gold down to exactly 0. If the zero were dropped from the
        // record, the next start would give the new player's gold again.
        store->AddBalance("gold", -1000);
    }
    ServiceHost env(std::make_shared<Engine::SqliteStore>(file.Path()));
    auto store = ReadyStore(env);
    EXPECT_EQ(store->GetBalance("gem"), 1234);
    EXPECT_EQ(store->GetBalance("gold"), 0);  // a zero balance stays in the record
    EXPECT_EQ(env.Stored("store_manager"), R"({"balances":{"gem":1234,"gold":0}})");
}

TEST(StoreManager, AnUnreadableRecordIsKeptAsideAndTheDefaultsAreUsed) {
    ServiceHost env;
    // Valid JSON with text where a number belongs, so the record parses but cannot be read as
    // balances. It has to be in place before ReadyStore initializes the store.
    env.storage->SetString("store_manager", R"({"balances":{"gold":"lots"}})");
    Engine::LogCapture capture;
    auto store = ReadyStore(env);
    EXPECT_EQ(store->GetBalance("gold"), 1000);
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "store_manager"));
    // The unreadable text is copied unchanged to the backup key, so the next save under the main
    // key does not destroy it.
    EXPECT_EQ(env.Stored(Ovra::IDataManager::BackupKey("store_manager")), R"({"balances":{"gold":"lots"}})");
    store->AddBalance("gem", 1);
    // The first save after the fallback replaces the bad record with the defaults plus the change:
    // 1000 gold and 1 gem.
    EXPECT_EQ(env.Stored("store_manager"), R"({"balances":{"gem":1,"gold":1000}})");
}

TEST(StoreCatalogue, ItemsAndLinksAreAsListed) {
    ServiceHost env;
    auto store = ReadyStore(env);
    // One expected catalogue entry with a single gain and at most one cost. A null costId means
    // the cost list must be empty, and cost is then ignored.
    struct Row {
        const char* id;
        const char* costId;
        int cost;
        const char* gainId;
        int gain;
    };
    const Row rows[] = {
        {"free_gem", nullptr, 0, "gem", 40},
        {"gem_pack_0", nullptr, 0, "gem", 80},
        {"gem_pack_1", nullptr, 0, "gem", 400},
        {"gem_pack_2", nullptr, 0, "gem", 1200},
        {"gem_pack_3", nullptr, 0, "gem", 3000},
        {"gem_pack_4", nullptr, 0, "gem", 6000},
        {"gem_pack_5", nullptr, 0, "gem", 12000},
        {"remove_ads_pack", nullptr, 0, "remove_ads", 1},
        {"limited_offer_pack", nullptr, 0, "limited_offer", 1},
        {"lucky_wheel_ticket_pack_0", "gem", 100, "lucky_wheel_ticket", 5},
        {"lucky_wheel_ticket_pack_1", "gem", 200, "lucky_wheel_ticket", 10},
        {"lucky_wheel_ticket_pack_2", "gem", 250, "lucky_wheel_ticket", 25},
        {"gold_pack_0", "gem", 40, "gold", 1000},
        {"gold_pack_1", "gem", 200, "gold", 5000},
        {"gold_pack_2", "gem", 300, "gold", 10000},
        {"gold_pack_3", "gem", 400, "gold", 20000},
        {"gold_pack_4", "gem", 600, "gold", 30000},
        {"gold_pack_5", "gem", 1200, "gold", 80000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const StoreItemPairs* costs = store->GetCosts(row.id);
        const StoreItemPairs* gains = store->GetGains(row.id);
        ASSERT_NE(costs, nullptr);
        ASSERT_NE(gains, nullptr);
        if (row.costId) {
            // Compares the whole list, so an extra cost fails as well as a wrong amount.
            EXPECT_EQ(*costs, (StoreItemPairs{{row.costId, row.cost}}));
        } else {
            EXPECT_TRUE(costs->empty());
            // Without costs the item can be bought whatever the balances are; this store still has
            // no gems.
            EXPECT_TRUE(store->CanPurchase(row.id));
        }
        EXPECT_EQ(*gains, (StoreItemPairs{{row.gainId, row.gain}}));
    }

    // The first argument can be null here because the test reads the link table and starts no
    // purchase.
    auto iap = StoreHelper::CreateIapManager(nullptr, store);
    // Pairs a product id with the store item it delivers. The two often match, but remove_ads,
    // limited_offer and the wheel packs use different names on each side.
    const std::pair<std::string, std::string> links[] = {
        {"gem_pack_0", "gem_pack_0"},
        {"gem_pack_1", "gem_pack_1"},
        {"gem_pack_2", "gem_pack_2"},
        {"gem_pack_3", "gem_pack_3"},
        {"gem_pack_4", "gem_pack_4"},
        {"gem_pack_5", "gem_pack_5"},
        {"remove_ads", "remove_ads_pack"},
        {"limited_offer", "limited_offer_pack"},
        {"lucky_wheel_pack_0", "lucky_wheel_ticket_pack_0"},
        {"lucky_wheel_pack_1", "lucky_wheel_ticket_pack_1"},
        {"lucky_wheel_pack_2", "lucky_wheel_ticket_pack_2"},
    };
    // The count catches links that are missing from the list above, which the lookups alone would
    // not notice.
    EXPECT_EQ(iap->Links().size(), 11u);
    for (const auto& [product, item] : links) EXPECT_EQ(iap->Links().at(product), item);
}

TEST(StoreCatalogue, ProductListsMakeNewRecords) {
    auto packs = StoreHelper::GetGemPacks();
    // Stops the test on a wrong size, since the loop below indexes six entries.
    ASSERT_EQ(packs.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(packs[i].Id, "gem_pack_" + std::to_string(i));
        EXPECT_EQ(packs[i].ProductId, "tolvar_gem_pack_" + std::to_string(i));
        EXPECT_TRUE(packs[i].IsConsumable);
    }
    EXPECT_EQ(StoreHelper::GetRemoveAds().ProductId, "tolvar_remove_ads");
    EXPECT_FALSE(StoreHelper::GetRemoveAds().IsConsumable);
    EXPECT_EQ(StoreHelper::GetLimitedOffer().ProductId, "tolvar_limited_offer");
    EXPECT_TRUE(StoreHelper::GetLimitedOffer().IsConsumable);
    auto wheel = StoreHelper::GetLuckyWheelTicketPacks();
    ASSERT_EQ(wheel.size(), 3u);
    // The Id is the product side of the link table, lucky_wheel_pack_2, and not the store item
    // lucky_wheel_ticket_pack_2.
    EXPECT_EQ(wheel[2].Id, "lucky_wheel_pack_2");
    EXPECT_EQ(wheel[2].ProductId, "tolvar_lucky_wheel_pack_2");
}
