/*
 * Uses boosters in simulated battles and checks what changes at once, what lasts for a time and
 * when it is undone. Apart from the parameter test, the tests build a BoosterBattle, which loads a
 * patched level 3, steps it in frames of 0.02 s and logs the left side's begin and end reports. A
 * test calls Use, runs a stretch of time to just before or just after an expected end, and then
 * compares unit state and the log. Since the log carries whole seconds counted by the fixture
 * itself, a test must move time through Seconds and not through the scene directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "Game/Battle/Control/BoosterManager.h"
#include "Game/Battle/World/HasHealth.h"
#include "Game/Battle/World/Units/Archer.h"
#include "Game/Battle/World/Units/ArcherTower.h"
#include "Game/Battle/World/Units/DamageBooster.h"
#include "Game/Battle/World/Units/Miner.h"
#include "Game/Battle/World/Units/Nightwing.h"
#include "Game/Battle/World/Units/Statue.h"
#include "Game/Battle/World/Units/Swordmen.h"
#include "Game/Battle/World/Units/Wizard.h"
#include "Game/Data/Constant.h"
#include "tests/Game/Battle/Control/ControlTestKit.h"

namespace Tolvar {
namespace {

using Testing::BattleScene;
using Testing::PatchedLevel;
using B = BoosterType;

// Builds the unit list of a level as JSON, one entry per pair. Only the type and the starting
// count vary; the other settings are the same for both sides, so a test that needs a different
// army passes just names and numbers.
nlohmann::json Units(std::vector<std::pair<std::string, int>> initial) {
    nlohmann::json list = nlohmann::json::array();
    for (auto& [type, n] : initial)
        list.push_back({{"_type", type},
                        {"_data", {{"_skill", 0}, {"_maxUnits", 5}, {"_initialUnits", n}, {"_spawnWeight", 1}}}});
    return list;
}

// A battle of campaign level 3 with a few units on each side.
struct BoosterBattle {
    // The campaign level goes to the scene only. The level loaded below stays 3, so battles built
    // with 1, 5 or 130 have the same map and armies and differ in just the campaign progress.
    explicit BoosterBattle(int campaignLevel = 3, nlohmann::json patch = nullptr) : scene(campaignLevel) {
        nlohmann::json level = {{"_leftUnits", Units({{"Miner", 2}, {"Swordmen", 2}, {"Hoplite", 1}})},
                                {"_rightUnits", Units({{"Miner", 2}, {"Swordmen", 2}})}};
        // A merge patch replaces arrays as a whole, so a patched unit list takes the place of the
        // default one and is not added to it. The null check matters because merging a null would
        // turn the whole level into null.
        if (!patch.is_null()) level.merge_patch(patch);
        // The patched level has to be set before LoadLevel, so that the battle starts with these
        // units.
        scene.level = PatchedLevel("Levels/LevelConfig3", level);
        scene.view->LoadLevel(3);
        // Both callbacks hold the address of this fixture, so a BoosterBattle must stay where it
        // was built and must not be copied or moved. Only the left side's manager is observed; a
        // booster used by the right side leaves no entry in the log.
        handle.Bind(Boosters()).AddObserver(BoosterObserver{
            .OnBoosterBegin = [this](IBoosterInfo& info) { events.push_back(Event("begin", info)); },
            .OnBoosterEnd = [this](IBoosterInfo& info) { events.push_back(Event("end", info)); },
        });
    }

    IBoosterManager& Boosters() { return *scene.Left().BoosterManager(); }
    // Gives access to the members that the interface lacks, such as the ids of pending ends. The
    // cast is to a reference, so a side with another kind of manager fails with std::bad_cast and
    // not with a null pointer.
    DefaultBoosterManager& Executor() { return dynamic_cast<DefaultBoosterManager&>(Boosters()); }
    bool Use(BoosterType type, int amount = 1) { return Boosters().Use(type, amount); }

    // Turns a report into text such as "begin MineHarder @10", so that a whole history can be
    // compared in one step. The time is rounded to the nearest second: an end that arrives one
    // frame late, at 25.02 s, still reads @25.
    std::string Event(const char* what, IBoosterInfo& info) {
        return std::string(what) + " " + std::string(*EnumText(info.Type())) + " @" +
               std::to_string(static_cast<int>(std::lround(Time())));
    }
    double Time() const { return elapsed; }
    // Frame by frame, so that an event knows its time.
    void Seconds(double seconds) {
        // Adding 0.5 before the cut rounds to the nearest frame count. Without it a quotient that
        // comes out slightly under a whole number, say 4.9999 for 0.1 s, would lose a frame.
        const int frames = static_cast<int>(seconds / 0.02 + 0.5);
        for (int i = 0; i < frames; ++i) {
            // Time moves on before the frame runs, so an event fired within the frame gets the
            // time at the frame's end. It also counts while the battle is paused.
            elapsed += 0.02;
            scene.Frames(1);
        }
    }

    // Collects the units of one type that belong to a side and can still act. The state is checked
    // as well as IsAlive, because a killed unit enters DIE at once while its body is removed only
    // after a delay.
    template <typename T>
    std::vector<T*> Of(Faction faction) {
        std::vector<T*> result;
        for (T* unit : scene.Manager().FindEntities<T>())
            if (unit->Faction() == faction && unit->IsAlive() && unit->CurState() != SoldierState::DIE)
                result.push_back(unit);
        return result;
    }

    // Members are destroyed in reverse order, so the observer handle goes before the scene whose
    // manager it is bound to. Keep the scene first.
    BattleScene scene;
    Ovra::ObserverHandle handle;
    std::vector<std::string> events;
    double elapsed = 0.0;
};

// ---- parameters ---------------------------------------------------------------------------------

TEST(BoosterManagerTest, InfoOfEveryKind) {
    struct Row {
        BoosterType type;
        float duration, timeScale, damagePercent;
    };
    // The second number is an amount added to a normal speed of 1, not a factor: 0.6 gives 1.6
    // after one use of TrainingHasty. The third is a share of a unit's maximum health. A duration
    // of 0 means that nothing is left to end.
    const Row rows[] = {
        {B::TrainingHasty, 20, 0.6f, 0},     {B::MineHarder, 20, 0.5f, 0},     {B::HealAll50, 0, 0, 0},
        {B::StatueTurret, 20, 0, 0},         {B::ToxicRain, 0, 0, 0.15f},      {B::BurningArrows, 0, 0, 0.2f},
        {B::FranticThunder, 0, 0, 0.25f},    {B::Nightwing, 30, 0, 0},         {B::Spawn3Archer, 0, 0, 0},
        {B::Spawn2Hoplite, 0, 0, 0},         {B::Spawn1Wizard, 0, 0, 0},       {B::CallReinforcement, 0, 0, 0},
        {B::InGameGold, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(*EnumText(row.type)));
        auto info = DefaultBoosterManager::GetInfo(row.type);
        EXPECT_EQ(info->Type(), row.type);
        EXPECT_TRUE(info->Name().empty());
        EXPECT_FLOAT_EQ(info->Duration(), row.duration);
        EXPECT_FLOAT_EQ(info->TimeScale(), row.timeScale);
        EXPECT_FLOAT_EQ(info->DamagePercent(), row.damagePercent);
    }
    // Ties the two durations to the shared constants, so a change to a constant alone shows up
    // here as well as in the table above.
    EXPECT_FLOAT_EQ(DefaultBoosterManager::GetInfo(B::TrainingHasty)->Duration(),
                    static_cast<float>(Constant::DUR_BOOSTER_TRAINING));
    EXPECT_FLOAT_EQ(DefaultBoosterManager::GetInfo(B::Nightwing)->Duration(),
                    static_cast<float>(Constant::DUR_BOOSTER_NIGHTWING));
}

TEST(BoosterManagerTest, AValueOutsideTheKindsIsRefusedAndAppliesNothing) {
    BoosterBattle battle;
    const int money = battle.scene.Left().Money();
    // The parameter table lists 13 kinds, so 13 lies just past them and -1 just before them. Both
    // bounds are tried, one through the lookup and one through Use.
    EXPECT_THROW(DefaultBoosterManager::GetInfo(static_cast<BoosterType>(13)), std::out_of_range);
    EXPECT_THROW(battle.Use(static_cast<BoosterType>(-1)), std::out_of_range);
    // The refusal has to come before any effect: no money, no report and no change of stock may be
    // left behind by the exception.
    EXPECT_EQ(battle.scene.Left().Money(), money);
    EXPECT_TRUE(battle.events.empty());
    EXPECT_EQ(battle.Executor().Get(B::MineHarder), 0);
}

TEST(BoosterManagerTest, TheSidesUseTheRealExecutor) {
    BoosterBattle battle;
    EXPECT_NE(dynamic_cast<DefaultBoosterManager*>(battle.scene.Left().BoosterManager()), nullptr);
    EXPECT_NE(dynamic_cast<DefaultBoosterManager*>(battle.scene.Right().BoosterManager()), nullptr);
    // An id of -1 means that no end is pending. The later tests rely on this value to tell that a
    // timed booster is over or was reset.
    EXPECT_EQ(battle.Executor().IdTrainingHasty(), -1);
    EXPECT_EQ(battle.Executor().IdStatueTurret(), -1);
    EXPECT_EQ(battle.Executor().IdMineHarder(), -1);
}

// ---- gold, reinforcements, extra units ----------------------------------------------------------

TEST(BoosterManagerTest, InGameGoldAddsOneThousandWhateverTheAmount) {
    BoosterBattle battle;
    const int money = battle.scene.Left().Money();
    // An amount of 5 is passed on purpose: the gain stays 1000 and does not become 5000. This kind
    // takes effect at once and reports neither a begin nor an end.
    EXPECT_TRUE(battle.Use(B::InGameGold, 5));
    EXPECT_EQ(battle.scene.Left().Money(), money + 1000);
    EXPECT_TRUE(battle.events.empty());
}

TEST(BoosterManagerTest, CallReinforcementAnswersWhetherTheWaveWasCalled) {
    {
        BoosterBattle battle(3);
        EXPECT_TRUE(battle.Use(B::CallReinforcement));
        EXPECT_TRUE(battle.scene.Left().HasCalledReinforcements());
        // The wave is queued and not placed at once, so right after the call its five units are
        // pending and not yet on the field.
        EXPECT_EQ(battle.scene.Left().PendingSpawns(), 5);  // level 3: 4 swordsmen and 1 archer
        // Already called: the stock must not be taken again for nothing.
        EXPECT_FALSE(battle.Use(B::CallReinforcement));
        EXPECT_EQ(battle.scene.Left().PendingSpawns(), 5);
        // The wave comes in over time; 4.5 s is enough for the queue of five to run empty.
        battle.Seconds(4.5);
        EXPECT_EQ(battle.scene.Left().PendingSpawns(), 0);
        int reinforcements = 0;
        // Counts by the reinforcement flag, because the side's list also holds the units it
        // started with.
        for (Soldier* s : battle.scene.Left().FindSoldierByFaction(Faction::Ally))
            if (s->IsReinforcement()) ++reinforcements;
        EXPECT_EQ(reinforcements, 5);
    }
    {
        // Campaign level 1 has no reinforcements for the player.
        BoosterBattle battle(1);
        // A refusal has to leave the called flag unset as well, or the side would count as having
        // used its wave.
        EXPECT_FALSE(battle.Use(B::CallReinforcement));
        EXPECT_FALSE(battle.scene.Left().HasCalledReinforcements());
    }
    {
        // Past the last band the wave is empty: the side would use up its call for nothing.
        BoosterBattle battle(130);
        EXPECT_FALSE(battle.Use(B::CallReinforcement));
        EXPECT_FALSE(battle.scene.Left().HasCalledReinforcements());
        EXPECT_EQ(battle.scene.Left().PendingSpawns(), 0);
    }
    {
        // After the battle's end.
        BoosterBattle battle(3);
        battle.scene.Left().EndGame(Faction::Foe);
        EXPECT_FALSE(battle.Use(B::CallReinforcement));
    }
}

TEST(BoosterManagerTest, SpawnBoostersBringGoldUnitsAndNeverEnd) {
    struct Row {
        BoosterType type;
        SoldierType kind;
        int amount;
    };
    const Row rows[] = {{B::Spawn3Archer, SoldierType::Archer, 3},
                        {B::Spawn2Hoplite, SoldierType::Hoplite, 2},
                        {B::Spawn1Wizard, SoldierType::Wizard, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(*EnumText(row.type)));
        BoosterBattle battle;
        // The level already fields one Hoplite, so counts are compared with their values before
        // the use. For Spawn2Hoplite the difference must be 2, whatever the side started with.
        const int count = battle.scene.Left().CountSoldier();
        const int before = battle.scene.Left().SpawnedCount(row.kind);
        EXPECT_TRUE(battle.Use(row.type));
        EXPECT_EQ(battle.scene.Left().SpawnedCount(row.kind) - before, row.amount);
        EXPECT_EQ(battle.scene.Left().CountSoldier(), count + row.amount);
        // Skin and type are checked together. The starting Hoplite does not wear gold, so the
        // count for Spawn2Hoplite is 2 and not 3.
        int gold = 0;
        for (Soldier* s : battle.scene.Left().FindSoldierByFaction(Faction::Ally))
            if (s->SoldierType() == row.kind && s->Skin() == SoldierSkin::Gold) ++gold;
        EXPECT_EQ(gold, row.amount);
        // Thirty seconds is as long as the longest duration in the parameter table, so an end
        // report that was scheduled by mistake would have shown up by then.
        battle.Seconds(30.0);
        EXPECT_EQ(battle.events, (std::vector<std::string>{"begin " + std::string(*EnumText(row.type)) + " @0"}));
    }
}

TEST(BoosterManagerTest, SpawnBoostersStopAtThePopulationLimitAndRefuseWithoutRoom) {
    BoosterBattle battle;
    DefaultFactionManager& side = battle.scene.Left();
    // Writes the population count directly to leave exactly one free place, without having to
    // spawn units up to the limit.
    side.SetCountSoldier(Constant::SOLDIER_SPACE - 1);
    const int archers = side.SpawnedCount(SoldierType::Archer);
    // A partial result still counts as used: one of the three archers fits, and Use answers true.
    EXPECT_TRUE(battle.Use(B::Spawn3Archer));
    EXPECT_EQ(side.SpawnedCount(SoldierType::Archer) - archers, 1);
    EXPECT_EQ(side.CountSoldier(), Constant::SOLDIER_SPACE);
    // No free place: nothing would come of it, so the stock is not taken and nothing is reported.
    battle.events.clear();
    for (BoosterType type : {B::Spawn3Archer, B::Spawn2Hoplite, B::Spawn1Wizard}) {
        EXPECT_FALSE(battle.Use(type));
    }
    EXPECT_EQ(side.SpawnedCount(SoldierType::Archer) - archers, 1);
    // Compared with 0 and not with an earlier count, since neither the level nor this test brings
    // a Wizard to the left side.
    EXPECT_EQ(side.SpawnedCount(SoldierType::Wizard), 0);
    EXPECT_TRUE(battle.events.empty());
}

// ---- training and mining speed-ups --------------------------------------------------------------

TEST(BoosterManagerTest, TrainingHastyTwiceFiveSecondsApartEndsOnceTwentyFiveSecondsAfterTheFirst) {
    BoosterBattle battle;
    IBuySoldierManager& queue = *battle.scene.Left().BuySoldierManager();
    // Reads the speeds from the buyers again at each call, so the same lambda serves before,
    // during and after the speed-up.
    auto scales = [&] {
        std::vector<float> result;
        for (SoldierType type : DefaultBuySoldierManager::TrainableKinds) result.push_back(queue.GetBuyer(type)->TimeScale());
        return result;
    };
    EXPECT_TRUE(battle.Use(B::TrainingHasty));
    for (float s : scales()) EXPECT_FLOAT_EQ(s, 1.6f);
    battle.Seconds(5.0);
    EXPECT_TRUE(battle.Use(B::TrainingHasty));
    // Uses add up: 1 + 0.6 + 0.6 = 2.2. They do not multiply, which would give 2.56.
    for (float s : scales()) EXPECT_FLOAT_EQ(s, 2.2f);
    // This stops at 24 s, past the first use's own 20 s and one second before the end set by the
    // second use at 5 s. The speed must still be the doubled one.
    battle.Seconds(19.0);
    for (float s : scales()) EXPECT_FLOAT_EQ(s, 2.2f);
    EXPECT_EQ(battle.events, (std::vector<std::string>{"begin TrainingHasty @0", "begin TrainingHasty @5"}));
    // At 25.5 s the single end has come. It takes back both uses in one step, from 2.2 to 1.0, and
    // is reported once although there were two begins.
    battle.Seconds(1.5);
    for (float s : scales()) EXPECT_FLOAT_EQ(s, 1.0f);
    EXPECT_EQ(battle.events, (std::vector<std::string>{"begin TrainingHasty @0", "begin TrainingHasty @5",
                                                       "end TrainingHasty @25"}));
    EXPECT_EQ(battle.Executor().IdTrainingHasty(), -1);
    // The right side's queue was never touched.
    for (SoldierType type : DefaultBuySoldierManager::TrainableKinds)
        EXPECT_FLOAT_EQ(battle.scene.Right().BuySoldierManager()->GetBuyer(type)->TimeScale(), 1.0f);
}

TEST(BoosterManagerTest, MineHarderSpeedsUpTheLivingMinersOfTheSideForTwentySeconds) {
    BoosterBattle battle;
    battle.Seconds(0.1);
    std::vector<Miner*> mine = battle.Of<Miner>(Faction::Ally);
    std::vector<Miner*> theirs = battle.Of<Miner>(Faction::Foe);
    // The counts are asserted first, because the loops below would pass without checking anything
    // if a list were empty.
    ASSERT_EQ(mine.size(), 2u);
    ASSERT_FALSE(theirs.empty());
    EXPECT_TRUE(battle.Use(B::MineHarder));
    for (Miner* m : mine) {
        EXPECT_FLOAT_EQ(m->TimeScale(), 1.5f);
        EXPECT_TRUE(m->ShowsBoosterSkin());
    }
    for (Miner* m : theirs) EXPECT_FLOAT_EQ(m->TimeScale(), 1.0f);

    // A miner trained during the speed-up is not sped up.
    Soldier* late = battle.scene.Left().Spawn(SoldierType::Miner);
    ASSERT_NE(late, nullptr);
    EXPECT_FLOAT_EQ(static_cast<Miner*>(late)->TimeScale(), 1.0f);

    battle.Seconds(10.0);
    EXPECT_TRUE(battle.Use(B::MineHarder));
    for (Miner* m : mine) EXPECT_FLOAT_EQ(m->TimeScale(), 2.0f);
    // The late miner was there for the second use only, so it has 1 + 0.5 while the others have 1
    // + 0.5 + 0.5.
    EXPECT_FLOAT_EQ(static_cast<Miner*>(late)->TimeScale(), 1.5f);
    // The second use replaced the first end: nothing ends 20 s after the first use.
    battle.Seconds(10.5);
    // The battle is at 20.5 s here.
    for (Miner* m : mine) EXPECT_FLOAT_EQ(m->TimeScale(), 2.0f);
    // Runs to 30.5 s, just past the end at 10 + 20 s. That one end brings back normal speed to
    // miners with one use and with two.
    battle.Seconds(10.0);
    for (Miner* m : mine) {
        EXPECT_FLOAT_EQ(m->TimeScale(), 1.0f);
        EXPECT_FALSE(m->ShowsBoosterSkin());
    }
    EXPECT_FLOAT_EQ(static_cast<Miner*>(late)->TimeScale(), 1.0f);
    EXPECT_EQ(battle.events,
              (std::vector<std::string>{"begin MineHarder @0", "begin MineHarder @10", "end MineHarder @30"}));
}

TEST(BoosterManagerTest, ASpedUpMinerThatDiesComesBackFromThePoolAtNormalSpeed) {
    BoosterBattle battle;
    // The opponent trains nothing, so the pooled miner comes back to this side.
    battle.scene.Right().StrategyManager()->EndGame();
    battle.Seconds(0.1);
    std::vector<Miner*> mine = battle.Of<Miner>(Faction::Ally);
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_TRUE(battle.Use(B::MineHarder));
    Miner* fallen = mine[0];
    ASSERT_FLOAT_EQ(fallen->TimeScale(), 1.5f);
    // Far more damage than a miner has health, so a single hit kills it. It happens while the
    // speed-up is running, which is the case under test.
    fallen->GetHasHealth()->Damage(1e6f);
    ASSERT_EQ(fallen->CurState(), SoldierState::DIE);
    // Its body is removed after the corpse delay, well inside the speed-up's 20 s.
    battle.Seconds(Miner::CORPSE_DELAY + 0.5);
    // Both must hold before the next spawn: the miner has left the battle and is free to be
    // reused.
    ASSERT_FALSE(fallen->IsAlive());
    ASSERT_FALSE(fallen->IsRegistered());
    Soldier* again = battle.scene.Left().Spawn(SoldierType::Miner);
    // The rest of the test means something only if this is the same object. A different miner
    // would have normal speed anyway.
    ASSERT_EQ(again, fallen) << "the pool hands back the last miner it took";
    EXPECT_FLOAT_EQ(fallen->TimeScale(), 1.0f);
    EXPECT_FALSE(fallen->ShowsBoosterSkin());
    // Its mining runs on plain time.
    for (int i = 0; i < 400 && fallen->CurState() != SoldierState::WORK; ++i) battle.Seconds(0.02);
    // The loop above gives the miner up to 400 frames, or 8 s, to walk to its work, and stops as
    // soon as it gets there. The mining timer is looked up only then, through the id that the
    // miner holds.
    ASSERT_EQ(fallen->CurState(), SoldierState::WORK);
    IScheduleManager::IEntry* timer = battle.scene.Manager().ScheduleManager()->GetEntry(fallen->IdMine());
    ASSERT_NE(timer, nullptr);
    EXPECT_FLOAT_EQ(timer->TimeScale(), 1.0f);
    // The other miner keeps its speed-up until the end.
    EXPECT_FLOAT_EQ(mine[1]->TimeScale(), 1.5f);
    // Goes past the end of the speed-up. The miner from the pool has to stay at 1.0; an end that
    // simply took 0.5 off again would leave it at 0.5.
    battle.Seconds(20.0);
    EXPECT_FLOAT_EQ(mine[1]->TimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(fallen->TimeScale(), 1.0f);
}

TEST(BoosterManagerTest, MineHarderWithoutMinersStillReportsBeginAndEnd) {
    // The patch replaces the whole left list, so this side starts with one Swordmen and no Miner.
    // Begin and end belong to the booster and not to the units it finds.
    BoosterBattle battle(3, {{"_leftUnits", Units({{"Swordmen", 1}})}});
    EXPECT_TRUE(battle.Use(B::MineHarder));
    battle.Seconds(20.5);
    EXPECT_EQ(battle.events, (std::vector<std::string>{"begin MineHarder @0", "end MineHarder @20"}));
}

// ---- healing and the statue --------------------------------------------------------------------

TEST(BoosterManagerTest, HealAll50HealsHalfTheMaximumOfTheSidesUnitsOnly) {
    BoosterBattle battle;
    std::vector<Swordmen*> mine = battle.Of<Swordmen>(Faction::Ally);
    std::vector<Swordmen*> theirs = battle.Of<Swordmen>(Faction::Foe);
    ASSERT_EQ(mine.size(), 2u);
    ASSERT_FALSE(theirs.empty());
    const float max = mine[0]->GetHasHealth()->MaxHealth();
    ASSERT_GT(max, 0.0f);
    // The two wounds cover both cases: 10 % + 50 % gives 60 %, while 80 % + 50 % would give 130 %
    // and has to stop at the maximum.
    mine[0]->GetHasHealth()->Damage(max * 0.9f);  // at 10 %
    mine[1]->GetHasHealth()->Damage(max * 0.2f);  // at 80 %
    theirs[0]->GetHasHealth()->Damage(max * 0.5f);
    Statue* statue = battle.scene.Left().Statue();
    ASSERT_NE(statue, nullptr);
    // The statue is wounded too, since at full health a heal that reached it by mistake could not
    // be seen. The same goes for the enemy hit above.
    statue->GetHasHealth()->Damage(100.0f);
    const float statueHealth = statue->Health();
    const float foeHealth = theirs[0]->Health();

    EXPECT_TRUE(battle.Use(B::HealAll50));
    EXPECT_NEAR(mine[0]->Health(), max * 0.6f, 1e-3f);
    EXPECT_NEAR(mine[1]->Health(), max, 1e-3f);
    EXPECT_FLOAT_EQ(theirs[0]->Health(), foeHealth);
    EXPECT_FLOAT_EQ(statue->Health(), statueHealth);
    EXPECT_TRUE(battle.events.empty());
}

TEST(BoosterManagerTest, StatueTurretHealsTheStatueAndRunsTheLaserForTwentySeconds) {
    BoosterBattle battle;
    Statue* statue = battle.scene.Left().Statue();
    ASSERT_NE(statue, nullptr);
    ASSERT_NE(statue->Laser(), nullptr);
    const float max = statue->GetHasHealth()->MaxHealth();
    // Leaves the statue at 30 %, so a heal of half the maximum brings it to 80 % and stays clear
    // of the upper limit.
    statue->GetHasHealth()->Damage(max * 0.7f);
    Statue* theirs = battle.scene.Right().Statue();
    // The other statue starts at 90 % so that a heal given to the wrong side would change its
    // health.
    theirs->GetHasHealth()->Damage(max * 0.1f);
    const float theirHealth = theirs->Health();

    EXPECT_TRUE(battle.Use(B::StatueTurret));
    EXPECT_NEAR(statue->Health(), max * 0.8f, 1e-2f);
    EXPECT_FLOAT_EQ(theirs->Health(), theirHealth);
    EXPECT_GT(battle.Executor().IdStatueTurret(), 0);
    battle.Seconds(3.0);
    EXPECT_TRUE(statue->Laser()->IsLaserEnabled());
    EXPECT_FALSE(theirs->Laser()->IsLaserEnabled());
    // A second use pushes the end to 20 s after it.
    battle.Seconds(7.0);
    EXPECT_TRUE(battle.Use(B::StatueTurret));
    // At 25 s the first use alone would have ended 5 s ago, so a laser that is still on shows that
    // the end was moved to 30 s.
    battle.Seconds(15.0);
    EXPECT_TRUE(statue->Laser()->IsLaserEnabled());
    // Runs to 33 s, leaving some seconds after the end at 30 s before the laser is expected to be
    // off.
    battle.Seconds(8.0);
    EXPECT_FALSE(statue->Laser()->IsLaserEnabled());
    EXPECT_EQ(battle.Executor().IdStatueTurret(), -1);
    EXPECT_TRUE(battle.events.empty());
}

// ---- damage rains -------------------------------------------------------------------------------

TEST(BoosterManagerTest, RainsHurtEveryLivingEnemyUnitByTheirShareOfItsMaximumAtOnce) {
    const std::pair<BoosterType, float> rows[] = {
        {B::ToxicRain, 0.15f}, {B::BurningArrows, 0.2f}, {B::FranticThunder, 0.25f}};
    for (auto [type, share] : rows) {
        SCOPED_TRACE(std::string(*EnumText(type)));
        BoosterBattle battle;
        std::vector<Soldier*> enemies;
        // Archer towers belong to the side's soldiers but carry no health, so only the two kinds
        // that can lose a share of their maximum are kept.
        for (Soldier* s : battle.scene.Right().FindSoldierByFaction(Faction::Foe))
            if (s->SoldierType() == SoldierType::Swordmen || s->SoldierType() == SoldierType::Miner) enemies.push_back(s);
        ASSERT_GE(enemies.size(), 3u);
        std::vector<float> before;
        for (Soldier* s : enemies) before.push_back(s->Health());
        Statue* statue = battle.scene.Right().Statue();
        const float statueHealth = statue->Health();
        std::vector<float> own;
        const auto allies = battle.scene.Left().FindSoldierByFaction(Faction::Ally);
        for (Soldier* s : allies) own.push_back(s->Health());

        EXPECT_TRUE(battle.Use(type));
        // No frame has run since the use, so the damage has to be done within the call. With a
        // share of 0.15 and a maximum of 200, a unit loses 30.
        for (size_t i = 0; i < enemies.size(); ++i)
            EXPECT_NEAR(enemies[i]->Health(), before[i] - share * enemies[i]->MaxHealth()->Value(), 1e-3f);
        EXPECT_FLOAT_EQ(statue->Health(), statueHealth);
        for (size_t i = 0; i < allies.size(); ++i) EXPECT_FLOAT_EQ(allies[i]->Health(), own[i]);
        EXPECT_TRUE(battle.events.empty());
    }
}

TEST(BoosterManagerTest, ARainLeavesDeadUnitsAndTheFoesTowersAlone) {
    BoosterBattle battle;
    std::vector<Swordmen*> theirs = battle.Of<Swordmen>(Faction::Foe);
    ASSERT_GE(theirs.size(), 1u);
    theirs[0]->GetHasHealth()->Damage(1e6f);
    ASSERT_EQ(theirs[0]->CurState(), SoldierState::DIE);
    int reports = 0;
    // The callback is set after the killing blow, so that blow is not counted and a report can
    // come only from the rain.
    theirs[0]->GetHasHealth()->OnDamaged = [&](float, float, bool, Collider2D*, Engine::Vec2, Engine::Vec2) { ++reports; };
    EXPECT_TRUE(battle.Use(B::FranticThunder));
    EXPECT_EQ(reports, 0);
    for (ArcherTower* tower : battle.Of<ArcherTower>(Faction::Foe)) EXPECT_TRUE(tower->IsAlive());
}

TEST(BoosterManagerTest, RainPicturesRunFromFenceToFenceAtTheirSpacing) {
    const std::pair<BoosterType, size_t> rows[] = {
        {B::FranticThunder, 6}, {B::ToxicRain, 14}, {B::BurningArrows, 14}};
    for (auto [type, strikes] : rows) {
        SCOPED_TRACE(std::string(*EnumText(type)));
        BoosterBattle battle;
        // Fences 20 units apart.
        battle.scene.Left().SetFencePos({-10.0f, 0.0f});
        battle.scene.Right().SetFencePos({10.0f, 0.0f});
        // The Foe casts: the picture still runs from the left fence.
        EXPECT_TRUE(battle.scene.Right().BoosterManager()->Use(type, 1));
        // Positions are kept in tenths of a unit as whole numbers, so -10.0 becomes -100. The set
        // counts a strike once although it is seen on many frames.
        std::set<long> xs;
        bool allOfType = true;
        // Looks after each of 120 frames, 2.4 s in all, because the strikes need not all be
        // present at the same moment.
        for (int i = 0; i < 120; ++i) {
            battle.Seconds(0.02);
            for (DamageBooster* strike : battle.scene.Manager().FindEntities<DamageBooster>()) {
                xs.insert(std::lround(strike->LocalPosition().x * 10.0f));
                allOfType = allOfType && strike->Type() == type;
                EXPECT_LE(strike->LocalPosition().y, 0.0f);
                EXPECT_GE(strike->LocalPosition().y, -4.5f);
            }
        }
        // The number of different positions is the number of strikes, and the smallest one is the
        // left fence itself.
        EXPECT_EQ(xs.size(), strikes);
        EXPECT_EQ(*xs.begin(), -100);
        EXPECT_TRUE(allOfType);
    }
}

// ---- the summoned demon -------------------------------------------------------------------------

TEST(BoosterManagerTest, EachNightwingIsSummonedForThirtySecondsOfItsOwn) {
    BoosterBattle battle;
    const IConfigManager& config = *battle.scene.Manager().ConfigManager();
    EXPECT_TRUE(battle.Use(B::Nightwing));
    std::vector<Nightwing*> demons = battle.Of<Nightwing>(Faction::Ally);
    ASSERT_EQ(demons.size(), 1u);
    Nightwing* first = demons[0];
    EXPECT_EQ(first->FactionManager(), &battle.scene.Left());
    // The demon fights with the archer tower's stats, except that its damage is 20 higher.
    EXPECT_FLOAT_EQ(Soldier::ValueOf(first->AttackDamage()), config.ArcherTowerAttackDamage() + 20.0f);
    EXPECT_FLOAT_EQ(Soldier::ValueOf(first->AttackSpeed()), config.ArcherTowerAttackSpeed());
    EXPECT_FLOAT_EQ(Soldier::ValueOf(first->AttackDistance()), config.ArcherTowerAttackDistance());
    EXPECT_FLOAT_EQ(Soldier::ValueOf(first->MoveSpeed()), config.ArcherTowerMoveSpeed());
    // It has no health stat at all; what removes it here is its own time running out.
    EXPECT_EQ(first->MaxHealth(), nullptr);
    EXPECT_EQ(first->Skin(), SoldierSkin::Gold);
    const Engine::Vec2 home = battle.scene.Left().HomePos();
    EXPECT_FLOAT_EQ(first->LocalPosition().x, home.x);
    EXPECT_LE(std::fabs(first->LocalPosition().y - home.y), 2.0f);
    // Taken with the first demon already out, so the comparison after the second use shows that a
    // demon takes no population place.
    const int count = battle.scene.Left().CountSoldier();

    battle.Seconds(10.0);
    EXPECT_TRUE(battle.Use(B::Nightwing));
    EXPECT_EQ(battle.Of<Nightwing>(Faction::Ally).size(), 2u);
    EXPECT_EQ(battle.scene.Left().CountSoldier(), count);
    // At 30.5 s the first demon's time is over, while the second, called at 10 s, has until 40 s.
    // Unlike the speed-ups, a second use does not extend the first.
    battle.Seconds(20.5);
    demons = battle.Of<Nightwing>(Faction::Ally);
    ASSERT_EQ(demons.size(), 1u);
    EXPECT_NE(demons[0], first);
    EXPECT_FALSE(first->IsAlive());
    battle.Seconds(10.0);
    EXPECT_TRUE(battle.Of<Nightwing>(Faction::Ally).empty());
    EXPECT_TRUE(battle.events.empty());
}

TEST(BoosterManagerTest, ANightwingAtCampaignLevelOneWearsTheDefaultSkin) {
    BoosterBattle battle(1);
    EXPECT_TRUE(battle.Use(B::Nightwing));
    ASSERT_EQ(battle.Of<Nightwing>(Faction::Ally).size(), 1u);
    EXPECT_EQ(battle.Of<Nightwing>(Faction::Ally)[0]->Skin(), SoldierSkin::Default);
    EXPECT_EQ(battle.Executor().GetSkin(Faction::Ally), SoldierSkin::Default);
    // A later campaign level changes the player's skin to gold, while the other side has a colour
    // of its own.
    BoosterBattle later(5);
    EXPECT_EQ(later.Executor().GetSkin(Faction::Ally), SoldierSkin::Gold);
    EXPECT_EQ(later.Executor().GetSkin(Faction::Foe), SoldierSkin::Yellow);
}

// ---- pauses, resets ------------------------------------------------------------------------------

TEST(BoosterManagerTest, APausedBattleFreezesEveryBoosterEnd) {
    BoosterBattle battle;
    EXPECT_TRUE(battle.Use(B::TrainingHasty));
    EXPECT_TRUE(battle.Use(B::MineHarder));
    EXPECT_TRUE(battle.Use(B::Nightwing));
    battle.scene.view->SetIsPaused(true);
    // Sixty seconds is longer than the duration of any booster used here, so an end that ignored
    // the pause would have come.
    battle.Seconds(60.0);
    // The two entries are the begins of the speed-ups. The demon reports nothing, so it is checked
    // on the field.
    EXPECT_EQ(battle.events.size(), 2u);
    EXPECT_EQ(battle.Of<Nightwing>(Faction::Ally).size(), 1u);
    battle.scene.view->SetIsPaused(false);
    // Enough for the two ends at 20 s but not for the demon's 30 s.
    battle.Seconds(20.5);
    EXPECT_EQ(battle.events.size(), 4u);
    // Only the word is compared, because both ends fall due at the same time and their order is
    // not part of the rule.
    EXPECT_EQ(battle.events[2].substr(0, 3), "end");
    EXPECT_EQ(battle.events[3].substr(0, 3), "end");
}

TEST(BoosterManagerTest, ANewBattleForgetsThePendingEnds) {
    BoosterBattle battle;
    EXPECT_TRUE(battle.Use(B::TrainingHasty));
    EXPECT_TRUE(battle.Use(B::StatueTurret));
    EXPECT_TRUE(battle.Use(B::MineHarder));
    battle.scene.view->ResetLevel();
    // The ids must be cleared, or the new battle would take an end from the old one as still
    // pending.
    EXPECT_EQ(battle.Executor().IdTrainingHasty(), -1);
    EXPECT_EQ(battle.Executor().IdStatueTurret(), -1);
    EXPECT_EQ(battle.Executor().IdMineHarder(), -1);
    for (SoldierType type : DefaultBuySoldierManager::TrainableKinds)
        EXPECT_FLOAT_EQ(battle.scene.Left().BuySoldierManager()->GetBuyer(type)->TimeScale(), 1.0f);
    // Runs past the 20 s that all three boosters would have lasted, so a surviving end would be
    // logged.
    battle.Seconds(25.0);
    EXPECT_EQ(battle.events.size(), 2u);  // the two begins, no end of the old battle
}

}  // namespace
}  // namespace Tolvar
