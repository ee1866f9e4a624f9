/*
 * Checks how positions, scales and rotations combine down a parent chain and how they are
 * recovered from a matrix. Objects are placed in a world, given local values, and compared with
 * results worked out by hand; reparenting is tried both with the world placement kept and with the
 * local values kept. Mirroring, meaning a negative x scale, runs through most of the cases because
 * it is easily lost when a matrix is split back into parts.
 */
#include "Engine/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "Engine/Host.h"
#include "Engine/Log.h"

namespace Engine {
namespace {

// Allows a small error on each axis, since sines and cosines in floats are not exact: a quarter
// turn leaves a tiny remainder where zero is expected.
void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

class TransformTest : public ::testing::Test {
protected:
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Host host{HostOptions{.clock = clock}};
    World& world = host.GetWorld();
};

// Transforms list position, scale, then rotation in degrees, and apply as scale, rotation,
// position. In the last case (1, 0) scales to (-2, 0), turns to (0, -2), and moves by (1, 1) to
// (1, -1).
TEST_F(TransformTest, WorldPositionComposesScaleRotationAndMirroring) {
    struct Case {
        const char* what;
        Transform parent;
        Vec2 childLocal;
        Vec2 expected;
    };
    const Case cases[] = {
        {"plain offset", {{10, 5}, {1, 1}, 0}, {2, 1}, {12, 6}},
        {"uniform scale", {{0, 0}, {2, 2}, 0}, {2, 1}, {4, 2}},
        {"mirrored on x", {{10, 0}, {-1, 1}, 0}, {2, 1}, {8, 1}},
        {"quarter turn", {{0, 0}, {1, 1}, 90}, {2, 0}, {0, 2}},
        {"mirrored and turned", {{1, 1}, {-2, 1}, 90}, {1, 0}, {1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Object& parent = world.CreateObject("parent");
        parent.SetLocal(c.parent);
        Object& child = world.CreateObject("child", &parent);
        child.SetLocalPosition(c.childLocal);
        ExpectNear(child.WorldPosition(), c.expected);
        // An object's own world position is the origin of its local space, so the inverse must
        // give zero.
        ExpectNear(child.InverseTransformPoint(child.WorldPosition()), {0, 0});
    }
}

TEST_F(TransformTest, SetWorldPositionUnderMirroredParent) {
    Object& parent = world.CreateObject("parent");
    parent.SetLocal({{5, 0}, {-1, 2}, 0});
    Object& child = world.CreateObject("child", &parent);
    child.SetWorldPosition({3, 4});
    // Undoes the parent's offset, then its scale: (3 - 5) / -1 = 2 and 4 / 2 = 2.
    ExpectNear(child.LocalPosition(), {2, 2});
    ExpectNear(child.WorldPosition(), {3, 4});
}

// The values are chosen so that the result fits a position, scale and rotation without shear. The
// mirror turns the child's 10 degrees into -10, so its world rotation is 20 with scale (-1.5, 1).
// Under b, which scales evenly by 2, that becomes a local scale of (-0.75, 0.5).
TEST_F(TransformTest, ReparentKeepingWorldPositionRecomputesLocalValues) {
    Object& a = world.CreateObject("a");
    a.SetLocal({{10, 0}, {-1, 1}, 30});
    Object& b = world.CreateObject("b");
    b.SetLocal({{-3, 2}, {2, 2}, 0});
    Object& child = world.CreateObject("child", &a);
    child.SetLocal({{1, 1}, {1.5f, 1}, 10});
    Affine2D before = child.WorldMatrix();

    ASSERT_TRUE(child.SetParent(&b, true));
    Affine2D after = child.WorldMatrix();
    EXPECT_NEAR(after.a, before.a, 1e-4f);
    EXPECT_NEAR(after.b, before.b, 1e-4f);
    EXPECT_NEAR(after.c, before.c, 1e-4f);
    EXPECT_NEAR(after.d, before.d, 1e-4f);
    ExpectNear(child.WorldPosition(), {before.tx, before.ty});
    EXPECT_LT(child.LocalScale().x, 0.0f) << "the mirroring shows as a negative x scale";

    ASSERT_TRUE(child.SetParent(nullptr, true));
    ExpectNear(child.WorldPosition(), {before.tx, before.ty});
    EXPECT_EQ(child.Parent(), nullptr);
}

TEST_F(TransformTest, ReparentKeepingLocalValuesMovesTheObject) {
    Object& a = world.CreateObject("a");
    a.SetLocalPosition({100, 0});
    Object& child = world.CreateObject("child");
    child.SetLocal({{1, 2}, {-1, 1}, 45});
    ASSERT_TRUE(child.SetParent(&a, false));
    ExpectNear(child.LocalPosition(), {1, 2});
    EXPECT_EQ(child.LocalScale(), (Vec2{-1, 1}));
    EXPECT_FLOAT_EQ(child.LocalRotation(), 45);
    // The unchanged local position now counts from the new parent: 100 + 1 = 101.
    ExpectNear(child.WorldPosition(), {101, 2});
    ASSERT_EQ(a.Children().size(), 1u);
    EXPECT_EQ(a.Children()[0], &child);
}

// Either call would close a loop in the parent chain. Both must fail and leave the existing links
// as they were.
TEST_F(TransformTest, ParentingBelowItselfIsRefused) {
    Object& a = world.CreateObject("a");
    Object& b = world.CreateObject("b", &a);
    LogCapture log;
    EXPECT_FALSE(a.SetParent(&b));
    EXPECT_FALSE(a.SetParent(&a));
    EXPECT_EQ(a.Parent(), nullptr);
    EXPECT_EQ(b.Parent(), &a);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "below itself"));
}

// Matrices are compared rather than parts, because different parts can give the same matrix: scale
// (-1, 1) unrotated equals scale (1, -1) turned by 180 degrees. The sign of the x scale is checked
// separately, to show that mirroring is reported on that axis.
TEST(Affine2DTest, FromMatrixRoundTrips) {
    const Transform cases[] = {
        {{1, 2}, {1, 1}, 0}, {{-4, 3}, {2, 0.5f}, 60}, {{0, 0}, {-1, 1}, 0}, {{3, 3}, {-2, 3}, -120}};
    for (const auto& t : cases) {
        Transform back = Transform::FromMatrix(t.Matrix());
        Affine2D m1 = t.Matrix(), m2 = back.Matrix();
        EXPECT_NEAR(m1.a, m2.a, 1e-4f);
        EXPECT_NEAR(m1.b, m2.b, 1e-4f);
        EXPECT_NEAR(m1.c, m2.c, 1e-4f);
        EXPECT_NEAR(m1.d, m2.d, 1e-4f);
        EXPECT_EQ(back.scale.x < 0, t.scale.x < 0);
    }
}

// With no turn the sine is a zero, but its sign still matters: in the plain case -sn * 1 gives
// negative zero. An ordinary comparison treats both zeros as equal, so writing plain zeros for an
// unrotated matrix would go unnoticed.
TEST(Affine2DTest, AnUnrotatedComposeGivesTheSameBitsAsTheTrigonometry) {
    struct Case {
        const char* what;
        float rotation;
        Vec2 scale;
    };
    const Case cases[] = {
        {"plain", 0.0f, {1, 1}},
        {"negative zero turn", -0.0f, {1, 1}},
        {"mirrored", 0.0f, {-2, 3}},
        {"mirrored with negative zero", -0.0f, {-2, 0.5f}},
        {"flattened", 0.0f, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec2 position{3.5f, -7.25f};
        const float r = c.rotation * (std::numbers::pi_v<float> / 180.0f);
        const float cs = std::cos(r), sn = std::sin(r);
        const Affine2D expected{cs * c.scale.x, sn * c.scale.x, -sn * c.scale.y, cs * c.scale.y, position.x, position.y};
        const Affine2D actual = Affine2D::Compose(position, c.rotation, c.scale);
        // Bit for bit, so that the sign of a zero is checked too.
        EXPECT_EQ(std::memcmp(&actual, &expected, sizeof(Affine2D)), 0);
    }
}

}  // namespace
}  // namespace Engine
