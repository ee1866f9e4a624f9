/*
 * Checks the battle world's parts in isolation: updater, health, faction layers, collider
 * registration, stats, completion state, health bar and lodged arrows. Objects are built in a host
 * whose clock is manual, so time passes only when a case passes a delta to an updater, tween or
 * schedule manager. Component cases change a value, then read back state or a log filled by
 * callbacks, so the order and number of reports matter as well as the result. A life is started
 * and ended through the object's Updater or by killing its entity, which is how components are
 * shown to reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Host.h"
#include "Engine/Physics/PhysicsLayers.h"
#include "Game/Battle/World/CharacterStats.h"
#include "Game/Battle/World/Collider2D.h"
#include "Game/Battle/World/EntityManager.h"
#include "Game/Battle/World/HasFaction.h"
#include "Game/Battle/World/HasHealth.h"
#include "Game/Battle/World/HasTarget.h"
#include "Game/Battle/World/HealthBar.h"
#include "Game/Battle/World/MathUtils.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/StateManager.h"
#include "Game/Battle/World/Updater.h"

namespace Tolvar {
namespace {

class Probe : public Entity {
    TOLVAR_ENTITY(Probe, Entity)
};

class Components : public ::testing::Test {
protected:
    // The Updater goes on before whatever component a case adds next, so that component can find
    // it on the same object. The world owns the object; callers hold only a reference.
    Engine::Object& MakeObject() {
        Engine::Object& o = host.GetWorld().CreateObject("Probe");
        o.AddComponent<Probe>();
        o.AddComponent<Updater>();
        return o;
    }
    Engine::Host host{Engine::HostOptions{.clock = std::make_shared<Engine::ManualClock>()}};
};

TEST_F(Components, UpdaterRunsLastRegisteredFirstWithTheMultiplier) {
    Updater& updater = *MakeObject().GetComponent<Updater>();
    std::string order;
    std::vector<float> deltas;
    // Registered A, B, C and walked from the back, giving "CBA". C adds another callback mid-walk,
    // so the walk has to tolerate its list growing under it.
    updater.OnBegin([&] { order += "A"; }).OnBegin([&] { order += "B"; }).OnBegin([&] {
        order += "C";
        updater.OnBegin([&] { order += "late"; });  // not run by this walk
    });
    updater.Begin();
    EXPECT_EQ(order, "CBA");
    updater.SetTimeMultiplier(2.0f);
    updater.OnUpdate([&](float d) { deltas.push_back(d); });
    // The multiplier scales the delta handed to callbacks: 0.02 * 2 = 0.04.
    updater.ProcessUpdate(0.02f);
    ASSERT_EQ(deltas.size(), 1u);
    EXPECT_FLOAT_EQ(deltas[0], 0.04f);
}

TEST_F(Components, HealthRules) {
    auto& o = MakeObject();
    auto& health = o.AddComponent<HasHealth>();
    std::vector<std::string> log;
    // The first argument is the health left after the hit, not before it: 100 - 30 arrives as 70.
    // The casts to int keep the log strings free of decimals.
    health.OnDamaged = [&](float h, float amount, bool, Collider2D*, Engine::Vec2, Engine::Vec2) {
        log.push_back("damaged " + std::to_string(int(h)) + " " + std::to_string(int(amount)));
    };
    health.OnHealthChanged = [&](float h) { log.push_back("health " + std::to_string(int(h))); };
    health.OnMaxHealthChanged = [&](float m) { log.push_back("max " + std::to_string(int(m))); };
    health.SetMaxHealth(100);
    // Drops the reports made while setting up the maximum, so the log holds only what the hit
    // causes.
    log.clear();

    health.Damage(30);
    EXPECT_FLOAT_EQ(health.Health(), 70);
    EXPECT_EQ(log, (std::vector<std::string>{"damaged 70 30", "health 70"}));

    // The same maximum fires nothing; a new one reports maximum, then health.
    log.clear();
    // As a float this is a different number from 100, one step above it, so the silence shows that
    // the comparison has a tolerance and is not exact.
    health.SetMaxHealth(100.00001f);
    EXPECT_TRUE(log.empty());
    // Damage taken is kept across a change of maximum: 120 - 30 leaves 90, where keeping the
    // health itself would have left 70.
    health.SetMaxHealth(120);
    EXPECT_EQ(log, (std::vector<std::string>{"max 120", "health 90"}));

    // Overkill stays at 0, and healing works off the damage taken.
    health.SetMaxHealth(100);
    // Damage taken is now 30 + 120 = 150 against a maximum of 100. Healing 20 brings it to 130,
    // still over the maximum, so health stays 0. The heal of 1000 then stops at full health.
    health.Damage(120);
    EXPECT_FLOAT_EQ(health.Health(), 0);
    health.Heal(20);
    EXPECT_FLOAT_EQ(health.Health(), 0);
    EXPECT_FLOAT_EQ(health.DamageTaken(), 130);
    health.Heal(1000);
    EXPECT_FLOAT_EQ(health.Health(), 100);

    // Invincible: no damage, still heals.
    health.Damage(40);
    health.IsInvincible = true;
    health.Damage(40);
    EXPECT_FLOAT_EQ(health.Health(), 60);
    health.Heal(10);
    EXPECT_FLOAT_EQ(health.Health(), 70);

    // A new life starts with no damage taken.
    o.GetComponent<Updater>()->Begin();
    EXPECT_FLOAT_EQ(health.Health(), 100);
}

TEST_F(Components, BlockChanceTable) {
    struct Case {
        float chance;
        int expectedHits;  // out of 200
    };
    for (const Case c : {Case{1.0f, 0}, Case{0.0f, 200}}) {
        auto& health = MakeObject().AddComponent<HasHealth>();
        Engine::Random random(7);
        health.SetRandom(&random);
        // Large enough that 200 hits of 1 leave health far from zero, so the hit count depends on
        // blocking alone.
        health.SetMaxHealth(10000);
        health.BlockChance = c.chance;
        int hits = 0;
        health.OnDamaged = [&](float, float, bool, Collider2D*, Engine::Vec2, Engine::Vec2) { ++hits; };
        for (int i = 0; i < 200; ++i) health.Damage(1);
        EXPECT_EQ(hits, c.expectedHits) << c.chance;
        EXPECT_EQ(health.CanBlockAttack(), c.chance > 0);
    }
    auto& half = MakeObject().AddComponent<HasHealth>();
    Engine::Random random(11);
    half.SetRandom(&random);
    half.BlockChance = 0.5f;
    int blocked = 0;
    // About 500 blocks are expected. The band of 100 either side is over six standard deviations
    // wide, and the fixed seed keeps the outcome repeatable.
    for (int i = 0; i < 1000; ++i) blocked += half.CanBlockAttack() ? 1 : 0;
    EXPECT_GT(blocked, 400);
    EXPECT_LT(blocked, 600);
}

TEST_F(Components, FactionChoosesTheColliderLayer) {
    struct Case {
        Faction faction;
        bool projectile;
        int layer;
    };
    const Case cases[] = {{Faction::Ally, false, Engine::PhysicsLayer::Ally},
                          {Faction::Ally, true, Engine::PhysicsLayer::AllyProjectile},
                          {Faction::Foe, false, Engine::PhysicsLayer::Foe},
                          {Faction::Foe, true, Engine::PhysicsLayer::FoeProjectile}};
    for (const auto& c : cases) EXPECT_EQ(HasFaction::LayerFor(c.faction, c.projectile), c.layer);

    auto& o = MakeObject();
    auto& collider = o.AddComponent<Collider2D>();
    auto& faction = o.AddComponent<HasFaction>();
    faction.Configure(Faction::Ally, true, {&collider});
    EXPECT_TRUE(faction.IsInitialized());
    EXPECT_EQ(collider.Layer(), Engine::PhysicsLayer::AllyProjectile);
    // Only the faction is passed here; the projectile flag given to Configure is remembered, so
    // the layer becomes the projectile one of the other side.
    faction.SetFaction(Faction::Foe);
    EXPECT_EQ(collider.Layer(), Engine::PhysicsLayer::FoeProjectile);
    // A marker value: had the repeated faction been applied again, it would have overwritten this
    // layer.
    collider.SetLayer(0);
    faction.SetFaction(Faction::Foe);  // unchanged: nothing happens
    EXPECT_EQ(collider.Layer(), 0);
}

TEST_F(Components, CollidersJoinTheBattlePhysicsOnRegistration) {
    Engine::Object& view = host.GetWorld().CreateObject("View");
    // Declared after the view it points to, and, as a local, destroyed before the fixture's host
    // and the objects in it.
    DefaultEntityManager manager(&view);
    auto& o = MakeObject();
    auto& collider = o.AddComponent<Collider2D>();
    // Set before the collider is bound, so registration itself has to carry the layer into the
    // physics.
    collider.SetLayer(Engine::PhysicsLayer::Foe);
    manager.AddEntity(*o.GetComponent<Probe>());
    EXPECT_TRUE(collider.IsBound());
    EXPECT_EQ(manager.Physics().GetLayer(collider.Id()), Engine::PhysicsLayer::Foe);
    EXPECT_EQ(manager.Physics().ColliderCount(), 1u);
}

TEST_F(Components, TargetAndDyingFlagResetEveryLife) {
    auto& o = MakeObject();
    auto& target = o.AddComponent<HasTarget>();
    auto& dying = o.AddComponent<HasDyingAnimation>();
    // Any non-null pointer will do, as the case only compares it with null. It is not a real
    // Soldier and must not be dereferenced.
    target.Target = reinterpret_cast<Soldier*>(&o);
    dying.IsDying = true;
    // The two reset at opposite ends of a life: the target is cleared when it ends, the dying flag
    // when the next begins.
    o.GetComponent<Updater>()->End();
    EXPECT_EQ(target.Target, nullptr);
    o.GetComponent<Updater>()->Begin();
    EXPECT_FALSE(dying.IsDying);
}

TEST_F(Components, KillAndResurrect) {
    auto& probe = *MakeObject().GetComponent<Probe>();
    EXPECT_TRUE(probe.IsAlive());
    // Both calls return whether they changed anything, so reviving the living and killing the dead
    // give false.
    EXPECT_FALSE(probe.Resurrect());
    EXPECT_TRUE(probe.Kill());
    EXPECT_FALSE(probe.Kill());
    EXPECT_TRUE(probe.Resurrect());
}

TEST(CharacterStats, BaseTimesMultiplier) {
    int reports = 0;
    float last = -1;
    DefaultCharacterStats stat([&](float v) {
        ++reports;
        last = v;
    });
    EXPECT_FLOAT_EQ(stat.Value(), 0);
    stat.SetBase(120);
    // The multiplier starts at 0, so a base of 120 still yields 0 until the multiplier is set;
    // then 120 * 1.5 = 180.
    EXPECT_FLOAT_EQ(stat.Value(), 0);
    stat.SetBase(120);
    EXPECT_EQ(reports, 1);
    stat.SetMultiplier(1.5f);
    EXPECT_FLOAT_EQ(stat.Value(), 180);
    EXPECT_FLOAT_EQ(last, 180);
    // One float step above 1.5, close enough to count as unchanged, so no third report follows.
    stat.SetMultiplier(1.5000001f);
    EXPECT_EQ(reports, 2);
}

TEST(MathUtils, Approximately) {
    // The limit lies between 0.09 and 0.1 along one axis. The diagonal case below is about 0.071
    // long, so it falls inside.
    EXPECT_FALSE(MathUtils::Approximately({0, 0}, {0.1f, 0}));
    EXPECT_TRUE(MathUtils::Approximately({0, 0}, {0.09f, 0}));
    EXPECT_TRUE(MathUtils::Approximately({1, 1}, {1.05f, 1.05f}));
}

TEST(StateManager, FirstCompletionOnlyUntilReset) {
    DefaultStateManager state;
    std::vector<std::pair<Faction, CompleteReason>> seen;
    state.AddObserver({});  // a record without the callback is skipped
    state.AddObserver(StateObserver{[&](Faction f, CompleteReason r) { seen.emplace_back(f, r); }});
    state.Complete(Faction::Ally, CompleteReason::StatueCollapsed);
    state.Complete(Faction::Foe, CompleteReason::BossDie);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].second, CompleteReason::StatueCollapsed);
    state.Reset();
    EXPECT_FALSE(state.IsCompleted());
    EXPECT_EQ(seen.size(), 1u);  // the reset itself ends nothing
    state.Complete(Faction::Foe, CompleteReason::DefenseKillAll);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].first, Faction::Foe);
}

TEST(StateManager, ResetDuringTheDispatchStopsTheOldResult) {
    DefaultStateManager state;
    int later = 0;
    // Observers are called in the order added, so this reset happens before the second one's turn
    // and has to stop the dispatch already under way.
    state.AddObserver(StateObserver{[&](Faction, CompleteReason) { state.Reset(); }});
    state.AddObserver(StateObserver{[&](Faction, CompleteReason) { ++later; }});
    state.Complete(Faction::Ally, CompleteReason::BossDie);
    EXPECT_EQ(later, 0);
    EXPECT_FALSE(state.IsCompleted());
}

class Bars : public Components {
protected:
    HealthBar& MakeBar(float width) {
        Engine::Object& unit = host.GetWorld().CreateObject("Unit");
        Engine::Object& barObject = host.GetWorld().CreateObject("Bar", &unit);
        Engine::Object& fillObject = host.GetWorld().CreateObject("Fill", &barObject);
        Engine::Object& textObject = host.GetWorld().CreateObject("Text", &barObject);
        // Kept inactive while it is assembled, so the bar wakes only once Configure has given it
        // its fill and label.
        barObject.SetActive(false);
        auto& fill = fillObject.AddComponent<HealthFill>();
        fill.Size = {width, 0.1f};
        auto& label = textObject.AddComponent<DamageLabel>();
        auto& bar = barObject.AddComponent<HealthBar>();
        bar.Configure(&fill, &label);
        barObject.SetActive(true);
        return bar;
    }
};

TEST_F(Bars, FillShrinksTowardsItsLeftEnd) {
    struct Case {
        float max, health, width, x;
    };
    // Width is the health fraction of 1.6, and x is half the lost width, negative: 25 of 100 gives
    // 0.4 and (0.4 - 1.6) / 2 = -0.6. With a maximum of 0, health 0.5 fills half the bar, as if
    // divided by 1, so there is no division by zero.
    const Case cases[] = {{100, 25, 0.4f, -0.6f}, {0, 0.5f, 0.8f, -0.4f}, {100, 100, 1.6f, 0}, {100, 0, 0, -0.8f}};
    for (const auto& c : cases) {
        HealthBar& bar = MakeBar(1.6f);
        bar.SetMaxHealth(c.max);
        bar.SetHealth(c.health);
        EXPECT_NEAR(bar.Fill()->Size.x, c.width, 1e-5f);
        EXPECT_NEAR(bar.Fill()->GetObject().LocalPosition().x, c.x, 1e-5f);
    }
}

TEST_F(Bars, MaxHealthHidesUntilTheNextHit) {
    HealthBar& bar = MakeBar(1.0f);
    // Two kinds of hiding appear here: a new bar and Hide use zero scale, while setting the
    // maximum deactivates the object. A hit has to undo both.
    EXPECT_FLOAT_EQ(bar.GetObject().LocalScale().x, 0.0f);
    bar.SetFaction(Faction::Foe);
    EXPECT_EQ(bar.Fill()->Color, (Engine::Rgba{1, 0, 0, 1}));
    bar.SetMaxHealth(100);
    EXPECT_FALSE(bar.GetObject().IsActiveSelf());
    bar.TakeDamage(12.9f);
    EXPECT_TRUE(bar.GetObject().IsActiveSelf());
    EXPECT_FLOAT_EQ(bar.GetObject().LocalScale().x, 1.0f);
    // The damage number is cut to a whole one, not rounded: 12.9 shows as 12.
    EXPECT_EQ(bar.Label()->Text, "12");
    bar.Hide();
    EXPECT_FLOAT_EQ(bar.GetObject().LocalScale().x, 0.0f);
}

TEST_F(Bars, DamageNumberRunsOnBattleTimeAndRestartsOnTheNextHit) {
    Engine::Object& view = host.GetWorld().CreateObject("View");
    DefaultEntityManager manager(&view);
    HealthBar& bar = MakeBar(1.0f);
    Engine::Object& unit = *bar.GetObject().Parent();
    auto& owner = unit.AddComponent<Probe>();
    // Registered before the first hit, because the fade is expected to advance with this manager's
    // tweens.
    manager.AddEntity(owner);
    bar.TakeDamage(5);
    Engine::Object& label = bar.Label()->GetObject();
    manager.Tweens().Update(0.3f);
    EXPECT_GT(bar.Label()->Alpha, 0.0f);
    bar.TakeDamage(7);
    EXPECT_EQ(bar.Label()->Text, "7");
    manager.Tweens().Update(1.0f);  // the first hit's fade would have ended by now
    EXPECT_TRUE(label.IsActiveSelf());
    // Now 1.4 since the second hit. The label was still active at 1.0, so its fade ends somewhere
    // between the two.
    manager.Tweens().Update(0.4f);
    EXPECT_FALSE(label.IsActiveSelf());
}

TEST_F(Components, ArrowsLodgedLeaveWithTheEntity) {
    Engine::Object& view = host.GetWorld().CreateObject("View");
    DefaultEntityManager manager(&view);
    auto scheduler = std::make_shared<DefaultScheduleManager>();
    // In place before anything is attached, as the arrows' timers are expected to land in this
    // scheduler.
    manager.SetScheduleManager(scheduler);
    auto& o = MakeObject();
    auto& attach = o.AddComponent<CanAttachArrow>();
    auto& probe = *o.GetComponent<Probe>();
    manager.AddEntity(probe);
    Engine::Object& arrow1 = host.GetWorld().CreateObject("Arrow1");
    Engine::Object& arrow2 = host.GetWorld().CreateObject("Arrow2");
    attach.Attach(arrow1, 1.0f);
    attach.Attach(arrow2, 5.0f);
    // Exactly the first arrow's delay, so a timer fires when its time is reached, not only once it
    // is passed. The second still has 4 seconds to run.
    scheduler->ProcessUpdate(1.0f);
    EXPECT_TRUE(arrow1.IsDestroying());
    EXPECT_EQ(attach.Count(), 1u);
    probe.Kill();  // the life ends: the rest goes and its timer is cleared
    EXPECT_TRUE(arrow2.IsDestroying());
    EXPECT_EQ(scheduler->Count(), 0u);
}

}  // namespace
}  // namespace Tolvar
