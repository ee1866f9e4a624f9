/*
 * Holds the FastTransform shortcuts to the exact results of the engine's own objects, bit for bit
 * and not within a tolerance. One test builds three-level trees from each combination of sample
 * transforms and compares matrices, positions and decompositions. The other sets the same world
 * positions on two siblings, one through the object and one through the shortcut, and compares the
 * local positions that come out.
 */
#include "Game/Battle/World/FastTransform.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Clock.h"
#include "Engine/Host.h"

namespace Tolvar {
namespace {

using Engine::Affine2D;
using Engine::Transform;

// Bit patterns, so that a zero of the other sign counts as a difference.
std::vector<std::uint32_t> Bits(const Affine2D& m) {
    return {std::bit_cast<std::uint32_t>(m.a),  std::bit_cast<std::uint32_t>(m.b),
            std::bit_cast<std::uint32_t>(m.c),  std::bit_cast<std::uint32_t>(m.d),
            std::bit_cast<std::uint32_t>(m.tx), std::bit_cast<std::uint32_t>(m.ty)};
}
std::vector<std::uint32_t> Bits(const Transform& t) {
    return {std::bit_cast<std::uint32_t>(t.position.x), std::bit_cast<std::uint32_t>(t.position.y),
            std::bit_cast<std::uint32_t>(t.scale.x),    std::bit_cast<std::uint32_t>(t.scale.y),
            std::bit_cast<std::uint32_t>(t.rotation)};
}

// Sets these three fields only; anything else in a Transform keeps its default.
Transform Make(Engine::Vec2 position, float rotation, Engine::Vec2 scale) {
    Transform t;
    t.position = position;
    t.rotation = rotation;
    t.scale = scale;
    return t;
}

class FastTransformTest : public ::testing::Test {
protected:
    // Declared before the host, which takes it in its options; world in turn refers into the host,
    // so the three must stay in this order.
    std::shared_ptr<Engine::ManualClock> clock = std::make_shared<Engine::ManualClock>();
    Engine::Host host{Engine::HostOptions{.clock = clock}};
    Engine::World& world = host.GetWorld();
};

TEST_F(FastTransformTest, MatchesTheObjectsOwnNumbersBitForBit) {
    // Local transforms of a view, a unit and a part of the unit, as battle objects have them.
    const std::vector<Transform> cases = {
        Make({0.0f, 0.0f}, 0.0f, {1.0f, 1.0f}),
        Make({-12.375f, 0.25f}, 0.0f, {1.0f, 1.0f}),
        Make({3.1f, -0.7f}, -0.0f, {-1.0f, 1.0f}),
        Make({0.3f, 0.85f}, 0.0f, {-1.0f, 0.5f}),
        Make({-0.1f, 1.3f}, 90.0f, {1.0f, 1.0f}),
        Make({5.5f, 2.0f}, -33.5f, {-1.2f, 0.8f}),
        Make({0.0f, -2.0f}, 180.0f, {1.0f, 1.0f}),
        Make({1.0f, 1.0f}, 0.0f, {0.0f, 1.0f}),
        Make({-0.0f, 0.0f}, 0.0f, {-1.0f, -1.0f}),
    };
    // Nine cases on three levels give 729 trees and 2187 compared objects. The mix covers
    // mirrored, squashed and rotated parents, negative zeros, and a zero x scale, whose matrix has
    // no inverse.
    for (const Transform& view : cases)
        for (const Transform& unit : cases)
            for (const Transform& part : cases) {
                Engine::Object& root = world.CreateObject("View");
                Engine::Object& body = world.CreateObject("Unit", &root);
                Engine::Object& child = world.CreateObject("Part", &body);
                root.SetLocal(view);
                body.SetLocal(unit);
                child.SetLocal(part);
                // The three objects have chains of one, two and three transforms, so both the
                // parentless case and the multiplication through parents are checked.
                for (const Engine::Object* o : {&root, &body, &child}) {
                    const Affine2D expected = o->WorldMatrix();
                    EXPECT_EQ(Bits(FastTransform::WorldMatrix(*o)), Bits(expected));
                    const Engine::Vec2 position = FastTransform::WorldPosition(*o);
                    EXPECT_EQ(std::bit_cast<std::uint32_t>(position.x), std::bit_cast<std::uint32_t>(expected.tx));
                    EXPECT_EQ(std::bit_cast<std::uint32_t>(position.y), std::bit_cast<std::uint32_t>(expected.ty));
                    // Decomposes the same world matrix both ways, so a sign or angle chosen
                    // differently for a mirrored or flattened matrix shows up here.
                    EXPECT_EQ(Bits(FastTransform::FromMatrix(expected)), Bits(Transform::FromMatrix(expected)));
                }
                root.Destroy();
            }
}

TEST_F(FastTransformTest, SetWorldPositionAgreesWithTheObject) {
    Engine::Object& root = world.CreateObject("View");
    // A mirrored x and a doubled y make the way back from world to local matter: target (0, 0)
    // needs local (2.5, 0.5), since 2.5 * -1 + 2.5 = 0 and 0.5 * 2 - 1 = 0.
    root.SetLocal(Make({2.5f, -1.0f}, 0.0f, {-1.0f, 2.0f}));
    Engine::Object& a = world.CreateObject("A", &root);
    Engine::Object& b = world.CreateObject("B", &root);
    for (Engine::Vec2 target : {Engine::Vec2{0.0f, 0.0f}, Engine::Vec2{-7.3f, 0.45f}, Engine::Vec2{11.0f, -3.2f}}) {
        a.SetWorldPosition(target);
        FastTransform::SetWorldPosition(b, target);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(a.LocalPosition().x), std::bit_cast<std::uint32_t>(b.LocalPosition().x));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(a.LocalPosition().y), std::bit_cast<std::uint32_t>(b.LocalPosition().y));
    }
    Engine::Object& loose = world.CreateObject("Loose");
    // Without a parent the world position is the local position, so the numbers must arrive
    // unchanged.
    FastTransform::SetWorldPosition(loose, {4.0f, 5.0f});
    EXPECT_EQ(loose.LocalPosition(), (Engine::Vec2{4.0f, 5.0f}));
}

}  // namespace
}  // namespace Tolvar
