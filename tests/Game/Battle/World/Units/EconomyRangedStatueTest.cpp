// Miners and gold mines, archers and arrows, the statue and its laser.

#include <cmath>

#include "Game/Battle/World/Collider2D.h"
#include "Game/Battle/World/HasTarget.h"
#include "Game/Battle/World/HealthBar.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/Units/Archer.h"
#include "Game/Battle/World/Units/GoldMine.h"
#include "Game/Battle/World/Units/Miner.h"
#include "Game/Battle/World/Units/Statue.h"
#include "Game/Battle/World/Units/Swordmen.h"
#include "tests/Game/Battle/World/Units/UnitTestKit.h"

namespace Tolvar::UnitTesting {
namespace {

using State = Soldier::State;

// The tests here send a miner between its home and a mine and judge it by the side's money, the
// miner's state and the mine's slot count. Mine and Worker only place the two ends of the trip;
// the work itself happens while Run lets battle time pass.
class MinerTest : public BattleFixture {
protected:
    // The side matters as much as the place, because a miner does not work in the other side's
    // mine. The mine is registered with the manager first and given its faction last.
    GoldMine* Mine(Side& side, Engine::Vec2 at) {
        auto* mine = manager->EntityCreator()->Create<GoldMine>();
        mine->GetObject().SetParent(&view, false);
        mine->SetLocalPosition(at);
        manager->AddEntity(*mine);
        mine->SetFaction(side.Faction());
        return mine;
    }
    // The high moveSpeed keeps walking short next to mining: a mine at x = -12 is 8 units from the
    // default start, so after Run(0.5f) the miner is already at work. Tests that change the speed
    // or the distances must recheck their Run times.
    Miner* Worker(float timeMining = 8.0f, float bag = 10.0f, Engine::Vec2 at = {-20.0f, 0.0f}) {
        auto* miner = Spawn<Miner>(*ally, at, {.moveSpeed = 100.0f});
        miner->SetTimeMining(Stat(timeMining));
        miner->SetBagSize(Stat(bag));
        return miner;
    }
};

// By 0.5 s the miner holds one slot and works. The next 8 s end the mining timer, and the last
// second covers the delivery and the walk back, which is why the state is WORK again.
TEST_F(MinerTest, AFullTripPaysTheWholeBagIntoTheSidesMoney) {
    Mine(*ally, {-12, 0});
    auto* miner = Worker(8.0f, 10.0f);
    Run(0.5f);
    ASSERT_EQ(miner->CurState(), State::WORK);
    EXPECT_EQ(miner->CurrentGoldMine()->Slots, 1);
    Run(8.0f);
    Run(1.0f);
    EXPECT_EQ(ally->Money(), 10);
    EXPECT_EQ(miner->CurState(), State::WORK);  // back at work
}

// Money is whole, and the fraction of the bag is cut off, not rounded: 12.9 pays 12, not 13. The
// 2.2 s in total must hold just one delivery, as a second would raise the sum.
TEST_F(MinerTest, ABagOf12Point9Pays12) {
    Mine(*ally, {-12, 0});
    auto* miner = Worker(1.0f, 12.9f);
    Run(0.2f);
    Run(1.0f);
    Run(1.0f);
    EXPECT_EQ(ally->Money(), 12);
    (void)miner;
}

// An interrupted trip pays by time worked: 6 s of 8 s with a bag of 10 is 10 × 6 / 8 = 7.5, cut to
// 7.
TEST_F(MinerTest, ARetreatWhileWorkingPaysTheMinedShareAtHome) {
    Mine(*ally, {-12, 0});
    auto* miner = Worker(8.0f, 10.0f);
    Run(0.5f);
    ASSERT_EQ(miner->CurState(), State::WORK);
    // Part of the first 0.5 s went into walking, so the time already mined is read from the miner
    // and taken off. The retreat then comes at 6 s of mining, not 6 s of battle.
    const float start = miner->WorkingTime();
    Run(6.0f - start);
    ally->SetMode(AttackMode::RETREAT);
    miner->RetreatMode();
    Run(2.0f);
    EXPECT_EQ(ally->Money(), 7);
    EXPECT_EQ(ally->CountSoliderGoHomeComplete(), 1);
    ally->SetMode(AttackMode::ATTACK);
    // The mine is fetched before the order to attack, so that the slot count is checked on the
    // same mine. It has to be 1 afterwards: going back to work must not count the same miner
    // twice.
    GoldMine* held = miner->CurrentGoldMine();
    miner->AttackMode();
    EXPECT_EQ(miner->CurState(), State::MOVE);
    EXPECT_EQ(held->Slots, 1);
}

// Once mining is over the bag is full, and a retreat on the way home must pay 10, not a share. The
// speed-up makes this a real check, because less than 8 s of battle time were spent mining, and a
// share based on that time would pay less.
TEST_F(MinerTest, ARetreatOnTheWayBackDeliversTheFullBagEvenWhenSpedUp) {
    Mine(*ally, {-12, 0});
    auto* miner = Worker(8.0f, 10.0f);
    Run(0.5f);
    miner->SetTimeScale(1.5f);
    // At scale 1.5 the 8 s timer lasts 8 / 1.5 = 5.33 s. The extra 0.04 s catches the miner just
    // after it left the mine and before it is home.
    Run(8.0f / 1.5f + 0.04f);
    ASSERT_EQ(miner->CurState(), State::MOVE);
    ally->SetMode(AttackMode::RETREAT);
    miner->RetreatMode();
    Run(2.0f);
    EXPECT_EQ(ally->Money(), 10);
}

TEST_F(MinerTest, TheTimeScaleShortensTheMiningTimerAndShowsTheBoosterSkin) {
    Mine(*ally, {-12, 0});
    auto* miner = Worker(6.0f, 10.0f);
    Run(0.5f);
    ASSERT_EQ(miner->CurState(), State::WORK);
    miner->SetTimeScale(1.5f);
    EXPECT_TRUE(miner->ShowsBoosterSkin());
    // 6 s of mining at scale 1.5 take 4 s, so 4.1 s are enough to see the miner leave. At normal
    // speed it would still be working.
    Run(4.1f);
    EXPECT_EQ(miner->CurState(), State::MOVE);
    miner->SetTimeScale(1.0f);
    EXPECT_FALSE(miner->ShowsBoosterSkin());
    // As a float this literal is the next value above 1. A scale that close must count as 1, or a
    // rounding error would be enough to put on the booster skin.
    miner->SetTimeScale(1.0000001f);
    EXPECT_FLOAT_EQ(miner->TimeScale(), 1.0f);
    EXPECT_FALSE(miner->ShowsBoosterSkin());
}

// Miners are reused after death, so a scale and skin left from the last life would show on the
// next miner unless they are reset when it starts again.
TEST_F(MinerTest, EveryLifeStartsAtTimeScaleOneWithThePlainSkin) {
    Mine(*ally, {-12, 0});
    auto* miner = Worker();
    miner->SetTimeScale(2.0f);
    miner->Die();
    Run(12.6f);
    ASSERT_FALSE(miner->IsRegistered());
    auto* next = Worker();
    // Getting the same object back is a precondition of the checks below. A newly built miner
    // would have the plain values anyway and prove nothing about the reset.
    ASSERT_EQ(next, miner);
    EXPECT_FLOAT_EQ(next->TimeScale(), 1.0f);
    EXPECT_FALSE(next->ShowsBoosterSkin());
    EXPECT_EQ(next->SkinName(), "Skin_default");
}

// The one mine belongs to the foe, so the miner finds no work and stays in INIT with a null mine.
// Kill must then cope with there being no slot to give back.
TEST_F(MinerTest, ASideWithoutMinesLeavesItsMinerWaitingUnharmed) {
    Mine(*foe, {12, 0});
    auto* miner = Worker();
    Run(1.0f);
    EXPECT_EQ(miner->CurState(), State::INIT);
    EXPECT_EQ(miner->CurrentGoldMine(), nullptr);
    miner->Kill();
    EXPECT_FALSE(miner->IsRegistered());
}

// From x = -20 the mines are 5 and 15 units away. With both empty, a takes the nearer one, and b
// still joins it. With two miners there its Weight() is 1, which outweighs the shorter way, and c
// goes to the far mine.
TEST_F(MinerTest, MinersTakeTheLeastCrowdedThenTheNearestMine) {
    GoldMine* nearMine = Mine(*ally, {-15, 0});
    GoldMine* farMine = Mine(*ally, {-5, 0});
    auto* a = Worker();
    auto* b = Worker();
    auto* c = Worker();
    // The calls claim the mines in a fixed order without any time passing, so each choice sees the
    // claims made before it.
    a->GoToWork();
    b->GoToWork();
    c->GoToWork();
    EXPECT_EQ(a->CurrentGoldMine(), nearMine);
    EXPECT_EQ(b->CurrentGoldMine(), nearMine);
    EXPECT_EQ(c->CurrentGoldMine(), farMine);
    EXPECT_EQ(nearMine->Weight(), 1);
    a->Die();
    Run(12.4f);
    EXPECT_EQ(nearMine->Slots, 2);  // the body keeps its slot
    Run(0.2f);
    EXPECT_EQ(nearMine->Slots, 1);
}

TEST_F(MinerTest, ADeliveryShowsARisingLabelThatReturnsToItsPool) {
    Mine(*ally, {-12, 0});
    auto* miner = Worker(1.0f, 10.0f);
    miner->AddEffectCollectGold(7);
    auto labels = manager->FindEntities<EffectMinerCollectGold>();
    ASSERT_EQ(labels.size(), 1u);
    EffectMinerCollectGold* label = labels[0];
    EXPECT_EQ(label->Label()->Text, "+7");
    // After 0.3 s the label has risen but not begun to fade. At 1.5 s in total it is gone from the
    // manager.
    Run(0.3f);
    EXPECT_FLOAT_EQ(label->Label()->Alpha, 1.0f);
    EXPECT_GT(label->Label()->GetObject().LocalPosition().y, 0.0f);
    Run(1.2f);
    EXPECT_FALSE(label->IsRegistered());
    miner->AddEffectCollectGold(0);
    EXPECT_EQ(manager->FindEntities<EffectMinerCollectGold>().size(), 0u);
}

// The test reads the multiplier through its own pointer to the stat, so SetTimeMining writes the
// lower bound into the shared stat itself. Anyone else holding that stat sees the changed value
// too.
TEST_F(MinerTest, AZeroMiningMultiplierBecomesATenThousandth) {
    auto* miner = Worker();
    auto stat = std::make_shared<DefaultCharacterStats>(8.0f, 0.0f);
    miner->SetTimeMining(stat);
    EXPECT_FLOAT_EQ(stat->Multiplier(), 0.0001f);
}

// ---- arrows ---------------------------------------------------------------------------------

class ArrowTest : public BattleFixture {};

// One row of the table: a horizontal length and the launch height and speed expected for it.
struct ArcCase {
    float length;
    float height;
    float speed;
};

// 4.0 and 4.01 sit on either side of a limit, and the limit belongs to the shorter band: 4.0 gives
// height 0.5 and speed 4, 4.01 already gives 0.8 and 6.
TEST_F(ArrowTest, TheArcFollowsTheHorizontalLength) {
    for (const ArcCase& c : {ArcCase{4.0f, 0.5f, 4.0f}, ArcCase{4.01f, 0.8f, 6.0f}, ArcCase{7.0f, 1.2f, 8.0f},
                             ArcCase{9.5f, 1.5f, 10.0f}}) {
        Arrow* arrow = FireArrow(nullptr, {0, 0}, {c.length, 0});
        EXPECT_FLOAT_EQ(arrow->LaunchHeight(), c.height) << c.length;
        EXPECT_FLOAT_EQ(arrow->Speed(), c.speed) << c.length;
        arrow->Kill();
    }
}

// Calling UpdateState directly gives exact time steps. Half-way along the line from (0, 0) to (8,
// 2) the line is at y = 1, and the arc adds its full 1.2. The second half second covers the other
// 4 units and lands the arrow.
TEST_F(ArrowTest, MidwayTheArrowIsExactlyItsLaunchHeightAboveTheLine) {
    Arrow* arrow = FireArrow(nullptr, {0, 0}, {8, 2});
    arrow->UpdateState(0.5f);  // 8 × 0.5 = 4: half of the way
    EXPECT_NEAR(arrow->Position().x, 4.0f, 1e-5f);
    EXPECT_NEAR(arrow->Position().y, 1.0f + 1.2f, 1e-5f);
    arrow->UpdateState(0.5f);
    EXPECT_TRUE(arrow->IsStatic());
    EXPECT_TRUE(arrow->IsDying());
    // A landed arrow stays for 3 s: it is still there after 2.9 s and gone after 3.1 s.
    Run(2.9f);
    EXPECT_TRUE(arrow->IsRegistered());
    Run(0.2f);
    EXPECT_FALSE(arrow->IsRegistered());
}

// Start and end share x = 3, so progress measured as a share of the horizontal length would divide
// by zero. The arrow must go straight to its end point at y = 0 with finite coordinates.
TEST_F(ArrowTest, AFlightWithoutHorizontalLengthLandsAtOnce) {
    Arrow* arrow = FireArrow(nullptr, {3, 2}, {3, 0});
    arrow->UpdateState(0.02f);
    EXPECT_TRUE(std::isfinite(arrow->Position().x) && std::isfinite(arrow->Position().y));
    EXPECT_FLOAT_EQ(arrow->Position().y, 0.0f);
    EXPECT_TRUE(arrow->IsStatic());
    EXPECT_TRUE(arrow->IsDying());
}

// Counted from the first landing, the old timer is due at 3 s. The arrow is killed at 1 s and
// lands again just after, so its new timer is due at about 4 s. The check at about 3.5 s falls
// between the two, and the last one at about 4.5 s comes after both.
TEST_F(ArrowTest, AnArrowBackFromThePoolIsNotRemovedByTheTimerOfItsLastLife) {
    Arrow* arrow = FireArrow(nullptr, {3, 2}, {3, 0});
    arrow->UpdateState(0.02f);  // lodged: removed 3 s from now
    Run(1.0f);
    arrow->Kill();
    Run(0.02f);
    ASSERT_EQ(FireArrow(nullptr, {3, 2}, {3, 0}), arrow);
    arrow->UpdateState(0.02f);  // lodged again, about 1 s later
    Run(2.5f);
    EXPECT_TRUE(arrow->IsRegistered());
    Run(1.0f);
    EXPECT_FALSE(arrow->IsRegistered());
}

// The last argument is the ground line, 0.6, and the arrow starts beneath it at 0.5. It must stop
// within the first step, far short of x = 8.
TEST_F(ArrowTest, BelowTheShootersGroundLineTheArrowLodgesInTheGround) {
    Arrow* arrow = FireArrow(nullptr, {0, 0.5f}, {8, 0.5f}, 0.6f);
    Run(0.02f);
    EXPECT_TRUE(arrow->IsDying());
    EXPECT_LT(arrow->Position().x, 8.0f);
}

// OnHit is called by hand for every collider of both units, the bystander first, so neither a
// foreign body nor a second collider of the target may count. The target loses 10 once.
TEST_F(ArrowTest, TheArrowHurtsOnlyItsTargetAndOnlyOnceThroughAllItsColliders) {
    auto* target = Spawn<Swordmen>(*foe, {4, 0}, {.hp = 100});
    auto* bystander = Spawn<Swordmen>(*foe, {2, 0}, {.hp = 100});
    target->GetObject().GetComponent<CanAttachArrow>()->Destroy();  // an unarmoured target: the arrow flies on
    Arrow* arrow = FireArrow(target, {0, 0.5f}, {5, 0.5f});
    for (Collider2D* c : bystander->GetObject().GetComponentsInChildren<Collider2D>()) arrow->OnHit(*c);
    for (Collider2D* c : target->GetObject().GetComponentsInChildren<Collider2D>()) arrow->OnHit(*c);
    EXPECT_FLOAT_EQ(bystander->Health(), 100.0f);
    EXPECT_FLOAT_EQ(target->Health(), 90.0f);
    EXPECT_FALSE(arrow->IsDying());
}

TEST_F(ArrowTest, AnArrowLodgesInABodyThatTakesArrowsAndStillHurtsIt) {
    auto* target = Spawn<Swordmen>(*foe, {4, 0}, {.hp = 100});
    Arrow* arrow = FireArrow(target, {0, 0.5f}, {5, 0.5f});
    // The target is 4 units along a 5 unit flight. At a speed of 6 or more the arrow gets there
    // within 0.67 s, so 0.8 s cover the hit. The arrow then hangs on another parent than the view.
    Run(0.8f);
    EXPECT_FLOAT_EQ(target->Health(), 90.0f);
    EXPECT_TRUE(arrow->IsDying());
    EXPECT_EQ(arrow->SortingOrder, -1);
    EXPECT_NE(arrow->GetObject().Parent(), &view);
}

// The arrow leaves between 0.96 s and 1.02 s, and the attack ends with it. The attackSpeed of 2 is
// the pause that follows, so the archer is still idle at 2.92 s and attacking again at 3.12 s.
TEST_F(ArrowTest, AnArcherShootsOneSecondIntoItsShotAndSearchesAgainAfterItsPause) {
    foe->SetMode(AttackMode::RETREAT);
    auto* archer = Spawn<Archer>(*ally, {2, 0}, {.attackSpeed = 2.0f, .distance = 9.0f});
    auto* target = Spawn<Swordmen>(*foe, {7, 0}, {.hp = 1000});
    archer->DoSpecificAttack(target);
    EXPECT_EQ(archer->CurState(), State::ATTACK);
    Run(0.96f);
    EXPECT_EQ(archer->LastArrow(), nullptr);
    Run(0.06f);
    ASSERT_NE(archer->LastArrow(), nullptr);
    // The shot is aimed one unit past the target in the direction of flight: 7 + 1 = 8.
    EXPECT_FLOAT_EQ(archer->LastArrow()->ToPos.x, 8.0f);
    EXPECT_EQ(archer->CurState(), State::IDLE);
    Run(1.9f);
    EXPECT_EQ(archer->CurState(), State::IDLE);
    Run(0.2f);
    EXPECT_EQ(archer->CurState(), State::ATTACK);
}

// The mirrored case: shooting leftwards from x = 7 at a target at x = 2, the end point is 2 - 1 =
// 1. Shoot is called directly, so no wind-up has to pass.
TEST_F(ArrowTest, AShotFromTheRightEndsOneUnitBeyondTheTarget) {
    foe->SetMode(AttackMode::RETREAT);
    auto* archer = Spawn<Archer>(*foe, {7, 0}, {.distance = 9.0f});
    auto* target = Spawn<Swordmen>(*ally, {2, 0}, {.hp = 1000});
    archer->Shoot(target);
    ASSERT_NE(archer->LastArrow(), nullptr);
    EXPECT_FLOAT_EQ(archer->LastArrow()->ToPos.x, 1.0f);
}

// ---- statue ---------------------------------------------------------------------------------

class StatueTest : public BattleFixture {
protected:
    // The statue stands 8 units from its side's home towards the middle, so the offset changes
    // sign with the faction. Type and skin are set after the spawn, giving each test a complete
    // statue to start from.
    Statue* Build(Side& side, float hp = 1000.0f) {
        auto* statue = Spawn<Statue>(side, {side.HomePos().x + (side.Faction() == Faction::Ally ? 8.0f : -8.0f), -0.2f},
                                     {.hp = hp});
        statue->SetStatueType(SoldierType::Swordmen);
        statue->SetStatueSkin(StatueSkin::Default);
        return statue;
    }
};

TEST_F(StatueTest, TypeAndSkinPickTheSkeletonSkinAndTheColliderLayer) {
    Statue* statue = Build(*ally);
    statue->SetStatueType(SoldierType::Giant);
    statue->SetStatueSkin(StatueSkin::Red);
    EXPECT_EQ(statue->CurrentSkinName(), "Magkill/Zevevari Red");
    EXPECT_EQ(Statue::SkinName(SoldierType::Hoplite, StatueSkin::Blue), "Spear/Spear Blue");
    EXPECT_TRUE(Statue::SkinName(SoldierType::Miner, StatueSkin::Blue).empty());
    // Build had already chosen Swordmen, so the loop also checks that the former type's collider
    // layer was switched off and not just that the Giant's came on.
    for (const auto& entry : statue->MapTypeColliders())
        EXPECT_EQ(entry.colliderLayer->IsActiveSelf(), entry.type == SoldierType::Giant);
    EXPECT_EQ(statue->AnimDieName(), "die");
}

TEST_F(StatueTest, TheStatueIgnoresArmyOrders) {
    Statue* statue = Build(*ally);
    const Engine::Vec2 at = statue->Position();
    statue->AttackMode();
    statue->DefenseMode();
    statue->RetreatMode();
    Run(1.0f);
    EXPECT_EQ(statue->Position(), at);
    EXPECT_EQ(statue->CurState(), State::INIT);
}

// 1000 - 970 leaves 30, and the next 50 would go below zero, but observers are told 0, not -20.
// The body is still registered after 3.2 s and gone after 3.4 s.
TEST_F(StatueTest, ACollapseReportsZeroHealthOnceAndTheBodyGoesAfterItsDelay) {
    Statue* statue = Build(*foe, 1000.0f);
    std::vector<float> reports;
    foe->AddObserver(FactionObserver{.StatueHealthChanged = [&](float h) { reports.push_back(h); }});
    statue->GetHasHealth()->Damage(970.0f);
    statue->GetHasHealth()->Damage(50.0f);
    EXPECT_EQ(statue->CurState(), State::DIE);
    EXPECT_TRUE(statue->GetComponent<HasDyingAnimation>()->IsDying);
    EXPECT_EQ(reports, (std::vector<float>{30.0f, 0.0f}));
    EXPECT_EQ(foe->statueDeaths, 1);
    Run(3.2f);
    EXPECT_TRUE(statue->IsRegistered());
    Run(0.2f);
    EXPECT_FALSE(statue->IsRegistered());
}

// A hit costs 20 and counts on the feet of an enemy, not on its body or on a friend. The second
// touch of the same foot changes nothing, and switching the laser off and on makes the enemy
// hittable again: 100, 80, 60.
TEST_F(StatueTest, TheLaserHitsEachEnemyFootOncePerSwitch) {
    Statue* statue = Build(*ally);
    StatueLazeWeapon* laser = statue->Laser();
    ASSERT_NE(laser, nullptr);
    auto* enemy = Spawn<Swordmen>(*foe, {0, 0}, {.hp = 100});
    auto* friendUnit = Spawn<Swordmen>(*ally, {0, 0}, {.hp = 100});
    auto feetOf = [](Soldier* s) { return s->GetObject().Find("Feet")->GetComponent<Collider2D>(); };
    auto bodyOf = [](Soldier* s) { return s->GetObject().Find("Body")->GetComponent<Collider2D>(); };
    laser->SetLaserEnabled(true);
    laser->OnTrigger(*bodyOf(enemy));
    EXPECT_FLOAT_EQ(enemy->Health(), 100.0f);
    laser->OnTrigger(*feetOf(enemy));
    laser->OnTrigger(*feetOf(enemy));
    laser->OnTrigger(*feetOf(friendUnit));
    EXPECT_FLOAT_EQ(enemy->Health(), 80.0f);
    EXPECT_FLOAT_EQ(friendUnit->Health(), 100.0f);
    laser->SetLaserEnabled(false);
    laser->SetLaserEnabled(true);
    laser->OnTrigger(*feetOf(enemy));
    EXPECT_FLOAT_EQ(enemy->Health(), 60.0f);
    // The enemy still has 60 health, so it is the dying flag and not empty health that has to stop
    // the damage here.
    enemy->GetComponent<HasDyingAnimation>()->IsDying = true;
    laser->OnColliderStateChanged();
    laser->OnTrigger(*feetOf(enemy));
    EXPECT_FLOAT_EQ(enemy->Health(), 60.0f);
}

// The laser does not follow the call at once, so the test allows 3 s for each change. It fixes the
// result after that time, not the exact length of the wind-up.
TEST_F(StatueTest, TheTurretSwitchesTheLaserOnAfterItsWindUpAndOffAgain) {
    Statue* statue = Build(*ally);
    StatueLazeWeapon* laser = statue->Laser();
    EXPECT_FALSE(laser->IsLaserEnabled());
    statue->StartSpawnLaze();
    Run(3.0f);
    EXPECT_TRUE(laser->IsLaserEnabled());
    statue->StopSpawnLaze();
    Run(3.0f);
    EXPECT_FALSE(laser->IsLaserEnabled());
}

}  // namespace
}  // namespace Tolvar::UnitTesting
