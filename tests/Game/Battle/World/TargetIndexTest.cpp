// The target searches through the kept positions answer exactly what a plain scan of every
// registered unit answers: ties, spawns, moves (also in the middle of a step), dead and
// at-home units, statues and the defence half.

#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "Game/Battle/World/TargetIndex.h"
#include "Game/Battle/World/Units/Statue.h"
#include "Game/Battle/World/Units/Swordmen.h"
#include "Game/Battle/World/Updater.h"
#include "tests/Game/Battle/World/Units/UnitTestKit.h"

namespace Tolvar::UnitTesting {
namespace {

using State = Soldier::State;
using Type = Soldier::Type;

// Squared distances order the units just as real ones do, without a square root.
float Squared(Engine::Vec2 a, Engine::Vec2 b) {
    const Engine::Vec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

// The searches as a scan of every registered unit, reading each position afresh.
Soldier* ScanNearest(Soldier& self, IEntityManager& manager) {
    const Engine::Vec2 p = self.Position();
    Soldier* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    Soldier* statue = nullptr;
    for (Soldier* u : manager.FindEntities<Soldier>()) {
        if (!u->IsAlive() || u->Faction() == self.Faction()) continue;
        // A statue is only remembered, never compared by distance: it is the answer when no unit
        // qualifies, however near it stands. One without health, or in state DIE, does not count.
        if (u->SoldierType() == Type::Statue) {
            if (u->Health() > 0.0f && u->CurState() != State::DIE) statue = u;
            continue;
        }
        const Engine::Vec2 at = u->Position();
        if (u->Health() <= 0.0f || u->IsAtHomeAt(at.x)) continue;
        // The strict comparison keeps the first of several equally near units in list order; the
        // index has to settle ties the same way.
        if (const float d = Squared(at, p); d < bestDistance) best = u, bestDistance = d;
    }
    return best ? best : statue;
}

// Differs from the nearest search in three ways: towers are left out, the enemy must stand inside
// the searcher's own land, and there is no statue to fall back on, so the answer may be null.
Soldier* ScanDefence(Soldier& self, IEntityManager& manager) {
    const Engine::Vec2 p = self.Position();
    Soldier* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (Soldier* u : manager.FindEntities<Soldier>()) {
        if (!u->IsAlive() || u->Faction() == self.Faction()) continue;
        if (u->SoldierType() == Type::Statue || u->SoldierType() == Type::ArcherTower) continue;
        const Engine::Vec2 at = u->Position();
        if (u->Health() <= 0.0f || u->IsAtHomeAt(at.x) || !self.IsEnemyInsideMyLand(u)) continue;
        if (const float d = Squared(at, p); d < bestDistance) best = u, bestDistance = d;
    }
    return best;
}

class TargetIndexTest : public BattleFixture {
public:
    // The scenes of the table set the field up from outside.
    using BattleFixture::foe;
    using BattleFixture::manager;
    using BattleFixture::Spawn;
    using BattleFixture::view;

    // Every registered unit searches both ways; each answer must be the scan's.
    void ExpectSameAnswers(const std::string& where) {
        for (Soldier* u : manager->FindEntities<Soldier>()) {
            // Statues are candidates in the scan but do not search themselves.
            if (!u->IsAlive() || u->SoldierType() == Type::Statue) continue;
            EXPECT_EQ(u->FindNearestTarget(), ScanNearest(*u, *manager)) << where;
            EXPECT_EQ(u->FindTargetInDefenseMode(), ScanDefence(*u, *manager)) << where;
            // Counted so that a test can tell a real comparison from a loop over an empty field.
            ++searches;
        }
    }
    Swordmen* Ally(Engine::Vec2 at) { return Spawn<Swordmen>(*ally, at); }
    Swordmen* Foe(Engine::Vec2 at) { return Spawn<Swordmen>(*foe, at); }

    int searches = 0;
    // The scenes refer to these by position: the ally is units[0] and its first foe units[1].
    std::vector<Swordmen*> units;
};

struct Scene {
    const char* name;
    // Sets the field up (the units in `units`), then changes it between the two comparisons.
    std::function<void(TargetIndexTest&)> setUp;
    // Runs after a first round of searches, so positions kept from that round are out of date
    // unless the index notices the change.
    std::function<void(TargetIndexTest&)> change;
};

// Found by GoogleTest when it prints a parameter; a failure then shows the scene's name instead of
// raw bytes.
void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.name; }

class TargetIndexSceneTest : public TargetIndexTest, public ::testing::WithParamInterface<Scene> {};

// No battle step runs here, so between the two comparisons the field changes only through the
// scene itself.
TEST_P(TargetIndexSceneTest, EverySearchAnswersWhatAScanOfEveryUnitAnswers) {
    ally->SetMode(AttackMode::RETREAT);
    foe->SetMode(AttackMode::RETREAT);
    GetParam().setUp(*this);
    ExpectSameAnswers("before the change");
    GetParam().change(*this);
    ExpectSameAnswers("after the change");
    // The statue scene searches least: two units before the change and one after it.
    EXPECT_GE(searches, 3);
}

// The scene names become test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Scenes, TargetIndexSceneTest,
    ::testing::Values(
        Scene{"TiesGoToTheFirstInTheListAlsoAfterARemovalReordersIt",
              [](TargetIndexTest& t) {
                  // All four foes are 3 away from the ally, so only list order decides. Killing
                  // the first reorders the list, and the answer must follow the new order.
                  t.units = {t.Ally({0, 0}), t.Foe({3, 0}), t.Foe({-3, 0}), t.Foe({0, 3}), t.Foe({0, -3})};
              },
              [](TargetIndexTest& t) { t.units[1]->Kill(); }},
        Scene{"AUnitSpawnedAfterASearchIsFound", [](TargetIndexTest& t) { t.units = {t.Ally({0, 0}), t.Foe({6, 0})}; },
              [](TargetIndexTest& t) { t.units.push_back(t.Foe({1, 1})); }},
        Scene{"AUnitMovedAfterASearchIsFoundWhereItStands",
              [](TargetIndexTest& t) { t.units = {t.Ally({0, 0}), t.Foe({2, 0}), t.Foe({9, 0})}; },
              [](TargetIndexTest& t) { t.units[2]->SetLocalPosition({0.5f, 0}); }},
        Scene{"MovingTheParentOfEveryUnitMovesThemAll",
              [](TargetIndexTest& t) {
                  // Measured from the ally, the foes are 3 and 3.5 away. Moving the view by 2 puts
                  // the nearer one at fence - 1, so the farther one becomes the answer though no
                  // unit's local position changed.
                  const float fence = t.foe->FencePos().x;
                  t.units = {t.Ally({fence - 6.0f, 0}), t.Foe({fence - 3.0f, 0}), t.Foe({fence - 9.5f, 0})};
              },
              // The nearest enemy is now at its home.
              [](TargetIndexTest& t) { t.view.SetLocalPosition({2.0f, 0.0f}); }},
        Scene{"APooledUnitBackInItsOldSlotIsReadAtItsNewPlace",
              [](TargetIndexTest& t) { t.units = {t.Ally({0, 0}), t.Foe({1, 0}), t.Foe({4, 0})}; },
              [](TargetIndexTest& t) {
                  // The pool gives the killed instance out again, so the same object returns at
                  // another place. Read at its old (4, 0) it would lose to the foe at (1, 0); at
                  // (0.5, 0.5) it is nearer.
                  t.units[2]->Kill();
                  t.units.push_back(t.Foe({0.5f, 0.5f}));
              }},
        Scene{"DeadDyingAndAtHomeUnitsArePassedOver",
              [](TargetIndexTest& t) {
                  t.units = {t.Ally({0, 0}), t.Foe({1, 0}), t.Foe({2, 0}), t.Foe({t.foe->FencePos().x - 1.0f, 0}),
                             t.Foe({5, 0})};
              },
              [](TargetIndexTest& t) {
                  // Each foe drops out in its own way: one is hit for 1000, one is marked not
                  // alive, and one is moved next to its fence, where units[3] has stood from the
                  // start.
                  t.units[1]->GetHasHealth()->Damage(1000);
                  t.units[2]->SetIsAlive(false);
                  t.units[4]->SetLocalPosition({t.foe->FencePos().x - 1.5f, 0});
              }},
        Scene{"TheStatueOnlyWhenNoUnitIsLeftAndACollapsedOneNever",
              [](TargetIndexTest& t) {
                  t.units = {t.Ally({0, 0}), t.Foe({3, 0})};
                  // Its 1000 health equals the damage dealt later, which brings it to exactly 0.
                  // It is not put into units, so the change finds it by class.
                  t.Spawn<Statue>(*t.foe, {t.foe->HomePos().x - 8.0f, 0}, {.hp = 1000});
              },
              [](TargetIndexTest& t) {
                  t.units[1]->Kill();
                  for (Statue* statue : t.manager->FindEntities<Statue>()) statue->GetHasHealth()->Damage(1000);
              }},
        Scene{"ADefenderTakesOnlyEnemiesInsideItsOwnHalf",
              [](TargetIndexTest& t) {
                  // The foe at x = 0 is later moved by just 0.1. That hardly alters any distance,
                  // but it can alter whose land the foe stands in.
                  t.units = {t.Ally({-5, 0}), t.Foe({0.0f, 0}), t.Foe({2, 0}), t.Ally({-1, 0})};
              },
              [](TargetIndexTest& t) { t.units[1]->SetLocalPosition({-0.1f, 0}); }}),
    [](const ::testing::TestParamInfo<Scene>& info) { return std::string(info.param.name); });

TEST_F(TargetIndexTest, SearchesInTheMiddleOfAStepSeeUnitsSpawnedAndMovedEarlierInThatStep) {
    ally->SetMode(AttackMode::RETREAT);
    foe->SetMode(AttackMode::RETREAT);
    Swordmen* seeker = Ally({0, 0});
    Swordmen* far = Foe({9, 0});
    Swordmen* spawned = nullptr;
    int step = 0;
    int compared = 0;
    // Registered last, so it runs first in the seeker's update: the changes come before the
    // seeker's own step, inside the same pass of the battle.
    seeker->GetUpdater()->OnUpdate([&](float) {
        ++step;
        // Searching before the change makes the index take in the field in this very step, so the
        // search below cannot pass merely because the index was still empty.
        EXPECT_EQ(seeker->FindNearestTarget(), ScanNearest(*seeker, *manager)) << "step " << step;
        // Seen from (0, 0) the answer changes each time: the new foe at (1.5, 0.5) beats the one
        // at (9, 0), then far at 0.4 beats it, then spawned at 0.2 beats far.
        if (step == 2) spawned = Foe({1.5f, 0.5f});
        if (step == 3) far->SetLocalPosition({0.4f, 0});
        if (step == 4) spawned->SetLocalPosition({0.2f, 0});
        Soldier* answer = seeker->FindNearestTarget();
        EXPECT_EQ(answer, ScanNearest(*seeker, *manager)) << "step " << step;
        if (step == 2 || step == 4) {
            EXPECT_EQ(answer, spawned);
        } else if (step == 3) {
            EXPECT_EQ(answer, far);
        }
        ++compared;
    });
    Run(0.1f);
    // Proves that the callback ran in each of the five steps; without it the test could pass with
    // nothing compared.
    EXPECT_EQ(compared, 5);
}

TEST_F(TargetIndexTest, AFightingBattleSearchesLikeAScanAtEveryStep) {
    ally->SetMode(AttackMode::ATTACK);
    foe->SetMode(AttackMode::ATTACK);
    // The remainders by 4 and by 3 give twelve different places for each side. The foes mirror the
    // allies through the origin.
    for (int i = 0; i < 12; ++i) {
        Spawn<Swordmen>(*ally, {-6.0f - 0.7f * static_cast<float>(i % 4), 0.3f * static_cast<float>(i % 3)},
                        {.hp = 60.0f, .moveSpeed = 3.0f});
        Spawn<Swordmen>(*foe, {6.0f + 0.7f * static_cast<float>(i % 4), -0.3f * static_cast<float>(i % 3)},
                        {.hp = 60.0f, .moveSpeed = 3.0f});
    }
    for (Soldier* u : manager->FindEntities<Soldier>()) u->Attack(nullptr);
    for (int i = 0; i < 150; ++i) {
        Run(0.02f);
        ExpectSameAnswers("step " + std::to_string(i));
        // Stops at the first step that differs, since later steps would only repeat the failure.
        if (HasFailure()) break;
    }
}

TEST_F(TargetIndexTest, AVisitGoesInListOrderToTheEntitiesInsideTheBoundAsItNarrows) {
    Swordmen* a = Ally({0, 0});
    Swordmen* b = Foe({2, 0});
    Swordmen* c = Foe({-1, 1});
    float bound = 100.0f;
    std::vector<Entity*> seen;
    TargetIndex index;
    // The bound is taken by reference and read again as the visit goes on, so a callback can
    // narrow it to skip farther entities.
    index.Visit(manager->EntitiesOf(Soldier::StaticClass()), a->Position(), bound,
                [&](Entity& e, Engine::Vec2, float d) {
                    seen.push_back(&e);
                    bound = d;
                });
    // In list order, each only when nearer than the one before: a at 0, then nothing nearer.
    EXPECT_EQ(seen, (std::vector<Entity*>{a}));
    seen.clear();
    bound = 100.0f;
    // The bound stays at 100 here, so a, b and c are all visited although b, the nearest to (3,
    // 0), is second in the list.
    index.Visit(manager->EntitiesOf(Soldier::StaticClass()), {3, 0}, bound, [&](Entity& e, Engine::Vec2, float) {
        seen.push_back(&e);
    });
    EXPECT_EQ(seen, (std::vector<Entity*>{a, b, c}));
}

TEST_F(TargetIndexTest, AnIndexGoneLeavesNothingOnTheUnitsItWatched) {
    Swordmen* a = Ally({0, 0});
    Swordmen* b = Foe({2, 0});
    float bound = 100.0f;
    int seen = 0;
    {
        // The inner block ends the index while both units live on. It has to take its watchers off
        // them as it goes.
        TargetIndex index;
        index.Visit(manager->EntitiesOf(Soldier::StaticClass()), {0, 0}, bound, [&](Entity&, Engine::Vec2, float) { ++seen; });
    }
    EXPECT_EQ(seen, 2);
    // The units move on; nothing may call into the index that is gone.
    a->SetLocalPosition({1, 0});
    b->SetLocalPosition({3, 0});
    // Moving the parent moves both units without touching them directly, which is a second way a
    // leftover watcher could be called.
    view.SetLocalPosition({0.5f, 0});
    EXPECT_EQ(a->FindNearestTarget(), ScanNearest(*a, *manager));
}

}  // namespace
}  // namespace Tolvar::UnitTesting
