/*
 * Runs battles in fixed time steps and checks how the level view ends them, waits, reports the
 * result, saves progress, resets and applies remote settings. The usual path is to build a scene,
 * load a level, subscribe to its events and then let a timer destroy one side's statue. The view
 * then goes from Playing to Completing and, after a wait that depends on the cause, to Completed,
 * when it sends the win flag. Subscribing has to come before the frames run, or a result could be
 * missed. The reset tests compare the state right after loading with the state right after a
 * reset, with no frame in between.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

#include "tests/Game/Battle/Control/ControlTestKit.h"
#include "Game/Battle/World/HasHealth.h"
#include "Game/Battle/World/Units/Statue.h"

namespace Tolvar {
namespace {

using Testing::BattleScene;
using Testing::PatchedLevel;
using BuyResult = IBuySoldierManager::BuyResult;

// 1/32 s: exact in binary, so sums of frames compare exactly.
constexpr double Frame = 0.03125;

// Collects the win flags the view sends, in order, so a test can check both the value and how
// often it came. The callback captures this, so the object must stay where it is once Watch has
// run. The handle is declared after the vector and is therefore destroyed before the vector its
// callback writes to.
struct Results {
    std::vector<bool> completed;
    Ovra::ObserverHandle handle;
    void Watch(LevelView& view) {
        handle.Bind(view.ObserverManager()).AddObserver(LevelObserver{
            .LevelCompleted = [this](bool win) { completed.push_back(win); }});
    }
};

// Brings a statue down inside the next frame's battle advance.
void CollapseNextFrame(BattleScene& scene, Faction loser) {
    // The timer has no delay, so the damage lands during a frame rather than between frames, and
    // that frame is the one that decides the battle. The pointer is captured by value because the
    // local is gone by then, and the statue is looked up when the timer fires, not when it is set.
    DefaultFactionManager* side = loser == Faction::Ally ? &scene.Left() : &scene.Right();
    scene.Manager().ScheduleManager()->ScheduleOnce(0.0f, [side] { side->Statue()->GetHasHealth()->Damage(1e7f); });
}

TEST(LevelViewTest, WaitAfterTheDecisionByCause) {
    EXPECT_FLOAT_EQ(LevelView::CompletingTime(CompleteReason::StatueCollapsed), 3.1f);
    EXPECT_FLOAT_EQ(LevelView::CompletingTime(CompleteReason::BossDie), 3.0f);
    EXPECT_FLOAT_EQ(LevelView::CompletingTime(CompleteReason::DefenseTimeOut), 2.0f);
    EXPECT_FLOAT_EQ(LevelView::CompletingTime(CompleteReason::DefenseKillAll), 2.0f);
    // The value 9 is a reason the function has no time for. It must throw rather than return some
    // default wait.
    EXPECT_THROW(LevelView::CompletingTime(static_cast<CompleteReason>(9)), std::out_of_range);
}

// The 3.1 s wait is counted in frames of 0.03125 s: 1 deciding frame, 98 more and a last one make
// 100 frames, or 3.125 s. If the deciding frame were not counted, the total would be 3.09375 s and
// the last step would come too early.
TEST(LevelViewTest, CompletionIsSentOnceTheWaitIsOverCountingTheDecidingFrame) {
    BattleScene scene(3);
    scene.view->LoadLevel(3);
    Results results;
    results.Watch(*scene.view);
    CollapseNextFrame(scene, Faction::Foe);
    scene.Frames(1, Frame);
    ASSERT_EQ(scene.view->GetState(), LevelView::State::Completing);
    EXPECT_TRUE(scene.view->IsWin());
    scene.Frames(98, Frame);  // 99 frames: 3.09375 s
    EXPECT_TRUE(results.completed.empty());
    scene.Frames(1, Frame);  // 3.125 s > 3.1 s
    ASSERT_EQ(results.completed, std::vector<bool>{true});
    EXPECT_EQ(scene.view->GetState(), LevelView::State::Completed);
    // Another 6.25 s, twice the wait, would bring out a second completion if the timer restarted.
    scene.Frames(200, Frame);
    EXPECT_EQ(results.completed.size(), 1u) << "sent once";
}

// The 50 frames before the pause give 1.5625 s and the 50 after it bring the total to 3.125 s,
// just past 3.1 s. The 500 paused frames are 15.6 s, so a wait that ran on would finish during the
// pause, and one that started afresh would not finish in the last 50 frames.
TEST(LevelViewTest, PausingHoldsTheWait) {
    BattleScene scene(3);
    scene.view->LoadLevel(3);
    Results results;
    results.Watch(*scene.view);
    CollapseNextFrame(scene, Faction::Foe);
    scene.Frames(50, Frame);
    const float waited = scene.view->ElapsedTime();
    scene.view->SetIsPaused(true);
    scene.Frames(500, Frame);
    EXPECT_FLOAT_EQ(scene.view->ElapsedTime(), waited);
    EXPECT_TRUE(results.completed.empty());
    scene.view->SetIsPaused(false);
    scene.Frames(50, Frame);
    EXPECT_EQ(results.completed, std::vector<bool>{true});
}

TEST(LevelViewTest, AWinAdvancesTheSavedProgressByMode) {
    struct Case {
        PlayMode mode;
        int saved;   // the saved level of the mode before the battle
        int played;
        Faction loser;
        int expected;
    };
    // A campaign win counts when the level played is the saved one: 7 played at 7 gives 8, while 5
    // played at 7 leaves 7. The zombie mode moves on from the saved level whatever was played, so
    // saved 3 and played 1 give 4, not 2.
    const Case cases[] = {
        {PlayMode::Campaign, 7, 5, Faction::Foe, 7},  // replaying an earlier level
        {PlayMode::Campaign, 7, 7, Faction::Foe, 8},
        {PlayMode::Campaign, 7, 7, Faction::Ally, 7},  // a loss saves nothing
        {PlayMode::Zombie, 3, 1, Faction::Foe, 4},
        {PlayMode::Boss, 2, 2, Faction::Foe, 3},
    };
    for (const Case& c : cases) {
        // The constructor sets the campaign level, so the other modes get a plain 3 here and their
        // own saved level through the setters below.
        BattleScene scene(c.mode == PlayMode::Campaign ? c.saved : 3, c.mode);
        if (c.mode == PlayMode::Zombie) scene.levels->SetCurrentZombieLevel(c.saved);
        if (c.mode == PlayMode::Boss) scene.levels->SetCurrentBossLevel(c.saved);
        // A level whose sides both have a statue, whatever the mode.
        scene.level = PatchedLevel("Levels/LevelConfig3", {});
        scene.view->LoadLevel(c.played);
        Results results;
        results.Watch(*scene.view);
        CollapseNextFrame(scene, c.loser);
        // Four seconds cover the deciding frame and the 3.1 s wait for a fallen statue with some
        // room to spare.
        scene.Seconds(4.0, Frame);
        ASSERT_EQ(results.completed, std::vector<bool>{c.loser == Faction::Foe});
        // Reads back the counter that belongs to the mode of the case, because the modes keep
        // separate progress.
        const int now = c.mode == PlayMode::Campaign ? scene.levels->CurrentCampaignLevel()
                        : c.mode == PlayMode::Zombie ? scene.levels->CurrentZombieLevel()
                                                     : scene.levels->CurrentBossLevel();
        EXPECT_EQ(now, c.expected) << EnumLabel(c.mode) << " level " << c.played;
    }
}

TEST(LevelViewTest, RemoteOverridesApplyToLevelAssetsOnly) {
    // The keys end in the level number. The entry for 777 is there to be ignored: loading 777
    // gives the test level, whose gold must stay what its asset says.
    Ovra::RemoteDefaults remote{{"level_config_3", std::string(R"({"initial_gold": 4321})")},
                                {"level_config_777", std::string(R"({"initial_gold": 1111})")}};
    BattleScene scene(3, PlayMode::Campaign, 7, remote);
    scene.view->LoadLevel(3);
    EXPECT_EQ(scene.view->LevelConfig()->BasicGold(), 4321);
    // The override must reach the side's purse as well as the configuration object.
    EXPECT_EQ(scene.Left().Money(), 4321);
    scene.view->LoadLevel(777);
    auto test = PatchedLevel("Levels/LevelConfigTest", {});
    EXPECT_EQ(scene.view->LevelConfig()->BasicGold(), test->BasicGold()) << "the test level, without override";
    scene.view->LoadLevel(4);
    EXPECT_EQ(scene.view->LevelConfig()->BasicGold(), PatchedLevel("Levels/LevelConfig4", {})->BasicGold())
        << "a key the remote configuration lacks is no override";
}

// The parts of a battle that a leftover from an earlier run would change: entities, running
// timers, money, soldier counts and the orders still being trained.
struct Snapshot {
    size_t entities;
    size_t timers;
    int leftMoney, rightMoney, leftCount, rightCount;
    std::vector<int> leftQueue, rightQueue;
};

Snapshot Take(BattleScene& scene) {
    Snapshot s;
    s.entities = scene.Manager().Entities().size();
    // The count belongs to the concrete scheduler, hence the cast. Casting to a reference throws
    // if the scene has another scheduler, so the test fails instead of reading a wrong number.
    s.timers = dynamic_cast<DefaultScheduleManager&>(*scene.Manager().ScheduleManager()).Count();
    s.leftMoney = scene.Left().Money();
    s.rightMoney = scene.Right().Money();
    s.leftCount = scene.Left().CountSoldier();
    s.rightCount = scene.Right().CountSoldier();
    // Both queues are filled in the order of TrainableKinds, so the same index means the same
    // soldier type when two snapshots are compared.
    for (SoldierType type : DefaultBuySoldierManager::TrainableKinds) {
        s.leftQueue.push_back(scene.Left().BuySoldierManager()->GetBuyer(type)->ProcessingCount());
        s.rightQueue.push_back(scene.Right().BuySoldierManager()->GetBuyer(type)->ProcessingCount());
    }
    return s;
}

// Uses expectations rather than assertions, so one run reports each field that differs.
void ExpectSame(const Snapshot& a, const Snapshot& b) {
    EXPECT_EQ(a.entities, b.entities);
    EXPECT_EQ(a.timers, b.timers);
    EXPECT_EQ(a.leftMoney, b.leftMoney);
    EXPECT_EQ(a.rightMoney, b.rightMoney);
    EXPECT_EQ(a.leftCount, b.leftCount);
    EXPECT_EQ(a.rightCount, b.rightCount);
    EXPECT_EQ(a.leftQueue, b.leftQueue);
    EXPECT_EQ(a.rightQueue, b.rightQueue);
}

TEST(LevelViewTest, ResetLeavesNothingOfTheLastBattle) {
    BattleScene scene(9);
    scene.view->LoadLevel(3);
    // Taken before any frame runs. Later snapshots must be taken right after a reset too, since a
    // single frame may already change money or timers.
    const Snapshot fresh = Take(scene);
    Results results;
    results.Watch(*scene.view);

    // A battle in full swing: orders queued, a wave on its way, an attack under way, then decided.
    scene.Left().SetMoney(5000);
    ASSERT_EQ(scene.Left().BuySoldierManager()->Buy(SoldierType::Swordmen), BuyResult::Success);
    ASSERT_EQ(scene.Left().BuySoldierManager()->Buy(SoldierType::Archer), BuyResult::Success);
    ASSERT_EQ(scene.Left().BuySoldierManager()->Buy(SoldierType::Giant), BuyResult::Success);
    // Gives the reset a called wave to forget; the flag and the pending spawns are checked after
    // it.
    ASSERT_TRUE(scene.Left().CallReinforcements());
    scene.Left().SetMode(AttackMode::ATTACK);
    scene.Seconds(1.0, Frame);
    CollapseNextFrame(scene, Faction::Foe);
    // One second after the collapse is well inside the 3.1 s wait, so the reset happens while a
    // completion is still due.
    scene.Seconds(1.0, Frame);
    ASSERT_EQ(scene.view->GetState(), LevelView::State::Completing);

    scene.view->ResetLevel();
    EXPECT_EQ(scene.view->GetState(), LevelView::State::Playing);
    EXPECT_FLOAT_EQ(scene.view->ElapsedTime(), 0.0f);
    EXPECT_FALSE(scene.Manager().StateManager()->IsCompleted());
    EXPECT_EQ(scene.Left().Mode(), AttackMode::DEFENSE);
    EXPECT_FALSE(scene.Left().IsEndGame());
    EXPECT_FALSE(scene.Left().HasCalledReinforcements());
    EXPECT_EQ(scene.Left().PendingSpawns(), 0);
    EXPECT_FALSE(dynamic_cast<DefaultBuySoldierManager*>(scene.Left().BuySoldierManager())->CurrentOrder());
    // Covers the money too: the side was given 5000 and spent some of it, and must be back at the
    // level's starting amount.
    ExpectSame(Take(scene), fresh);

    // Nothing of the old battle turns up later, and the new one is not decided by the reset.
    scene.Seconds(10.0, Frame);
    // Ten seconds are more than the rest of the old wait, so a completion left over from the first
    // battle would have arrived by now.
    EXPECT_TRUE(results.completed.empty());
    EXPECT_EQ(scene.Left().TrainedCount(SoldierType::Swordmen), 0);
    EXPECT_EQ(scene.Left().SpawnedCount(SoldierType::Swordmen), 0);

    // Training works again from an empty queue.
    ASSERT_EQ(scene.Left().BuySoldierManager()->Buy(SoldierType::Miner), BuyResult::Success);
    // The training time is read from the buyer, and 0.1 s is added so that rounding to whole
    // frames cannot stop just short of it.
    scene.Seconds(scene.Left().BuySoldierManager()->GetBuyer(SoldierType::Miner)->BuyTime().Value() + 0.1, Frame);
    EXPECT_EQ(scene.Left().TrainedCount(SoldierType::Miner), 1);

    // Twice in a row: still just one battle's worth of entities.
    scene.view->ResetLevel();
    scene.view->ResetLevel();
    ExpectSame(Take(scene), fresh);
}

TEST(LevelViewTest, ResetOfADefenceLevelNeitherEndsItNorKeepsItsTimers) {
    BattleScene scene(3);
    // The defence is decided by time after 5 + 20 = 25 s. Ten seconds are played before the reset,
    // which leaves the old run 15 s.
    scene.level = PatchedLevel("Levels/LevelConfig3", {{"mode", "Defense"}, {"_delayAttack", 5}, {"_timeAttack", 20}});
    scene.view->LoadLevel(3);
    Results results;
    results.Watch(*scene.view);
    // Without attackers on the field the reset would have no count to bring down to 0, and the
    // check below would prove nothing.
    ASSERT_GT(scene.Right().CountSoldier(), 0);
    scene.Seconds(10.0, Frame);

    int decisions = 0;
    Ovra::ObserverHandle handle;
    // Listens to the state manager itself, because the view reports a decision only after its
    // wait. It is attached before the reset to catch a decision made during it.
    handle.Bind(*scene.Manager().StateManager()).AddObserver(StateObserver{
        .Completed = [&](Faction, CompleteReason) { ++decisions; }});
    scene.view->ResetLevel();
    EXPECT_EQ(decisions, 0) << "the attackers' count dropping to 0 in the reset decides nothing";
    EXPECT_GT(scene.Right().CountSoldier(), 0);
    scene.Seconds(20.0, Frame);  // the old run's time-out would have fired 15 s after the reset
    EXPECT_EQ(decisions, 0);
    // This makes 26 s since the reset, 1 s past the new run's own time-out at 25 s.
    scene.Seconds(6.0, Frame);
    EXPECT_EQ(decisions, 1);
    // The wait after a time-out is 2 s. About 1 s of it has gone, so three more seconds finish it,
    // and holding out counts as a win.
    scene.Seconds(3.0, Frame);
    EXPECT_EQ(results.completed, std::vector<bool>{true});
}

TEST(LevelViewTest, ThePlayersSideEventsAreRepeated) {
    BattleScene scene(3);
    scene.view->LoadLevel(3);
    int money = 0, count = 0, mode = 0;
    Ovra::ObserverHandle handle;
    handle.Bind(scene.view->ObserverManager())
        .AddObserver(LevelObserver{.MoneyChanged = [&] { ++money; },
                                   .CountSoliderChanged = [&] { ++count; },
                                   .GameModeChanged = [&] { ++mode; }});
    scene.Left().SetMoney(scene.Left().Money() + 1);
    scene.Left().SetCountSoldier(scene.Left().CountSoldier() + 1);
    scene.Left().SetMode(AttackMode::ATTACK);
    // A change on the right side must not be passed on, so the money counter stays at 1 from the
    // left side's change.
    scene.Right().SetMoney(scene.Right().Money() + 1);
    EXPECT_EQ(money, 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(mode, 1);
}

}  // namespace
}  // namespace Tolvar
