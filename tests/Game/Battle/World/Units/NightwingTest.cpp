// The summoned demon: it hunts the nearest enemy whatever the side's order, shoots fireballs
// aimed at the body, and cannot be hurt; and its fireball: a straight shot on a physics body
// that hurts only its target, once, and lodges in it or in the ground.

#include <cmath>

#include "Game/Battle/World/Collider2D.h"
#include "Game/Battle/World/HasTarget.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/Units/NightwingWeapon.h"
#include "Game/Battle/World/Units/Statue.h"
#include "Game/Battle/World/Units/Swordmen.h"
#include "tests/Game/Battle/World/Units/ZombieBossKit.h"

namespace Tolvar::UnitTesting {
namespace {

using State = Soldier::State;

class NightwingTest : public ZombieBossFixture {
protected:
    // Takes a fireball from the pool and shoots it without a demon, so a test chooses the start,
    // the angle and the ground line itself. Side, target and the damage of 10 are in place before
    // Shoot starts the flight. The default ground line of -10 lies well below these flights, so a
    // test that wants a landing has to give a higher one.
    NightwingWeapon* Fire(Soldier* target, Engine::Vec2 from, float angle, float ground = -10.0f) {
        auto* fireball = manager->PoolManager()->Create<NightwingWeapon>();
        fireball->GetObject().SetParent(&view, false);
        fireball->GroundPosY = ground;
        manager->AddEntity(*fireball);
        fireball->HasTarget()->Target = target;
        fireball->SetFaction(Faction::Ally);
        fireball->AttackDamage = 10.0f;
        fireball->Shoot(from.x, from.y, angle, Nightwing::FIREBALL_SPEED);
        return fireball;
    }
};

// A direction, the angle in degrees that ShotAngle must give for it, and the velocity a shot at
// that angle must have.
struct AngleCase {
    Engine::Vec2 towards;
    float angle;
    Engine::Vec2 velocity;
};

// Zero degrees is straight up and a turn to the left is positive, so a shot to the right is -90.
// At speed 16 the diagonal gives 16 / sqrt(2), about 11.31, on both axes. A zero direction has no
// angle of its own and must come out as 0, a shot straight up.
TEST_F(NightwingTest, TheShotAngleTurnsCounterClockwiseFromStraightUpAndSetsTheVelocity) {
    for (const AngleCase& c : {AngleCase{{1, 0}, -90.0f, {16, 0}}, AngleCase{{-1, 0}, 90.0f, {-16, 0}},
                               AngleCase{{0, 1}, 0.0f, {0, 16}}, AngleCase{{0, 0}, 0.0f, {0, 16}},
                               AngleCase{{1, 1}, -45.0f, {16 / std::sqrt(2.0f), 16 / std::sqrt(2.0f)}}}) {
        const float angle = Nightwing::ShotAngle(c.towards);
        EXPECT_NEAR(angle, c.angle, 1e-3f) << c.towards.x << "," << c.towards.y;
        NightwingWeapon* fireball = Fire(nullptr, {0, 0}, angle);
        EXPECT_NEAR(fireball->Velocity().x, c.velocity.x, 1e-3f);
        EXPECT_NEAR(fireball->Velocity().y, c.velocity.y, 1e-3f);
        EXPECT_NEAR(fireball->GetObject().LocalRotation(), c.angle, 1e-3f);
        EXPECT_FALSE(fireball->IsStatic());
        EXPECT_TRUE(fireball->TrailVisible());
        fireball->Kill();
    }
}

// The enemy stands 3 units away with no other ally on the field, so an empty search result can
// only mean that the demon itself was passed over. Its space is 1, yet the side's population still
// reads 0 while it is there.
TEST_F(NightwingTest, TheDemonReadsNoHealthSoNoUnitChoosesItAndDamageCannotRemoveIt) {
    Nightwing* demon = Summon(*ally, {0, 0});
    auto* enemy = Spawn<Swordmen>(*foe, {3, 0});
    EXPECT_FLOAT_EQ(demon->Health(), 0.0f);
    EXPECT_EQ(enemy->FindNearestTarget(), nullptr);
    EXPECT_EQ(demon->GetHasHealth(), nullptr);
    EXPECT_EQ(demon->Space(), 1);
    Run(1.0f);
    EXPECT_TRUE(demon->IsRegistered());
    EXPECT_EQ(ally->CountSoldier(), 0);
}

// The first step at 0.02 s finds the target and begins the wind-up of 0.9 s, so the shot is due at
// 0.92 s. Nothing may have been shot at 0.86 s, and exactly one fireball must exist at 0.96 s.
TEST_F(NightwingTest, TheDemonHuntsOnItsFirstStepAndShootsAtTheBodyAfterItsWindUp) {
    Nightwing* demon = Summon(*ally, {0, 0});
    // Fixes the random part of the attack distance at 0, so that where the demon attacks from does
    // not change between runs.
    demon->SetRandomDistanceForTest(0.0f);
    auto* target = Spawn<Swordmen>(*foe, {5, 0}, {.hp = 1000});
    EXPECT_EQ(demon->CurState(), State::INIT);
    Run(0.02f);
    EXPECT_EQ(demon->Target(), target);
    EXPECT_EQ(demon->CurState(), State::ATTACK);
    Run(0.84f);
    EXPECT_EQ(Count<NightwingWeapon>(), 0u);
    Run(0.1f);
    ASSERT_EQ(Count<NightwingWeapon>(), 1u);
    NightwingWeapon* fireball = demon->LastFireball();
    EXPECT_EQ(fireball->HasTarget()->Target, target);
    EXPECT_FLOAT_EQ(fireball->AttackDamage, 25.0f);
    EXPECT_EQ(fireball->Faction(), Faction::Ally);
    EXPECT_FLOAT_EQ(fireball->GroundPosY, 0.0f);
    EXPECT_EQ(audio->Count(Audio::NightwingAttack), 1);
    EXPECT_EQ(demon->CurState(), State::IDLE);

    // The line of flight crosses the target's x between 0.6 and 1 above its feet.
    const Engine::Vec2 from = demon->ArrowPos();
    const Engine::Vec2 v = fireball->Velocity();
    ASSERT_GT(v.x, 0.0f);
    // The flight is straight, so it reaches x = 5 after (5 - from.x) / v.x seconds, and the height
    // there is from.y plus v.y times that. The division needs v.x above zero, hence the assertion
    // before it. The target's feet are at y = 0, so the result is directly the height above them.
    const float yAtTarget = from.y + v.y * (5.0f - from.x) / v.x;
    EXPECT_GE(yAtTarget, 0.6f - 1e-3f);
    EXPECT_LE(yAtTarget, 1.0f + 1e-3f);
    EXPECT_NEAR(std::hypot(v.x, v.y), 16.0f, 1e-3f);
}

// The last argument of Summon is the pause after a shot, here 1 s. The first shot falls at about
// 0.92 s and the next attack begins at about 1.92 s. The nearer unit appears at 0.98 s, inside the
// pause, so a fresh search would have picked it at 1.98 s.
TEST_F(NightwingTest, AfterAShotAtAUnitTheDemonKeepsItAndAfterAShotAtTheStatueItSearchesAgain) {
    Nightwing* demon = Summon(*ally, {0, 0}, 25.0f, 1.0f);
    demon->SetRandomDistanceForTest(0.0f);
    auto* target = Spawn<Swordmen>(*foe, {6, 0}, {.hp = 1000});
    Run(0.02f);  // the first step: the hunt begins
    ASSERT_EQ(demon->Target(), target);
    Run(0.96f);  // the shot
    ASSERT_EQ(Count<NightwingWeapon>(), 1u);
    auto* nearer = Spawn<Swordmen>(*foe, {2, 0}, {.hp = 1000});
    Run(1.0f);  // after the pause: the same unit again, not the nearer one
    EXPECT_EQ(demon->Target(), target);
    EXPECT_EQ(demon->CurState(), State::ATTACK);

    nearer->Kill();
    target->Kill();
    auto* statue = Spawn<Statue>(*foe, {7, 0}, {.hp = 1000});
    // Drops the cycle still scheduled from the first half, so that the attack on the statue is the
    // one whose timing counts.
    demon->ClearScheduler();
    demon->Attack(statue);
    ASSERT_EQ(demon->Target(), statue);
    ASSERT_EQ(demon->CurState(), State::ATTACK);
    Run(0.96f);
    // Placed after the shot at the statue and before the pause ends. The new search must take this
    // unit at 3 rather than return to the statue at 7.
    auto* newcomer = Spawn<Swordmen>(*foe, {3, 0}, {.hp = 1000});
    Run(1.0f);
    EXPECT_EQ(demon->Target(), newcomer);
}

TEST_F(NightwingTest, DefenceAndRetreatOrdersLeaveTheDemonHunting) {
    Nightwing* demon = Summon(*ally, {0, 0});
    demon->SetRandomDistanceForTest(0.0f);
    auto* target = Spawn<Swordmen>(*foe, {5, 0}, {.hp = 1000});
    Run(0.02f);
    ASSERT_EQ(demon->CurState(), State::ATTACK);
    // The id of the pending shot. If it is unchanged after both orders, the wind-up was neither
    // cancelled nor begun again, and the shot still comes at its first due time.
    const int shot = demon->IdAttack();
    demon->DefenseMode();
    demon->RetreatMode();
    EXPECT_EQ(demon->CurState(), State::ATTACK);
    EXPECT_EQ(demon->IdAttack(), shot);
    EXPECT_EQ(demon->Target(), target);
    Run(0.96f);
    EXPECT_EQ(Count<NightwingWeapon>(), 1u);
}

TEST_F(NightwingTest, AnAttackOrderRestartsTheSearchAtOnceWithoutASecondCycleRunningBeside) {
    Nightwing* demon = Summon(*ally, {0, 0}, 25.0f, 3.0f);
    demon->SetRandomDistanceForTest(0.0f);
    Spawn<Swordmen>(*foe, {5, 0}, {.hp = 1000});
    Run(0.02f);  // the first cycle: its shot is due at 0.92 s
    Run(0.5f);
    demon->AttackMode();  // a new cycle: its shot is due at 1.42 s
    EXPECT_EQ(demon->CurState(), State::ATTACK);
    Run(0.5f);
    EXPECT_EQ(Count<NightwingWeapon>(), 0u);  // the first cycle's shot is gone
    Run(0.5f);
    EXPECT_EQ(Count<NightwingWeapon>(), 1u);
    Run(2.5f);  // within the pause of 3 s nothing more is shot
    EXPECT_EQ(audio->Count(Audio::NightwingAttack), 1);
}

TEST_F(NightwingTest, TheSkinFollowsTheSideAndDeathRemovesTheDemonAtOnce) {
    Nightwing* demon = Summon(*ally, {0, 0});
    // This skeleton has both skins but no death animation, which the demon does not need: Die
    // takes it off the field within the same call, without waiting for a corpse delay.
    demon->AnimHelper()->SetAnimation(TestSkeleton({{"FLY", 0.6f, {}}, {"ATTACK", 0.9f, {}}}, {"SKIN-RED", "SKIN-BLACK"}));
    demon->UpdateSkin();
    EXPECT_EQ(demon->AnimHelper()->Animation()->SkinName(), "SKIN-BLACK");
    demon->SetFaction(Faction::Foe);
    demon->UpdateSkin();
    EXPECT_EQ(demon->AnimHelper()->Animation()->SkinName(), "SKIN-RED");
    demon->SetCurState(State::ATTACK);
    EXPECT_EQ(demon->AnimHelper()->Animation()->Current()->Name(), "ATTACK");
    demon->SetCurState(State::MOVE);
    EXPECT_EQ(demon->AnimHelper()->Animation()->Current()->Name(), "FLY");
    demon->Die();
    EXPECT_EQ(demon->CurState(), State::DIE);
    EXPECT_FALSE(demon->IsRegistered());
    EXPECT_EQ(ally->CountSoldier(), 0);
}

TEST_F(NightwingTest, AFireballThatHurtItsTargetDoesNotHurtItAgainThroughAnotherCollider) {
    auto* target = Spawn<Swordmen>(*foe, {4, 0}, {.hp = 100});
    auto* bystander = Spawn<Swordmen>(*foe, {2, 0}, {.hp = 100});
    target->GetObject().GetComponent<CanAttachArrow>()->Destroy();  // it flies on through the body
    NightwingWeapon* fireball = Fire(target, {0, 1}, -90.0f);
    // The colliders are handed to OnHit directly, with no step of the battle between, so the
    // result does not depend on what physics would touch first. The bystander comes first: a
    // collider that is not the target's must neither take damage nor use up the hit.
    for (Collider2D* c : bystander->GetObject().GetComponentsInChildren<Collider2D>()) fireball->OnHit(*c);
    // Whatever the number of colliders on the target, one hit of 10 counts: 100 becomes 90. Shoot
    // below makes the fireball able to hurt again, and the same round of calls then leaves 80.
    for (Collider2D* c : target->GetObject().GetComponentsInChildren<Collider2D>()) fireball->OnHit(*c);
    EXPECT_FLOAT_EQ(bystander->Health(), 100.0f);
    EXPECT_FLOAT_EQ(target->Health(), 90.0f);
    EXPECT_FALSE(fireball->IsDying());
    // The next shot of the same fireball hurts again.
    fireball->Shoot(0, 1, -90.0f, 16.0f);
    for (Collider2D* c : target->GetObject().GetComponentsInChildren<Collider2D>()) fireball->OnHit(*c);
    EXPECT_FLOAT_EQ(target->Health(), 80.0f);
}

// At speed 16 the 4 units to the target take about 0.25 s, so the hit falls inside the first run.
// A lodged fireball rests for about 3 s: it is still registered at 3.1 s and gone by 3.5 s.
TEST_F(NightwingTest, AFireballFliesThroughPhysicsAndLodgesInABodyThatTakesArrows) {
    auto* target = Spawn<Swordmen>(*foe, {4, 0}, {.hp = 100});
    NightwingWeapon* fireball = Fire(target, {0, 1}, -90.0f);
    Run(0.4f);
    EXPECT_FLOAT_EQ(target->Health(), 90.0f);
    EXPECT_TRUE(fireball->IsDying());
    EXPECT_TRUE(fireball->IsStatic());
    EXPECT_EQ(fireball->SortingOrder, -1);
    // Lodging moves it out from under the view it was placed in.
    EXPECT_NE(fireball->GetObject().Parent(), &view);
    EXPECT_FLOAT_EQ(fireball->Velocity().x, 0.0f);
    Run(2.7f);  // it lodged about 0.25 s after the shot
    EXPECT_TRUE(fireball->IsRegistered());
    Run(0.4f);
    EXPECT_FALSE(fireball->IsRegistered());
}

TEST_F(NightwingTest, TheGroundAndBoundsAreCheckedEveryTwentiethOfASecond) {
    NightwingWeapon* fireball = Fire(nullptr, {0, 1}, 180.0f);
    Updater* updater = fireball->GetUpdater();
    // The step holds two intervals of 0.05 s, yet one check is made and 0.12 - 0.05 = 0.07 stays
    // on the timer: an update does not catch up on missed checks.
    updater->ProcessUpdate(0.12f);  // one check, 0.07 s carried over
    EXPECT_NEAR(fireball->CheckTimer(), 0.07f, 1e-5f);
    EXPECT_FALSE(fireball->IsDying());

    fireball->GroundPosY = 2.0f;  // now it is below its ground line
    // A new shot also starts the timer from zero. With the old 0.07 s still on it, the next step
    // of 0.04 s would already bring a check.
    fireball->Shoot(0, 1, 180.0f, 16.0f);
    updater->ProcessUpdate(0.04f);
    EXPECT_FALSE(fireball->IsDying());  // no check yet
    updater->ProcessUpdate(0.02f);
    EXPECT_TRUE(fireball->IsDying());
    EXPECT_TRUE(fireball->IsStatic());
    EXPECT_FLOAT_EQ(fireball->Velocity().y, 0.0f);
    Run(3.1f);
    EXPECT_FALSE(fireball->IsRegistered());
}

TEST_F(NightwingTest, AFireballThatLeavesTheFieldIsRemovedAtOnce) {
    // In 0.1 s it flies 1.6 units, from 23.5 to about 25.1, over the edge of the field. Unlike a
    // landing, this skips the dying state and the rest on the ground.
    NightwingWeapon* fireball = Fire(nullptr, {23.5f, 1}, -90.0f);
    Run(0.1f);
    EXPECT_FALSE(fireball->IsRegistered());
    EXPECT_FALSE(fireball->IsDying());
}

TEST_F(NightwingTest, AFireballWhoseTargetDiedHurtsNobodyAndFallsToTheGround) {
    auto* target = Spawn<Swordmen>(*foe, {4, 0}, {.hp = 100});
    auto* other = Spawn<Swordmen>(*foe, {2, 0}, {.hp = 100});
    // An angle of -100 points 10 degrees below the horizontal, so from height 1 it meets the
    // ground line at 0 after about 0.36 s. On the way it passes x = 2, where the other enemy
    // stands, at a height of about 0.65.
    NightwingWeapon* fireball = Fire(target, {0, 1}, -100.0f, 0.0f);
    target->Kill();
    Run(1.0f);
    EXPECT_FLOAT_EQ(other->Health(), 100.0f);
    EXPECT_TRUE(fireball->IsDying());
}

}  // namespace
}  // namespace Tolvar::UnitTesting
