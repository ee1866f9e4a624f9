// Bodies whose pose source is read only when they are marked moved, and overlaps of colliders
// that did not move, which a step carries over instead of testing again.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Engine/Physics/PhysicsWorld.h"

using namespace Engine;

namespace {

struct CountedPose final : PoseSource {
    BodyPose pose;
    mutable int reads = 0;
    BodyPose CurrentPose() const override {
        ++reads;
        return pose;
    }
};

// A unit standing still and a blade answered by a source read when moved.
struct Scene {
    PhysicsWorld world;
    BodyId unitBody = world.CreateBody({.pose = {{0, 0}}});
    ColliderId unit;
    BodyId bladeBody = world.CreateBody({.pose = {{-5, 0}}});
    ColliderId blade;
    CountedPose source;
    int enters = 0;

    Scene() {
        ColliderDef def = ColliderDef::Box({1, 1});
        def.layer = PhysicsLayer::Foe;
        def.isTrigger = false;
        unit = world.CreateCollider(unitBody, def);
        ColliderDef bladeDef = ColliderDef::Box({0.5f, 0.5f});
        bladeDef.layer = PhysicsLayer::AllyProjectile;
        blade = world.CreateCollider(bladeBody, bladeDef);
        world.SetTriggerHandler(blade, [this](const TriggerEvent&) { ++enters; });
        source.pose.position = {-5, 0};
        world.SetPoseSource(bladeBody, &source, PoseReads::WhenMoved);
    }
    void Step() { world.Simulate(0.02f); }
};

TEST(PhysicsMovedBodiesTest, ASourceReadWhenMovedIsReadOnceAfterEachMark) {
    Scene s;
    s.Step();
    EXPECT_EQ(s.source.reads, 1);  // set: read at the next step
    s.Step();
    EXPECT_EQ(s.source.reads, 1);
    s.source.pose.position = {0, 0};
    s.world.MarkMoved(s.bladeBody);
    s.world.MarkMoved(s.bladeBody);
    EXPECT_EQ(s.source.reads, 1);  // not before the step
    s.Step();
    EXPECT_EQ(s.source.reads, 2);
    // It meets what it now overlaps in the step that read the move.
    EXPECT_EQ(s.enters, 1);
    EXPECT_FLOAT_EQ(s.world.GetPose(s.bladeBody).position.x, 0.0f);
    s.Step();
    EXPECT_EQ(s.source.reads, 2);
}

TEST(PhysicsMovedBodiesTest, TheSourceAnswersAgainAfterTheBodyIsActivatedOrGivenAPose) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
    };
    const Case cases[] = {
        {"moved while inactive, then activated",
         [](Scene& s) {
             s.world.SetActive(s.bladeBody, false);
             s.world.MarkMoved(s.bladeBody);
             s.Step();
             s.world.SetActive(s.bladeBody, true);
         }},
        {"moved while inactive and not marked", [](Scene& s) {
             s.world.SetActive(s.bladeBody, false);
             s.Step();
             s.world.SetActive(s.bladeBody, true);
         }},
        {"given a pose by hand", [](Scene& s) { s.world.SetPosition(s.bladeBody, {20, 20}); }},
        {"its type changed", [](Scene& s) { s.world.SetType(s.bladeBody, BodyType::Static); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.Step();
        s.source.pose.position = {0, 0};
        c.change(s);
        s.Step();
        EXPECT_FLOAT_EQ(s.world.GetPose(s.bladeBody).position.x, 0.0f);
        EXPECT_EQ(s.enters, 1);
    }
}

TEST(PhysicsMovedBodiesTest, ASourceReadEveryStepIsStillReadEveryStep) {
    Scene s;
    s.world.SetPoseSource(s.bladeBody, &s.source);
    for (int i = 0; i < 3; ++i) s.Step();
    EXPECT_EQ(s.source.reads, 3);
}

// Two colliders that stay where they are keep their overlap without a new report; any change
// to what a pair test reads takes it up again.
TEST(PhysicsMovedBodiesTest, AnOverlapOfUnmovedCollidersLastsUntilSomethingItDependsOnChanges) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        size_t overlapsAfter;
        int entersAfter;  // counted from the first overlap
    };
    const Case cases[] = {
        {"nothing", [](Scene&) {}, 1, 1},
        {"the unit's layer no longer met", [](Scene& s) { s.world.SetLayer(s.unit, PhysicsLayer::Ally); }, 0, 1},
        {"the layers no longer meet",
         [](Scene& s) { s.world.Layers().Set(PhysicsLayer::Foe, PhysicsLayer::AllyProjectile, false); }, 0, 1},
        {"the blade no longer a trigger", [](Scene& s) { s.world.SetTrigger(s.blade, false); }, 0, 1},
        {"the unit made static with the blade",
         [](Scene& s) {
             s.world.SetType(s.unitBody, BodyType::Static);
             s.world.SetType(s.bladeBody, BodyType::Static);
         },
         0, 1},
        {"the blade narrowed to another group", [](Scene& s) { s.world.SetReach(s.blade, 7); }, 0, 1},
        {"the unit moved away", [](Scene& s) { s.world.SetPosition(s.unitBody, {30, 0}); }, 0, 1},
        {"the unit disabled and enabled again",
         [](Scene& s) {
             s.world.SetEnabled(s.unit, false);
             s.world.SetEnabled(s.unit, true);
         },
         1, 2},
        {"the unit destroyed and another made in its place",
         [](Scene& s) {
             s.world.DestroyBody(s.unitBody);
             s.unitBody = s.world.CreateBody({.pose = {{0, 0}}});
             ColliderDef def = ColliderDef::Box({1, 1});
             def.layer = PhysicsLayer::Foe;
             s.unit = s.world.CreateCollider(s.unitBody, def);
         },
         1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.source.pose.position = {0.25f, 0};
        s.Step();
        ASSERT_EQ(s.enters, 1);
        s.Step();  // both still now
        ASSERT_EQ(s.world.OverlapCount(), 1u);
        c.change(s);
        s.Step();
        s.Step();
        EXPECT_EQ(s.world.OverlapCount(), c.overlapsAfter);
        EXPECT_EQ(s.enters, c.entersAfter);
    }
}

}  // namespace

namespace {

// Many owners coming and going while a blade reaches one of them: the index of owners by
// group grows, empties and is rebuilt without losing the one reached.
TEST(PhysicsMovedBodiesTest, AReachedGroupIsFoundWhileManyOthersComeAndGo) {
    PhysicsWorld world;
    BodyId bladeBody = world.CreateBody({.pose = {{0, 0}}});
    ColliderDef bladeDef = ColliderDef::Box({0.5f, 0.5f});
    bladeDef.layer = PhysicsLayer::AllyProjectile;
    ColliderId blade = world.CreateCollider(bladeBody, bladeDef);
    int enters = 0;
    world.SetTriggerHandler(blade, [&](const TriggerEvent&) { ++enters; });
    world.SetReach(blade, 1000);
    ColliderDef unitDef = ColliderDef::Box({1, 1});
    unitDef.layer = PhysicsLayer::Foe;
    unitDef.isTrigger = false;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        std::vector<BodyId> crowd;
        for (std::uint64_t group = 1; group <= 80; ++group) {
            unitDef.group = group;
            crowd.push_back(world.CreateBody({.pose = {{0, 0}}}));
            world.CreateCollider(crowd.back(), unitDef);
        }
        unitDef.group = 1000;
        BodyId target = world.CreateBody({.pose = {{0, 0}}});
        world.CreateCollider(target, unitDef);
        world.Simulate(0.02f);
        EXPECT_EQ(enters, round + 1);
        EXPECT_EQ(world.OverlapCount(), 1u);
        for (BodyId body : crowd) world.DestroyBody(body);
        world.DestroyBody(target);
        world.Simulate(0.02f);
        EXPECT_EQ(world.OverlapCount(), 0u);
    }
}

}  // namespace
