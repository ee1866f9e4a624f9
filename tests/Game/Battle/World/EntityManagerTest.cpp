/*
 * Exercises entity registration, pooling and the fixed-step loop with tiny fake entity classes in
 * place of real units. The Battle fixture registers the kinds, adds a template for each concrete
 * one and joins the manager to a stat sheet, a scheduler and a pool. An entity goes from the pool
 * to the view and then into the manager's lists; Kill takes it out of the lists and back to the
 * pool, where the next Create of its class finds it. Frame time enters through ProcessUpdate,
 * which cuts it into steps for the added activities.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Host.h"
#include "Game/Battle/World/EntityManager.h"
#include "Game/Battle/World/PoolManager.h"
#include "Game/Battle/World/Updater.h"
#include "Game/Data/ConfigManager.h"

namespace Tolvar {
namespace {

// Has no registered kind and no template, so a lookup by this class can only be answered through
// the classes derived from it.
class FakeSoldier : public Entity {
    TOLVAR_ENTITY(FakeSoldier, Entity)
};
class FakeSwordmen : public FakeSoldier {
    TOLVAR_ENTITY(FakeSwordmen, FakeSoldier)
};
class FakeArcher : public FakeSoldier {
    TOLVAR_ENTITY(FakeArcher, FakeSoldier)
};
class FakeArrow : public Entity {
    TOLVAR_ENTITY(FakeArrow, Entity)
};

// Only the time steps matter here.
class StepSheet : public IConfigManager {
public:
    StepSheet(float minStep, float maxStep) : _min(minStep), _max(maxStep) {}
    float MinTimeStep() const override { return _min; }
    float MaxTimeStep() const override { return _max; }
// The return type has to match the interface, so a float stat takes ZERO and an int stat takes
// ZEROI; a mismatch does not compile.
#define ZERO(name) float name() const override { return 0; }
#define ZEROI(name) int name() const override { return 0; }
    ZERO(LevelWidth) ZERO(LevelHeight) ZERO(LimitMinY) ZERO(LimitMaxY) ZERO(StatueHP)
    ZERO(ArcherHP) ZERO(ArcherAttackSpeed) ZERO(ArcherAttackDamage) ZERO(ArcherMoveSpeed) ZERO(ArcherAttackDistance)
    ZEROI(ArcherCost) ZERO(ArcherTrainingTime)
    ZERO(SwordmenHP) ZERO(SwordmenAttackSpeed) ZERO(SwordmenAttackDamage) ZERO(SwordmenMoveSpeed)
    ZERO(SwordmenAttackDistance) ZEROI(SwordmenCost) ZERO(SwordmenTrainingTime)
    ZERO(SpearHP) ZERO(SpearAttackSpeed) ZERO(SpearAttackDamage) ZERO(SpearMoveSpeed) ZERO(SpearAttackDistance)
    ZEROI(SpearCost) ZERO(SpearTrainingTime)
    ZERO(MinerHP) ZERO(MinerAttackSpeed) ZERO(MinerAttackDamage) ZERO(MinerMoveSpeed) ZERO(MinerAttackDistance)
    ZEROI(MinerCost) ZERO(MinerTrainingTime) ZEROI(MinerBagSize) ZERO(MinerMiningTime)
    ZERO(BombardierHP) ZERO(BombardierAttackSpeed) ZERO(BombardierAttackDamage) ZERO(BombardierMoveSpeed)
    ZERO(BombardierAttackDistance) ZEROI(BombardierCost) ZERO(BombardierTrainingTime) ZERO(BombardierAreaDamage)
    ZERO(WizardHP) ZERO(WizardAttackSpeed) ZERO(WizardAttackDamage) ZERO(WizardMoveSpeed) ZERO(WizardAttackDistance)
    ZEROI(WizardCost) ZERO(WizardTrainingTime) ZERO(WizardAreaDamage)
    ZERO(GiantHP) ZERO(GiantAttackSpeed) ZERO(GiantAttackDamage) ZERO(GiantMoveSpeed) ZERO(GiantAttackDistance)
    ZEROI(GiantCost) ZERO(GiantTrainingTime) ZERO(GiantAreaDamage)
    ZERO(ArcherTowerAttackSpeed) ZERO(ArcherTowerAttackDamage) ZERO(ArcherTowerMoveSpeed) ZERO(ArcherTowerAttackDistance)
    ZERO(WalkerZombieHP) ZERO(WalkerZombieMoveSpeed) ZERO(WalkerZombieAttackDistance)
    ZERO(CreeperZombieHP) ZERO(CreeperZombieMoveSpeed) ZERO(CreeperZombieAttackDistance)
    ZERO(GroundZombieHP) ZERO(GroundZombieMoveSpeed) ZERO(JumpZombieHP) ZERO(JumpZombieMoveSpeed)
    ZERO(JumpZombieAttackDistance) ZERO(BombardierZombieHP) ZERO(BombardierZombieMoveSpeed) ZERO(GiantZombieHP)
    ZERO(GiantZombieMoveSpeed)
#undef ZERO
#undef ZEROI
private:
    float _min, _max;
};

class RecordingActivity : public IActivity {
public:
    void ProcessUpdate(float delta) override { steps.push_back(delta); }
    std::vector<float> steps;
};

class Battle : public ::testing::Test {
protected:
    Battle() {
        world().Kinds().Register<Updater>("Updater");
        RegisterEntityKind<FakeSwordmen>(world().Kinds());
        RegisterEntityKind<FakeArcher>(world().Kinds());
        RegisterEntityKind<FakeArrow>(world().Kinds());
        // For FakeArrow the pieces join to {"name": "FakeArrow", "components": [{"kind":
        // "FakeArrow"}, {"kind": "Updater"}]}. The Updater is where the tests hook in their begin,
        // update and end callbacks.
        for (std::string kind : {"FakeSwordmen", "FakeArcher", "FakeArrow"})
            EXPECT_TRUE(world().Templates().Add("Battle/" + kind, R"({"name": ")" + kind +
                                                R"(", "components": [{"kind": ")" + kind +
                                                R"("}, {"kind": "Updater"}]})"));
        view = &world().CreateObject("View");
        manager = std::make_unique<DefaultEntityManager>(view);
        // With these limits a frame of 0.02 is exactly one step, so a test can run a single walk
        // over the entities.
        manager->SetConfigManager(std::make_shared<StepSheet>(0.005f, 0.02f));
        manager->SetScheduleManager(std::make_shared<DefaultScheduleManager>());
        // The order of the paths counts: a request for FakeSoldier resolves to the first one that
        // fits, here FakeSwordmen.
        creator = DefaultEntityCreator::FromPaths(world(), {"Battle/FakeSwordmen", "Battle/FakeArcher", "Battle/FakeArrow"});
        pools = std::make_shared<DefaultPoolManager>(creator);
        manager->SetPoolManager(pools);
    }

    Engine::World& world() { return host.GetWorld(); }

    // Adds the instance only once it is under the view, so begin callbacks already see its parent.
    // The null check is EXPECT_NE because ASSERT_NE needs a function that returns void.
    template <typename M>
    M& Spawn() {
        M* m = pools->Create<M>();
        EXPECT_NE(m, nullptr);
        m->GetObject().SetParent(view, false);
        manager->AddEntity(*m);
        return *m;
    }

    // Members are destroyed in reverse order: the manager first, then the pool and the creator, so
    // the host and its world outlive them.
    Engine::Host host{Engine::HostOptions{.clock = std::make_shared<Engine::ManualClock>()}};
    Engine::Object* view = nullptr;
    std::shared_ptr<DefaultEntityCreator> creator;
    std::shared_ptr<DefaultPoolManager> pools;
    std::unique_ptr<DefaultEntityManager> manager;
};

// A step takes at most the maximum from the stored time, and a rest under the minimum waits for a
// later frame. Each row gets its own manager, so nothing carried leaks into the next row.
TEST_F(Battle, FixedStepTable) {
    struct Case {
        std::vector<float> frames;
        std::vector<float> steps;
        float carried;
    };
    const Case cases[] = {
        {{0.047f}, {0.02f, 0.02f, 0.007f}, 0.0f},  // 2.35 steps: two full, one of the rest
        {{0.043f}, {0.02f, 0.02f}, 0.003f},        // rest below the minimum waits
        {{0.003f}, {}, 0.003f},
        {{0.003f, 0.003f}, {0.006f}, 0.0f},        // two small frames make one step
        {{0.02f}, {0.02f}, 0.0f},
        {{0.0f}, {}, 0.0f},
        {{0.1f}, {0.02f, 0.02f, 0.02f, 0.02f, 0.02f}, 0.0f},
    };
    for (const auto& c : cases) {
        DefaultEntityManager m(view);
        m.SetConfigManager(std::make_shared<StepSheet>(0.005f, 0.02f));
        auto scheduler = std::make_shared<DefaultScheduleManager>();
        m.SetScheduleManager(scheduler);
        float aged = 0.0f;
        // The interval is far longer than any frame total here, so the timer never fires and its
        // elapsed time is the sum of what the scheduler was given.
        int key = scheduler->Schedule(1000.0f, [] {});
        RecordingActivity activity;
        m.AddActivity(activity);
        float total = 0.0f;
        for (float f : c.frames) {
            m.ProcessUpdate(f);
            total += f;
        }
        aged = scheduler->GetEntry(key)->ElapsedTime();
        ASSERT_EQ(activity.steps.size(), c.steps.size()) << "frames total " << total;
        for (size_t i = 0; i < c.steps.size(); ++i) EXPECT_NEAR(activity.steps[i], c.steps[i], 1e-5f);
        EXPECT_NEAR(m.AccumulatedTime(), c.carried, 1e-5f);
        // The scheduler always ages by the whole frame time, steps or not.
        EXPECT_NEAR(aged, total, 1e-6f);
    }
}

// Steps of length 0 would never use the frame time up, so a manager without a sheet, or with a
// zero one, must return without stepping.
TEST_F(Battle, NoStatSheetRunsNoStepAndDoesNotHang) {
    DefaultEntityManager m(view);
    RecordingActivity activity;
    m.AddActivity(activity);
    m.ProcessUpdate(0.5f);
    EXPECT_TRUE(activity.steps.empty());
    m.SetConfigManager(std::make_shared<StepSheet>(0.0f, 0.0f));
    m.ProcessUpdate(0.5f);
    EXPECT_TRUE(activity.steps.empty());
}

// Killing an entity moves the last one into its slot: [a, b, c] becomes [a, c], then [c]. The
// moved entity needs its stored index corrected, or a later removal would take out the wrong one.
TEST_F(Battle, SwapRemovalKeepsIndicesRight) {
    auto& a = Spawn<FakeSwordmen>();
    auto& b = Spawn<FakeSwordmen>();
    auto& c = Spawn<FakeSwordmen>();
    ASSERT_EQ(manager->Entities().size(), 3u);
    b.Kill();
    ASSERT_EQ(manager->Entities().size(), 2u);
    EXPECT_EQ(manager->Entities()[0], &a);
    EXPECT_EQ(manager->Entities()[1], &c);
    a.Kill();
    ASSERT_EQ(manager->Entities().size(), 1u);
    EXPECT_EQ(manager->Entities()[0], &c);
    EXPECT_EQ(manager->Updaters().size(), 1u);
    EXPECT_EQ(manager->Updaters()[0], c.GetUpdater());
    auto swords = manager->FindEntities<FakeSwordmen>();
    ASSERT_EQ(swords.size(), 1u);
    EXPECT_EQ(swords[0], &c);
    // b can still be read after its death because the pool keeps the instance, switched off and
    // bound to no manager.
    EXPECT_FALSE(b.GetObject().IsActiveSelf());
    EXPECT_EQ(b.EntityManager(), nullptr);
}

// An entity is listed under its own class and its bases below Entity: sword under FakeSwordmen and
// FakeSoldier, arrow under FakeArrow alone. The full set comes from Entities().
TEST_F(Battle, ClassListsFollowTheChain) {
    auto& sword = Spawn<FakeSwordmen>();
    auto& archer = Spawn<FakeArcher>();
    auto& arrow = Spawn<FakeArrow>();
    auto soldiers = manager->FindEntities<FakeSoldier>();
    EXPECT_EQ(soldiers.size(), 2u);
    std::vector<FakeSoldier*> seen(soldiers.begin(), soldiers.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), &sword), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), &archer), seen.end());
    EXPECT_EQ(manager->FindEntities<FakeSwordmen>().size(), 1u);
    EXPECT_EQ(manager->FindEntities<FakeArrow>()[0], &arrow);
    EXPECT_TRUE(manager->FindEntities<Entity>().empty());
    EXPECT_EQ(manager->Entities().size(), 3u);
    // Registering twice does nothing more.
    manager->AddEntity(sword);
    EXPECT_EQ(manager->Entities().size(), 3u);
    EXPECT_EQ(manager->FindEntities<FakeSoldier>().size(), 2u);
}

// During the walk Kill only marks the entity; it leaves the lists when the walk is over, because
// removing it at once would shift entries under the running loop. Ticks after two steps: a 1, b 2,
// arrow 1.
TEST_F(Battle, KillDuringTheWalkIsDeferredAndNewEntitiesWaitForTheNextStep) {
    UpdateActivity activity(*manager);
    manager->AddActivity(activity);
    auto& a = Spawn<FakeSwordmen>();
    auto& b = Spawn<FakeSwordmen>();
    int aTicks = 0, bTicks = 0, spawnedTicks = 0;
    bool spawned = false;
    bool seenDyingInList = false;
    // b is ticked first (last in the list): it kills a and spawns an arrow.
    b.GetUpdater()->OnUpdate([&](float) {
        ++bTicks;
        // Later ticks of b only count; otherwise each step would add another arrow.
        if (spawned) return;
        spawned = true;
        a.Kill();
        auto soldiers = manager->FindEntities<FakeSwordmen>();
        seenDyingInList = std::find(soldiers.begin(), soldiers.end(), &a) != soldiers.end() && !a.IsAlive();
        auto& arrow = Spawn<FakeArrow>();
        arrow.GetUpdater()->OnUpdate([&](float) { ++spawnedTicks; });
    });
    a.GetUpdater()->OnUpdate([&](float) { ++aTicks; });
    manager->ProcessUpdate(0.02f);
    EXPECT_TRUE(seenDyingInList);
    EXPECT_EQ(aTicks, 1);  // still ticked in the walk it died in
    EXPECT_EQ(spawnedTicks, 0);
    EXPECT_EQ(manager->FindEntities<FakeSwordmen>().size(), 1u);
    manager->ProcessUpdate(0.02f);
    EXPECT_EQ(aTicks, 1);
    EXPECT_EQ(spawnedTicks, 1);
    EXPECT_EQ(bTicks, 2);
}

// Pins the moments of both callbacks: begin runs when the class list already holds the entity but
// Entities() does not, and end runs before the link to the manager is cleared.
TEST_F(Battle, BeginAndEndRunAroundTheLife) {
    // Spawn would add the entity before the callbacks are set, and its begin would be missed.
    auto* sword = pools->Create<FakeSwordmen>();
    ASSERT_NE(sword, nullptr);
    std::vector<std::string> log;
    sword->GetUpdater()->OnBegin([&] {
        log.push_back("begin in lists " + std::to_string(manager->FindEntities<FakeSwordmen>().size()) +
                      " entities " + std::to_string(manager->Entities().size()));
    });
    sword->GetUpdater()->OnEnd([&] { log.push_back(std::string("end manager ") + (sword->EntityManager() ? "set" : "none")); });
    manager->AddEntity(*sword);
    sword->Kill();
    EXPECT_EQ(log, (std::vector<std::string>{"begin in lists 1 entities 0", "end manager set"}));
}

// The end callback asks for a second removal while the first is being worked off. Both must be
// finished when a.Kill() returns.
TEST_F(Battle, EndCallbackKillingAnotherRemovesItInTheSameRun) {
    auto& a = Spawn<FakeSwordmen>();
    auto& b = Spawn<FakeArcher>();
    a.GetUpdater()->OnEnd([&] { b.Kill(); });
    a.Kill();
    EXPECT_TRUE(manager->Entities().empty());
    EXPECT_EQ(manager->PendingRemovals(), 0u);
}

// Were the second removal to return a again, the pool would hold it twice and both Create calls
// would give out the same instance.
TEST_F(Battle, RemovingTwiceHandsTheInstanceBackOnce) {
    auto& a = Spawn<FakeSwordmen>();
    manager->RemoveEntity(a);
    manager->RemoveEntity(a);
    auto* first = pools->Create<FakeSwordmen>();
    auto* second = pools->Create<FakeSwordmen>();
    EXPECT_EQ(first, &a);
    EXPECT_NE(second, &a);
}

TEST_F(Battle, PoolReuseOrder) {
    auto* a = pools->Create<FakeSwordmen>();
    auto* b = pools->Create<FakeSwordmen>();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(pools->Destroy(*a));
    EXPECT_TRUE(pools->Destroy(*b));
    EXPECT_FALSE(b->GetObject().IsActiveSelf());
    // Most recently returned first.
    EXPECT_EQ(pools->Create<FakeSwordmen>(), b);
    EXPECT_EQ(pools->Create<FakeSwordmen>(), a);
    EXPECT_TRUE(b->GetObject().IsActiveSelf());
    // Per exact class.
    auto* archer = pools->Create<FakeArcher>();
    EXPECT_NE(dynamic_cast<FakeArcher*>(archer), nullptr);
}

// Index is an instance's place among the active ones, or -1 at rest. Destroying x from [x, y, z]
// moves z into slot 0 and leaves [z, y].
TEST_F(Battle, PoolSwapRemovesActiveInstances) {
    ComponentPool<Entity> pool(std::make_unique<ComponentPool<Entity>::DefaultCreator>(
        world(), world().Templates().Load("Battle/FakeArrow")));
    Entity* x = pool.Create();
    Entity* y = pool.Create();
    Entity* z = pool.Create();
    ASSERT_TRUE(x && y && z);
    auto idx = [](Entity* e) { return e->GetObject().GetComponent<ComponentPoolIndexer>()->Index; };
    EXPECT_EQ(idx(x), 0);
    EXPECT_EQ(idx(z), 2);
    EXPECT_TRUE(pool.Destroy(*x));
    EXPECT_EQ(idx(x), -1);
    EXPECT_EQ(idx(z), 0);
    EXPECT_EQ(pool.ActiveInstances()[0]->Instance, z);
    EXPECT_FALSE(pool.Destroy(*x));  // already at rest
    EXPECT_EQ(pool.InactiveCount(), 1u);
}

// The arrow is added straight to an object, so no pool knows it. Destroy refuses it, while Kill
// must still unlist it and switch its object off.
TEST_F(Battle, PoolRefusesStrangers) {
    Engine::Object& loose = world().CreateObject("Loose");
    auto& entity = loose.AddComponent<FakeArrow>();
    EXPECT_FALSE(pools->Destroy(entity));
    // A loose entity still leaves the battle when killed.
    manager->AddEntity(entity);
    EXPECT_TRUE(entity.Kill());
    EXPECT_TRUE(manager->Entities().empty());
    EXPECT_FALSE(loose.IsActiveSelf());
}

TEST_F(Battle, PooledEntityIsResurrectedAndTemplateChoiceIsCached) {
    auto& a = Spawn<FakeSwordmen>();
    a.Kill();
    EXPECT_FALSE(a.IsAlive());
    auto* again = pools->Create<FakeSwordmen>();
    EXPECT_EQ(again, &a);
    EXPECT_TRUE(again->IsAlive());
    // A base class takes the first template carrying any of its kinds.
    EXPECT_EQ(creator->TemplateFor(FakeSoldier::StaticClass()), world().Templates().Load("Battle/FakeSwordmen").get());
    EXPECT_EQ(creator->TemplateFor(FakeArcher::StaticClass()), world().Templates().Load("Battle/FakeArcher").get());
}

TEST_F(Battle, UnknownClassFailsWithALoggedError) {
    class Unlisted : public Entity {
        TOLVAR_ENTITY(Unlisted, Entity)
    };
    EXPECT_EQ(pools->Create<Unlisted>(), nullptr);
}

// The initializer runs between creation and AddEntity, so a begin callback set in it is in time
// for this entity's own begin.
TEST_F(Battle, EntityHelperRunsTheInitializerBeforeBegin) {
    std::vector<std::string> log;
    auto* arrow = EntityHelper::CreateEntity<FakeArrow>(*manager, [&](FakeArrow& a) {
        log.push_back("init");
        a.GetUpdater()->OnBegin([&] { log.push_back("begin"); });
    });
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->GetObject().Parent(), view);
    EXPECT_EQ(log, (std::vector<std::string>{"init", "begin"}));
}

TEST_F(Battle, ObjectsDestroyedUnderTheBattleLeaveItsLists) {
    auto& a = Spawn<FakeSwordmen>();
    auto& b = Spawn<FakeSwordmen>();
    b.GetObject().Destroy();
    world().FlushDestroyed();
    ASSERT_EQ(manager->Entities().size(), 1u);
    EXPECT_EQ(manager->Entities()[0], &a);
    EXPECT_EQ(manager->FindEntities<FakeSwordmen>().size(), 1u);
    // The pool forgot it too: the next create makes a fresh one.
    a.Kill();
    // Only a is at rest now, so the pool gives it out and not the destroyed b.
    EXPECT_EQ(pools->Create<FakeSwordmen>(), &a);
}

// The world owns the entity, so a outlives the manager. The manager must clear the link as it
// goes, or Kill would call into freed memory.
TEST_F(Battle, ManagerGoingFirstLeavesEntitiesUnbound) {
    auto& a = Spawn<FakeSwordmen>();
    manager.reset();
    EXPECT_EQ(a.EntityManager(), nullptr);
    EXPECT_TRUE(a.Kill());  // nothing to ask any more
}

}  // namespace
}  // namespace Tolvar
