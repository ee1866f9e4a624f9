/*
 * Drives the training queue through purchases, cancels, boosters, game end and reset, and compares
 * what it reports with exact expected traces. The fixture puts the side's gold changes and the
 * queue's callbacks into one string log, so a test sees their relative order as well as their
 * content. Time passes when a test calls Run on the battle, which ages the scheduler's timers in
 * fixed steps. The usual path is to set the gold, buy, empty the log, run or cancel, then compare
 * the log and the queue's state. Prices and training times are read from the stat sheet rather
 * than written into the tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlTestKit.h"
#include "Game/Battle/Control/BuySoldierManager.h"

namespace Tolvar {
namespace {

using Testing::BareBattle;
using Testing::FakeSide;
using BuyResult = IBuySoldierManager::BuyResult;

// Holds just what the queue tests vary, the type and the time scale. Duration and damage are
// fixed, and their setters ignore the value, so a test can't change them through this class.
class Booster final : public IBoosterInfo {
public:
    Booster(BoosterType type, float scale) : _type(type), _scale(scale) {}
    const std::string& Name() const override { return _name; }
    void SetName(std::string name) override { _name = std::move(name); }
    float Duration() const override { return 20.0f; }
    void SetDuration(float) override {}
    float TimeScale() const override { return _scale; }
    void SetTimeScale(float scale) override { _scale = scale; }
    float DamagePercent() const override { return 0.0f; }
    void SetDamagePercent(float) override {}
    BoosterType Type() const override { return _type; }
    void SetType(BoosterType type) override { _type = type; }

private:
    std::string _name;
    BoosterType _type;
    float _scale;
};

// These labels become part of the log strings, so a changed enum label breaks literals such as
// "begin Archer" in the expected traces.
std::string Name(SoldierType type) { return EnumLabel(type); }

// Links one queue to one fake side on a bare battle and records both in side.log. GoogleTest
// builds a new fixture for each test, so gold, orders and log entries don't carry over.
class BuySoldierManagerTest : public ::testing::Test {
protected:
    BuySoldierManagerTest() : side(&battle.manager), queue(battle.manager) {
        queue.SetFactionManager(&side);
        // The callbacks capture this and write to the log that FakeSide::SetMoney also uses, which
        // is what makes the order of gold changes and queue events testable. Designated
        // initializers must follow the declaration order of the observer's fields. The integer in
        // a count entry is the change, not the new total.
        queue.AddObserver(BuySoldierObserver{
            .OnBuyBegin = [this](SoldierType t) { side.log.push_back("begin " + Name(t)); },
            .OnBuySuccess = [this](SoldierType t) { side.log.push_back("success " + Name(t)); },
            .OnProcessingCountChanged =
                [this](SoldierType t, int d) { side.log.push_back("count " + Name(t) + " " + std::to_string(d)); },
            .RegisterOrder = [this](SoldierType t) { side.log.push_back("register " + Name(t)); },
            .CancelOrder = [this](SoldierType t) { side.log.push_back("cancel " + Name(t)); },
            .OnTimeScaleChanged = [this](float s) { side.log.push_back("scale " + std::to_string(s)); },
        });
    }

    // Dereferences the record without a check, so it must be given a trainable kind; for one such
    // as Statue, GetBuyer returns null.
    int Cost(SoldierType type) { return queue.GetBuyer(type)->Cost(); }
    // Hands over the entries and leaves the log empty, so the next comparison covers just what
    // happened after this call.
    std::vector<std::string> TakeLog() { return std::exchange(side.log, {}); }

    // Declaration order matters: side and queue are constructed from battle.manager, so battle has
    // to come first. Destruction runs in reverse, so the queue goes before the side and manager it
    // was given.
    BareBattle battle;
    FakeSide side;
    DefaultBuySoldierManager queue;
};

TEST_F(BuySoldierManagerTest, RecordsComeFromTheStatSheet) {
    const IConfigManager& sheet = *battle.config;
    struct Row {
        SoldierType type;
        int cost;
        float time;
    };
    // Pairs each trainable kind with its own sheet entries; Hoplite is the one whose entries go by
    // another word, Spear. A record wired to the wrong entry shows up here as a wrong price or
    // time.
    const Row rows[] = {
        {SoldierType::Miner, sheet.MinerCost(), sheet.MinerTrainingTime()},
        {SoldierType::Swordmen, sheet.SwordmenCost(), sheet.SwordmenTrainingTime()},
        {SoldierType::Archer, sheet.ArcherCost(), sheet.ArcherTrainingTime()},
        {SoldierType::Hoplite, sheet.SpearCost(), sheet.SpearTrainingTime()},
        {SoldierType::Bombardier, sheet.BombardierCost(), sheet.BombardierTrainingTime()},
        {SoldierType::Wizard, sheet.WizardCost(), sheet.WizardTrainingTime()},
        {SoldierType::Giant, sheet.GiantCost(), sheet.GiantTrainingTime()},
    };
    for (const Row& row : rows) {
        IBuySoldierStats* buyer = queue.GetBuyer(row.type);
        ASSERT_NE(buyer, nullptr) << Name(row.type);
        EXPECT_EQ(buyer->Cost(), row.cost) << Name(row.type);
        EXPECT_FLOAT_EQ(buyer->BuyTime().Value(), row.time) << Name(row.type);
        EXPECT_FLOAT_EQ(buyer->BuyTime().Multiplier(), 1.0f);
        EXPECT_FLOAT_EQ(buyer->ElapsedBuyTime(), row.time) << "no timer runs: the full time";
        EXPECT_EQ(buyer->ProcessingCount(), 0);
    }
    // Kinds that can't be trained have no record at all, so callers of GetBuyer must be ready for
    // null rather than a record with zero cost.
    for (SoldierType other : {SoldierType::Statue, SoldierType::Nightwing, SoldierType::ArcherTower, SoldierType::Boss,
                              SoldierType::WalkerZombie, SoldierType::BombardierZombie})
        EXPECT_EQ(queue.GetBuyer(other), nullptr) << Name(other);
}

TEST_F(BuySoldierManagerTest, PurchaseResults) {
    struct Case {
        int money;
        int count;
        SoldierType type;
        BuyResult expected;
    };
    // The rows sit on both sides of the limit of 50 places. A Giant takes 4, so a count of 46 ends
    // at exactly 50 and passes, while 47 would end at 51. The NoBuyer rows have ample gold and
    // room, so the kind alone can cause the refusal.
    const Case cases[] = {
        {100, 0, SoldierType::Swordmen, BuyResult::NotEnoughCoin},  // priced above 100
        {10000, 47, SoldierType::Giant, BuyResult::NotEnoughSpace}, // 3 free places < 4
        {10000, 47, SoldierType::Miner, BuyResult::Success},
        {10000, 46, SoldierType::Giant, BuyResult::Success},        // exactly 4 free
        {10000, 49, SoldierType::Archer, BuyResult::Success},
        {10000, 50, SoldierType::Miner, BuyResult::NotEnoughSpace},
        {0, 50, SoldierType::Miner, BuyResult::NotEnoughCoin},      // gold is checked first
        {10000, 0, SoldierType::Statue, BuyResult::NoBuyer},
        {10000, 0, SoldierType::Boss, BuyResult::NoBuyer},
        {10000, 0, SoldierType::WalkerZombie, BuyResult::NoBuyer},
    };
    for (const Case& c : cases) {
        // A separate battle, side and queue for each row keeps an accepted order from changing the
        // gold, places or pending orders that the next row starts with.
        BareBattle battle2;
        FakeSide side2(&battle2.manager);
        DefaultBuySoldierManager queue2(battle2.manager);
        queue2.SetFactionManager(&side2);
        int events = 0;
        // Two callbacks are set and share one counter, so an accepted order must give exactly 2:
        // one count change and one registration. The start of training also happens on success but
        // isn't counted, as its callback is left unset.
        queue2.AddObserver(BuySoldierObserver{.OnProcessingCountChanged = [&](SoldierType, int) { ++events; },
                                              .RegisterOrder = [&](SoldierType) { ++events; }});
        side2.SetMoney(c.money);
        side2.SetCountSoldier(c.count);
        const BuyResult result = queue2.Buy(c.type);
        EXPECT_EQ(result, c.expected) << Name(c.type) << " with " << c.money << " gold, " << c.count << " places";
        if (result == BuyResult::Success) {
            // The side started with c.money, so the difference must be one full price, taken at
            // the moment of ordering and not when training ends.
            EXPECT_EQ(side2.Money(), c.money - queue2.GetBuyer(c.type)->Cost());
            EXPECT_EQ(queue2.GetBuyer(c.type)->ProcessingCount(), 1);
            EXPECT_EQ(events, 2);
        } else {
            EXPECT_EQ(side2.Money(), c.money) << "a refusal changes nothing";
            EXPECT_EQ(events, 0) << "and reports nothing";
            EXPECT_TRUE(queue2.PendingOrders().empty());
            // The NoBuyer rows have no record to look at, so the count is checked just for kinds
            // that have one.
            if (IBuySoldierStats* buyer = queue2.GetBuyer(c.type)) {
                EXPECT_EQ(buyer->ProcessingCount(), 0);
            }
        }
    }
}

TEST_F(BuySoldierManagerTest, OrdersTrainOneAfterAnotherWithTheirEventsInOrder) {
    side.SetMoney(10000);
    // Drops the entry that setting the starting gold has just logged.
    TakeLog();
    ASSERT_EQ(queue.Buy(SoldierType::Archer), BuyResult::Success);
    ASSERT_EQ(queue.Buy(SoldierType::Archer), BuyResult::Success);
    ASSERT_EQ(queue.Buy(SoldierType::Miner), BuyResult::Success);
    const int archer = Cost(SoldierType::Archer), miner = Cost(SoldierType::Miner);
    // Gold is taken first, then the count changes, then the order is registered. "begin" follows
    // only for the first purchase, because the later ones wait behind it. The second Archer again
    // logs "count Archer 1", a change of one, although two are now in the queue.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{
                             "money " + std::to_string(10000 - archer), "count Archer 1", "register Archer",
                             "begin Archer", "money " + std::to_string(10000 - 2 * archer), "count Archer 1",
                             "register Archer", "money " + std::to_string(10000 - 2 * archer - miner),
                             "count Miner 1", "register Miner"}));
    EXPECT_EQ(queue.GetBuyer(SoldierType::Archer)->ProcessingCount(), 2);
    EXPECT_EQ(queue.CurrentOrder(), SoldierType::Archer);

    const float archerTime = queue.GetBuyer(SoldierType::Archer)->BuyTime().Value();
    // Stops half a second short of the end, four default steps of 0.125 s, to show that nothing is
    // reported early and that the elapsed time counts upwards.
    battle.Run(archerTime - 0.5f);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_NEAR(queue.GetBuyer(SoldierType::Archer)->ElapsedBuyTime(), archerTime - 0.5f, 1e-3f);
    battle.Run(0.5f);
    // The next order begins before the finished one is reported as leaving the count, so an
    // observer of "begin" hasn't yet received the matching count change.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"success Archer", "begin Archer", "count Archer -1"}));
    EXPECT_EQ(queue.GetBuyer(SoldierType::Archer)->ProcessingCount(), 1);

    // One more full training time is enough because the second Archer started in the same pass
    // that finished the first.
    battle.Run(archerTime);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"success Archer", "begin Miner", "count Archer -1"}));
    battle.Run(queue.GetBuyer(SoldierType::Miner)->BuyTime().Value());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"success Miner", "count Miner -1"}));
    EXPECT_FALSE(queue.CurrentOrder().has_value());
    EXPECT_TRUE(queue.PendingOrders().empty());
    battle.Run(30.0f);
    EXPECT_TRUE(TakeLog().empty()) << "an idle queue delivers nothing";
}

TEST_F(BuySoldierManagerTest, CancelWithdrawsTheKindsLatestOrder) {
    side.SetMoney(1000);
    queue.Buy(SoldierType::Archer);
    queue.Buy(SoldierType::Archer);
    // Gives the first Archer some progress, so that the check below can tell which of the two
    // orders was withdrawn.
    battle.Run(2.0f);
    TakeLog();
    queue.CancelBuy(SoldierType::Archer);
    // A cancel reports the count change first, then the refund, then the cancellation. The gold
    // ends at 1000 less one price, since one of the two Archers remains paid for.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"count Archer -1",
                                                   "money " + std::to_string(1000 - Cost(SoldierType::Archer)),
                                                   "cancel Archer"}));
    EXPECT_NEAR(queue.GetBuyer(SoldierType::Archer)->ElapsedBuyTime(), 2.0f, 1e-3f) << "the first keeps training";
    // Running just the remainder proves that the first Archer kept its 2 seconds; had training
    // restarted, it wouldn't finish here.
    battle.Run(queue.GetBuyer(SoldierType::Archer)->BuyTime().Value() - 2.0f);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"success Archer", "count Archer -1"}));
    EXPECT_TRUE(queue.PendingOrders().empty());
}

TEST_F(BuySoldierManagerTest, CancellingTheOnlyOrderStopsItsTraining) {
    side.SetMoney(1000);
    queue.Buy(SoldierType::Archer);
    battle.Run(2.0f);
    queue.CancelBuy(SoldierType::Archer);
    // The refund is the full price even though 2 seconds of training had already passed.
    EXPECT_EQ(side.Money(), 1000);
    EXPECT_FALSE(queue.CurrentOrder().has_value());
    TakeLog();
    battle.Run(20.0f);
    EXPECT_TRUE(TakeLog().empty());
    // With no training running, the elapsed time reads as the full training time again, not as
    // zero or the 2 seconds reached before the cancel.
    EXPECT_FLOAT_EQ(queue.GetBuyer(SoldierType::Archer)->ElapsedBuyTime(),
                    queue.GetBuyer(SoldierType::Archer)->BuyTime().Value());

    // Two cancels that must do nothing: a kind with no order left, and a kind with no record.
    queue.CancelBuy(SoldierType::Archer);
    queue.CancelBuy(SoldierType::Boss);
    EXPECT_EQ(side.Money(), 1000) << "nothing ordered: no refund";
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(BuySoldierManagerTest, CancellingTheOrderInTrainingStartsTheNextAtOnce) {
    side.SetMoney(1000);
    queue.Buy(SoldierType::Miner);
    queue.Buy(SoldierType::Archer);
    battle.Run(1.0f);
    TakeLog();
    queue.CancelBuy(SoldierType::Miner);
    // The cancelled order is fully settled, refund and cancellation included, before the next one
    // begins. This differs from a finished training, where "begin" comes ahead of the count
    // change.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"count Miner -1",
                                                   "money " + std::to_string(1000 - Cost(SoldierType::Archer)),
                                                   "cancel Miner", "begin Archer"}));
    EXPECT_EQ(queue.CurrentOrder(), SoldierType::Archer);
    // One full Archer time from the cancel must suffice, which would fail if the next order
    // started on a later pass.
    battle.Run(queue.GetBuyer(SoldierType::Archer)->BuyTime().Value());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"success Archer", "count Archer -1"}));
}

TEST_F(BuySoldierManagerTest, TrainingBoosterSpeedsUpTheRunningTraining) {
    IBuySoldierStats& archer = *queue.GetBuyer(SoldierType::Archer);
    // A training time of exactly 10 seconds, set before the purchase, keeps the arithmetic below
    // independent of the stat sheet.
    UpgradableValue ten;
    ten.SetBase(10.0f);
    ten.SetMultiplier(1.0f);
    archer.SetBuyTime(ten);
    side.SetMoney(1000);
    queue.Buy(SoldierType::Archer);
    battle.Run(4.0f, 0.125f);
    Booster hasty(BoosterType::TrainingHasty, 0.6f);
    TakeLog();
    queue.BoosterStart(hasty);
    // At the start observers get the booster's own 0.6, while the records hold 1 + 0.6 = 1.6. At
    // the end both are 1.0.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"scale " + std::to_string(0.6f)}));
    EXPECT_FLOAT_EQ(archer.TimeScale(), 1.6f);
    // The Giant has no order, yet its scale changes too: the boost reaches more than the kind in
    // training.
    EXPECT_FLOAT_EQ(queue.GetBuyer(SoldierType::Giant)->TimeScale(), 1.6f);
    // After 4 of the 10 seconds, 3.625 s at 1.6 add 5.8, which leaves 0.2 to go. The next 0.25 s
    // are worth 0.4, so training ends within them with room for rounding.
    battle.Run(3.625f, 0.125f);
    EXPECT_TRUE(TakeLog().empty()) << "6 s left at 1.6 take 3.75 s";
    battle.Run(0.25f, 0.125f);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"success Archer", "count Archer -1"}));

    queue.BoosterEnd(hasty);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"scale " + std::to_string(1.0f)}));
    EXPECT_FLOAT_EQ(archer.TimeScale(), 1.0f);

    // If the queue didn't look at the type, this booster would raise the scale to 1.5.
    Booster other(BoosterType::MineHarder, 0.5f);
    queue.BoosterStart(other);
    EXPECT_FLOAT_EQ(archer.TimeScale(), 1.0f) << "other boosters are ignored";
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(BuySoldierManagerTest, EndGameFreezesTheQueueWithoutRefund) {
    side.SetMoney(1000);
    queue.Buy(SoldierType::Miner);
    queue.Buy(SoldierType::Miner);
    queue.Buy(SoldierType::Swordmen);
    // Taken after the three purchases, so the later comparison shows that ending the game gives
    // none of their price back.
    const int money = side.Money();
    TakeLog();
    queue.EndGame();
    // The minute gives any timer left running time to fire; the orders must stay pending and the
    // counts unchanged.
    battle.Run(60.0f);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(side.Money(), money);
    EXPECT_EQ(queue.PendingOrders().size(), 3u);
    EXPECT_EQ(queue.GetBuyer(SoldierType::Miner)->ProcessingCount(), 2);
}

TEST_F(BuySoldierManagerTest, ResetLeavesNothingOfTheLastBattle) {
    side.SetMoney(1000);
    queue.Buy(SoldierType::Miner);
    queue.Buy(SoldierType::Archer);
    Booster hasty(BoosterType::TrainingHasty, 0.6f);
    // The booster is started but not ended, so Reset itself has to bring the time scale back to 1.
    queue.BoosterStart(hasty);
    queue.EndGame();
    TakeLog();

    queue.Reset();
    // Reset takes both orders out of the counts but logs no refund, no cancellation and no scale
    // change. Code that tracks orders by those other events isn't told about a reset.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"count Miner -1", "count Archer -1"}));
    EXPECT_TRUE(queue.PendingOrders().empty());
    EXPECT_FALSE(queue.CurrentOrder().has_value());
    for (SoldierType type : DefaultBuySoldierManager::TrainableKinds) {
        EXPECT_EQ(queue.GetBuyer(type)->ProcessingCount(), 0);
        EXPECT_FLOAT_EQ(queue.GetBuyer(type)->TimeScale(), 1.0f);
    }

    // The queue trains again from scratch.
    queue.Buy(SoldierType::Swordmen);
    // The queue was frozen by EndGame before the reset, so an order that starts at once shows that
    // Reset also lifts the freeze.
    EXPECT_EQ(queue.CurrentOrder(), SoldierType::Swordmen);
    battle.Run(queue.GetBuyer(SoldierType::Swordmen)->BuyTime().Value());
    const auto log = TakeLog();
    // The log also holds the purchase entries, so it is searched rather than compared whole. A
    // "success Miner" would mean that an order from before the reset was still being trained.
    EXPECT_NE(std::find(log.begin(), log.end(), "success Swordmen"), log.end());
    EXPECT_EQ(std::count(log.begin(), log.end(), "success Miner"), 0);
}

// Uses its own queue, which is given no side. Buying is refused with NoBuyer and cancelling must
// be harmless.
TEST_F(BuySoldierManagerTest, WithoutASideNothingCanBeBought) {
    DefaultBuySoldierManager lonely(battle.manager);
    EXPECT_EQ(lonely.Buy(SoldierType::Miner), BuyResult::NoBuyer);
    lonely.CancelBuy(SoldierType::Miner);
    // With no side there is no population to measure against and the space check says yes, so its
    // answer alone doesn't mean that Buy will succeed.
    EXPECT_TRUE(lonely.EnoughSpaceToBuy(SoldierType::Giant));
}

}  // namespace
}  // namespace Tolvar
