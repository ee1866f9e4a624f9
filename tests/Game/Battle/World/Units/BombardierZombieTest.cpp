// The bomb-throwing zombie: a wind-up of 0.8 s, then a green bomb from its hand to its target's
// position, and the next search after its pause.

#include "Game/Battle/World/Units/Bomb.h"
#include "Game/Battle/World/Units/BombardierZombie.h"
#include "Game/Battle/World/Units/Swordmen.h"
#include "tests/Game/Battle/World/Units/ZombieBossKit.h"

namespace Tolvar::UnitTesting {
namespace {

using State = Soldier::State;

// Builds zombies for the Foe side; the targets are swordmen of the Ally side, 4 away and within
// the zombie's reach of 5.
class BombardierZombieTest : public ZombieBossFixture {
protected:
    BombardierZombie* Make(Engine::Vec2 at) {
        BombardierZombie* zombie =
            Spawn<BombardierZombie>(*foe, at, {.hp = 500, .damage = 20.0f, .attackSpeed = 1.5f, .distance = 5.0f});
        zombie->SetAreaDamge(std::make_shared<DefaultCharacterStats>(3.0f, 1.0f));
        // Fixes the random part of its distance at 0, so runs repeat.
        zombie->SetRandomDistanceForTest(0.0f);
        return zombie;
    }
};

TEST_F(BombardierZombieTest, ItThrowsAGreenBombAtItsTargetAfterItsWindUpAndSearchesAfterItsPause) {
    ally->SetMode(AttackMode::RETREAT);
    BombardierZombie* zombie = Make({6, 0});
    EXPECT_EQ(zombie->SoldierType(), SoldierType::BombardierZombie);
    EXPECT_FLOAT_EQ(zombie->MinAttackDistance(), 0.8f);
    EXPECT_FLOAT_EQ(zombie->MaxDeltaAttackDistance(), 2.0f);
    auto* target = Spawn<Swordmen>(*ally, {2, 0}, {.hp = 1000});
    zombie->DoSpecificAttack(target);
    EXPECT_EQ(zombie->CurState(), State::ATTACK);
    // The checks at 0.76 s and 0.84 s enclose the release at 0.8 s.
    Run(0.76f);
    EXPECT_EQ(Count<Bomb>(), 0u);
    Run(0.08f);
    ASSERT_EQ(Count<Bomb>(), 1u);
    Bomb* bomb = zombie->LastBomb();
    EXPECT_EQ(bomb->BombSkin(), Bomb::Skin::Green);
    EXPECT_EQ(bomb->Faction(), Faction::Foe);
    EXPECT_FLOAT_EQ(bomb->AttackDamage, 20.0f);
    EXPECT_FLOAT_EQ(bomb->AreaDamageMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(bomb->GroudPosY, 0.0f);
    // The flight starts at the hand's x but ends at the target's own position, here (2, 0).
    EXPECT_FLOAT_EQ(bomb->FromPos.x, zombie->BombPos().x);
    EXPECT_FLOAT_EQ(bomb->ToPos.x, 2.0f);
    EXPECT_FLOAT_EQ(bomb->ToPos.y, 0.0f);
    EXPECT_EQ(zombie->CurState(), State::IDLE);
    // A nonzero id means the pause is running; the next search waits for its end.
    EXPECT_NE(zombie->IdAttackSpeed(), 0);
}

TEST_F(BombardierZombieTest, ATargetThatDiedDuringTheWindUpGetsNoBombAndTheSearchFollowsAtOnce) {
    ally->SetMode(AttackMode::RETREAT);
    BombardierZombie* zombie = Make({6, 0});
    auto* target = Spawn<Swordmen>(*ally, {2, 0}, {.hp = 100});
    zombie->DoSpecificAttack(target);
    // Killed right after the attack begins, so the release at 0.8 s finds no living target. The
    // zombie drops it and sets the timer for another search.
    target->GetHasHealth()->Damage(100.0f);
    Run(1.0f);
    EXPECT_EQ(Count<Bomb>(), 0u);
    EXPECT_EQ(zombie->Target(), nullptr);
    EXPECT_NE(zombie->IdAttackOtherTarget(), 0);
}

TEST_F(BombardierZombieTest, ItsBodyLiesForTwelveAndAHalfSeconds) {
    BombardierZombie* zombie = Make({6, 0});
    zombie->Die();
    // The two checks, at 12.4 s and 12.6 s, enclose the removal at 12.5 s. Die is called directly,
    // without any damage.
    Run(12.4f);
    EXPECT_TRUE(zombie->IsRegistered());
    Run(0.2f);
    EXPECT_FALSE(zombie->IsRegistered());
}

}  // namespace
}  // namespace Tolvar::UnitTesting
