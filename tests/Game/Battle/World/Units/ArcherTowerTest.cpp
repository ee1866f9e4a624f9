// The archer tower: its search among the nearest enemies in reach, its shot cycle, its walks to
// and from the fence, and that it can be neither hurt nor picked as a target.

#include <map>

#include "Game/Battle/World/HasTarget.h"
#include "Game/Battle/World/Units/Archer.h"
#include "Game/Battle/World/Units/ArcherTower.h"
#include "Game/Battle/World/Units/Swordmen.h"
#include "tests/Game/Battle/World/Units/SiegeUnitsKit.h"

namespace Tolvar::UnitTesting {
namespace {

using State = Soldier::State;

// The tests either call the search directly or let the battle clock run, and then read the tower's
// state, target, timers and last arrow.
class ArcherTowerTest : public SiegeUnitsFixture {
protected:
    // With the defaults a tower at x = -10 reaches to x = -2 and takes 1 s for a shot. The damage
    // of 10 is the figure the tests look for on the arrow and in Power.
    ArcherTower* Tower(Side& side, Engine::Vec2 at, float reach = 8.0f, float attackSpeed = 1.0f) {
        auto* tower = manager->PoolManager()->Create<ArcherTower>();
        EXPECT_NE(tower, nullptr);
        tower->GetObject().SetParent(&view, false);
        tower->SetLocalPosition(at);
        manager->AddEntity(*tower);
        tower->SetFactionManager(&side);
        tower->SetAttackDamage(Stat(10.0f));
        tower->SetAttackSpeed(Stat(attackSpeed));
        tower->SetAttackDistance(Stat(reach));
        tower->SetMoveSpeed(Stat(3.0f));
        tower->SetFaction(side.Faction());
        tower->SetSkinType(SoldierSkin::Default);
        return tower;
    }
    // Enemies stand on y = 0, so for a tower on the same line the distance is the difference of
    // the x values.
    Swordmen* Enemy(float x, float hp = 1000.0f) { return Spawn<Swordmen>(*foe, {x, 0.0f}, {.hp = hp}); }

    // How often each unit is chosen in `draws` searches.
    std::map<Soldier*, int> Picks(ArcherTower* tower, int draws) {
        std::map<Soldier*, int> picks;
        for (int i = 0; i < draws; ++i) ++picks[tower->FindNearestTarget()];
        return picks;
    }
};

TEST_F(ArcherTowerTest, ASearchDrawsEvenlyAmongTheThreeNearestEnemiesInReach) {
    ArcherTower* tower = Tower(*ally, {-10, 0}, 8.0f);
    // Registered out of distance order: the search sorts by distance.
    Swordmen* fourth = Enemy(-6);
    Swordmen* nearest = Enemy(-9);
    Swordmen* fifth = Enemy(-5);
    Swordmen* third = Enemy(-7);
    Swordmen* second = Enemy(-8);
    // It stands 0.5 away, nearer than the enemies. Were it counted among the three nearest, the
    // third enemy would lose its place and its picks would drop to 0.
    Spawn<Swordmen>(*ally, {-9.5f, 0});  // own side
    Enemy(-1);                           // out of reach
    // Each of the three should come up about 1000 times in 3000 draws, with a spread of about 26.
    // The bounds of 880 and 1120 lie more than four spreads away, so chance alone hardly ever
    // breaks them.
    auto picks = Picks(tower, 3000);
    EXPECT_EQ(picks.count(fourth), 0u);
    EXPECT_EQ(picks.count(fifth), 0u);
    EXPECT_EQ(picks.count(nullptr), 0u);
    for (Soldier* s : {nearest, second, third}) {
        EXPECT_GT(picks[s], 880);
        EXPECT_LT(picks[s], 1120);
    }
}

TEST_F(ArcherTowerTest, WithTwoInReachEitherIsChosenAndNoneWithoutEnemies) {
    ArcherTower* tower = Tower(*ally, {-10, 0}, 8.0f);
    EXPECT_EQ(tower->FindNearestTarget(), nullptr);
    Swordmen* a = Enemy(-9);
    Swordmen* b = Enemy(-4);
    Swordmen* dead = Enemy(-8.5f, 10.0f);
    dead->GetHasHealth()->Damage(10.0f);
    auto picks = Picks(tower, 2000);
    // The size is read before picks[a] and picks[b], because operator[] would insert a missing key
    // and so change it. Two entries also mean that neither the dead unit nor nullptr was drawn.
    EXPECT_EQ(picks.size(), 2u);
    EXPECT_GT(picks[a], 850);
    EXPECT_GT(picks[b], 850);
}

TEST_F(ArcherTowerTest, AnEnemyExactlyAtReachIsNotFoundButAnAttackOnItIsAccepted) {
    // From -10 to -6 is exactly the reach of 4. The search wants an enemy strictly nearer, while
    // Attack takes one at equal distance.
    ArcherTower* tower = Tower(*ally, {-10, 0}, 4.0f);
    Swordmen* enemy = Enemy(-6);
    EXPECT_EQ(tower->FindNearestTarget(), nullptr);
    tower->Attack(enemy);
    EXPECT_EQ(tower->CurState(), State::ATTACK);
    EXPECT_EQ(tower->Target(), enemy);
}

TEST_F(ArcherTowerTest, APostedTowerKeepsShootingItsTargetWithASoundForEveryArrow) {
    ArcherTower* tower = Tower(*ally, {-10, 0}, 8.0f, 1.0f);
    Swordmen* enemy = Enemy(-6);
    // Without a target given, the tower looks for one itself and goes straight into its shot.
    tower->Attack(nullptr);
    ASSERT_EQ(tower->CurState(), State::ATTACK);
    Run(0.98f);
    EXPECT_EQ(tower->LastArrow(), nullptr);
    Run(0.04f);
    Arrow* first = tower->LastArrow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->HasTarget()->Target, enemy);
    EXPECT_EQ(first->Faction(), Faction::Ally);
    EXPECT_FLOAT_EQ(first->AttackDamage, 10.0f);
    EXPECT_FLOAT_EQ(first->ToPos.x, -5.0f);  // one unit beyond the target
    EXPECT_EQ(tower->CurState(), State::IDLE);
    // Cycle: 1 s of shot, then the pause; the same target again.
    Run(4.2f);
    EXPECT_EQ(audio->Count(Audio::ArcherTowerAttack), 3);
    EXPECT_EQ(tower->Target(), enemy);
    EXPECT_LT(enemy->Health(), 1000.0f);
}

TEST_F(ArcherTowerTest, ATargetThatLeftReachIsDroppedAndTheTowerSearchesAgain) {
    ArcherTower* tower = Tower(*ally, {-10, 0}, 5.0f, 1.0f);
    Swordmen* enemy = Enemy(-7);
    tower->Attack(enemy);
    Run(1.02f);
    ASSERT_NE(tower->LastArrow(), nullptr);
    enemy->SetLocalPosition({0.0f, 0.0f});
    Run(1.1f);  // the pause ends: the target is out of reach
    EXPECT_EQ(tower->Target(), nullptr);
    EXPECT_EQ(tower->CurState(), State::IDLE);
    // A timer id other than 0 means the timer is running; here it is the one for the next search.
    EXPECT_NE(tower->IdAttackOtherTarget(), 0);
    Swordmen* next = Enemy(-8);
    Run(1.6f);  // the retry comes within 0.5 to 1.5 s
    // How far the tower has got depends on the random retry. After 0.5 s there are 1.1 s left,
    // enough for the 1 s shot; after 1.5 s it is still aiming. Hence the two outcomes accepted
    // below.
    EXPECT_EQ(tower->Target(), next);
    // Aiming at it, or already shot at it.
    EXPECT_TRUE(tower->CurState() == State::ATTACK || tower->LastArrow()->HasTarget()->Target == next);
}

TEST_F(ArcherTowerTest, ATowerIdleAtHomeNeverShoots) {
    ArcherTower* tower = Tower(*ally, {-10, 0}, 8.0f);
    Enemy(-8);
    Run(5.0f);
    EXPECT_EQ(tower->CurState(), State::IDLE);
    EXPECT_EQ(tower->LastArrow(), nullptr);
    EXPECT_EQ(audio->Count(Audio::ArcherTowerAttack), 0);
}

TEST_F(ArcherTowerTest, HealthReadsZeroSoNoEnemyPicksItAndNoHitHurtsIt) {
    ArcherTower* tower = Tower(*ally, {-5, 0});
    Swordmen* enemy = Enemy(-3);
    EXPECT_FLOAT_EQ(tower->Health(), 0.0f);
    EXPECT_EQ(tower->GetHasHealth(), nullptr);
    // The tower is the one opponent placed here, 2 away, so a null result means the search passed
    // it over.
    EXPECT_EQ(enemy->FindNearestTarget(), nullptr);
    EXPECT_FLOAT_EQ(tower->Power(), 10.0f);
}

TEST_F(ArcherTowerTest, TheFormationPostsATowerThatThenFacesTheFieldAndSearches) {
    ArcherTower* tower = Tower(*ally, ally->HomePos());
    // On the posts' line, so the tower shoots from its post.
    Spawn<Swordmen>(*foe, {ally->FencePos().x + 4.0f, ally->RearrangeSoldier()->FirstFencePos().y}, {.hp = 1000});
    ally->SetMode(AttackMode::RETREAT);
    ally->RearrangeSoldier()->SortArcherTower(std::vector<ArcherTower*>{tower});
    EXPECT_TRUE(tower->ActiveDefend());
    EXPECT_EQ(tower->CurState(), State::MOVE);
    // Time for the walk at 3 units per second and for the 1 s shot that follows on arrival.
    Run(4.0f);
    const Engine::Vec2 post = ally->RearrangeSoldier()->GetArcherTowerPosAtIndex(0);
    EXPECT_LT(Engine::Distance(tower->Position(), post), 0.1f);
    EXPECT_NE(tower->LastArrow(), nullptr);
    // A retreat order changes nothing for it.
    tower->RetreatMode();
    EXPECT_TRUE(tower->ActiveDefend());
}

TEST_F(ArcherTowerTest, AnAttackOrDefenceOrderCancelsTheTimersAndWalksHome) {
    for (bool defence : {false, true}) {
        ArcherTower* tower = Tower(*ally, {ally->FencePos().x, 0.0f});
        Swordmen* enemy = Enemy(ally->FencePos().x + 3.0f);
        tower->SetActiveDefend(true);
        tower->Attack(enemy);
        ASSERT_NE(tower->IdAttack(), 0);
        if (defence) tower->DefenseMode();
        else tower->AttackMode();
        EXPECT_EQ(tower->IdAttack(), 0);
        EXPECT_EQ(tower->Target(), nullptr);
        EXPECT_EQ(tower->CurState(), State::MOVE);
        Run(6.0f);
        EXPECT_EQ(tower->CurState(), State::IDLE);
        EXPECT_FALSE(tower->ActiveDefend());
        EXPECT_LT(Engine::Distance(tower->Position(), ally->HomePos()), 0.1f);
        // Six seconds are far more than the 1 s of the pending shot, so a timer left running would
        // have produced an arrow by now.
        EXPECT_EQ(tower->LastArrow(), nullptr);
        // Both go before the second round, or its tower would share the field with a leftover
        // enemy and its own predecessor.
        tower->Kill();
        enemy->Kill();
    }
}

TEST_F(ArcherTowerTest, EachSideHasItsOwnLookWhateverTheArmySkin) {
    for (auto [side, skin] : {std::pair{ally.get(), "Skin_default"}, std::pair{foe.get(), "Skin_enemy"}}) {
        ArcherTower* tower = Tower(*side, {0, 0});
        tower->AnimHelper()->SetAnimation(TestSkeleton({{"Idle", 1.0f, {}}}, {"Skin_default", "Skin_enemy"}));
        tower->SetSkinType(SoldierSkin::Gold);
        EXPECT_EQ(tower->AnimHelper()->Animation()->SkinName(), skin);
        tower->Kill();
    }
}

TEST_F(ArcherTowerTest, ADeadTowerLeavesAfterItsDelayAndAStateWriteMayRaiseIt) {
    ally->SetCountSoldier(5);
    ArcherTower* tower = Tower(*ally, {-10, 0});
    tower->Die();
    EXPECT_EQ(tower->CurState(), State::DIE);
    // The write brings the state back to IDLE but does not stop the removal set going by Die: the
    // tower still goes between 12.4 s and 12.6 s.
    tower->SetCurState(State::IDLE);
    EXPECT_EQ(tower->CurState(), State::IDLE);
    Run(12.4f);
    EXPECT_TRUE(tower->IsRegistered());
    Run(0.2f);
    EXPECT_FALSE(tower->IsRegistered());
}

}  // namespace
}  // namespace Tolvar::UnitTesting
