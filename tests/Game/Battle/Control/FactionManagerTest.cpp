/*
 * Runs battles on a full scene and checks how a side behaves: its start from the level, places and
 * training, modes, skins, reinforcements and the rules that end a battle. Most of the work is done
 * on level 3, with single fields patched where a rule needs them; the tests then call a side
 * directly or let time pass with Seconds. Endings are read through Watch, which is attached after
 * the level is loaded and before the event under test, and collects the state manager's reports in
 * order of arrival.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ControlTestKit.h"
#include "Game/Battle/World/HasHealth.h"
#include "Game/Battle/World/Units/Miner.h"
#include "Game/Battle/World/Units/Soldier.h"
#include "Game/Battle/World/Units/Statue.h"
#include "Game/Battle/World/Units/Swordmen.h"

namespace Tolvar {
namespace {

using Testing::BattleScene;
using Testing::PatchedLevel;
using BuyResult = IBuySoldierManager::BuyResult;

// Kept in order of arrival, so decisions[0] is the report that settled the battle and a size of 1
// shows that no other followed.
struct Decision {
    Faction winner;
    CompleteReason reason;
};

// Records every report that reaches the state manager's observers.
std::vector<Decision>& Watch(BattleScene& scene, Ovra::ObserverHandle& handle) {
    // Static, so the callback needs no capture and the returned reference outlives this call. The
    // calls on one thread share the list: a new Watch empties what an earlier caller still refers
    // to, so a test uses one at a time.
    static thread_local std::vector<Decision> decisions;
    decisions.clear();
    handle.Bind(*scene.Manager().StateManager()).AddObserver(StateObserver{
        .Completed = [](Faction w, CompleteReason r) { decisions.push_back({w, r}); }});
    return decisions;
}

// The blow of 1e6 is meant to exceed the health of the units killed here. The lookup goes through
// the right side whichever faction is asked for, and the type filter spares the faction's other
// units, such as archer towers.
void KillAll(BattleScene& scene, Faction faction, SoldierType type) {
    for (Soldier* soldier : scene.Right().FindSoldierByFaction(faction))
        if (soldier->SoldierType() == type) soldier->GetHasHealth()->Damage(1e6f);
}

// Builds a unit list in the level file's own shape, for use in a patch. {{"Swordmen", 2}} gives
// one entry with _type "Swordmen" and _initialUnits 2; cap and weight stay 0, as the tests using
// it care only about the starting units.
nlohmann::json Units(std::vector<std::pair<std::string, int>> initial) {
    nlohmann::json list = nlohmann::json::array();
    for (auto& [type, n] : initial)
        list.push_back({{"_type", type},
                        {"_data", {{"_skill", 0}, {"_maxUnits", 0}, {"_initialUnits", n}, {"_spawnWeight", 0}}}});
    return list;
}

TEST(FactionManagerTest, ResetGameStartsBothSidesFromTheLevel) {
    BattleScene scene;
    scene.view->LoadLevel(3);
    const ILevelConfig& level = *scene.view->LevelConfig();
    for (DefaultFactionManager* side : {&scene.Left(), &scene.Right()}) {
        EXPECT_EQ(side->Money(), level.BasicGold());
        ASSERT_NE(side->Statue(), nullptr);
        EXPECT_EQ(side->Statue()->Faction(), side->Faction());
        EXPECT_EQ(side->GoldMines().size(), 4u);
        EXPECT_EQ(side->Mode(), AttackMode::DEFENSE);
        // The expected count is added up over the kinds in the level's unit map, so it follows the
        // level data instead of repeating a number from it.
        int initial = 0;
        for (const auto& [type, data] : level.Units(side->Faction())) initial += data.InitialUnits;
        EXPECT_EQ(side->CountSoldier(), initial);
    }
    EXPECT_EQ(scene.Count<Miner>(Faction::Ally), 2);
    // Homes lie beyond the field's ends, statues 8 towards the middle.
    const float width = scene.Manager().ConfigManager()->LevelWidth();
    // The two homes mirror each other around x = 0. With a width of 20 the left one would be at
    // -(20 + 1.9) * 0.5 = -10.95 and its statue at -2.95. The right fence lies 1.6 on the inner
    // side of its home, hence the minus.
    EXPECT_FLOAT_EQ(scene.Left().HomePos().x, -(width + 1.9f) * 0.5f);
    EXPECT_FLOAT_EQ(scene.Right().FencePos().x, scene.Right().HomePos().x - 1.6f);
    EXPECT_FLOAT_EQ(scene.Left().Statue()->LocalPosition().x, scene.Left().HomePos().x + 8.0f);
}

TEST(FactionManagerTest, TrainedUnitsSpawnAndAGiantTakesFourPlaces) {
    BattleScene scene;
    scene.view->LoadLevel(3);
    DefaultFactionManager& side = scene.Left();
    // Enough that the price doesn't decide any result below; only the places do.
    side.SetMoney(100000);
    const int start = side.CountSoldier();
    // Places are taken when the order is made, not when the unit appears, and cancelling gives
    // them back at once.
    ASSERT_EQ(side.BuySoldierManager()->Buy(SoldierType::Giant), BuyResult::Success);
    EXPECT_EQ(side.CountSoldier(), start + 4);
    side.BuySoldierManager()->CancelBuy(SoldierType::Giant);
    EXPECT_EQ(side.CountSoldier(), start);

    // 46 + 4 = 50 just fits, so a side may be filled to exactly 50. At 50 even a Miner is refused.
    side.SetCountSoldier(46);
    EXPECT_EQ(side.BuySoldierManager()->Buy(SoldierType::Giant), BuyResult::Success);
    EXPECT_EQ(side.CountSoldier(), 50);
    EXPECT_EQ(side.BuySoldierManager()->Buy(SoldierType::Miner), BuyResult::NotEnoughSpace);
    side.BuySoldierManager()->CancelBuy(SoldierType::Giant);
    // The cancelled order leaves the count at 46, which no units stand behind. Back at start, the
    // differences below hold again.
    side.SetCountSoldier(start);

    int countEvents = 0;
    Ovra::ObserverHandle handle;
    // Added only now, so the count changes made above are not among the events.
    handle.Bind(side).AddObserver(FactionObserver{.CountSoliderChanged = [&] { ++countEvents; }});
    const int swordmen = scene.Count<Swordmen>(Faction::Ally);
    ASSERT_EQ(side.BuySoldierManager()->Buy(SoldierType::Swordmen), BuyResult::Success);
    EXPECT_EQ(countEvents, 1) << "the order's places";
    // The extra 0.1 seconds carry the clock past the end of the training instead of stopping right
    // on it.
    scene.Seconds(side.BuySoldierManager()->GetBuyer(SoldierType::Swordmen)->BuyTime().Value() + 0.1);
    EXPECT_EQ(scene.Count<Swordmen>(Faction::Ally), swordmen + 1);
    EXPECT_EQ(countEvents, 2) << "the trained unit's report; its spawn adds no places";
    // Still one more than at the start: the place taken by the order passes to the trained unit
    // and is not counted twice.
    EXPECT_EQ(side.CountSoldier(), start + 1);
    EXPECT_EQ(side.TrainedCount(SoldierType::Swordmen), 1);
}

TEST(FactionManagerTest, ModeChangesAreReportedOnceAndBossIsFinal) {
    BattleScene scene;
    scene.view->LoadLevel(3);
    DefaultFactionManager& side = scene.Right();
    int events = 0;
    Ovra::ObserverHandle handle;
    handle.Bind(side).AddObserver(FactionObserver{.GameModeChanged = [&] { ++events; }});
    // The side is in DEFENSE after loading, so setting the same mode again must stay silent.
    side.SetMode(AttackMode::DEFENSE);
    EXPECT_EQ(events, 0);
    side.SetMode(AttackMode::ATTACK);
    side.SetMode(AttackMode::BOSS);
    EXPECT_EQ(events, 2);
    // Once in BOSS the side refuses the three other modes, and a refused change sends no event
    // either.
    for (AttackMode mode : {AttackMode::ATTACK, AttackMode::DEFENSE, AttackMode::RETREAT}) side.SetMode(mode);
    EXPECT_EQ(side.Mode(), AttackMode::BOSS);
    EXPECT_EQ(events, 2);
}

TEST(FactionManagerTest, SkinsFollowTheSavedCampaignLevel) {
    struct Case {
        int level;
        SoldierSkin ally, foe;
    };
    // The rows are out of level order and share one scene with no level loaded: the skin has to be
    // worked out from the current campaign level at each call, not kept from an earlier one.
    const Case cases[] = {{1, SoldierSkin::Default, SoldierSkin::Default}, {7, SoldierSkin::Violet, SoldierSkin::Bone},
                          {6, SoldierSkin::Gold, SoldierSkin::Yellow},     {8, SoldierSkin::Gold, SoldierSkin::Bone},
                          {42, SoldierSkin::Gold, SoldierSkin::Bone},      {39, SoldierSkin::Violet, SoldierSkin::Bone}};
    BattleScene scene;
    for (const Case& c : cases) {
        scene.levels->SetCurrentCampaignLevel(c.level);
        EXPECT_EQ(scene.Left().GetSkin(), c.ally) << c.level;
        EXPECT_EQ(scene.Right().GetSkin(), c.foe) << c.level;
    }
}

TEST(FactionManagerTest, ReinforcementsOncePerBattleFromLevelTwoOrThree) {
    struct Case {
        int level;
        bool ally, foe;
    };
    // The campaign level given to the scene decides about reinforcements; the battlefield loaded
    // is level 3 in all four cases. At 130 the call is accepted although the waves for that level
    // are empty, so acceptance doesn't depend on there being units to send.
    for (const Case& c : {Case{1, false, false}, Case{2, true, false}, Case{3, true, true}, Case{130, true, true}}) {
        BattleScene scene(c.level);
        scene.view->LoadLevel(3);
        EXPECT_EQ(scene.Left().CallReinforcements(), c.ally) << c.level;
        EXPECT_EQ(scene.Right().CallReinforcements(), c.foe) << c.level;
        EXPECT_FALSE(scene.Left().CallReinforcements()) << "a second call is refused";
        // On level 1 both calls were refused. A refusal must not use up the one call of the
        // battle, so the flag has to be still unset.
        if (c.level == 1) {
            EXPECT_FALSE(scene.Left().HasCalledReinforcements()) << "and may be asked again later";
        }
    }
    using K = SoldierType;
    // At level 9 the ally gets 6 + 2 + 1 = 9 units and the foe 5 + 1 + 1 = 7, each kind with its
    // count.
    EXPECT_EQ(DefaultFactionManager::GetAllyReinforcementsConfig(9),
              (std::vector<std::pair<K, int>>{{K::Swordmen, 6}, {K::Archer, 2}, {K::Hoplite, 1}}));
    EXPECT_EQ(DefaultFactionManager::GetFoeReinforcementsConfig(9),
              (std::vector<std::pair<K, int>>{{K::Swordmen, 5}, {K::Archer, 1}, {K::Hoplite, 1}}));
    EXPECT_EQ(DefaultFactionManager::GetFoeReinforcementsConfig(20), DefaultFactionManager::GetAllyReinforcementsConfig(20));
    // 130 lies past the ally's last wave and 2 before the foe's first; both give an empty list,
    // not an error.
    EXPECT_TRUE(DefaultFactionManager::GetAllyReinforcementsConfig(130).empty());
    EXPECT_TRUE(DefaultFactionManager::GetFoeReinforcementsConfig(2).empty());
}

TEST(FactionManagerTest, ReinforcementsArriveWithinFourSecondsUncounted) {
    BattleScene scene(9);
    scene.view->LoadLevel(3);
    DefaultFactionManager& side = scene.Left();
    const int count = side.CountSoldier();
    const int swordmen = scene.Count<Swordmen>(Faction::Ally);
    ASSERT_TRUE(side.CallReinforcements());
    // The 6 Swordmen, 2 Archers and 1 Hoplite of level 9 are queued at once as 9 single spawns,
    // which then come in over the next seconds.
    EXPECT_EQ(side.PendingSpawns(), 9);
    scene.Seconds(4.1);
    EXPECT_EQ(side.PendingSpawns(), 0);
    EXPECT_EQ(scene.Count<Swordmen>(Faction::Ally), swordmen + 6);
    EXPECT_EQ(scene.Count<Hoplite>(Faction::Ally), 1);
    EXPECT_EQ(side.CountSoldier(), count) << "reinforcements take no places";
    side.EndGame(Faction::Foe);
    EXPECT_FALSE(side.CallReinforcements());
}

// The end rules by level mode: which report a side's event makes.
TEST(FactionManagerTest, EndRulesByMode) {
    struct Case {
        const char* mode;
        bool foeStatue;  // whose statue falls
        // Empty when the battle must go on; the row's reason is then not looked at.
        std::optional<Faction> winner;
        CompleteReason reason;
    };
    const Case cases[] = {
        {"Dual", true, Faction::Ally, CompleteReason::StatueCollapsed},
        {"Dual", false, Faction::Foe, CompleteReason::StatueCollapsed},
        {"Boss", false, Faction::Foe, CompleteReason::StatueCollapsed},
        {"Boss", true, std::nullopt, CompleteReason::StatueCollapsed},  // the boss comes out instead
    };
    for (const Case& c : cases) {
        BattleScene scene;
        // The boss fields are patched in for the Dual rows too, so rows with the same fallen
        // statue differ in the mode alone.
        scene.level = PatchedLevel("Levels/LevelConfig3", {{"mode", c.mode}, {"_bossHealth", 500}, {"_bossDamage", 20}});
        scene.view->LoadLevel(3);
        Ovra::ObserverHandle handle;
        auto& decisions = Watch(scene, handle);
        DefaultFactionManager& loser = c.foeStatue ? scene.Right() : scene.Left();
        // No time passes between the blow and the checks: the report has to be made within the
        // Damage call itself.
        loser.Statue()->GetHasHealth()->Damage(1e7f);
        if (c.winner) {
            ASSERT_EQ(decisions.size(), 1u) << c.mode;
            EXPECT_EQ(decisions[0].winner, *c.winner) << c.mode;
            EXPECT_EQ(decisions[0].reason, c.reason) << c.mode;
            EXPECT_TRUE(scene.Left().IsEndGame());
            EXPECT_TRUE(scene.Right().IsEndGame());
        } else {
            // In a Boss level the fall of the foe's statue is a change of phase: the side goes to
            // BOSS, nobody has won and the side plays on.
            EXPECT_TRUE(decisions.empty()) << c.mode;
            EXPECT_EQ(loser.Mode(), AttackMode::BOSS);
            EXPECT_FALSE(loser.IsEndGame());
        }
    }
}

TEST(FactionManagerTest, BossDeathEndsOnlyABossLevel) {
    for (const char* mode : {"Boss", "Dual"}) {
        BattleScene scene;
        scene.level = PatchedLevel("Levels/LevelConfig3", {{"mode", mode}, {"_bossHealth", 500}, {"_bossDamage", 20}});
        scene.view->LoadLevel(3);
        Ovra::ObserverHandle handle;
        auto& decisions = Watch(scene, handle);
        // Called directly, without bringing out a boss first, so that the outcome rests on the
        // level's mode alone: a win for the ally in Boss, no report in Dual.
        scene.Right().OnBossDie();
        if (std::string(mode) == "Boss") {
            ASSERT_EQ(decisions.size(), 1u);
            EXPECT_EQ(decisions[0].winner, Faction::Ally);
            EXPECT_EQ(decisions[0].reason, CompleteReason::BossDie);
        } else {
            EXPECT_TRUE(decisions.empty());
        }
    }
}

TEST(FactionManagerTest, DefenseTimeOutIsTheFirstReportOnly) {
    BattleScene scene;
    // The side attacks after 5 seconds and has 20 more for the attack. The two runs below end at
    // 5.1 and 25.1, each 0.1 past its mark.
    scene.level = PatchedLevel("Levels/LevelConfig3", {{"mode", "Defense"}, {"_delayAttack", 5}, {"_timeAttack", 20}});
    scene.view->LoadLevel(3);
    EXPECT_EQ(scene.Right().Statue(), nullptr) << "the attackers of a defence level have no statue";
    EXPECT_TRUE(scene.Right().GoldMines().empty());
    Ovra::ObserverHandle handle;
    auto& decisions = Watch(scene, handle);
    scene.Seconds(5.1);
    EXPECT_EQ(scene.Right().Mode(), AttackMode::ATTACK) << "the attack starts after its delay";
    scene.Seconds(20.0);
    ASSERT_EQ(decisions.size(), 1u);
    EXPECT_EQ(decisions[0].winner, Faction::Ally);
    EXPECT_EQ(decisions[0].reason, CompleteReason::DefenseTimeOut);
    // A second time-out sent by hand after the battle is decided must not reach the observers.
    scene.Right().DefenseTimeout();
    EXPECT_EQ(decisions.size(), 1u) << "only the first report counts";
}

TEST(FactionManagerTest, DefenseIsWonWhenTheLastAttackerDies) {
    BattleScene scene;
    // Both timers are set to 100 seconds, so the kills and not the clock end this battle. The
    // patched unit list leaves two Swordmen as the attackers that count.
    scene.level = PatchedLevel("Levels/LevelConfig3", {{"mode", "Defense"},
                                                        {"_delayAttack", 100},
                                                        {"_timeAttack", 100},
                                                        {"_rightUnits", Units({{"Swordmen", 2}})}});
    scene.view->LoadLevel(3);
    Ovra::ObserverHandle handle;
    auto& decisions = Watch(scene, handle);
    ASSERT_EQ(scene.Right().CountSoldier(), 2);
    // The attackers' archer towers stay at home and count for nothing.
    std::vector<Soldier*> attackers;
    for (Soldier* soldier : scene.Right().FindSoldierByFaction(Faction::Foe))
        if (soldier->SoldierType() != SoldierType::ArcherTower) attackers.push_back(soldier);
    ASSERT_EQ(attackers.size(), 2u);
    // The first death brings the count from 2 to 1 and decides nothing; the second brings it to 0,
    // and the report comes within that Damage call.
    attackers[0]->GetHasHealth()->Damage(1e6f);
    EXPECT_TRUE(decisions.empty());
    attackers[1]->GetHasHealth()->Damage(1e6f);
    ASSERT_EQ(decisions.size(), 1u);
    EXPECT_EQ(decisions[0].winner, Faction::Ally);
    EXPECT_EQ(decisions[0].reason, CompleteReason::DefenseKillAll);
}

TEST(FactionManagerTest, ZombieDefenseWaitsForEveryAttackerStillToCome) {
    BattleScene scene;
    // In zombie mode the starting units are not placed at the load but queued, _delaySpawn apart.
    // The 500-second timers lie far beyond the 20 seconds this test can run.
    scene.level = PatchedLevel("Levels/LevelConfig3", {{"mode", "Defense"},
                                                        {"_zombieMode", true},
                                                        {"_delaySpawn", 1},
                                                        {"_delayAttack", 500},
                                                        {"_timeAttack", 500},
                                                        {"_rightUnits", Units({{"Swordmen", 3}})}});
    scene.view->LoadLevel(3);
    Ovra::ObserverHandle handle;
    auto& decisions = Watch(scene, handle);
    EXPECT_EQ(scene.Right().PendingSpawns(), 3);
    // The count is 0 before anyone has appeared, so an empty field alone can't mean victory: the
    // queue of pending spawns must be empty as well.
    EXPECT_EQ(scene.Right().CountSoldier(), 0);
    // Each attacker is killed as soon as it appears: the count keeps falling back to 0.
    for (int second = 0; second < 20 && decisions.empty(); ++second) {
        scene.Seconds(1.0);
        // Kills only while others are pending, so the last attacker survives the loop for the
        // checks after it. The loop's limit of 20 seconds makes a missing spawn a failed check,
        // not an endless wait.
        if (scene.Right().PendingSpawns() > 0 && scene.Right().CountSoldier() > 0) {
            KillAll(scene, Faction::Foe, SoldierType::Swordmen);
            EXPECT_TRUE(decisions.empty()) << "attackers are still to come";
        }
    }
    EXPECT_EQ(scene.Right().PendingSpawns(), 0);
    EXPECT_TRUE(decisions.empty()) << "the last attacker is still alive";
    // With nobody pending, this death meets both conditions, and the one report follows at once.
    KillAll(scene, Faction::Foe, SoldierType::Swordmen);
    ASSERT_EQ(decisions.size(), 1u);
    EXPECT_EQ(decisions[0].reason, CompleteReason::DefenseKillAll);
}

TEST(FactionManagerTest, PowerSumsTheSidesLivingSoldiers) {
    BattleScene scene;
    scene.view->LoadLevel(3);
    // Added up again from the public lookup, so Power must cover the same units that
    // FindSoldierByFaction returns.
    float expected = 0.0f;
    for (Soldier* soldier : scene.Left().FindSoldierByFaction(Faction::Ally)) expected += soldier->Power();
    EXPECT_FLOAT_EQ(scene.Left().Power(), expected);
    EXPECT_GE(scene.Left().Power(), scene.Left().Statue()->Health());
}

}  // namespace
}  // namespace Tolvar
