// Colliders narrowed to one group's colliders, poses answered by a source, and the sweep that
// keeps its order from step to step.

#include <gtest/gtest.h>

#include <vector>

#include "Engine/Physics/PhysicsWorld.h"

using namespace Engine;

namespace {

// Two enemy units (groups 1 and 2, two colliders each, far apart in y so each can be touched
// alone) and an enemy hitbox that can be moved over either.
struct Melee {
    PhysicsWorld world;
    ColliderId unitA[2], unitB[2];
    BodyId hitboxBody;
    ColliderId hitbox;
    std::vector<ColliderId> hits;

    Melee() {
        MakeUnit(unitA, {0, 0}, 1);
        MakeUnit(unitB, {0, 10}, 2);
        hitboxBody = world.CreateBody({.pose = {{-5, 0}}});
        ColliderDef blade = ColliderDef::Box({0.5f, 0.5f}, {0, 1});
        blade.layer = PhysicsLayer::AllyProjectile;
        blade.group = 3;
        hitbox = world.CreateCollider(hitboxBody, blade);
        world.SetTriggerHandler(hitbox, [this](const TriggerEvent& e) { hits.push_back(e.other); });
    }
    void MakeUnit(ColliderId (&out)[2], Vec2 at, std::uint64_t group) {
        for (int i = 0; i < 2; ++i) {
            BodyId body = world.CreateBody({.pose = {at}});
            ColliderDef def = ColliderDef::Box({1, 1}, {0, 1});
            def.isTrigger = false;
            def.layer = PhysicsLayer::Foe;
            def.group = group;
            out[i] = world.CreateCollider(body, def);
        }
    }
    void MoveHitbox(Vec2 p) { world.SetPosition(hitboxBody, p); }
    void Step() { world.Simulate(0.02f); }
};

struct FixedPose final : PoseSource {
    BodyPose pose;
    int reads = 0;
    BodyPose CurrentPose() const override {
        ++const_cast<FixedPose*>(this)->reads;
        return pose;
    }
};

}  // namespace

TEST(PhysicsReachTest, NarrowedColliderMeetsOnlyTheGroupItReaches) {
    Melee m;
    m.world.SetReach(m.hitbox, 2);
    EXPECT_EQ(m.world.GetReach(m.hitbox), std::optional<std::uint64_t>(2));
    m.MoveHitbox({0, 0});  // over unit A
    m.Step();
    EXPECT_TRUE(m.hits.empty());
    m.MoveHitbox({0, 10});  // over unit B
    m.Step();
    EXPECT_EQ(m.hits, (std::vector<ColliderId>{m.unitB[0], m.unitB[1]}));
}

TEST(PhysicsReachTest, NarrowedToNoGroupMeetsNothingAndClearingReachesEveryoneAgain) {
    Melee m;
    m.world.SetReach(m.hitbox, 0);
    m.MoveHitbox({0, 0});
    m.Step();
    EXPECT_TRUE(m.hits.empty());
    m.world.ClearReach(m.hitbox);
    EXPECT_FALSE(m.world.GetReach(m.hitbox).has_value());
    m.Step();  // the blade already lay over unit A: no new overlap
    EXPECT_TRUE(m.hits.empty());
    m.MoveHitbox({-5, 0});
    m.Step();
    m.MoveHitbox({0, 0});
    m.Step();
    EXPECT_EQ(m.hits, (std::vector<ColliderId>{m.unitA[0], m.unitA[1]}));
}

// A pair already overlapping at the last step is no new overlap, whatever the reach was then:
// the same reports as a world that never narrowed anything.
TEST(PhysicsReachTest, ReachingAnOverlapThatWasAlreadyThereReportsNothing) {
    struct Case {
        const char* name;
        bool movedInBeforeTheChange;
        size_t hits;
    };
    const Case cases[] = {{"overlapping before the change", true, 0}, {"coming in with the change", false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Melee m;
        m.world.SetReach(m.hitbox, 2);
        if (c.movedInBeforeTheChange) {
            m.MoveHitbox({0, 0});
            m.Step();
        }
        m.MoveHitbox({0, 0});
        m.world.SetReach(m.hitbox, 1);
        m.Step();
        EXPECT_EQ(m.hits.size(), c.hits);
        m.Step();
        EXPECT_EQ(m.hits.size(), c.hits);
    }
}

TEST(PhysicsReachTest, ChangingAGroupIsTakenAsAChangeOfReach) {
    Melee m;
    m.world.SetReach(m.hitbox, 9);
    m.MoveHitbox({0, 0});
    m.Step();
    EXPECT_TRUE(m.hits.empty());
    // Unit A's first collider joins group 9 while the blade already lies over it.
    m.world.SetGroup(m.unitA[0], 9);
    EXPECT_EQ(m.world.GetGroup(m.unitA[0]), 9u);
    m.Step();
    EXPECT_TRUE(m.hits.empty());
    m.MoveHitbox({-5, 0});
    m.Step();
    m.MoveHitbox({0, 0});
    m.Step();
    EXPECT_EQ(m.hits, (std::vector<ColliderId>{m.unitA[0]}));
}

TEST(PhysicsReachTest, PoseSourceIsReadEachStepUntilCleared) {
    Melee m;
    FixedPose source;
    source.pose.position = {0, 10};
    m.world.SetPoseSource(m.hitboxBody, &source);
    m.Step();
    EXPECT_EQ(source.reads, 1);
    EXPECT_EQ(m.hits.size(), 2u);
    EXPECT_FLOAT_EQ(m.world.GetPose(m.hitboxBody).position.y, 10.0f);
    m.world.SetPoseSource(m.hitboxBody, nullptr);
    m.MoveHitbox({0, 0});
    m.Step();
    EXPECT_EQ(source.reads, 1);
    EXPECT_EQ(m.hits.size(), 4u);
}

// Bodies that pass each other in x from step to step: the order kept from the last step must
// not lose a pair.
TEST(PhysicsReachTest, CrossingBodiesAreFoundWhateverTheirOrderLastStep) {
    PhysicsWorld world;
    std::vector<BodyId> bodies;
    int enters = 0;
    for (int i = 0; i < 6; ++i) {
        BodyId body = world.CreateBody({.pose = {{static_cast<float>(i) * 3.0f, 0}}});
        ColliderDef def = ColliderDef::Box({1, 1});
        def.layer = i % 2 ? PhysicsLayer::Foe : PhysicsLayer::AllyProjectile;
        ColliderId id = world.CreateCollider(body, def);
        if (i % 2 == 0) world.SetTriggerHandler(id, [&](const TriggerEvent&) { ++enters; });
        bodies.push_back(body);
    }
    world.Simulate(0.02f);
    EXPECT_EQ(enters, 0);
    // Reverse the row in small steps: projectiles pass over the units they cross on the way.
    constexpr int Steps = 300;
    for (int step = 1; step <= Steps; ++step) {
        for (int i = 0; i < 6; ++i) {
            const float from = static_cast<float>(i) * 3.0f;
            const float to = static_cast<float>(5 - i) * 3.0f;
            world.SetPosition(bodies[static_cast<size_t>(i)], {from + (to - from) * static_cast<float>(step) / Steps, 0});
        }
        world.Simulate(0.02f);
    }
    // One enter for each projectile and unit whose paths cross; the others never come near.
    int expected = 0;
    for (int p = 0; p < 6; p += 2)
        for (int u = 1; u < 6; u += 2) {
            const float pFrom = static_cast<float>(p) * 3.0f, pTo = static_cast<float>(5 - p) * 3.0f;
            const float uFrom = static_cast<float>(u) * 3.0f, uTo = static_cast<float>(5 - u) * 3.0f;
            if ((pFrom - uFrom) * (pTo - uTo) < 0.0f) ++expected;
        }
    EXPECT_EQ(enters, expected);
}
