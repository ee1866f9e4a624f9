// The defence formation's slots, and the melee strike with its hitbox.

#include <vector>

#include "Game/Battle/World/Collider2D.h"
#include "Game/Battle/World/HasTarget.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/Units/Sword.h"
#include "Game/Battle/World/Units/Swordmen.h"
#include "tests/Game/Battle/World/Units/UnitTestKit.h"

namespace Tolvar::UnitTesting {
namespace {

using State = Soldier::State;
using Type = SoldierType;

// A unit of any kind, built by hand, for the formation's sort.
class KindSoldier : public Soldier {
    TOLVAR_ENTITY(KindSoldier, Soldier)

public:
    // Set after the component is created and returned by SoldierType(), so one class can stand for
    // any group in the sort.
    Type kind = Type::Swordmen;
    // Inside the class this method's name hides the enum of the same name, which is why the alias
    // Type is used here.
    Type SoldierType() const override { return kind; }
    void UpdateSkin() override {}
    void Strike(Soldier*) override {}
};

// The formation needs just units and indices, so these tests run on a bare engine world without
// sides or a battle manager.
class FormationTest : public ::testing::Test {
protected:
    // Units come out in the order of counts, which lets a test list the expected slots group by
    // group. The pointers refer to components of objects in the world.
    std::vector<Soldier*> Make(const std::vector<std::pair<Type, int>>& counts) {
        std::vector<Soldier*> out;
        for (auto [kind, n] : counts)
            for (int i = 0; i < n; ++i) {
                auto& o = world.CreateObject("unit");
                auto& s = o.AddComponent<KindSoldier>();
                s.kind = kind;
                out.push_back(&s);
            }
        return out;
    }
    std::vector<int> Slots(const std::vector<Soldier*>& units) {
        std::vector<int> out;
        for (Soldier* s : units) out.push_back(s->DefensePosIndex());
        return out;
    }
    // The host must be declared before world, which refers into it: members are initialised in the
    // order of their declaration.
    Engine::Host host{Engine::HostOptions{.clock = std::make_shared<Engine::ManualClock>()}};
    Engine::World& world = host.GetWorld();
    RearrangeSoldier formation{Faction::Ally, {-24.95f, 0.0f}, {-23.35f, 0.0f}};
};

// Columns hold four. Giants take 0 to 2, and slot 3 stays empty because the swordmen start at 4.
// Their five end at 8, so the wizards start at 12 and the archers at 16. The miner gets -1,
// meaning no place.
TEST_F(FormationTest, EachGroupStartsANewColumn) {
    auto units = Make({{Type::Giant, 3}, {Type::Swordmen, 5}, {Type::Wizard, 2}, {Type::Archer, 6}, {Type::Miner, 1}});
    formation.Sort(units);
    EXPECT_EQ(Slots(units), (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 8, 12, 13, 16, 17, 18, 19, 20, 21, -1}));
}

// A missing front group leaves no gap, so a lone swordman gets slot 0. Four giants fill slots 0 to
// 3 exactly, and the hoplite follows at 4, not 8.
TEST_F(FormationTest, EmptyGroupsTakeNoColumn) {
    auto noFront = Make({{Type::Swordmen, 1}});
    formation.Sort(noFront);
    EXPECT_EQ(noFront[0]->DefensePosIndex(), 0);
    auto fourGiants = Make({{Type::Giant, 4}, {Type::Hoplite, 1}});
    formation.Sort(fourGiants);
    EXPECT_EQ(fourGiants[4]->DefensePosIndex(), 4);
}

// Slot 0 lies 20 units in front of home: -24.95 + 20 = -4.95. Slot 5 is column 1, row 1, so it is
// 1.2 further back and 0.92 lower. For the Foe the columns recede towards positive x.
TEST_F(FormationTest, SlotsLieInColumnsOfFourInFrontOfHomeAndMirrorForTheRightSide) {
    EXPECT_FLOAT_EQ(formation.GetPosAtIndex(0).x, -4.95f);
    EXPECT_FLOAT_EQ(formation.GetPosAtIndex(0).y, 1.0f);
    EXPECT_NEAR(formation.GetPosAtIndex(5).x, -4.95f - 1.2f, 1e-5f);
    EXPECT_NEAR(formation.GetPosAtIndex(5).y, 1.0f - 0.92f, 1e-5f);
    EXPECT_NEAR(formation.GetPosAtIndex(-1).y, 1.92f, 1e-5f);
    RearrangeSoldier right{Faction::Foe, {24.95f, 0.0f}, {23.35f, 0.0f}};
    EXPECT_NEAR(right.GetPosAtIndex(5).x - right.GetPosAtIndex(1).x, 1.2f, 1e-5f);
    EXPECT_NEAR(right.GetArcherTowerPosAtIndex(4).x, 23.35f + 0.1f, 1e-5f);
    // A new group moves up to the next multiple of four, so 5 becomes 8.
    EXPECT_EQ(RearrangeSoldier::GetNewLinePosIndex(5), 8);
}

class MeleeTest : public BattleFixture {};

// The pause of 2 s starts when the strike ends, not when it begins. The unit is still idle 1.92 s
// after the end and strikes again by 2.12 s.
TEST_F(MeleeTest, AStrikeLastsItsAnimationAndTheNextSearchWaitsTheAttackPause) {
    auto* unit = Spawn<Swordmen>(*ally, {0, 0}, {.attackSpeed = 2.0f, .distance = 1.0f});
    auto* target = Spawn<Swordmen>(*foe, {0.8f, 0}, {.hp = 1000});
    target->SetCurState(State::IDLE);
    foe->SetMode(AttackMode::RETREAT);
    unit->DoSpecificAttack(target);
    ASSERT_EQ(unit->CurState(), State::ATTACK);
    EXPECT_TRUE(unit->Weapon()->IsArmed());
    EXPECT_EQ(unit->Weapon()->HasTarget()->Target, target);
    // The length is looked up for the attack the unit actually chose, as the attacks have their
    // own durations.
    const float length = Swordmen::DUR_ATTACKS[static_cast<size_t>(unit->AttackIndex())];
    Run(length - 0.04f);
    EXPECT_EQ(unit->CurState(), State::ATTACK);
    Run(0.06f);
    EXPECT_EQ(unit->CurState(), State::IDLE);
    EXPECT_FALSE(unit->Weapon()->IsArmed());
    EXPECT_NE(unit->IdAttackSpeed(), 0);
    Run(1.9f);
    EXPECT_EQ(unit->CurState(), State::IDLE);
    Run(0.2f);
    EXPECT_EQ(unit->CurState(), State::ATTACK);  // searched again and struck
}

// The target dies during the strike. At its end the hitbox must be disarmed and its object
// inactive, and an IdAttackSpeed of 0 shows that no pause was started.
TEST_F(MeleeTest, AStrikeWhoseTargetDiedDisarmsTheHitboxAndSearchesAtOnce) {
    ally->SetMode(AttackMode::RETREAT);  // the new search finds nothing and waits
    auto* unit = Spawn<Swordmen>(*ally, {0, 0}, {.attackSpeed = 5.0f, .distance = 1.0f});
    auto* target = Spawn<Swordmen>(*foe, {0.8f, 0}, {.hp = 10});
    unit->DoSpecificAttack(target);
    target->GetHasHealth()->Damage(100);
    Run(1.1f);
    EXPECT_EQ(unit->CurState(), State::IDLE);
    EXPECT_FALSE(unit->Weapon()->IsArmed());
    EXPECT_FALSE(unit->Weapon()->GetObject().IsActiveSelf());
    EXPECT_EQ(unit->IdAttackSpeed(), 0);
}

// The target is 5 units away with a reach of 1, so the order to attack turns into an approach.
TEST_F(MeleeTest, ATargetOutOfReachIsApproachedInsteadOfStruck) {
    auto* unit = Spawn<Swordmen>(*ally, {0, 0}, {.distance = 1.0f});
    auto* target = Spawn<Swordmen>(*foe, {5.0f, 0});
    unit->DoSpecificAttack(target);
    EXPECT_EQ(unit->CurState(), State::MOVE_CLOSER_TO_TARGET);
}

TEST_F(MeleeTest, TheHitboxHurtsOnlyItsTargetAndOnlyOncePerStrike) {
    auto* unit = Spawn<Swordmen>(*ally, {0, 0});
    auto* target = Spawn<Swordmen>(*foe, {0.6f, 0}, {.hp = 100});
    auto* bystander = Spawn<Swordmen>(*foe, {0.6f, 0.5f}, {.hp = 100});
    Sword* sword = unit->Weapon();
    sword->Setup(Faction::Ally, 30.0f, target);
    auto targetColliders = target->GetObject().GetComponentsInChildren<Collider2D>();
    // With fewer than two colliders, the check that damage is dealt once would pass without
    // testing anything.
    ASSERT_GE(targetColliders.size(), 2u);
    for (Collider2D* c : bystander->GetObject().GetComponentsInChildren<Collider2D>()) sword->OnStrike(*c);
    EXPECT_FLOAT_EQ(bystander->Health(), 100.0f);
    // Every collider of the target reports a hit, yet the damage of 30 is applied once: 100 - 30 =
    // 70.
    for (Collider2D* c : targetColliders) sword->OnStrike(*c);
    EXPECT_FLOAT_EQ(target->Health(), 70.0f);
    EXPECT_TRUE(sword->IsPutDamageOnTarget);
}

// Health is still full, so the dying flag alone must turn the strike away.
TEST_F(MeleeTest, ADyingTargetIsNotHit) {
    auto* unit = Spawn<Swordmen>(*ally, {0, 0});
    auto* target = Spawn<Swordmen>(*foe, {0.6f, 0}, {.hp = 100});
    unit->Weapon()->Setup(Faction::Ally, 30.0f, target);
    target->GetComponent<HasDyingAnimation>()->IsDying = true;
    for (Collider2D* c : target->GetObject().GetComponentsInChildren<Collider2D>()) unit->Weapon()->OnStrike(*c);
    EXPECT_FLOAT_EQ(target->Health(), 100.0f);
}

// Here OnStrike is not called by hand: the contact has to come from the physics step. The
// unchanged health half a second later shows that lasting contact does not hurt again.
TEST_F(MeleeTest, TheArmedHitboxMeetsTheTargetThroughPhysics) {
    auto* unit = Spawn<Hoplite>(*ally, {0, 0}, {.distance = 1.2f});
    auto* target = Spawn<Swordmen>(*foe, {1.0f, 0}, {.hp = 100});
    foe->SetMode(AttackMode::RETREAT);
    unit->DoSpecificAttack(target);
    Run(0.04f);
    EXPECT_FLOAT_EQ(target->Health(), 90.0f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(target->Health(), 90.0f);
}

// The unit spawns on the Foe's side, and its sword must carry that faction before the first
// strike.
TEST_F(MeleeTest, EveryLifeStartsWithTheHitboxDisarmedOnTheUnitsSide) {
    auto* unit = Spawn<Swordmen>(*foe, {0, 0});
    EXPECT_EQ(unit->Weapon()->Faction(), Faction::Foe);
    EXPECT_FALSE(unit->Weapon()->IsArmed());
    EXPECT_FLOAT_EQ(unit->MaxDeltaAttackDistance(), 0.7f);
    EXPECT_FLOAT_EQ(unit->MinAttackDistance(), 0.8f);
}

}  // namespace
}  // namespace Tolvar::UnitTesting
