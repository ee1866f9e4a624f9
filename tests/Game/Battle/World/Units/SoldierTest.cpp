// The unit base: state machine, army orders, death, target choice and the walking steps.

#include <cmath>

#include "Game/Battle/World/Units/Statue.h"
#include "Game/Battle/World/Units/Swordmen.h"
#include "tests/Game/Battle/World/Units/UnitTestKit.h"

namespace Tolvar::UnitTesting {
namespace {

using State = Soldier::State;

class SoldierTest : public BattleFixture {};

TEST_F(SoldierTest, ANewLifeStartsInInitAndTheFirstStepMakesItIdle) {
    ally->SetMode(AttackMode::RETREAT);
    auto* unit = Spawn<Swordmen>(*ally, {0, 0});
    EXPECT_EQ(unit->CurState(), State::INIT);
    Run(0.02f);
    EXPECT_EQ(unit->CurState(), State::IDLE);
}

// Die leaves the body on the field in a state that later writes cannot change, so a late order or
// the end of the battle cannot stand a corpse up. Kill is the separate step that takes it off the
// field and frees it for the pool.
TEST_F(SoldierTest, ADeadUnitIgnoresStateWritesAndTheEndOfTheBattleAndStartsItsNextLifeInInit) {
    auto* unit = Spawn<Swordmen>(*ally, {0, 0});
    unit->Die();
    EXPECT_EQ(unit->CurState(), State::DIE);
    unit->SetCurState(State::IDLE);
    unit->EndGame(Faction::Ally);
    EXPECT_EQ(unit->CurState(), State::DIE);

    unit->Kill();
    EXPECT_FALSE(unit->IsRegistered());
    auto* again = Spawn<Swordmen>(*ally, {0, 0});
    EXPECT_EQ(again, unit);  // the pool hands the same object out again
    EXPECT_EQ(again->CurState(), State::INIT);
}

TEST_F(SoldierTest, AttackWithoutTargetInRetreatLeavesTheUnitIdleWithNothingScheduled) {
    ally->SetMode(AttackMode::RETREAT);
    auto* unit = Spawn<Swordmen>(*ally, {0, 0});
    Spawn<Swordmen>(*foe, {2, 0});
    // Counted after both spawns, so that their own timers do not disturb the comparison. An equal
    // count afterwards shows that no later search was scheduled either, even though an enemy
    // stands 2 units away.
    const size_t timers = scheduler->Count();
    unit->Attack(nullptr);
    EXPECT_EQ(unit->CurState(), State::IDLE);
    EXPECT_EQ(unit->Target(), nullptr);
    EXPECT_EQ(scheduler->Count(), timers);
}

TEST_F(SoldierTest, ANearbyEnemyIsAttackedAtOnceAndAFarOneIsApproached) {
    auto* unit = Spawn<Swordmen>(*ally, {0, 0}, {.distance = 1.0f});
    unit->SetRandomDistanceForTest(0.0f);
    auto* near = Spawn<Swordmen>(*foe, {1.0f, 0});  // distance + 0 == reach: no approach
    unit->Attack(nullptr);
    EXPECT_EQ(unit->Target(), near);
    EXPECT_EQ(unit->CurState(), State::ATTACK);

    // The second pair stands on its own line at y = -1, so that a difference in height does not
    // decide the outcome. The target is 6 away against a reach of 1.
    auto* other = Spawn<Swordmen>(*ally, {0, -1.0f}, {.distance = 1.0f});
    other->SetRandomDistanceForTest(0.0f);
    near->Kill();
    auto* far = Spawn<Swordmen>(*foe, {6.0f, -1.0f});
    other->Attack(far);
    EXPECT_EQ(other->CurState(), State::MOVE_CLOSER_TO_TARGET);
}

// The target is about 1.08 away, inside the reach of 2, but 0.4 higher, and that alone holds back
// the attack. The unit walks almost straight up: its goal is the target's height and an x just
// 0.01 from its own.
TEST_F(SoldierTest, ATargetOffTheGroundLineIsReachedByWalkingToItsHeightFirst) {
    auto* unit = Spawn<Swordmen>(*ally, {0, 0}, {.distance = 2.0f});
    unit->SetRandomDistanceForTest(0.0f);
    auto* target = Spawn<Swordmen>(*foe, {1.0f, 0.4f});
    unit->Attack(target);
    EXPECT_EQ(unit->CurState(), State::MOVE);
    EXPECT_NEAR(unit->TargetPos().x, 0.01f, 1e-6f);
    EXPECT_NEAR(unit->TargetPos().y, 0.4f, 1e-6f);
}

TEST_F(SoldierTest, EndGameCelebratesTheWinnersAndIdlesTheLosersWithTheirTimersCleared) {
    auto* winner = Spawn<Swordmen>(*ally, {0, 0});
    auto* loser = Spawn<Swordmen>(*foe, {10, 0});
    // Leaves a search pending, shown by an id other than 0, so that the end of the battle has
    // something to clear.
    winner->AttackOtherTarget(1.0f);
    ASSERT_NE(winner->IdAttackOtherTarget(), 0);
    winner->EndGame(Faction::Ally);
    loser->EndGame(Faction::Ally);
    EXPECT_EQ(winner->CurState(), State::CELEBRATE);
    EXPECT_EQ(loser->CurState(), State::IDLE);
    EXPECT_EQ(winner->IdAttackOtherTarget(), 0);
}

// The first death gives back the unit's space of 4, so 10 becomes 6, and sorts the army once with
// the helper as the only one living. The reinforcement's death then leaves the count at 6.
TEST_F(SoldierTest, DeathGivesBackPopulationExceptForReinforcementsAndReSortsWithoutTheDead) {
    ally->SetCountSoldier(10);
    auto* unit = Spawn<Swordmen>(*ally, {0, 0});
    unit->SetSpace(4);
    auto* helper = Spawn<Swordmen>(*ally, {0, 1});
    helper->SetIsReinforcement(true);
    unit->Die();
    EXPECT_EQ(ally->CountSoldier(), 6);
    EXPECT_EQ(ally->sorts, 1);
    EXPECT_EQ(ally->Living().size(), 1u);
    helper->Die();
    EXPECT_EQ(ally->CountSoldier(), 6);
}

// Damage equal to the remaining health is enough to kill. The body is still there after 12.4 s and
// gone after 12.6 s, so the removal falls between the two.
TEST_F(SoldierTest, AZeroHealthHitKillsAndTheBodyIsRemovedAfterItsCorpseDelay) {
    auto* unit = Spawn<Swordmen>(*ally, {0, 0}, {.hp = 50});
    unit->GetHasHealth()->Damage(50);
    EXPECT_EQ(unit->CurState(), State::DIE);
    Run(12.4f);
    EXPECT_TRUE(unit->IsRegistered());
    Run(0.2f);
    EXPECT_FALSE(unit->IsRegistered());
}

// An enemy at x = 15 is outside the half that an ordinary defender searches, so closing in on it
// proves that the defence order did not narrow the reinforcement's search.
TEST_F(SoldierTest, ReinforcementsIgnoreDefenceAndRetreatOrders) {
    auto* unit = Spawn<Swordmen>(*ally, {0, 0});
    unit->SetIsReinforcement(true);
    ally->SetMode(AttackMode::RETREAT);
    unit->RetreatMode();
    EXPECT_NE(unit->CurState(), State::MOVE);
    ally->SetMode(AttackMode::DEFENSE);
    Spawn<Swordmen>(*foe, {15, 0});
    unit->DefenseMode();
    unit->Attack(nullptr);  // a reinforcement still searches the whole field
    EXPECT_EQ(unit->CurState(), State::MOVE_CLOSER_TO_TARGET);
}

TEST_F(SoldierTest, RetreatWalksBehindHomeAndCountsTheArrival) {
    auto* unit = Spawn<Swordmen>(*ally, {-20.0f, 0}, {.moveSpeed = 100.0f});
    ally->SetMode(AttackMode::RETREAT);
    unit->RetreatMode();
    EXPECT_EQ(unit->CurState(), State::MOVE);
    // The ally's home is on the left, so 3 units behind it means a smaller x.
    EXPECT_FLOAT_EQ(unit->TargetPos().x, ally->HomePos().x - 3.0f);
    Run(3.0f);
    EXPECT_EQ(unit->CurState(), State::IDLE);
    EXPECT_EQ(ally->CountSoliderGoHomeComplete(), 1);
}

// ---- target choice --------------------------------------------------------------------------

TEST_F(SoldierTest, TheNearestEligibleEnemyIsChosenAndTiesGoToTheEarlierRegistered) {
    auto* unit = Spawn<Swordmen>(*ally, {0, 0});
    // Both enemies are exactly 3 away, which makes the order of registration decide. The ally
    // placed at distance 1 below is closer than either and must still be ignored.
    auto* first = Spawn<Swordmen>(*foe, {3, 0});
    auto* second = Spawn<Swordmen>(*foe, {-3, 0});
    Spawn<Swordmen>(*ally, {1, 0});
    EXPECT_EQ(unit->FindNearestTarget(), first);
    auto* nearer = Spawn<Swordmen>(*foe, {0, 2});
    EXPECT_EQ(unit->FindNearestTarget(), nearer);
    // Enough damage to kill, so the choice falls back to the tied pair and again to its first
    // member.
    nearer->GetHasHealth()->Damage(1000);
    EXPECT_EQ(unit->FindNearestTarget(), first);
    (void)second;
}

TEST_F(SoldierTest, AnEnemyAtItsHomeIsNeverChosen) {
    auto* unit = Spawn<Swordmen>(*ally, {0, 0});
    auto* atHome = Spawn<Swordmen>(*foe, {foe->FencePos().x - 1.9f, 0});
    EXPECT_TRUE(atHome->IsAtHome());
    EXPECT_EQ(unit->FindNearestTarget(), nullptr);
}

TEST_F(SoldierTest, TheStatueIsTheLastTargetButACollapsedStatueIsNone) {
    auto* unit = Spawn<Swordmen>(*ally, {0, 0});
    // The whole-field search falls back on the statue when no enemy unit can be chosen, while the
    // defender's search finds nothing here. Once an enemy unit appears, it is preferred.
    auto* statue = Spawn<Statue>(*foe, {foe->HomePos().x - 8.0f, 0}, {.hp = 1000});
    EXPECT_EQ(unit->FindNearestTarget(), statue);
    EXPECT_EQ(unit->FindTargetInDefenseMode(), nullptr);
    auto* enemy = Spawn<Swordmen>(*foe, {10, 0});
    EXPECT_EQ(unit->FindNearestTarget(), enemy);
    enemy->Kill();

    statue->GetHasHealth()->Damage(1000);
    EXPECT_EQ(statue->CurState(), State::DIE);
    EXPECT_EQ(unit->FindNearestTarget(), nullptr);
}

// The middle of the field is x = 0, and the line itself does not belong to the ally's half: an
// enemy at 0.0 is passed over and one at -0.1 is chosen.
TEST_F(SoldierTest, ADefenderOnlyChoosesEnemiesInsideItsOwnHalf) {
    auto* unit = Spawn<Swordmen>(*ally, {-5, 0});
    auto* across = Spawn<Swordmen>(*foe, {0.0f, 0});
    EXPECT_EQ(unit->FindTargetInDefenseMode(), nullptr);
    across->SetLocalPosition({-0.1f, 0});
    EXPECT_EQ(unit->FindTargetInDefenseMode(), across);
}

// The unit's attack distance, the random value forced on it, and what must remain of that value.
struct RandomDistanceCase {
    float reach;
    float draw;
    float expected;
};

// A draw that would bring the unit too near its target becomes 0 instead of being shortened. With
// a reach of 3, a draw of 2.1 leaves 0.9 and is kept, while 2.3 leaves 0.7 and is dropped. With a
// reach of 1, a draw of 0.5 leaves just 0.5 and is dropped too.
TEST_F(SoldierTest, TheRandomAttackDistanceLeavesAtLeastTheStandOff) {
    for (const RandomDistanceCase& c : {RandomDistanceCase{1.0f, 0.5f, 0.0f}, RandomDistanceCase{3.0f, 2.0f, 2.0f},
                                        RandomDistanceCase{3.0f, 2.1f, 2.1f}, RandomDistanceCase{3.0f, 2.3f, 0.0f}}) {
        auto* unit = Spawn<Swordmen>(*ally, {0, 0}, {.distance = c.reach});
        unit->SetRandomDistanceForTest(c.draw);
        EXPECT_NEAR(unit->RandomAttackDistance(), c.expected, 1e-5f) << c.reach << " " << c.draw;
        unit->Kill();
    }
}

// ---- walking --------------------------------------------------------------------------------

TEST_F(SoldierTest, AWalkCoversAFifthOfTheWayCappedByItsSpeedAndArrivesWithinATenth) {
    auto* unit = Spawn<Swordmen>(*ally, {0, 0}, {.moveSpeed = 1.0f});
    int arrived = 0;
    unit->MoveTo({10, 0}, [&] { ++arrived; });
    // A fifth of the 10 units would be 2, but speed 1 over 0.02 s allows 0.02, so the cap decides.
    unit->UpdateMoveToPosition(0.02f);
    EXPECT_NEAR(unit->Position().x, 0.02f, 1e-5f);

    // Now 0.05 is left, and a fifth of it, 0.01, is below the cap of 0.02. The unit ends at 9.96,
    // within 0.1 of its goal, so it arrives there without being moved onto the exact point, and
    // the callback runs once.
    unit->SetLocalPosition({9.95f, 0});
    unit->UpdateMoveToPosition(0.02f);
    EXPECT_NEAR(unit->Position().x, 9.96f, 1e-4f);
    EXPECT_EQ(unit->CurState(), State::IDLE);
    EXPECT_EQ(arrived, 1);
}

// Both goals lie beyond the enemy's fence. The position must equal the stopping line exactly,
// which holds when a long step is cut back to the line, even at speed 100. The foe's case is the
// mirror image, so the 2 units are added instead of subtracted.
TEST_F(SoldierTest, NoUnitWalksPastTheLineInFrontOfTheEnemyFence) {
    auto* allyUnit = Spawn<Swordmen>(*ally, {20, 0}, {.moveSpeed = 100.0f});
    allyUnit->MoveTo({30, 0});
    Run(1.0f);
    EXPECT_FLOAT_EQ(allyUnit->Position().x, foe->FencePos().x - 2.0f);

    auto* foeUnit = Spawn<Swordmen>(*foe, {-20, 0}, {.moveSpeed = 100.0f});
    foeUnit->MoveTo({-30, 0});
    Run(1.0f);
    EXPECT_FLOAT_EQ(foeUnit->Position().x, ally->FencePos().x + 2.0f);
}

TEST_F(SoldierTest, ClosingInStandsOffToTheTargetsLeftWhenLevelWithIt) {
    // Both units stand on the same point with a reach of 0, so there is no side to approach from.
    // A side has to be chosen, and the unit must step to the left.
    auto* unit = Spawn<Swordmen>(*ally, {0, 0}, {.distance = 0.0f, .moveSpeed = 1.0f});
    auto* target = Spawn<Swordmen>(*foe, {0, 0});
    unit->SetTarget(target);
    unit->SetCurState(State::MOVE_CLOSER_TO_TARGET);
    unit->UpdateMoveCloserToTarget(0.02f);
    EXPECT_LT(unit->Position().x, 0.0f);
}

TEST_F(SoldierTest, ClosingInOnAnEnemyThatWalkedHomeDropsItAndSearchesAgain) {
    auto* unit = Spawn<Swordmen>(*ally, {0, 0}, {.distance = 1.0f});
    auto* target = Spawn<Swordmen>(*foe, {10, 0});
    unit->Attack(target);
    ASSERT_EQ(unit->CurState(), State::MOVE_CLOSER_TO_TARGET);
    // The target goes home after the chase has begun, so the check has to be made again while
    // walking and not just when the target is chosen. The unit drops it, idles and leaves a new
    // search pending.
    target->SetLocalPosition({foe->FencePos().x - 1.0f, 0});
    unit->UpdateMoveCloserToTarget(0.02f);
    EXPECT_EQ(unit->Target(), nullptr);
    EXPECT_EQ(unit->CurState(), State::IDLE);
    EXPECT_NE(unit->IdAttackOtherTarget(), 0);
}

TEST_F(SoldierTest, TwoSwordsmenFightUntilOneDies) {
    auto* a = Spawn<Swordmen>(*ally, {-3, 0}, {.hp = 40, .damage = 15, .distance = 0.9f, .moveSpeed = 1.8f});
    auto* b = Spawn<Swordmen>(*foe, {3, 0}, {.hp = 40, .damage = 10, .distance = 0.9f, .moveSpeed = 1.8f});
    a->AttackMode();
    b->AttackMode();
    // The limit of 30 * 50 steps of 0.02 s is 30 s of battle, so a fight in which nobody dies
    // fails the test instead of running on. At full damage three hits of 15 or four of 10 use up
    // 40 health, and either side may fall.
    for (int i = 0; i < 30 * 50 && a->CurState() != State::DIE && b->CurState() != State::DIE; ++i) Run(0.02f);
    EXPECT_TRUE(a->CurState() == State::DIE || b->CurState() == State::DIE);
}

}  // namespace
}  // namespace Tolvar::UnitTesting
