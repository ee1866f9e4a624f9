// A weapon with a target meets only the target's colliders in the battle's physics.

#include <gtest/gtest.h>

#include <vector>

#include "Engine/Host.h"
#include "Engine/Physics/PhysicsLayers.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Game/Battle/World/Collider2D.h"
#include "Game/Battle/World/EntityManager.h"
#include "Game/Battle/World/HasTarget.h"
#include "Game/Battle/World/Units/Soldier.h"
#include "Game/Battle/World/Updater.h"

namespace Tolvar {
namespace {

class Dummy : public Entity {
    TOLVAR_ENTITY(Dummy, Entity)
};

class WeaponReach : public ::testing::Test {
protected:
    // An entity at the origin whose collider lies on a child object, as in the unit templates.
    Collider2D& MakeEntity(const char* name, int layer, bool trigger, Entity** entity) {
        Engine::Object& o = host.GetWorld().CreateObject(name, &view);
        *entity = &o.AddComponent<Dummy>();
        o.AddComponent<Updater>();
        Engine::Object& body = host.GetWorld().CreateObject("Body", &o);
        Collider2D& collider = body.AddComponent<Collider2D>();
        Engine::ColliderDef def = Engine::ColliderDef::Box({1, 1});
        def.isTrigger = trigger;
        def.layer = layer;
        collider.SetDefinition(def);
        return collider;
    }
    // The tests only compare the pointer: no Soldier is made.
    static Soldier* AsTarget(Entity* entity) { return reinterpret_cast<Soldier*>(entity); }

    Engine::Host host{Engine::HostOptions{.clock = std::make_shared<Engine::ManualClock>()}};
    Engine::Object& view = host.GetWorld().CreateObject("View");
    DefaultEntityManager manager{&view};
};

TEST_F(WeaponReach, WeaponCollidersMeetOnlyTheirTarget) {
    Entity *target = nullptr, *bystander = nullptr, *weapon = nullptr;
    Collider2D& targetBody = MakeEntity("Target", Engine::PhysicsLayer::Foe, false, &target);
    MakeEntity("Bystander", Engine::PhysicsLayer::Foe, false, &bystander);
    Collider2D& blade = MakeEntity("Weapon", Engine::PhysicsLayer::AllyProjectile, true, &weapon);
    HasTarget& aim = weapon->GetObject().AddComponent<HasTarget>();
    std::vector<Collider2D*> hits;
    blade.SetOnTriggerEnter([&](Collider2D& other) { hits.push_back(&other); });
    for (Entity* e : {target, bystander, weapon}) manager.AddEntity(*e);

    EXPECT_EQ(manager.Physics().GetGroup(targetBody.Id()), Collider2D::GroupOf(target));
    // No target yet: the blade touches nobody.
    EXPECT_EQ(manager.Physics().GetReach(blade.Id()), std::optional<std::uint64_t>(0));
    manager.Physics().Simulate(0.02f);
    EXPECT_TRUE(hits.empty());

    // Aimed while already lying over both: no new overlap. Drawn back and struck again: the
    // target only.
    aim.Target = AsTarget(target);
    EXPECT_EQ(static_cast<Soldier*>(aim.Target), AsTarget(target));
    manager.Physics().Simulate(0.02f);
    EXPECT_TRUE(hits.empty());
    weapon->GetObject().SetLocalPosition({5, 0});
    manager.Physics().Simulate(0.02f);
    weapon->GetObject().SetLocalPosition({0, 0});
    manager.Physics().Simulate(0.02f);
    EXPECT_EQ(hits, (std::vector<Collider2D*>{&targetBody}));

    // The end of the weapon's life clears the target, and its reach with it.
    weapon->GetObject().GetComponent<Updater>()->End();
    EXPECT_EQ(aim.Target, nullptr);
    EXPECT_EQ(manager.Physics().GetReach(blade.Id()), std::optional<std::uint64_t>(0));
}

TEST_F(WeaponReach, TargetGivenBeforeTheWeaponWakesIsKept) {
    Entity *target = nullptr, *weapon = nullptr;
    MakeEntity("Target", Engine::PhysicsLayer::Foe, false, &target);
    Collider2D& blade = MakeEntity("Weapon", Engine::PhysicsLayer::AllyProjectile, true, &weapon);
    weapon->GetObject().SetActive(false);
    HasTarget& aim = weapon->GetObject().AddComponent<HasTarget>();
    aim.Target = AsTarget(target);  // before Awake, as a pooled arrow gets it
    manager.AddEntity(*target);
    manager.AddEntity(*weapon);
    EXPECT_EQ(manager.Physics().GetReach(blade.Id()), std::optional<std::uint64_t>(Collider2D::GroupOf(target)));
}

}  // namespace
}  // namespace Tolvar
