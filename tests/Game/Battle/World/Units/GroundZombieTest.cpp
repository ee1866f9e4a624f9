// The ground zombie: it rises at a random place in the enemy's half, leaves a rock there, is
// deaf to attack orders while it emerges, and fights once it has come up.

#include <string>

#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Units/GroundZombie.h"
#include "Game/Battle/World/Units/Sword.h"
#include "Game/Battle/World/Units/Swordmen.h"
#include "tests/Game/Battle/World/Units/ZombieBossKit.h"

namespace Tolvar::UnitTesting {
namespace {

using State = Soldier::State;

// A zombie passes from INIT through WORK, while it emerges, to IDLE or a fight, and IsGetup stays
// true until it has come up. The rise itself happens in the first step after the spawn, so most
// tests call Run(0.02f) before they read the place, the rock or the state. Tests that count rocks
// prewarm them with a chosen lifetime.
class GroundZombieTest : public ZombieBossFixture {
protected:
    // The Foe fence at x = 14 has its mirror at x = -14, so Foe zombies must rise with x between
    // -14 and 0.
    GroundZombieTest() { foe->SetFencePos({14.0f, 0.0f}); }

    // A Foe ground zombie whose emerging lasts 1 s, spawned where the faction manager puts it.
    GroundZombie* Make(bool withSkeleton = true) {
        // The spawn point x = 20 lies far outside the range for rising, so a zombie that was never
        // moved would fail the place checks.
        GroundZombie* zombie = Spawn<GroundZombie>(*foe, {20, 0}, {.attackSpeed = 2.0f, .distance = 1.0f});
        if (withSkeleton)
            zombie->AnimHelper()->SetAnimation(
                TestSkeleton({{"WALK", 0.6f, {}}, {"ATTACK", 1.4f, {}}, {"DIE-WALK", 1.0f, {}}, {"EMERGE", 1.0f, {}}}));
        return zombie;
    }
    std::string Playing(GroundZombie* zombie) {
        auto entry = zombie->AnimHelper()->Animation()->Current();
        // With nothing playing the result is an empty string, so a comparison fails cleanly
        // instead of following a null entry.
        return entry ? entry->Name() : std::string();
    }
};

TEST_F(GroundZombieTest, AFoeZombieRisesBetweenTheMiddleAndTheMirrorOfItsFenceWithItsRockBelowIt) {
    // The place is random, so twenty zombies are tried against the bounds.
    for (int i = 0; i < 20; ++i) {
        GroundZombie* zombie = Make();
        EXPECT_EQ(zombie->CurState(), State::INIT);
        EXPECT_TRUE(zombie->IsGetup());
        Run(0.02f);
        EXPECT_EQ(zombie->CurState(), State::WORK);
        EXPECT_EQ(Playing(zombie), "EMERGE");
        const Engine::Vec2 at = zombie->Position();
        EXPECT_GE(at.x, -14.0f);
        EXPECT_LE(at.x, 0.0f);
        EXPECT_GE(at.y, -2.0f);
        EXPECT_LE(at.y, 1.0f);
        GroundSpawnAnim* rock = zombie->LastRock();
        ASSERT_NE(rock, nullptr);
        EXPECT_TRUE(rock->IsRegistered());
        EXPECT_FLOAT_EQ(rock->Position().x, at.x);
        EXPECT_FLOAT_EQ(rock->Position().y, at.y - 0.2f);
        // Both are removed so that each round starts without the zombie and rock of the last one.
        zombie->Kill();
        rock->Kill();
    }
}

TEST_F(GroundZombieTest, AnAllyZombieRisesInTheFoeHalf) {
    // For the Ally side the signs turn around: a fence at -14 gives a range from 0 to 14.
    ally->SetFencePos({-14.0f, 0.0f});
    GroundZombie* zombie = Spawn<GroundZombie>(*ally, {-20, 0});
    Run(0.02f);
    EXPECT_GE(zombie->Position().x, 0.0f);
    EXPECT_LE(zombie->Position().x, 14.0f);
}

TEST_F(GroundZombieTest, AttackOrdersAreIgnoredUntilItHasEmergedThenItFights) {
    GroundZombie* zombie = Make();
    zombie->AttackMode();  // the faction manager's order after the spawn
    EXPECT_EQ(zombie->CurState(), State::INIT);
    Run(0.02f);
    const Engine::Vec2 at = zombie->Position();
    // The enemy can be placed only now, since the place is unknown before the rise; 0.8 away is
    // within the attack distance of 1.
    auto* enemy = Spawn<Swordmen>(*ally, {at.x - 0.8f, at.y}, {.hp = 1000});
    ally->SetMode(AttackMode::RETREAT);
    zombie->Attack(enemy);
    zombie->AttackMode();
    EXPECT_EQ(zombie->CurState(), State::WORK);
    EXPECT_EQ(zombie->Target(), nullptr);
    Run(1.02f);  // EMERGE completes
    EXPECT_FALSE(zombie->IsGetup());
    // Both orders were dropped and the target was still null during the emergence, so the zombie
    // must have found this enemy by itself on coming up.
    EXPECT_EQ(zombie->Target(), enemy);
    EXPECT_NE(zombie->CurState(), State::WORK);
}

TEST_F(GroundZombieTest, AnEmergedZombieWithNothingToFightShowsItsIdleAnimation) {
    GroundZombie* zombie = Make();
    Run(0.02f);
    Run(1.02f);
    EXPECT_EQ(zombie->CurState(), State::IDLE);
    EXPECT_FALSE(zombie->IsGetup());
    EXPECT_EQ(Playing(zombie), "WALK");
    EXPECT_TRUE(zombie->AnimHelper()->Animation()->Current()->Loop());
    EXPECT_NE(zombie->IdAttackOtherTarget(), 0);  // and it keeps looking
}

TEST_F(GroundZombieTest, AZombieSentWalkingWhileItEmergesWalksFromWhereItRose) {
    // Rocks that last 10 s outlive the whole test, so a second rise would show as a count of 2.
    PrewarmEffects<GroundSpawnAnim>("ROCK", 10.0f, 3);
    GroundZombie* zombie = Make();
    Run(0.02f);
    const Engine::Vec2 rose = zombie->Position();
    Run(0.4f);
    // About 0.42 s of the 1 s emergence has passed, so the order cuts it short; the next step ends
    // the getting up without moving the zombie elsewhere.
    zombie->RetreatMode();  // a walk order half-way up
    ASSERT_EQ(zombie->CurState(), State::MOVE);
    Run(0.02f);
    EXPECT_FALSE(zombie->IsGetup());
    EXPECT_LT(Engine::Distance(zombie->Position(), rose), 0.2f);  // one step of walking, no new place
    EXPECT_EQ(Count<GroundSpawnAnim>(), 1u);
    EXPECT_EQ(Playing(zombie), "WALK");
    Run(0.5f);
    EXPECT_EQ(zombie->CurState(), State::MOVE);
    // It rose at x = 0 or less and home lies beyond the fence at 14, so retreating means a growing
    // x.
    EXPECT_GT(zombie->Position().x, rose.x);  // on its way home behind the Foe fence
}

TEST_F(GroundZombieTest, AZombieSentWalkingBeforeItRoseFirstRisesAtItsPlace) {
    PrewarmEffects<GroundSpawnAnim>("ROCK", 10.0f, 3);
    GroundZombie* zombie = Make();
    // The order comes before the first step, so MOVE is set on a zombie that has no place yet; the
    // first step must still make it rise.
    zombie->RetreatMode();
    ASSERT_EQ(zombie->CurState(), State::MOVE);
    Run(0.02f);
    EXPECT_EQ(zombie->CurState(), State::WORK);
    // Walking for one step from x = 20 could not bring it here; only the rise can.
    EXPECT_LE(zombie->Position().x, 0.0f);
    EXPECT_EQ(Count<GroundSpawnAnim>(), 1u);
}

TEST_F(GroundZombieTest, AZombieTakenAgainFromItsPoolRisesAnewAtANewPlace) {
    GroundZombie* zombie = Make();
    Run(0.02f);
    const Engine::Vec2 first = zombie->Position();
    zombie->Die();
    Run(12.6f);
    ASSERT_FALSE(zombie->IsRegistered());
    GroundZombie* again = Make();
    // The pool hands out the same object, so the state and the emerging flag of its former life
    // must have been reset.
    ASSERT_EQ(again, zombie);
    EXPECT_EQ(again->CurState(), State::INIT);
    EXPECT_TRUE(again->IsGetup());
    Run(0.02f);
    EXPECT_EQ(again->CurState(), State::WORK);
    // Two random places could coincide only by an extreme chance, so any distance above the
    // tolerance shows a fresh draw.
    EXPECT_GT(Engine::Distance(again->Position(), first), 1e-4f);
}

TEST_F(GroundZombieTest, TheRockGoesBackToItsPoolWhenItsAnimationEnds) {
    PrewarmEffects<GroundSpawnAnim>("ROCK", 0.5f, 2);
    GroundZombie* zombie = Make();
    Run(0.02f);
    GroundSpawnAnim* rock = zombie->LastRock();
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->AnimHelper()->Animation()->Current()->Name(), "ROCK");
    // The rock is 0.5 s long: it must still be there after 0.42 s in all and be gone after 0.62 s.
    Run(0.4f);
    EXPECT_TRUE(rock->IsRegistered());
    Run(0.2f);
    EXPECT_FALSE(rock->IsRegistered());
}

TEST_F(GroundZombieTest, WithoutItsArtTheZombieStillComesUpAndTheRockStillGoes) {
    PrewarmEffects<GroundSpawnAnim>("SOMETHING ELSE", 1.0f, 2);
    GroundZombie* zombie = Make(false);
    // An animator without a skeleton has no "EMERGE", so no animation end can tell the zombie that
    // it is up; it still enters WORK and leaves it within the next 0.04 s.
    zombie->AnimHelper()->SetAnimation(std::make_shared<Engine::SkeletonAnimator>(nullptr));
    Run(0.02f);
    EXPECT_EQ(zombie->CurState(), State::WORK);
    Run(0.04f);
    EXPECT_FALSE(zombie->IsGetup());
    EXPECT_EQ(zombie->CurState(), State::IDLE);
    EXPECT_EQ(Count<GroundSpawnAnim>(), 0u);
}

TEST_F(GroundZombieTest, TheEndOfItsLifeLeavesItNoLongerEmerging) {
    GroundZombie* zombie = Make();
    Run(0.02f);
    ASSERT_TRUE(zombie->IsGetup());
    // Killing it half-way up means the emergence never completes, so the end of its life has to
    // clear the flag, and does so without another step.
    zombie->Kill();
    EXPECT_FALSE(zombie->IsGetup());
    EXPECT_EQ(zombie->Kind().type, SoldierType::GroundZombie);
    EXPECT_EQ(zombie->SoldierType(), SoldierType::GroundZombie);
}

}  // namespace
}  // namespace Tolvar::UnitTesting
