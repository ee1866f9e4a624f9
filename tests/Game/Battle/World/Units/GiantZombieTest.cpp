// The giant zombie: two strikes at random, the giant's shock weapon thrown in front of it at
// the strike's "ATTACK" event, four population places.

#include <string>

#include "Game/Battle/World/Units/GiantWeapon.h"
#include "Game/Battle/World/Units/GiantZombie.h"
#include "Game/Battle/World/Units/Swordmen.h"
#include "tests/Game/Battle/World/Units/ZombieBossKit.h"

namespace Tolvar::UnitTesting {
namespace {

using State = Soldier::State;

// Each test builds its zombie through Make, which spawns it and then swaps in a made-up skeleton
// with known lengths and events. Time moves only when a test calls Run, so an expectation placed
// before the next Run sees the state the last call left behind. The tests that order an attack put
// the target 1.2 to the left of the zombie, inside the 1.6 attack distance set by the default
// stats.
class GiantZombieTest : public ZombieBossFixture {
protected:
    // A giant zombie whose strikes last 1 s with the throw half-way.
    GiantZombie* Make(Side& side, Engine::Vec2 at,
                      UnitStats stats = {.hp = 1000, .damage = 30.0f, .attackSpeed = 1.0f, .distance = 1.6f}) {
        GiantZombie* zombie = Spawn<GiantZombie>(side, at, stats);
        // Both strikes share one length and one event time, so the timing checks hold whichever of
        // the two is drawn.
        zombie->AnimHelper()->SetAnimation(TestSkeleton({{"Attack", 1.0f, {{0.5f, "ATTACK"}}},
                                                         {"Attack 2", 1.0f, {{0.5f, "ATTACK"}}},
                                                         {"Idle", 1.0f, {}},
                                                         {"Walk", 0.6f, {}},
                                                         {"Die", 1.0f, {}}}));
        // A fixed distance keeps the range decision the same in every run.
        zombie->SetRandomDistanceForTest(0.0f);
        return zombie;
    }
    std::string Playing(Soldier* s) { return s->AnimHelper()->Animation()->Current()->Name(); }
};

TEST_F(GiantZombieTest, ItTakesFourPlacesAndGivesThemBackAtItsDeathWithAPainSound) {
    GiantZombie* zombie = Make(*foe, {5, 0});
    EXPECT_EQ(zombie->SoldierType(), SoldierType::GiantZombie);
    EXPECT_EQ(zombie->Space(), 4);
    EXPECT_FLOAT_EQ(zombie->MinAttackDistance(), 0.8f);
    EXPECT_FLOAT_EQ(zombie->MaxDeltaAttackDistance(), 0.7f);
    // Six places are counted before the death and the giant gives back four, which leaves 2.
    foe->SetCountSoldier(6);
    zombie->Die();
    EXPECT_EQ(foe->CountSoldier(), 2);
    EXPECT_EQ(Playing(zombie), "Die");
    EXPECT_EQ(audio->Count(Audio::GiantPain), 1);
    Run(12.6f);
    EXPECT_FALSE(zombie->IsRegistered());
}

TEST_F(GiantZombieTest, AtTheStrikesEventTheShockWeaponLandsInFrontOfItOnItsGroundLine) {
    ally->SetMode(AttackMode::RETREAT);
    GiantZombie* zombie = Make(*foe, {10, 0.5f});
    auto* target = Spawn<Swordmen>(*ally, {8.8f, 0.5f}, {.hp = 1000});
    zombie->Attack(target);
    ASSERT_EQ(zombie->CurState(), State::ATTACK);
    EXPECT_EQ(Playing(zombie), std::string(GiantZombie::NAME_ATTACKS[static_cast<size_t>(zombie->AttackIndex())]));
    // The event is due at 0.5 s: nothing may be thrown by 0.44 s, and the weapon must exist by
    // 0.54 s.
    Run(0.44f);
    EXPECT_EQ(Count<GiantWeapon>(), 0u);
    Run(0.1f);
    ASSERT_EQ(Count<GiantWeapon>(), 1u);
    GiantWeapon* weapon = zombie->LastWeapon();
    // The Foe strikes to the left, so the weapon lands 1.5 before the zombie, at x = 8.5, and its
    // x scale is mirrored to a negative value.
    EXPECT_FLOAT_EQ(weapon->Position().x, 10.0f - 1.5f);
    EXPECT_FLOAT_EQ(weapon->Position().y, 0.5f);
    EXPECT_LT(weapon->GetObject().LocalScale().x, 0.0f);
    EXPECT_EQ(weapon->Faction(), Faction::Foe);
    EXPECT_FLOAT_EQ(weapon->AttackDamage, 30.0f);
    EXPECT_EQ(audio->Count(Audio::SwordAttack), 1);
}

TEST_F(GiantZombieTest, WhenItsTargetLivesItWaitsItsPauseAndWhenItDiedItSearchesAtOnce) {
    ally->SetMode(AttackMode::RETREAT);
    GiantZombie* zombie = Make(*foe, {10, 0});
    auto* target = Spawn<Swordmen>(*ally, {8.8f, 0}, {.hp = 1000});
    zombie->Attack(target);
    Run(1.04f);  // the strike animation has ended
    EXPECT_EQ(zombie->CurState(), State::IDLE);
    EXPECT_EQ(Playing(zombie), "Idle");
    EXPECT_NE(zombie->IdAttackSpeed(), 0);
    EXPECT_EQ(zombie->Target(), target);

    // The pause from the first strike is still pending here; clearing it leaves the second attack
    // free of calls scheduled by the first.
    zombie->ClearScheduler();
    zombie->Attack(target);
    ASSERT_EQ(zombie->CurState(), State::ATTACK);
    // The damage equals the target's full health, so it dies before the strike has played at all,
    // yet the zombie drops it only after the strike.
    target->GetHasHealth()->Damage(1000.0f);
    Run(1.04f);
    EXPECT_EQ(zombie->Target(), nullptr);
    EXPECT_NE(zombie->IdAttackOtherTarget(), 0);
}

TEST_F(GiantZombieTest, BothStrikesAreChosen) {
    GiantZombie* zombie = Make(*foe, {10, 0});
    bool seen[2] = {false, false};
    // The index is used directly on a two-element array, so it must be 0 or 1. With even odds, 50
    // draws would miss one strike about twice in 10^15 runs.
    for (int i = 0; i < 50; ++i) seen[zombie->RandomAttackIndex()] = true;
    EXPECT_TRUE(seen[0]);
    EXPECT_TRUE(seen[1]);
}

TEST_F(GiantZombieTest, WithoutItsStrikeAnimationItStrikesAtOnceAndEndsTheAttackAfterASecond) {
    ally->SetMode(AttackMode::RETREAT);
    GiantZombie* zombie = Make(*foe, {10, 0});
    // With no strike animation there is no "ATTACK" event to wait for, and no animation end to
    // close the attack.
    zombie->AnimHelper()->SetAnimation(TestSkeleton({{"Idle", 1.0f, {}}}));
    auto* target = Spawn<Swordmen>(*ally, {8.8f, 0}, {.hp = 1000});
    zombie->Attack(target);
    // No Run comes before this check, so the throw has to happen inside the Attack call itself.
    EXPECT_EQ(Count<GiantWeapon>(), 1u);
    // The checks at 0.9 s and 1.1 s bracket the one second after which the attack ends.
    Run(0.9f);
    EXPECT_EQ(zombie->CurState(), State::ATTACK);
    Run(0.2f);
    EXPECT_EQ(zombie->CurState(), State::IDLE);
}

}  // namespace
}  // namespace Tolvar::UnitTesting
