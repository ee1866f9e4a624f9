/*
 * Wires up a whole battle in BattleFixture's constructor: the config, the scheduler, the creator
 * and the pools go into the entity manager first, then the two sides are made around that manager
 * and handed to it. Tests take units with Spawn and arrows with FireArrow, which fill in a pooled
 * object and register it. Nothing moves until Run calls ProcessUpdate in fixed steps, so a test
 * can look at the state between two steps. Both sides share the one manager, and each picks out
 * its own soldiers by faction.
 */
#pragma once
// A small battle for the unit tests: a host on a manual clock, the world with the battle's
// template kinds, the entity manager with the real stat sheet, scheduler, pools over the unit
// templates and the update activity, and two sides that keep their numbers and sort their
// defence formation.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Host.h"
#include "Engine/Resources.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/BattleWorldKinds.h"
#include "Game/Battle/World/EntityManager.h"
#include "Game/Battle/World/HasFaction.h"
#include "Game/Battle/World/HasHealth.h"
#include "Game/Battle/World/HasTarget.h"
#include "Game/Battle/World/PoolManager.h"
#include "Game/Battle/World/ScheduleManager.h"
#include "Game/Battle/World/Units/Archer.h"
#include "Game/Battle/World/Units/RearrangeSoldier.h"
#include "Game/Battle/World/Units/Soldier.h"
#include "Game/Battle/World/Updater.h"
#include "Game/Data/ConfigManager.h"

namespace Tolvar::UnitTesting {

// The buy-soldier, strategy, skill and booster managers are null here, and the setters for the
// first two drop what they are given. The statue is null until a test sets one. Unit code run
// against a side has to cope with that.
class Side : public Ovra::ObserverManager<FactionObserver>, public IFactionManager {
public:
    Side(IEntityManager& entityManager, Tolvar::Faction faction, Engine::Vec2 home)
        : _entityManager(entityManager), _faction(faction), _home(home) {
        // The fence stands 1.6 in front of the home, towards the middle of the field: an ally home
        // at x = -10 gives -8.4, a foe home at 10 gives 8.4. It is worked out once, so a later
        // SetHomePos leaves it where it was.
        _fence = {home.x + (faction == Tolvar::Faction::Ally ? 1.6f : -1.6f), home.y};
        _formation = std::make_shared<Tolvar::RearrangeSoldier>(*this);
    }

    Tolvar::Faction Faction() const override { return _faction; }
    void SetFaction(Tolvar::Faction faction) override { _faction = faction; }
    Tolvar::Statue* Statue() const override { return _statue; }
    void SetStatue(Tolvar::Statue* statue) override { _statue = statue; }
    bool IsAuto() const override { return false; }
    void SetIsAuto(bool) override {}
    AttackMode Mode() const override { return _mode; }
    void SetMode(AttackMode mode) override { _mode = mode; }
    int Money() const override { return _money; }
    void SetMoney(int money) override { _money = money; }
    int CountSoldier() const override { return _count; }
    void SetCountSoldier(int count) override { _count = count; }
    int CountSoliderGoHomeComplete() const override { return _home_count; }
    void SetCountSoliderGoHomeComplete(int count) override { _home_count = count; }
    Engine::Vec2 HomePos() const override { return _home; }
    void SetHomePos(Engine::Vec2 position) override { _home = position; }
    Engine::Vec2 FencePos() const override { return _fence; }
    void SetFencePos(Engine::Vec2 position) override { _fence = position; }
    IEntityManager* EntityManager() const override { return &_entityManager; }
    IBuySoldierManager* BuySoldierManager() const override { return nullptr; }
    void SetBuySoldierManager(std::shared_ptr<IBuySoldierManager>) override {}
    IStrategyManager* StrategyManager() const override { return nullptr; }
    void SetStrategyManager(std::shared_ptr<IStrategyManager>) override {}
    Tolvar::RearrangeSoldier* RearrangeSoldier() const override { return _formation.get(); }
    void SetRearrangeSoldier(std::shared_ptr<Tolvar::RearrangeSoldier> f) override { _formation = std::move(f); }
    Tolvar::SkillManager* SkillManager() const override { return nullptr; }
    IBoosterManager* BoosterManager() const override { return nullptr; }
    void ResetGame() override {}
    void EndGame(Tolvar::Faction) override {}
    float Power() override { return 0.0f; }
    // The shared manager lists the soldiers of both sides, so the faction test is what separates
    // them. A unit in DIE is left out and gets no place when the formation is sorted.
    std::vector<Soldier*> Living() const {
        std::vector<Soldier*> out;
        for (Soldier* s : _entityManager.FindEntities<Soldier>())
            if (s->Faction() == _faction && s->CurState() != Soldier::State::DIE) out.push_back(s);
        return out;
    }
    void SortSoldier() override {
        // Counted before the null check, so a request to sort is recorded even when a test has
        // taken the formation away.
        ++sorts;
        if (_formation) _formation->Sort(Living());
    }
    void OnStatueDie() override { ++statueDeaths; }
    void DefenseTimeout() override {}
    void OnBossDie() override {}
    bool CallReinforcements() override { return false; }

    int sorts = 0;
    int statueDeaths = 0;

private:
    IEntityManager& _entityManager;
    Tolvar::Faction _faction;
    Engine::Vec2 _home;
    Engine::Vec2 _fence;
    Tolvar::Statue* _statue = nullptr;
    AttackMode _mode = AttackMode::ATTACK;
    int _money = 0;
    int _count = 0;
    int _home_count = 0;
    std::shared_ptr<Tolvar::RearrangeSoldier> _formation;
};

// A kind whose path is not listed cannot be spawned. Fixtures that need more kinds build a longer
// list and replace both the creator and the pools.
inline const std::vector<std::string>& UnitTemplates() {
    static const std::vector<std::string> paths{
        "Prefabs/Battle/Swordmen", "Prefabs/Battle/Hoplite",  "Prefabs/Battle/Miner",
        "Prefabs/Battle/Archer",   "Prefabs/Battle/Arrow",    "Prefabs/Battle/GoldMine",
        "Prefabs/Battle/Statue",   "Prefabs/Battle/EffectMinerCollectGold"};
    return paths;
}

// Tests fill this with designated initialisers, which must follow the order of declaration, so
// moving a field breaks calls such as {.damage = 10, .distance = 5}. Fields left out keep the
// defaults below.
struct UnitStats {
    float hp = 100.0f;
    float damage = 10.0f;
    float attackSpeed = 1.0f;
    float distance = 1.0f;
    float moveSpeed = 2.0f;
};

// The second argument is a multiplier, and 1 leaves the value as given. Each call makes its own
// object, so changing one unit's stat does not touch another's.
inline StatPtr Stat(float value) { return std::make_shared<DefaultCharacterStats>(value, 1.0f); }

// GoogleTest builds a new fixture for each test, so pools, timers and sides do not carry over from
// one to the next.
class BattleFixture : public ::testing::Test {
protected:
    BattleFixture() {
        RegisterBattleWorldKinds(world.Kinds());
        manager = std::make_shared<DefaultEntityManager>(&view, 7u);
        config = DefaultConfigManager::Load(Engine::Resources(TOLVAR_TEST_ASSETS));
        manager->SetConfigManager(config);
        scheduler = std::make_shared<DefaultScheduleManager>();
        manager->SetScheduleManager(scheduler);
        auto creator = DefaultEntityCreator::FromPaths(world, UnitTemplates());
        manager->SetEntityCreator(creator);
        // The pools and the entity manager are given the same creator. Whoever replaces one has to
        // replace the other, or the two would work from different templates.
        manager->SetPoolManager(std::make_shared<DefaultPoolManager>(creator));
        // The homes lie at equal distances from x = 0: a level 20 wide gives (20 + 1.9) / 2 =
        // 10.95, so the ally's home is at -10.95 and the foe's at 10.95.
        const float homeX = (config->LevelWidth() + 1.9f) * 0.5f;
        ally = std::make_shared<Side>(*manager, Faction::Ally, Engine::Vec2{-homeX, 0.0f});
        foe = std::make_shared<Side>(*manager, Faction::Foe, Engine::Vec2{homeX, 0.0f});
        manager->SetLeftFactionManager(ally);
        manager->SetRightFactionManager(foe);
        manager->AddActivity(std::make_unique<UpdateActivity>(*manager));
    }

    // A unit of kind T of a side at a place, with its stats, the side's skin and no order yet.
    template <typename T>
    T* Spawn(Side& side, Engine::Vec2 at, UnitStats stats = {}) {
        // The pool may hand back a body that lived before, so the parent, place, side and all five
        // stats are set again on every call.
        T* unit = manager->PoolManager()->Create<T>();
        if (!unit) {
            // ADD_FAILURE marks the test as failed but does not end it, so the caller goes on with
            // a null pointer.
            ADD_FAILURE() << "no template for the unit";
            return nullptr;
        }
        unit->GetObject().SetParent(&view, false);
        unit->SetLocalPosition(at);
        manager->AddEntity(*unit);
        unit->SetFactionManager(&side);
        unit->SetMaxHealth(Stat(stats.hp));
        unit->SetAttackDamage(Stat(stats.damage));
        unit->SetAttackSpeed(Stat(stats.attackSpeed));
        unit->SetAttackDistance(Stat(stats.distance));
        unit->SetMoveSpeed(Stat(stats.moveSpeed));
        unit->SetFaction(side.Faction());
        unit->SetSkinType(SoldierSkin::Default);
        return unit;
    }

    // Advances the battle by whole fixed steps of 0.02 s.
    // An ally's arrow from the pool, shot under the view from `from` to `to`, landing at `ground`.
    Arrow* FireArrow(Soldier* target, Engine::Vec2 from, Engine::Vec2 to, float ground = -10.0f) {
        auto* arrow = manager->PoolManager()->Create<Arrow>();
        arrow->GetObject().SetParent(&view, false);
        // The ground, target, side and damage are all in place before Shoot starts the flight.
        arrow->GroudPosY = ground;
        manager->AddEntity(*arrow);
        arrow->HasTarget()->Target = target;
        arrow->SetFaction(Faction::Ally);
        arrow->AttackDamage = 10.0f;
        arrow->Shoot(from, to);
        return arrow;
    }

    void Run(float seconds) {
        // Adding a half before the cut to int rounds to the nearest step, so a quotient that falls
        // just under a whole number loses none: 1.76 s gives 88 steps. Less than half a step runs
        // nothing.
        const int steps = static_cast<int>(seconds / 0.02f + 0.5f);
        for (int i = 0; i < steps; ++i) manager->ProcessUpdate(0.02f);
    }

    // The order of these members matters: the host takes the clock, the world comes from the host
    // and the view from the world. They are destroyed in reverse, so the fixture lets go of the
    // sides and the manager while the world still exists.
    std::shared_ptr<Engine::ManualClock> clock = std::make_shared<Engine::ManualClock>();
    Engine::Host host{Engine::HostOptions{.clock = clock, .assetsRoot = TOLVAR_TEST_ASSETS}};
    Engine::World& world = host.GetWorld();
    Engine::Object& view = world.CreateObject("View");
    std::shared_ptr<DefaultConfigManager> config;
    std::shared_ptr<DefaultScheduleManager> scheduler;
    std::shared_ptr<DefaultEntityManager> manager;
    std::shared_ptr<Side> ally;
    std::shared_ptr<Side> foe;
};

}  // namespace Tolvar::UnitTesting
