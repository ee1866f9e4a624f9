// The giant: its strike dropped in front of it at the animation's "Attack" event, the strike
// area that hurts each enemy's feet once, and its four population places.

#include <map>

#include "Game/Battle/World/Collider2D.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/Units/Giant.h"
#include "Game/Battle/World/Units/GiantWeapon.h"
#include "Game/Battle/World/Units/Swordmen.h"
#include "tests/Game/Battle/World/Units/SiegeUnitsKit.h"

namespace Tolvar::UnitTesting {
namespace {

using State = Soldier::State;

// Make gives the giant a known skeleton, so that the tests can place their checks just before and
// after an event or an animation's end. Strikes are separate entities and are counted through the
// manager.
class GiantTest : public SiegeUnitsFixture {
protected:
    // A giant whose attacks last 1 s with their strike half-way, and whose idle breathes.
    Giant* Make(Side& side, Engine::Vec2 at, UnitStats stats = {.damage = 30.0f, .attackSpeed = 1.0f, .distance = 1.5f}) {
        Giant* giant = Spawn<Giant>(side, at, stats);
        giant->AnimHelper()->SetAnimation(TestSkeleton({{"Attack", 1.0f, {{0.5f, "Attack"}}},
                                                        {"Attack2", 1.0f, {{0.5f, "Attack"}}},
                                                        {"Attack3", 1.0f, {{0.5f, "Attack"}}},
                                                        {"Idle", 1.0f, {{0.5f, "Breath"}}},
                                                        {"Run", 0.6f, {}},
                                                        {"Die 2", 1.0f, {}},
                                                        {"Victory", 1.0f, {}}}));
        // With the random part of the distance at zero, whether a target is in reach depends on
        // the positions in the test alone.
        giant->SetRandomDistanceForTest(0.0f);
        return giant;
    }
    size_t Strikes() { return manager->FindEntities<GiantWeapon>().size(); }
};

// The strike lands 1.5 in front of the giant: 10 - 1.5 = 8.5 facing left, 0 + 1.5 facing right.
// The second giant gets the same strike object back, so its mirrored scale has to be set anew for
// each throw.
TEST_F(GiantTest, AGiantFacingLeftDropsItsStrikeInFrontOfItMirrored) {
    Giant* giant = Make(*foe, {10, 0.5f});
    ASSERT_EQ(giant->Dir(), Soldier::Direction::LEFT);
    EXPECT_FLOAT_EQ(giant->DameArea().x, 1.5f);
    giant->ThrowGiantWeapon();
    GiantWeapon* strike = giant->LastWeapon();
    ASSERT_NE(strike, nullptr);
    EXPECT_FLOAT_EQ(strike->Position().x, 8.5f);
    EXPECT_FLOAT_EQ(strike->Position().y, 0.5f);
    EXPECT_LT(strike->GetObject().LocalScale().x, 0.0f);
    EXPECT_EQ(strike->Faction(), Faction::Foe);
    EXPECT_FLOAT_EQ(strike->AttackDamage, 30.0f);
    // Facing right again, the same strike object is not mirrored.
    strike->Kill();
    Giant* right = Make(*ally, {0, 0});
    right->ThrowGiantWeapon();
    EXPECT_EQ(right->LastWeapon(), strike);
    EXPECT_FLOAT_EQ(strike->Position().x, 1.5f);
    EXPECT_GT(strike->GetObject().LocalScale().x, 0.0f);
}

TEST_F(GiantTest, TheSmashHurtsEveryEnemyUnderItOnceAndNoFriend) {
    // With its side in retreat, searches of the ally's units find no target, so the one attack
    // ordered below is the one measured.
    ally->SetMode(AttackMode::RETREAT);
    Giant* giant = Make(*ally, {0, 0});
    auto* target = Spawn<Swordmen>(*foe, {1.2f, 0}, {.hp = 100});
    auto* second = Spawn<Swordmen>(*foe, {2.0f, 0}, {.hp = 100});
    auto* far = Spawn<Swordmen>(*foe, {4.0f, 0}, {.hp = 100});
    auto* friendUnit = Spawn<Swordmen>(*ally, {1.5f, 0}, {.hp = 100});
    giant->Attack(target);
    ASSERT_EQ(giant->CurState(), State::ATTACK);
    EXPECT_EQ(giant->AnimHelper()->Animation()->Current()->Name(),
              Giant::NAME_ATTACKS[static_cast<size_t>(giant->AttackIndex())]);
    // The event is due at 0.5 s. Nothing may be dropped at 0.48 s, and by 0.58 s the strike exists
    // and has hurt the enemies at 1.2 and 2.0, but not the one at 4.0.
    Run(0.48f);
    EXPECT_EQ(Strikes(), 0u);
    Run(0.1f);  // the "Attack" event, then a physics step
    EXPECT_EQ(Strikes(), 1u);
    EXPECT_EQ(audio->Count(Audio::SwordAttack), 1);
    EXPECT_FLOAT_EQ(target->Health(), 70.0f);
    EXPECT_FLOAT_EQ(second->Health(), 70.0f);
    EXPECT_FLOAT_EQ(far->Health(), 100.0f);
    EXPECT_FLOAT_EQ(friendUnit->Health(), 100.0f);
    Run(0.4f);  // the strike's state has ended
    EXPECT_EQ(Strikes(), 0u);
    EXPECT_FLOAT_EQ(target->Health(), 70.0f);
    // The animation's end: idle, facing the target, the next search after the pause.
    Run(0.1f);
    EXPECT_EQ(giant->CurState(), State::IDLE);
    EXPECT_NE(giant->IdAttackSpeed(), 0);
}

TEST_F(GiantTest, ThePauseBetweenStrikesIsTheAnimationPlusTheAttackSpeed) {
    Giant* giant = Make(*ally, {0, 0});
    // The large health keeps the target alive through both strikes, which take 30 each.
    auto* target = Spawn<Swordmen>(*foe, {1.2f, 0}, {.hp = 10000});
    giant->Attack(target);
    Run(0.6f);
    EXPECT_EQ(audio->Count(Audio::SwordAttack), 1);
    Run(1.8f);  // the animation ends at 1 s, the next attack starts at 2 s, its strike at 2.5 s
    EXPECT_EQ(audio->Count(Audio::SwordAttack), 1);
    Run(0.3f);
    EXPECT_EQ(audio->Count(Audio::SwordAttack), 2);
    EXPECT_FLOAT_EQ(target->Health(), 10000.0f - 60.0f);
}

// The handler goes by the event's name and not by the giant's state: "Attack" drops a strike even
// in IDLE, while "Other" adds none.
TEST_F(GiantTest, TheIdleBreathesAndAnAttackEventInTheIdleStrikesToo) {
    Giant* giant = Make(*ally, {0, 0});
    giant->SetCurState(State::IDLE);
    Run(0.6f);
    EXPECT_EQ(audio->Count(Audio::GiantBreath), 1);
    giant->OnUserDefinedEvent(nullptr, Engine::AnimationEvent{"Attack", 0.0f});
    EXPECT_EQ(Strikes(), 1u);
    giant->OnUserDefinedEvent(nullptr, Engine::AnimationEvent{"Other", 0.0f});
    EXPECT_EQ(Strikes(), 1u);
}

// 3000 draws give 1000 expected for each index with a standard deviation of about 26. The limits
// lie 120 away, so an even choice practically never fails by chance.
TEST_F(GiantTest, TheThreeAttacksAreChosenEvenly) {
    Giant* giant = Make(*ally, {0, 0});
    std::map<int, int> picks;
    for (int i = 0; i < 3000; ++i) ++picks[giant->RandomAttackIndex()];
    ASSERT_EQ(picks.size(), 3u);
    for (int index = 0; index < 3; ++index) {
        EXPECT_GT(picks[index], 880);
        EXPECT_LT(picks[index], 1120);
    }
}

// The count is set to 9 by hand, and the death brings it to 9 - 4 = 5. The reinforcement is marked
// before it dies, and its death leaves the count at 5.
TEST_F(GiantTest, ADeathGivesBackFourPlacesUnlessTheGiantCameAsReinforcement) {
    ally->SetCountSoldier(9);
    Giant* giant = Make(*ally, {0, 0});
    EXPECT_EQ(giant->Space(), 4);
    giant->Die();
    EXPECT_EQ(ally->CountSoldier(), 5);
    EXPECT_EQ(giant->CurState(), State::DIE);
    EXPECT_TRUE(giant->GetComponent<HasDyingAnimation>()->IsDying);
    EXPECT_EQ(audio->Count(Audio::GiantPain), 1);
    EXPECT_EQ(giant->AnimHelper()->Animation()->Current()->Name(), "Die 2");
    Giant* reinforcement = Make(*ally, {0, 0});
    reinforcement->SetIsReinforcement(true);
    reinforcement->Die();
    EXPECT_EQ(ally->CountSoldier(), 5);
    Run(12.6f);
    EXPECT_FALSE(giant->IsRegistered());
}

// The strike at 0.5 s kills the target, but the animation runs on to 1 s. At its end there is no
// target left, so no pause is started and IdAttackSpeed is 0.
TEST_F(GiantTest, ATargetGoneAtTheEndOfTheAnimationLeadsToAFreshSearchAtOnce) {
    ally->SetMode(AttackMode::RETREAT);
    Giant* giant = Make(*ally, {0, 0});
    auto* target = Spawn<Swordmen>(*foe, {1.2f, 0}, {.hp = 10});
    giant->Attack(target);
    Run(0.6f);  // the strike kills the target
    EXPECT_FLOAT_EQ(target->Health(), 0.0f);
    Run(0.5f);
    EXPECT_EQ(giant->CurState(), State::IDLE);
    EXPECT_EQ(giant->Target(), nullptr);
    EXPECT_EQ(giant->IdAttackSpeed(), 0);
}

TEST_F(GiantTest, WithoutItsAttackAnimationsTheGiantStrikesAtOnceAndStillEndsItsAttack) {
    ally->SetMode(AttackMode::RETREAT);
    Giant* giant = Spawn<Giant>(*ally, {0, 0}, {.damage = 30.0f, .distance = 1.5f});
    // A skeleton with nothing but "Idle" can never raise an "Attack" event or end an attack
    // animation. The strike therefore has to be dropped within the Attack call, and the state must
    // still return to IDLE.
    giant->AnimHelper()->SetAnimation(TestSkeleton({{"Idle", 1.0f, {}}}));
    giant->SetRandomDistanceForTest(0.0f);
    auto* target = Spawn<Swordmen>(*foe, {1.2f, 0}, {.hp = 100});
    giant->Attack(target);
    EXPECT_EQ(giant->CurState(), State::ATTACK);
    EXPECT_EQ(Strikes(), 1u);
    Run(0.1f);
    EXPECT_FLOAT_EQ(target->Health(), 70.0f);
    Run(1.0f);
    EXPECT_EQ(giant->CurState(), State::IDLE);
}

TEST_F(GiantTest, AStrikeEndsWhenItsAnimatorStateReportsItsEnd) {
    Giant* giant = Make(*ally, {0, 0});
    giant->ThrowGiantWeapon();
    GiantWeapon* strike = giant->LastWeapon();
    ASSERT_NE(strike, nullptr);
    // Reporting the end of the animator state removes the strike at once, without time passing.
    // Left alone, a strike lasts between 0.3 s and 0.5 s, as the checks below show.
    strike->GetComponent<AnimFrameBehaviour>()->NotifyStateExit();
    EXPECT_FALSE(strike->IsRegistered());
    // The pending end of that strike does not cut the next one short.
    giant->ThrowGiantWeapon();
    ASSERT_EQ(giant->LastWeapon(), strike);
    Run(0.3f);
    EXPECT_TRUE(strike->IsRegistered());
    Run(0.2f);
    EXPECT_FALSE(strike->IsRegistered());
}

// Hits are passed in by hand: the body is ignored, the feet cost 30, and touching them again costs
// nothing.
TEST_F(GiantTest, TheStrikeIgnoresBodiesAndHurtsEachUnitOnce) {
    Giant* giant = Make(*ally, {0, 0});
    auto* enemy = Spawn<Swordmen>(*foe, {1.5f, 0}, {.hp = 100});
    giant->ThrowGiantWeapon();
    GiantWeapon* strike = giant->LastWeapon();
    strike->OnHit(*BodyOf(enemy));
    EXPECT_FLOAT_EQ(enemy->Health(), 100.0f);
    strike->OnHit(*FeetOf(enemy));
    strike->OnHit(*FeetOf(enemy));
    EXPECT_FLOAT_EQ(enemy->Health(), 70.0f);
}

}  // namespace
}  // namespace Tolvar::UnitTesting
