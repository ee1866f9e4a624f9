// The step's overlap search against the exact pairwise test, on crowded scenes of the shapes
// the battle uses: upright boxes (mirrored or not), circles and tilted boxes, with edges that
// touch exactly.

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Random.h"

namespace Engine {
namespace {

struct Scene {
    PhysicsWorld world;
    std::vector<BodyId> bodies;
    std::vector<ColliderId> colliders;
    std::set<std::pair<std::uint32_t, std::uint32_t>> entered;

    void Add(BodyPose pose, const ColliderDef& def) {
        BodyId body = world.CreateBody({.type = BodyType::Kinematic, .pose = pose});
        ColliderId collider = world.CreateCollider(body, def);
        ASSERT_FALSE(collider.IsNull());
        world.SetTriggerHandler(collider, [this](const TriggerEvent& e) {
            entered.insert({std::min(e.self.index, e.other.index), std::max(e.self.index, e.other.index)});
        });
        bodies.push_back(body);
        colliders.push_back(collider);
    }

    // Every pair of colliders the exact test finds overlapping (all on Default: all meet).
    std::set<std::pair<std::uint32_t, std::uint32_t>> Expected() const {
        std::set<std::pair<std::uint32_t, std::uint32_t>> result;
        for (size_t i = 0; i < colliders.size(); ++i)
            for (size_t j = i + 1; j < colliders.size(); ++j)
                if (world.TestOverlap(colliders[i], colliders[j]))
                    result.insert({std::min(colliders[i].index, colliders[j].index),
                                   std::max(colliders[i].index, colliders[j].index)});
        return result;
    }
};

TEST(PhysicsOverlapAgreementTest, TouchingUprightBoxesAndCirclesOnAGrid) {
    Scene scene;
    // Unit boxes on a half-unit grid: neighbours share edges and corners exactly.
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 3; ++y) {
            const float scaleX = (x + y) % 2 ? -1.0f : 1.0f;
            scene.Add({{0.5f * static_cast<float>(x), 0.5f * static_cast<float>(y)}, 0.0f, {scaleX, 1.0f}},
                      ColliderDef::Box({0.5f, 0.5f}));
        }
    // Circles exactly touching a box side, touching a corner, just inside and just outside.
    scene.Add({{-0.25f - 0.2f, 0.0f}}, ColliderDef::Circle(0.2f));
    scene.Add({{2.75f + 0.1f, 1.25f + 0.1f}}, ColliderDef::Circle(0.1f * 1.41421356f));
    scene.Add({{1.0f, -0.25f - 0.0999f}}, ColliderDef::Circle(0.1f));
    scene.Add({{1.5f, 1.25f + 0.1001f}}, ColliderDef::Circle(0.1f));
    scene.world.Simulate(1.0f / 60.0f);
    const auto expected = scene.Expected();
    EXPECT_EQ(scene.entered, expected);
    EXPECT_EQ(scene.world.OverlapCount(), expected.size());
}

// Every body moving at every step, about a third of them, or a few: still colliders meet the
// moved ones through other lists than moved ones do.
class PhysicsOverlapCrowdTest : public ::testing::TestWithParam<float> {};

TEST_P(PhysicsOverlapCrowdTest, RandomCrowdsOverManySteps) {
    const float moving = GetParam();
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        Scene scene;
        Random random(seed);
        for (int i = 0; i < 60; ++i) {
            const int kind = random.Range(0, 4);
            const BodyPose pose{{random.Range(-4.0f, 4.0f), random.Range(-1.0f, 1.0f)},
                                kind == 3 ? random.Range(-60.0f, 60.0f) : 0.0f,
                                {random.Range(0, 2) ? -1.0f : 1.0f, 1.0f}};
            if (kind == 2) scene.Add(pose, ColliderDef::Circle(random.Range(0.05f, 0.6f)));
            else
                scene.Add(pose, ColliderDef::Box({random.Range(0.2f, 1.5f), random.Range(0.2f, 1.5f)},
                                                 {random.Range(-0.3f, 0.3f), random.Range(0.0f, 0.5f)}));
        }
        std::set<std::pair<std::uint32_t, std::uint32_t>> overlapping;
        for (int step = 0; step < 40; ++step) {
            scene.entered.clear();
            scene.world.Simulate(1.0f / 60.0f);
            const auto expected = scene.Expected();
            EXPECT_EQ(scene.world.OverlapCount(), expected.size()) << "seed " << seed << " step " << step;
            // Reported: exactly the overlaps that were not there in the step before.
            std::set<std::pair<std::uint32_t, std::uint32_t>> fresh;
            for (const auto& pair : expected)
                if (!overlapping.count(pair)) fresh.insert(pair);
            EXPECT_EQ(scene.entered, fresh) << "seed " << seed << " step " << step;
            overlapping = expected;
            for (BodyId body : scene.bodies) {
                if (random.Range(0.0f, 1.0f) >= moving) continue;
                BodyPose pose = scene.world.GetPose(body);
                pose.position.x += random.Range(-0.2f, 0.2f);
                pose.position.y += random.Range(-0.1f, 0.1f);
                scene.world.SetPose(body, pose);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShareMoving, PhysicsOverlapCrowdTest, ::testing::Values(1.0f, 0.3f, 0.05f));

}  // namespace
}  // namespace Engine
