// The wizard: a cast of 1.8 s that ends in three strikes, one on the target and one on each
// half of a circle around it, each hurting every enemy whose feet it touches once.

#include <cmath>
#include <numbers>

#include "Game/Battle/World/Collider2D.h"
#include "Game/Battle/World/Units/Swordmen.h"
#include "Game/Battle/World/Units/Wizard.h"
#include "Game/Battle/World/Units/WizardWeapon.h"
#include "tests/Game/Battle/World/Units/SiegeUnitsKit.h"

namespace Tolvar::UnitTesting {
namespace {

using State = Soldier::State;

class WizardTest : public SiegeUnitsFixture {
protected:
    // UnitStats has no field for the area, so it is set after the spawn. The side strikes fall at
    // half of it from the target: 1.5 for the default of 3.
    Wizard* Make(Engine::Vec2 at, float area = 3.0f) {
        Wizard* wizard = Spawn<Wizard>(*ally, at, {.damage = 10.0f, .attackSpeed = 2.0f, .distance = 5.0f});
        wizard->SetAreaDamage(Stat(area));
        return wizard;
    }
    // Counts the strikes still registered in the battle, while LastStrikes is the wizard's own
    // record of what it threw.
    size_t Strikes() { return manager->FindEntities<WizardWeapon>().size(); }
};

struct AngleCase {
    float distance;
    float degrees;
    Engine::Vec2 expected;
};

// Traced for the second case: from the centre (1, 2), a distance of 1.5 at 90 degrees adds nothing
// to x and 1.5 to y, which gives (1, 3.5). The tolerance is there because the cosine of a float
// right angle is not exactly zero.
TEST_F(WizardTest, APointAtAnAngleLiesOnTheCircleAroundTheCentre) {
    for (const AngleCase& c : {AngleCase{1.5f, 0.0f, {2.5f, 2.0f}}, AngleCase{1.5f, 90.0f, {1.0f, 3.5f}},
                               AngleCase{2.0f, 180.0f, {-1.0f, 2.0f}}, AngleCase{1.0f, 270.0f, {1.0f, 1.0f}}}) {
        const Engine::Vec2 p =
            Wizard::GetPosFromAngle({1.0f, 2.0f}, c.distance, c.degrees * std::numbers::pi_v<float> / 180.0f);
        EXPECT_NEAR(p.x, c.expected.x, 1e-5f) << c.degrees;
        EXPECT_NEAR(p.y, c.expected.y, 1e-5f) << c.degrees;
    }
}

// The place of a side strike within its half is left open: only its distance and its half are
// checked, and the throw is repeated 30 times to cover many places.
TEST_F(WizardTest, TheSideStrikesFallOnEachHalfOfTheCircleOfHalfTheArea) {
    PrewarmEffects<EffectWizardWeapon>(EffectWizardWeapon::ANIM_EFFECT, 0.5f, 3);
    Wizard* wizard = Make({0, 0}, 3.0f);
    auto* target = Spawn<Swordmen>(*foe, {4, 0.5f}, {.hp = 1000});
    for (int i = 0; i < 30; ++i) {
        wizard->ThrowWizardWeapon(target);
        const auto& strikes = wizard->LastStrikes();
        ASSERT_EQ(strikes.size(), 3u);
        EXPECT_EQ(strikes[0]->Position(), target->Position());
        EXPECT_NEAR(Engine::Distance(strikes[1]->Position(), target->Position()), 1.5f, 1e-4f);
        EXPECT_NEAR(Engine::Distance(strikes[2]->Position(), target->Position()), 1.5f, 1e-4f);
        // The target stands at y = 0.5, so the second strike may not fall below that height and
        // the third may not rise above it. The small margin allows for rounding at the ends of the
        // half circle.
        EXPECT_GE(strikes[1]->Position().y, 0.5f - 1e-5f);
        EXPECT_LE(strikes[2]->Position().y, 0.5f + 1e-5f);
        for (WizardWeapon* strike : strikes) {
            EXPECT_FLOAT_EQ(strike->AttackDamage, 10.0f);
            EXPECT_EQ(strike->Faction(), Faction::Ally);
        }
        Run(0.6f);  // the effects end and take their strikes with them
        EXPECT_EQ(Strikes(), 0u);
    }
    // 30 throws of three strikes each, with one sound for each strike.
    EXPECT_EQ(audio->Count(Audio::WizardEffect), 90);
}

TEST_F(WizardTest, TheCastEndsAfterItsLengthWithStrikesAtTheTargetsPlaceThen) {
    PrewarmEffects<EffectWizardWeapon>(EffectWizardWeapon::ANIM_EFFECT, 0.5f, 3);
    // In retreat the wizard takes up no new attack, so the IDLE expected after the cast is still
    // there to be seen.
    ally->SetMode(AttackMode::RETREAT);
    Wizard* wizard = Make({0, 0}, 3.0f);
    auto* target = Spawn<Swordmen>(*foe, {3, 0}, {.hp = 100});
    wizard->DoSpecificAttack(target);
    EXPECT_EQ(wizard->CurState(), State::ATTACK);
    // 88 steps stop 0.04 s short of the 1.8 s cast. The four steps further down carry it to 1.84
    // s, just past the end, so the strikes are caught while they are fresh.
    Run(1.76f);
    EXPECT_EQ(Strikes(), 0u);
    target->SetLocalPosition({3.5f, 0});  // it moved during the cast
    Run(0.08f);
    ASSERT_EQ(Strikes(), 3u);
    EXPECT_EQ(wizard->LastStrikes()[0]->Position(), (Engine::Vec2{3.5f, 0}));
    EXPECT_EQ(wizard->CurState(), State::IDLE);
    // A key other than zero means the pause between attacks is running.
    EXPECT_NE(wizard->IdAttackSpeed(), 0);
    Run(0.1f);
    // Only the strike on the target reaches its feet.
    EXPECT_FLOAT_EQ(target->Health(), 90.0f);
    EXPECT_EQ(audio->Count(Audio::WizardEffect), 3);
    Run(0.6f);
    EXPECT_EQ(Strikes(), 0u);
    EXPECT_TRUE(manager->FindEntities<EffectWizardWeapon>().empty());
    // The health is read again once the effects are gone, to show that a strike does not hurt the
    // same unit twice while it lasts.
    EXPECT_FLOAT_EQ(target->Health(), 90.0f);
}

// With an area of 0.2 the side strikes land 0.1 from the target, so all three touch its feet: 100
// - 3 * 10 = 70. The limit of one hit per unit holds for a strike, not for the whole cast.
TEST_F(WizardTest, OverlappingStrikesEachHurtTheEnemyUnderThem) {
    PrewarmEffects<EffectWizardWeapon>(EffectWizardWeapon::ANIM_EFFECT, 0.5f, 3);
    Wizard* wizard = Make({0, 0}, 0.2f);
    auto* target = Spawn<Swordmen>(*foe, {3, 0}, {.hp = 100});
    wizard->ThrowWizardWeapon(target);
    Run(0.1f);
    EXPECT_FLOAT_EQ(target->Health(), 70.0f);
}

TEST_F(WizardTest, ACastWhoseTargetDiedStrikesNothingAndSearchesAtOnce) {
    ally->SetMode(AttackMode::RETREAT);
    Wizard* wizard = Make({0, 0});
    auto* target = Spawn<Swordmen>(*foe, {3, 0}, {.hp = 10});
    wizard->DoSpecificAttack(target);
    // Takes exactly the 10 health the target has, so it is dead before the cast ends.
    target->GetHasHealth()->Damage(10.0f);
    Run(1.9f);
    EXPECT_EQ(Strikes(), 0u);
    EXPECT_TRUE(wizard->LastStrikes().empty());
    EXPECT_EQ(wizard->CurState(), State::IDLE);
    // No strike fell, so no pause is started and the next search need not wait for one.
    EXPECT_EQ(wizard->IdAttackSpeed(), 0);
}

TEST_F(WizardTest, AStrikeHurtsThroughFeetOnlyAndEachUnitOnce) {
    Wizard* wizard = Make({0, 0});
    auto* enemy = Spawn<Swordmen>(*foe, {3, 0}, {.hp = 100});
    auto* friendUnit = Spawn<Swordmen>(*ally, {3, 0}, {.hp = 100});
    wizard->SpawnWizardWeapon({3, 0}, enemy);
    WizardWeapon* strike = wizard->LastStrikes().back();
    // OnHit is called by hand without running a step, so each contact is tested alone. The body
    // does nothing, the first touch of the feet takes 10, and the second touch and the friend's
    // feet take nothing.
    strike->OnHit(*BodyOf(enemy));
    EXPECT_FLOAT_EQ(enemy->Health(), 100.0f);
    strike->OnHit(*FeetOf(enemy));
    strike->OnHit(*FeetOf(enemy));
    strike->OnHit(*FeetOf(friendUnit));
    EXPECT_FLOAT_EQ(enemy->Health(), 90.0f);
    EXPECT_FLOAT_EQ(friendUnit->Health(), 100.0f);
}

TEST_F(WizardTest, TheAreaMultiplierSizesEachStrike) {
    Wizard* wizard = Make({0, 0});
    auto* enemy = Spawn<Swordmen>(*foe, {3, 0}, {.hp = 100});
    wizard->SpawnWizardWeapon({3, 0}, enemy);
    WizardWeapon* strike = wizard->LastStrikes().back();
    const Engine::Vec2 size = strike->GetCollider()->Definition().size;
    // Killing the strike sends it back to the pool, so the next spawn gets the same object, as
    // asserted below. Its collider must therefore be sized again on reuse.
    strike->Kill();
    // The value stays at 3 and only the multiplier goes from 1 to 1.5, so the change in size can
    // come from the multiplier alone.
    wizard->SetAreaDamage(std::make_shared<DefaultCharacterStats>(3.0f, 1.5f));
    wizard->SpawnWizardWeapon({3, 0}, enemy);
    ASSERT_EQ(wizard->LastStrikes().back(), strike);
    EXPECT_FLOAT_EQ(strike->GetCollider()->Definition().size.x, size.x * 1.5f);
}

}  // namespace
}  // namespace Tolvar::UnitTesting
