// The bombardier, its bombs and their blasts: the arc by distance, the explosion at the end
// point, and the blast that hurts each enemy's feet once.

#include <cmath>

#include "Engine/Random.h"
#include "Game/Battle/World/Collider2D.h"
#include "Game/Battle/World/HasTarget.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/Units/ArcherTower.h"
#include "Game/Battle/World/Units/Bomb.h"
#include "Game/Battle/World/Units/Bombardier.h"
#include "Game/Battle/World/Units/BombardierWeapon.h"
#include "Game/Battle/World/Units/Swordmen.h"
#include "tests/Game/Battle/World/Units/SiegeUnitsKit.h"

namespace Tolvar::UnitTesting {
namespace {

using State = Soldier::State;

// Throw and Blast put a bomb or a blast on the field without a bombardier, so a test can choose
// distance and damage freely. Hits are then either reported by hand through OnHit or left to
// physics under Run.
class BombardierTest : public SiegeUnitsFixture {
protected:
    Bomb* Throw(Engine::Vec2 from, Engine::Vec2 to, float damage = 10.0f) {
        auto* bomb = manager->PoolManager()->Create<Bomb>();
        EXPECT_NE(bomb, nullptr);
        bomb->GetObject().SetParent(&view, false);
        manager->AddEntity(*bomb);
        bomb->SetFaction(Faction::Ally);
        bomb->AttackDamage = damage;
        // Shoot starts the flight, so side and damage are in place before it; a flight without
        // length explodes on its first update and already passes the damage on.
        bomb->Shoot(from, to);
        return bomb;
    }
    BombardierWeapon* Blast(Engine::Vec2 at, Faction side = Faction::Ally, float damage = 10.0f) {
        auto* blast = manager->PoolManager()->Create<BombardierWeapon>();
        EXPECT_NE(blast, nullptr);
        manager->AddEntity(*blast);
        blast->GetObject().SetParent(&view, false);
        blast->SetPosition(at);
        blast->Setup(side, damage, 1.0f);
        return blast;
    }
    size_t Blasts() { return manager->FindEntities<BombardierWeapon>().size(); }
};

struct ArcCase {
    float length;
    float height;
    float speed;
};

TEST_F(BombardierTest, TheArcRisesHigherAndFliesFasterWithTheDistance) {
    for (const ArcCase& c : {ArcCase{3.0f, 0.5f, 2.0f}, ArcCase{4.0f, 0.5f, 2.0f}, ArcCase{5.0f, 1.0f, 3.0f},
                             ArcCase{8.0f, 2.0f, 4.5f}, ArcCase{10.0f, 3.0f, 6.0f}}) {
        Bomb* bomb = Throw({0, 0}, {c.length, 0});
        EXPECT_FLOAT_EQ(bomb->LaunchHeight(), c.height) << c.length;
        EXPECT_FLOAT_EQ(bomb->Speed(), c.speed) << c.length;
        // Speed counts along x: 8 units at 4.5 per second take 1.78 s. The checks stand 0.1 s
        // before the landing and 0.04 s after it.
        const float flight = c.length / c.speed;
        Run(flight - 0.1f);
        EXPECT_TRUE(bomb->IsRegistered()) << c.length;
        EXPECT_EQ(Blasts(), 0u);
        Run(0.14f);
        EXPECT_FALSE(bomb->IsRegistered()) << c.length;
        EXPECT_EQ(Blasts(), 1u) << c.length;
        // The next case counts blasts from zero, so this one has to be gone first.
        Run(1.0f);  // the blast ends with its explosion
        EXPECT_EQ(Blasts(), 0u);
    }
}

TEST_F(BombardierTest, MidwayTheBombIsItsLaunchHeightAboveTheLine) {
    Bomb* bomb = Throw({0, 0}, {8, 2});
    // One step of half the flight time, 0.89 s, puts the bomb at the middle without adding up
    // frames. The line there is at height 1, and the arc adds its full 2, the launch height for a
    // length of 8.
    bomb->UpdateState(8.0f / 4.5f / 2.0f);
    EXPECT_NEAR(bomb->Position().x, 4.0f, 1e-4f);
    EXPECT_NEAR(bomb->Position().y, 1.0f + 2.0f, 1e-4f);
}

TEST_F(BombardierTest, AFlightWithoutHorizontalLengthExplodesAtOnce) {
    // Start and end share x = 3, so the horizontal length is 0 although the end lies 2 lower.
    // Progress measured against that length would mean dividing by zero, which the finite check
    // below would reveal.
    Bomb* bomb = Throw({3, 2}, {3, 0});
    bomb->UpdateState(0.02f);
    EXPECT_TRUE(std::isfinite(bomb->Position().x) && std::isfinite(bomb->Position().y));
    EXPECT_FALSE(bomb->IsRegistered());
    ASSERT_EQ(Blasts(), 1u);
    BombardierWeapon* blast = manager->FindEntities<BombardierWeapon>()[0];
    EXPECT_FLOAT_EQ(blast->Position().x, 3.0f);
    EXPECT_FLOAT_EQ(blast->Position().y, 0.0f);
    EXPECT_FLOAT_EQ(blast->AttackDamage, 10.0f);
}

TEST_F(BombardierTest, ABombLeavingTheBattlefieldGoesWithoutExploding) {
    const float edge = config->LevelWidth() / 2.0f;
    // The length of 5 gives speed 3: the edge comes after about 0.33 s and the end point after
    // 1.67 s. Running 3 s therefore leaves time for a blast, had the bomb flown on.
    Bomb* bomb = Throw({edge - 1.0f, 0}, {edge + 4.0f, 0});
    Run(3.0f);
    EXPECT_FALSE(bomb->IsRegistered());
    EXPECT_EQ(Blasts(), 0u);
    EXPECT_EQ(audio->Count(Audio::BombExplosion), 0);
}

TEST_F(BombardierTest, TheBlastHurtsEachEnemyOnceAndOnlyThroughItsFeet) {
    auto* enemy = Spawn<Swordmen>(*foe, {0, 0}, {.hp = 100});
    auto* friendUnit = Spawn<Swordmen>(*ally, {0, 0}, {.hp = 100});
    auto* dying = Spawn<Swordmen>(*foe, {0, 0}, {.hp = 100});
    auto* invincible = Spawn<Swordmen>(*foe, {0, 0}, {.hp = 100});
    // Full health with the dying flag set by hand, so the flag alone is what spares this unit.
    dying->GetComponent<HasDyingAnimation>()->IsDying = true;
    invincible->GetHasHealth()->IsInvincible = true;
    // A second foot, as a unit with two feet colliders has.
    Engine::Object& foot2 = world.CreateObject("Feet2");
    foot2.SetParent(&enemy->GetObject(), false);
    foot2.AddComponent<IsFoot>();
    auto& foot2Collider = foot2.AddComponent<Collider2D>();

    BombardierWeapon* blast = Blast({0, 0});
    blast->OnHit(*BodyOf(enemy));
    EXPECT_FLOAT_EQ(enemy->Health(), 100.0f);
    // One blow takes 10 of 100. The second foot and the repeated one belong to a unit already
    // recorded, so health stays at 90.
    blast->OnHit(*FeetOf(enemy));
    blast->OnHit(foot2Collider);
    blast->OnHit(*FeetOf(enemy));
    for (Soldier* s : {friendUnit, dying, invincible}) blast->OnHit(*FeetOf(s));
    EXPECT_FLOAT_EQ(enemy->Health(), 90.0f);
    EXPECT_FLOAT_EQ(friendUnit->Health(), 100.0f);
    EXPECT_FLOAT_EQ(dying->Health(), 100.0f);
    EXPECT_FLOAT_EQ(invincible->Health(), 100.0f);
    // Own units are recorded as well, so each unit is looked at once.
    EXPECT_EQ(blast->SoldiersTakeDame().size(), 4u);
    EXPECT_EQ(audio->Count(Audio::BombExplosion), 1);
}

TEST_F(BombardierTest, ABlockChanceSavesFromABlastWithThatChanceOnce) {
    auto* hoplite = Spawn<Swordmen>(*foe, {0, 0}, {.hp = 100000});
    // The fixed seed makes the run repeatable. At a chance of 0.3 about 600 of 2000 blows are
    // blocked, inside the band of 500 to 700; rolling twice per blow would block about 1020.
    Engine::Random random(99u);
    hoplite->GetHasHealth()->SetRandom(&random);
    hoplite->GetHasHealth()->BlockChance = 0.3f;
    BombardierWeapon* blast = Blast({0, 0}, Faction::Ally, 1.0f);
    constexpr int count = 2000;
    for (int i = 0; i < count; ++i) {
        // Empties the record of units already met, without which the blast would hurt this one
        // once and ignore the later blows.
        blast->ResetState();
        blast->OnHit(*FeetOf(hoplite));
    }
    // With damage 1 the damage taken equals the number of blows that got through, so the rest were
    // blocked.
    const float blocked = static_cast<float>(count) - hoplite->GetHasHealth()->DamageTaken();
    EXPECT_GT(blocked, 0.25f * count);
    EXPECT_LT(blocked, 0.35f * count);
}

TEST_F(BombardierTest, TowersAndBodiesAtZeroHealthAreNeverHurt) {
    auto* tower = manager->PoolManager()->Create<ArcherTower>();
    tower->GetObject().SetParent(&view, false);
    manager->AddEntity(*tower);
    tower->SetFaction(Faction::Foe);
    // A tower carries no feet; a foot of its own would still not make it a target.
    Engine::Object& foot = world.CreateObject("Feet");
    foot.SetParent(&tower->GetObject(), false);
    foot.AddComponent<IsFoot>();
    auto& collider = foot.AddComponent<Collider2D>();
    BombardierWeapon* blast = Blast({0, 0});
    blast->OnHit(collider);
    // Unlike own or dying units, which are recorded and then spared, the tower does not even enter
    // the record.
    EXPECT_TRUE(blast->SoldiersTakeDame().empty());
}

TEST_F(BombardierTest, AThrowLandsOnTheTargetAndTheBlastMeetsEveryEnemyUnderItThroughPhysics) {
    PrewarmEffects<EffectBombWeapon>(EffectBombWeapon::ANIM_EXPLOSION, 0.5f);
    ally->SetMode(AttackMode::RETREAT);
    foe->SetMode(AttackMode::RETREAT);
    auto* bombardier = Spawn<Bombardier>(*ally, {0, 0}, {.damage = 25.0f, .attackSpeed = 2.0f, .distance = 4.0f});
    bombardier->SetAreaDamge(Stat(3.0f));
    auto* target = Spawn<Swordmen>(*foe, {3, 0}, {.hp = 100});
    auto* second = Spawn<Swordmen>(*foe, {3.8f, 0}, {.hp = 100});
    auto* late = Spawn<Swordmen>(*foe, {8, 0}, {.hp = 100});
    auto* friendUnit = Spawn<Swordmen>(*ally, {3, 0.2f}, {.hp = 100});
    bombardier->DoSpecificAttack(target);
    EXPECT_EQ(bombardier->CurState(), State::ATTACK);
    // The bomb leaves the hand 0.8 s into the attack, between the checks at 0.78 s and 0.82 s.
    Run(0.78f);
    EXPECT_EQ(bombardier->LastBomb(), nullptr);
    Run(0.04f);
    Bomb* bomb = bombardier->LastBomb();
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->BombSkin(), Bomb::Skin::Black);
    ASSERT_NE(bomb->SpriteName(), nullptr);
    EXPECT_EQ(*bomb->SpriteName(), "bomb_black");
    EXPECT_FLOAT_EQ(bomb->AttackDamage, 25.0f);
    // An area stat of 3 comes out as factor 1, the unscaled blast.
    EXPECT_FLOAT_EQ(bomb->AreaDamageMultiplier, 1.0f);
    EXPECT_EQ(bomb->ToPos, target->Position());
    EXPECT_EQ(bombardier->CurState(), State::IDLE);
    // About 3 units at speed 2 take about 1.5 s, so the blast is still fresh when the time is up.
    Run(1.6f);  // the flight
    ASSERT_EQ(Blasts(), 1u);
    EXPECT_FLOAT_EQ(target->Health(), 75.0f);
    EXPECT_FLOAT_EQ(second->Health(), 75.0f);
    EXPECT_FLOAT_EQ(friendUnit->Health(), 100.0f);
    // Walking into the blast while it lasts hurts once.
    late->SetLocalPosition({3.2f, 0});
    // The first 0.1 s lets physics report the late unit's feet; the second shows that staying
    // inside costs nothing more.
    Run(0.1f);
    EXPECT_FLOAT_EQ(late->Health(), 75.0f);
    Run(0.1f);
    EXPECT_FLOAT_EQ(late->Health(), 75.0f);
    EXPECT_FLOAT_EQ(target->Health(), 75.0f);
    Run(0.4f);  // the explosion ends: the blast and its effect go back to their pools
    EXPECT_EQ(Blasts(), 0u);
    EXPECT_TRUE(manager->FindEntities<EffectBombWeapon>().empty());
    EXPECT_EQ(audio->Count(Audio::BombExplosion), 1);
}

TEST_F(BombardierTest, ATargetThatDiedBeforeTheReleaseIsNotBombed) {
    ally->SetMode(AttackMode::RETREAT);
    auto* bombardier = Spawn<Bombardier>(*ally, {0, 0}, {.distance = 4.0f});
    auto* target = Spawn<Swordmen>(*foe, {3, 0}, {.hp = 10});
    bombardier->DoSpecificAttack(target);
    // The target dies during the wind-up. The release at 0.8 s then finds it dead, throws nothing
    // and lets go of it.
    target->GetHasHealth()->Damage(10.0f);
    Run(1.0f);
    EXPECT_EQ(bombardier->LastBomb(), nullptr);
    EXPECT_EQ(bombardier->CurState(), State::IDLE);
    EXPECT_EQ(bombardier->Target(), nullptr);
}

TEST_F(BombardierTest, TheGreenBombShowsItsSecondSprite) {
    Bomb* bomb = Throw({0, 0}, {3, 0});
    bomb->SetBombSkin(Bomb::Skin::Green);
    ASSERT_NE(bomb->SpriteName(), nullptr);
    EXPECT_EQ(*bomb->SpriteName(), "bomb_green");
}

TEST_F(BombardierTest, TheAreaFactorScalesTheBlastShapeOnlyWhenItChanges) {
    BombardierWeapon* blast = Blast({0, 0});
    // The unscaled size, copied before another factor comes in. Setting factor 2 twice must give 2
    // times this width, not 4.
    const Engine::Vec2 size = blast->GetCollider()->Definition().size;
    blast->Setup(Faction::Ally, 10.0f, 2.0f);
    EXPECT_FLOAT_EQ(blast->GetCollider()->Definition().size.x, size.x * 2.0f);
    blast->Setup(Faction::Ally, 10.0f, 2.0f);
    EXPECT_FLOAT_EQ(blast->GetCollider()->Definition().size.x, size.x * 2.0f);
    blast->UpdateColliderSize(-1.0f);  // refused
    EXPECT_FLOAT_EQ(blast->GetCollider()->Definition().size.x, size.x * 2.0f);
}

TEST_F(BombardierTest, WithoutItsExplosionAnimationTheBlastStillEnds) {
    // A skeleton that lacks "SKILL BOM".
    PrewarmEffects<EffectBombWeapon>("Other", 0.5f, 1);
    Blast({0, 0});
    ASSERT_EQ(Blasts(), 1u);
    // There is no explosion animation whose end could close the blast, so a fallback time does:
    // still there at 0.5 s, gone at 0.7 s.
    Run(0.5f);
    EXPECT_EQ(Blasts(), 1u);
    Run(0.2f);  // the template's fallback of 0.6 s
    EXPECT_EQ(Blasts(), 0u);
    EXPECT_TRUE(manager->FindEntities<EffectBombWeapon>().empty());
}

}  // namespace
}  // namespace Tolvar::UnitTesting
