/*
 * Checks the commander that runs a side by itself: its orders from the power ratio, its miner
 * rule, its random purchases and its timers. Commanded joins two fake sides, whose power is a
 * number the test sets, with a real purchase queue on the right side. Single rules are tested by
 * calling one check directly with no time passing; schedules are tested by calling ResetGame and
 * then running the battle's clock. Power, money and modes are set before the call that reads them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ControlTestKit.h"
#include "Game/Battle/Control/StrategyManager.h"

namespace Tolvar {
namespace {

using Testing::BareBattle;
using Testing::FakeSide;
using Testing::PatchedLevel;
using BuyResult = IBuySoldierManager::BuyResult;

// One entry of a level's unit list. maxUnits caps how many of the kind the commander may order.
// initial comes last and defaults to 0, as these tests are about orders more than starting units.
nlohmann::json Row(const char* type, int maxUnits, int weight, int initial = 0) {
    return {{"_type", type},
            {"_data", {{"_skill", 0}, {"_maxUnits", maxUnits}, {"_initialUnits", initial}, {"_spawnWeight", weight}}}};
}

// Two fake sides on a bare battle, the right one commanded automatically.
struct Commanded {
    // The commander is built last, over a manager that already has both sides, the right side's
    // queue and the level. patch replaces single fields of level 3; an empty object leaves the
    // level as it is.
    explicit Commanded(nlohmann::json patch = nlohmann::json::object()) {
        left = std::make_shared<FakeSide>(&battle.manager, Faction::Ally);
        right = std::make_shared<FakeSide>(&battle.manager, Faction::Foe);
        battle.manager.SetLeftFactionManager(left);
        battle.manager.SetRightFactionManager(right);
        auto queue = std::make_shared<DefaultBuySoldierManager>(battle.manager);
        // A plain pointer back to the side that will own the queue; shared ownership in both
        // directions would keep the two alive for good.
        queue->SetFactionManager(right.get());
        right->SetBuySoldierManager(queue);
        battle.manager.SetLevelConfig(PatchedLevel("Levels/LevelConfig3", patch));
        commander = std::make_unique<DefaultStrategyManager>(battle.manager, *right, true);
    }
    // The cast to a reference throws std::bad_cast if the right side has another kind of manager,
    // so a wrong setup fails at once.
    DefaultBuySoldierManager& Queue() { return dynamic_cast<DefaultBuySoldierManager&>(*right->BuySoldierManager()); }
    // Counts orders still in the queue, not trained units. Where no time is run, an order stays
    // counted until it is cancelled.
    int Queued(SoldierType type) { return Queue().GetBuyer(type)->ProcessingCount(); }

    // Must stay the first member: members are destroyed from the last to the first, so the
    // commander goes while the sides and the battle it was given still exist.
    BareBattle battle;
    std::shared_ptr<FakeSide> left, right;
    std::unique_ptr<DefaultStrategyManager> commander;
};

TEST(StrategyManagerTest, OrdersFollowThePowerRatio) {
    enum Check { AttackCheck, DefenseCheck, RetreatCheck };
    struct Case {
        float mine, theirs;
        Check check;
        AttackMode opponent;
        AttackMode start, expected;
    };
    using M = AttackMode;
    // The values in the rows fit r = (mine - theirs) / the smaller power: (140 - 100) / 100 = 0.4
    // and (100 - 150) / 100 = -0.5. Attack begins at 0.4, defence covers -0.2 to -0.5 at least,
    // and -1 is left to the retreat check, which retreats from an attacking opponent and otherwise
    // defends. 0 / 0 is NaN, for which comparisons with a bound are false; 10 / 0 is infinite and
    // passes the attack's bound.
    const Case cases[] = {
        {140, 100, AttackCheck, M::DEFENSE, M::DEFENSE, M::ATTACK},     // r = 0.4
        {139, 100, AttackCheck, M::DEFENSE, M::DEFENSE, M::DEFENSE},    // r = 0.39
        {100, 120, DefenseCheck, M::DEFENSE, M::ATTACK, M::DEFENSE},    // r = -0.2
        {100, 150, DefenseCheck, M::DEFENSE, M::ATTACK, M::DEFENSE},    // r = -0.5
        {100, 110, DefenseCheck, M::DEFENSE, M::ATTACK, M::ATTACK},     // r = -0.1: no check changes it
        {100, 200, DefenseCheck, M::DEFENSE, M::ATTACK, M::ATTACK},     // r = -1 is the retreat's range
        {100, 200, RetreatCheck, M::ATTACK, M::ATTACK, M::RETREAT},
        {100, 200, RetreatCheck, M::DEFENSE, M::ATTACK, M::DEFENSE},
        {100, 200, RetreatCheck, M::BOSS, M::ATTACK, M::DEFENSE},       // BOSS is no attack
        {100, 150, RetreatCheck, M::ATTACK, M::ATTACK, M::ATTACK},
        {0, 0, AttackCheck, M::DEFENSE, M::DEFENSE, M::DEFENSE},        // 0 / 0 passes no test
        {10, 0, AttackCheck, M::DEFENSE, M::DEFENSE, M::ATTACK},        // a powerless opponent
    };
    for (const Case& c : cases) {
        // A new battle for each row, so no mode carries over; a side once in BOSS could not be
        // used for the next row.
        Commanded battle;
        battle.right->power = c.mine;
        battle.left->power = c.theirs;
        // A BOSS opponent is put into ATTACK first and BOSS second, so that row also shows that an
        // earlier attack no longer counts.
        battle.left->SetMode(c.opponent == M::BOSS ? M::ATTACK : c.opponent);
        if (c.opponent == M::BOSS) battle.left->SetMode(M::BOSS);
        battle.right->SetMode(c.start);
        switch (c.check) {
            case AttackCheck: battle.commander->Attack(); break;
            case DefenseCheck: battle.commander->DefenseCheck(); break;
            case RetreatCheck: battle.commander->RetreatCheck(); break;
        }
        EXPECT_EQ(battle.right->Mode(), c.expected) << c.mine << " against " << c.theirs << ", check " << c.check;
    }
}

TEST(StrategyManagerTest, TheRatioIsTakenFromTheCommandersOwnSide) {
    Commanded battle;
    battle.left->power = 100;
    battle.right->power = 150;
    // (150 - 100) / 100 = 0.5. Seen from the left it is (100 - 150) / 100: the sign turns and the
    // size stays, as both divide by the smaller power.
    EXPECT_FLOAT_EQ(battle.commander->MyPowerCompareToOpponent(), 0.5f);
    DefaultStrategyManager leftCommander(battle.battle.manager, *battle.left, true);
    EXPECT_FLOAT_EQ(leftCommander.MyPowerCompareToOpponent(), -0.5f);
}

TEST(StrategyManagerTest, ATutorialLevelNeverBuysNorAttacks) {
    // Money and a power of 1000 against 1 would lead to purchases and an attack at once; the
    // tutorial flag alone holds them back.
    Commanded battle(nlohmann::json{{"_hasTutorial", true}});
    battle.right->SetMoney(100000);
    battle.right->power = 1000;
    battle.left->power = 1;
    battle.commander->ResetGame();
    // An id of 0 stands for no purchase timer.
    EXPECT_EQ(battle.commander->IdBuy(), 0);
    EXPECT_FALSE(battle.commander->CanAttack());
    battle.battle.Run(60.0f);
    EXPECT_EQ(battle.right->Mode(), AttackMode::DEFENSE);
    EXPECT_EQ(battle.right->Money(), 100000);
}

TEST(StrategyManagerTest, ResetGameSchedulesTheChecksAndAnImmediateAttackCheck) {
    Commanded battle;
    battle.right->power = 200;
    battle.left->power = 100;
    // r is (200 - 100) / 100 = 1, well over 0.4, so the attack check inside ResetGame gives the
    // order before any time has run.
    battle.commander->ResetGame();
    EXPECT_EQ(battle.right->Mode(), AttackMode::ATTACK) << "the check at the start";
    EXPECT_NE(battle.commander->IdBuy(), 0);
    // The rising ids pin the order of scheduling: purchases, attack, defence, retreat.
    EXPECT_LT(battle.commander->IdBuy(), battle.commander->IdAttack());
    EXPECT_LT(battle.commander->IdAttack(), battle.commander->IdDefense());
    EXPECT_LT(battle.commander->IdDefense(), battle.commander->IdRetreat());
    battle.commander->EndGame();
    EXPECT_EQ(battle.commander->IdBuy(), 0);
    // The scheduler must be empty, not just the ids cleared: a task left behind would still run
    // after the battle.
    EXPECT_EQ(battle.battle.scheduler->Count(), 0u);
}

TEST(StrategyManagerTest, MinersComeFirst) {
    struct Case {
        const char* name;
        nlohmann::json units;
        int queuedMiners;  // ordered before the tick
        BuyResult expected;
        int minersAfter;
    };
    // One call orders at most one Miner. With a cap of 5 it goes from one to two and then stops,
    // while a cap of 1 still allows the first. NoBuyer is the answer whenever nothing is ordered:
    // enough are queued, the level has no Miner entry, or its cap is 0.
    const Case cases[] = {
        {"capped at one", nlohmann::json::array({Row("Miner", 1, 0)}), 0, BuyResult::Success, 1},
        {"two queued", nlohmann::json::array({Row("Miner", 5, 0)}), 2, BuyResult::NoBuyer, 2},
        {"one queued", nlohmann::json::array({Row("Miner", 5, 0)}), 1, BuyResult::Success, 2},
        {"no Miner entry", nlohmann::json::array({Row("Swordmen", 3, 1)}), 0, BuyResult::NoBuyer, 0},
        {"cap 0", nlohmann::json::array({Row("Miner", 0, 0)}), 0, BuyResult::NoBuyer, 0},
    };
    for (const Case& c : cases) {
        Commanded battle(nlohmann::json{{"_rightUnits", c.units}});
        battle.right->SetMoney(10000);
        for (int i = 0; i < c.queuedMiners; ++i) ASSERT_EQ(battle.Queue().Buy(SoldierType::Miner), BuyResult::Success);
        EXPECT_EQ(battle.commander->BuyMiner(), c.expected) << c.name;
        EXPECT_EQ(battle.Queued(SoldierType::Miner), c.minersAfter) << c.name;
    }
}

TEST(StrategyManagerTest, TooFewMinersCancelsTheCombatOrdersWithRefund) {
    Commanded battle(nlohmann::json{{"_rightUnits", nlohmann::json::array({Row("Miner", 5, 0), Row("Swordmen", 5, 1)})}});
    battle.right->SetMoney(10000);
    battle.Queue().Buy(SoldierType::Miner);
    battle.Queue().Buy(SoldierType::Miner);
    battle.Queue().Buy(SoldierType::Swordmen);
    battle.Queue().Buy(SoldierType::Swordmen);
    // No time passes, so both Miners are only on order and none is alive. That is too few, and the
    // Swordmen's full price must come back: what stays paid is the two Miners.
    const int paid = 10000 - 2 * battle.Queue().GetBuyer(SoldierType::Miner)->Cost();
    // Returns NoBuyer because two Miners are already queued, yet the call still has an effect: it
    // cancels the Swordmen and leaves the Miners' orders alone.
    EXPECT_EQ(battle.commander->BuyMiner(), BuyResult::NoBuyer);
    EXPECT_EQ(battle.Queued(SoldierType::Swordmen), 0);
    EXPECT_EQ(battle.Queued(SoldierType::Miner), 2);
    EXPECT_EQ(battle.right->Money(), paid);
}

TEST(StrategyManagerTest, RandomPurchasesKeepToTheCaps) {
    // The caps leave room for 2 + 2 + 1 = 5 orders, and the loop makes 40 tries. The Miner row has
    // weight 0 and is still drawn up to its cap, while Giant has the highest weight and is held
    // back by a cap of 0.
    Commanded battle(nlohmann::json{{"_rightUnits", nlohmann::json::array({Row("Miner", 2, 0), Row("Swordmen", 2, 1),
                                                              Row("Archer", 1, 1), Row("Giant", 0, 5)})}});
    battle.right->SetMoney(100000);
    // The tries of purchase ticks (the miner rule aside: no miner lives in this bare battle).
    for (int attempt = 0; attempt < 40; ++attempt)
        if (auto kind = battle.commander->GetRandomSoldierToBuy()) battle.Queue().Buy(*kind);
    EXPECT_EQ(battle.Queued(SoldierType::Miner), 2);
    EXPECT_EQ(battle.Queued(SoldierType::Swordmen), 2);
    EXPECT_EQ(battle.Queued(SoldierType::Archer), 1);
    EXPECT_EQ(battle.Queued(SoldierType::Giant), 0) << "a kind capped at 0 is never a candidate";
    EXPECT_FALSE(battle.commander->GetRandomSoldierToBuy().has_value()) << "every kind at its cap";
}

// Unit maps the queue cannot fully serve: the purchase ticks spend their tries and go on.
TEST(StrategyManagerTest, PurchaseTicksNeverFailOnAnOddUnitMap) {
    // An empty map, kinds with starting units but a cap of 0, weights on kinds that can't be
    // ordered, and an Archer with a cap but no weight. None of the maps has a Miner entry.
    const nlohmann::json maps[] = {
        nlohmann::json::array(),
        nlohmann::json::array({Row("WalkerZombie", 0, 1, 3), Row("GiantZombie", 0, 4, 1)}),
        nlohmann::json::array({Row("Swordmen", 0, 1), Row("Boss", 0, 1, 1)}),
        nlohmann::json::array({Row("Archer", 2, 0), Row("CreeperZombie", 0, 0, 2)}),
    };
    for (const nlohmann::json& units : maps) {
        Commanded battle(nlohmann::json{{"_rightUnits", units}});
        battle.right->SetMoney(100000);
        battle.commander->ResetGame();
        EXPECT_NO_THROW(battle.battle.Run(20.0f)) << units.dump();
        // Archer is left out of the check on purpose: the last map gives it a cap of 2.
        for (SoldierType type : {SoldierType::Miner, SoldierType::Swordmen, SoldierType::Giant})
            EXPECT_EQ(battle.Queued(type), 0) << units.dump();
    }
}

TEST(StrategyManagerTest, ADefenceLevelRunsOnlyItsTwoTimersOncePerBattle) {
    Commanded battle(nlohmann::json{{"mode", "Defense"}, {"_delayAttack", 5}, {"_timeAttack", 20}});
    battle.right->SetMoney(100000);
    battle.commander->ResetGame();
    EXPECT_EQ(battle.commander->IdBuy(), 0);
    // 10 seconds are past the attack's delay of 5 but short of the time-out at 5 + 20 = 25, which
    // is therefore still pending at the next ResetGame.
    battle.battle.Run(10.0f);
    EXPECT_EQ(battle.right->Mode(), AttackMode::ATTACK);
    // A new battle of the same scene: the old time-out must not fire in it.
    battle.right->SetMode(AttackMode::DEFENSE);
    battle.commander->ResetGame();
    // The old time-out had 15 seconds left and would fire within these 20. The new one is due at
    // 25, so the 6 seconds after this run bring exactly one.
    battle.battle.Run(20.0f);
    EXPECT_EQ(battle.right->defenseTimeouts, 0);
    battle.battle.Run(6.0f);
    EXPECT_EQ(battle.right->defenseTimeouts, 1);
    EXPECT_EQ(battle.right->Money(), 100000) << "nothing is bought in a defence level";

    // The player's side only defends.
    DefaultStrategyManager player(battle.battle.manager, *battle.left, false);
    // Starts from ATTACK so that the DEFENSE below is plainly the work of ResetGame.
    battle.left->SetMode(AttackMode::ATTACK);
    player.ResetGame();
    EXPECT_EQ(battle.left->Mode(), AttackMode::DEFENSE);
    EXPECT_EQ(player.IdTimeAttack(), 0);
}

}  // namespace
}  // namespace Tolvar
