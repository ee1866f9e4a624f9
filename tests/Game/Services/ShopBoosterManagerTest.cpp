/*
 * Checks how booster stock is counted, saved and announced, using a DefaultShopBoosterManager
 * built on the data service of a ServiceHost. The tests initialize the manager, change the stock
 * through BuyBooster or UseBooster, then compare the count, the observer events and the raw JSON
 * under "shop_booster_manager". The restart case carries state between runs through a database
 * file, so each run there builds a new host and manager on the same path.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "Engine/Log.h"
#include "Game/Data/Constant.h"
#include "Game/Services/ShopBoosterManager.h"
#include "ServiceTestSupport.h"

using namespace Tolvar;
using TolvarTest::Done;
using TolvarTest::ServiceHost;

TEST(ShopBoosters, FirstRunHasNothing) {
    ServiceHost env;
    DefaultShopBoosterManager boosters(env.data);
    ASSERT_TRUE(Done(boosters.Initialize()));
    EXPECT_TRUE(boosters.AllBoosters().empty());
    // Walks the enum by number from 0 through InGameGold, so it relies on the kinds being numbered
    // without gaps.
    for (int kind = 0; kind <= static_cast<int>(BoosterType::InGameGold); ++kind)
        EXPECT_EQ(boosters.CountBooster(static_cast<BoosterType>(kind)), 0);
}

TEST(ShopBoosters, BuyingAndUsingSaveAfterEveryChange) {
    ServiceHost env;
    DefaultShopBoosterManager boosters(env.data);
    Done(boosters.Initialize());
    std::vector<BoosterType> events;
    boosters.AddObserver(ShopBoosterObserver{[&](BoosterType type) { events.push_back(type); }});

    boosters.BuyBooster(BoosterType::MineHarder, 1);
    boosters.BuyBooster(BoosterType::MineHarder, 1);
    EXPECT_EQ(boosters.CountBooster(BoosterType::MineHarder), 2);
    EXPECT_EQ(env.Stored("shop_booster_manager"), R"({"boosters":{"MineHarder":2}})");

    // Asks for 5 with 2 in stock: the count stops at 0 instead of reaching -3, and the key stays
    // in the record with the value 0.
    boosters.UseBooster(BoosterType::MineHarder, 5);
    EXPECT_EQ(boosters.CountBooster(BoosterType::MineHarder), 0);
    EXPECT_EQ(env.Stored("shop_booster_manager"), R"({"boosters":{"MineHarder":0}})");
    EXPECT_EQ(events.size(), 3u);

    // A kind never stocked is left alone.
    boosters.UseBooster(BoosterType::ToxicRain, 1);
    EXPECT_EQ(events.size(), 3u);
    EXPECT_EQ(env.Stored("shop_booster_manager"), R"({"boosters":{"MineHarder":0}})");
}

TEST(ShopBoosters, TheLimitedOfferAddsItsSixKindsInOrder) {
    ServiceHost env;
    DefaultShopBoosterManager boosters(env.data);
    Done(boosters.Initialize());
    std::vector<BoosterType> events;
    boosters.AddObserver(ShopBoosterObserver{[&](BoosterType type) { events.push_back(type); }});
    for (const auto& [type, count] : Constant::LIMITED_OFFER_BOOSTERS) boosters.BuyBooster(type, count);
    EXPECT_EQ(events, (std::vector<BoosterType>{BoosterType::MineHarder, BoosterType::BurningArrows,
                                                BoosterType::FranticThunder, BoosterType::Nightwing,
                                                BoosterType::StatueTurret, BoosterType::TrainingHasty}));
    // The events follow the order of the purchases, but the record has its own order:
    // TrainingHasty is bought last and written first.
    EXPECT_EQ(env.Stored("shop_booster_manager"),
              R"({"boosters":{"TrainingHasty":1,"MineHarder":1,"StatueTurret":1,"BurningArrows":1,)"
              R"("FranticThunder":1,"Nightwing":1}})");
}

TEST(ShopBoosters, AFailingObserverCannotCostTheChange) {
    ServiceHost env;
    DefaultShopBoosterManager boosters(env.data);
    Done(boosters.Initialize());
    boosters.AddObserver(ShopBoosterObserver{[](BoosterType) { throw std::runtime_error("hud failed"); }});
    // The exception reaches the caller of BuyBooster, yet the record already holds the 2 boosters,
    // so the save has to come before the observers are called.
    EXPECT_THROW(boosters.BuyBooster(BoosterType::Nightwing, 2), std::runtime_error);
    EXPECT_EQ(env.Stored("shop_booster_manager"), R"({"boosters":{"Nightwing":2}})");
}

TEST(ShopBoosters, StockSurvivesARestartAndReadsNamesOrNumbers) {
    TolvarTest::TempDatabase file;
    {
        ServiceHost env(std::make_shared<Engine::SqliteStore>(file.Path()));
        DefaultShopBoosterManager boosters(env.data);
        Done(boosters.Initialize());
        boosters.BuyBooster(BoosterType::CallReinforcement, 3);
    }
    {
        ServiceHost env(std::make_shared<Engine::SqliteStore>(file.Path()));
        DefaultShopBoosterManager boosters(env.data);
        Done(boosters.Initialize());
        EXPECT_EQ(boosters.CountBooster(BoosterType::CallReinforcement), 3);
        // Writes past the manager to give the next run a mixed record: "1" is a kind by number,
        // read back as MineHarder, and "HealAll50" is a kind by name.
        env.storage->SetString("shop_booster_manager", R"({"boosters":{"1":4,"HealAll50":2}})");
    }
    {
        ServiceHost env(std::make_shared<Engine::SqliteStore>(file.Path()));
        DefaultShopBoosterManager boosters(env.data);
        Done(boosters.Initialize());
        EXPECT_EQ(boosters.CountBooster(BoosterType::MineHarder), 4);
        EXPECT_EQ(boosters.CountBooster(BoosterType::HealAll50), 2);
        env.storage->SetString("shop_booster_manager", R"({"boosters":{"NoSuchBooster":4}})");
    }
    ServiceHost env(std::make_shared<Engine::SqliteStore>(file.Path()));
    DefaultShopBoosterManager boosters(env.data);
    // The capture has to exist before Initialize, since the error is logged while the record with
    // the unknown name loads. Loading still succeeds, with an empty stock.
    Engine::LogCapture capture;
    EXPECT_TRUE(Done(boosters.Initialize()));
    EXPECT_TRUE(boosters.AllBoosters().empty());
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "shop_booster_manager"));
}
