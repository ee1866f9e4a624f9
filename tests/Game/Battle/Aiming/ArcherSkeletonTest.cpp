/*
 * Runs the archer component against a fake rig that keeps bone positions in maps and records what
 * the component asks of it. The fake writes into a journal owned by the fixture, so a test can
 * still read the resulting pose after handing the rig over to the component. Tests that need a rig
 * go through MakeRig, then change angle, power or the static state and compare bones or counters.
 * The geometry behind the pose is also tested on its own, by calling ArcherAim with plain vectors.
 */
#include "Game/Battle/World/Aiming/ArcherSkeleton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Engine/World.h"

namespace Tolvar {
namespace {

using Engine::Vec2;

// The tolerance bounds each coordinate by itself, not the distance between the points. A NaN
// coordinate fails the check as well.
void ExpectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// A rig of bare bone positions; the head bone's space is a plain offset, and world space is
// the skeleton space moved by (100, 0).
struct RigJournal {
    std::map<std::string, Vec2> outer;
    std::map<std::string, Vec2> inner;
    std::vector<std::string> calls;
    // Grows by one entry per call, so a test sees how often and in which order animation was
    // switched, not just the last state.
    std::vector<bool> animated;
    bool mirrored = false;
    int copies = 0;
};

// Stands in for the real rig. The component owns this object, while the data behind it belongs to
// the journal, which has to outlive it.
class FakeRig : public IArcherRig {
public:
    explicit FakeRig(RigJournal& journal) : _j(journal) {}
    bool HasBone(RigSkeleton s, std::string_view bone) const override { return Bones(s).count(std::string(bone)) > 0; }
    Vec2 GetBonePosition(RigSkeleton s, std::string_view bone) const override {
        // Throws std::out_of_range for an unknown bone, so a caller that reads a bone without
        // asking HasBone first makes the test fail instead of getting a made-up position.
        return Bones(s).at(std::string(bone));
    }
    void SetBonePosition(RigSkeleton s, std::string_view bone, Vec2 position) override {
        // Writing to an unknown bone creates it, unlike reading one.
        Bones(s)[std::string(bone)] = position;
    }
    Vec2 BoneToSkeleton(RigSkeleton s, std::string_view bone, Vec2 local) const override {
        return GetBonePosition(s, bone) + local;
    }
    Vec2 SkeletonToWorld(Vec2 point) const override { return point + Vec2{100.0f, 0.0f}; }
    void UpdateSkeleton(RigSkeleton s) override { _j.calls.push_back(s == RigSkeleton::Outer ? "update outer" : "update inner"); }
    void SetMirrored(bool mirrored) override { _j.mirrored = mirrored; }
    void SetAnimated(bool animated) override { _j.animated.push_back(animated); }
    Engine::BodyId HeadBody() const override { return {3, 1}; }
    bool IsHeadCollider(Engine::ColliderId collider) const override { return collider == Engine::ColliderId{7, 1}; }
    Vec2 FirstBodyPosition() const override { return {-1.0f, -2.0f}; }
    void CopyBodiesToInner() override { ++_j.copies; }

private:
    // Hands out a mutable map from a const method. That compiles because the journal is held by
    // reference, and the const of the method does not reach through a reference.
    std::map<std::string, Vec2>& Bones(RigSkeleton s) const { return s == RigSkeleton::Outer ? _j.outer : _j.inner; }
    RigJournal& _j;
};

// The inner skeleton has only the one bone, so reading another bone from it would throw.
RigJournal StandardBones() {
    RigJournal j;
    j.outer = {{"HEAD", {0.0f, 1.6f}},          {"UPPER_BODY", {0.0f, 1.2f}}, {"upper body", {0.0f, 0.0f}},
               {"TAY-TRAI-UPPER", {0.0f, 1.3f}}, {"TAY-PHAI-UPPER", {0.0f, 2.3f}}, {"bow", {0.0f, 3.3f}},
               {"BOW-STRING", {0.2f, 1.9f}},     {"TAY_TRAI_IK", {0.0f, 0.0f}}};
    j.inner = {{"upper body", {0.0f, 0.0f}}};
    return j;
}

class AimArcherRig : public ::testing::Test {
protected:
    ArcherSkeleton& MakeRig() {
        Engine::Object& o = world.CreateObject("archer");
        // The object is inactive while the component is added, so that SetRig comes before
        // initialisation. Added to an active object instead, the component reports "no rig", as
        // the last test shows.
        o.SetActive(false);
        ArcherSkeleton& rig = o.AddComponent<ArcherSkeleton>();
        rig.SetRig(std::make_unique<FakeRig>(journal), {0.0f, 0.3f}, {0.0f, 0.1f});
        o.SetActive(true);
        return rig;
    }
    // Members are destroyed in reverse order, so the journal is declared first: the host goes away
    // before the journal that the fake rig refers to. The clock likewise has to exist before the
    // host that receives it.
    RigJournal journal = StandardBones();
    std::shared_ptr<Engine::ManualClock> clock = std::make_shared<Engine::ManualClock>();
    Engine::Host host{Engine::HostOptions{.clock = clock}};
    Engine::World& world = host.GetWorld();
};

TEST(AimArcherMath, TheAimDirectionTurnsClockwiseByTheAngleSize) {
    ExpectNear(ArcherAim::NormalizedDirection(0.0f), {0.0f, 1.0f});
    ExpectNear(ArcherAim::NormalizedDirection(90.0f), {1.0f, 0.0f});
    // The sign of the angle does not change the direction; it shows up only as mirroring of the
    // rig. 30 degrees gives (sin 30, cos 30).
    ExpectNear(ArcherAim::NormalizedDirection(-90.0f), {1.0f, 0.0f});
    ExpectNear(ArcherAim::NormalizedDirection(30.0f), {0.5f, std::sqrt(3.0f) / 2});
}

struct HandCase {
    float power;
    Vec2 target;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing case;
// without it the raw bytes of the struct are printed.
void PrintTo(const HandCase& c, std::ostream* os) { *os << "power " << c.power; }

class AimArcherHand : public ::testing::TestWithParam<HandCase> {};

TEST_P(AimArcherHand, PullsAlongTheArmThenPastTheFrontHandTowardsTheBow) {
    // Aiming right (direction (1, 0)) moves the back hand's point down by 0.5, to (0, 0.5);
    // the arm to the front hand at (0, 2.5) is 2 long and the bow lies beyond at (0, 3.5).
    const HandCase c = GetParam();
    ExpectNear(ArcherAim::HandTarget({0.0f, 1.0f}, {0.0f, 2.5f}, {0.0f, 3.5f}, {1.0f, 0.0f}, c.power), c.target);
}

INSTANTIATE_TEST_SUITE_P(Cases, AimArcherHand,
                         ::testing::Values(HandCase{1.0f, {0.0f, 0.5f}},      // full pull: no length
                                           HandCase{0.5f, {0.0f, 2.15f}},     // 1.65 along the arm
                                           HandCase{0.4f, {0.0f, 2.48f}},     // 1.98 along the arm
                                           HandCase{0.0f, {0.0f, 3.8f}}));    // 1.3 past the front hand

// Here both the arm and the way to the bow have zero length. Normalising such a vector by plain
// division would give NaN, which the comparison rejects.
TEST(AimArcherMath, CoincidentHandsGiveNoDirectionToPullAlong) {
    ExpectNear(ArcherAim::HandTarget({0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, 0.0f), {0.0f, 0.0f});
}

TEST_F(AimArcherRig, CreationInitialisesAndPosesTheRig) {
    ArcherSkeleton& rig = MakeRig();
    EXPECT_TRUE(rig.IsInitialized());
    EXPECT_EQ(journal.animated, std::vector<bool>{true});
    // Angle 0 aims up; the body aim bones sit one unit left of the upper body in both skeletons.
    ExpectNear(journal.outer["upper body"], {-1.0f, 1.2f});
    ExpectNear(journal.inner["upper body"], {-1.0f, 1.2f});
    EXPECT_FALSE(journal.mirrored);
    // World positions are the bone plus the rig's offset of 100 in x. The apple and head points
    // also add the offsets given to SetRig to the HEAD bone: 1.6 + 0.3 = 1.9 and 1.6 + 0.1 = 1.7.
    ExpectNear(rig.BodyPosition(), {100.0f, 1.2f});
    ExpectNear(rig.ArrowPosition(), {100.2f, 1.9f});
    ExpectNear(rig.ApplePosition(), {100.0f, 1.9f});
    ExpectNear(rig.HeadPosition(), {100.0f, 1.7f});
    ExpectNear(rig.AimPosition(), {100.0f, 3.3f});
    // A body position is not put through the skeleton-to-world shift, so x stays at -1.
    ExpectNear(rig.PhysicsBodyPosition(), {-1.0f, -2.0f});
}

TEST_F(AimArcherRig, APositiveAngleMirrorsTheRigAndTurnsTheBody) {
    ArcherSkeleton& rig = MakeRig();
    rig.SetAngle(90.0f);
    EXPECT_TRUE(journal.mirrored);
    ExpectNear(rig.NormalizedDirection(), {1.0f, 0.0f});
    // One unit to the left of an archer aiming along (1, 0) is (0, 1), which lifts the bone from
    // 1.2 to 2.2.
    ExpectNear(journal.outer["upper body"], {0.0f, 2.2f});
    rig.SetAngle(-90.0f);
    EXPECT_FALSE(journal.mirrored);
    ExpectNear(rig.NormalizedDirection(), {1.0f, 0.0f});
}

TEST_F(AimArcherRig, AnAngleApproximatelyEqualToTheCurrentOneIsIgnored) {
    ArcherSkeleton& rig = MakeRig();
    rig.SetAngle(45.0f);
    // A position that no pose would produce. If the next SetAngle posed the rig again, it would be
    // overwritten.
    journal.outer["upper body"] = {9.0f, 9.0f};
    rig.SetAngle(45.0f + 1e-6f);
    ExpectNear(journal.outer["upper body"], {9.0f, 9.0f});
}

TEST_F(AimArcherRig, PowerRatioIsClampedAndPullsTheStringHand) {
    ArcherSkeleton& rig = MakeRig();
    rig.SetPowerRatio(2.0f);
    EXPECT_FLOAT_EQ(rig.PowerRatio(), 1.0f);
    // Aiming up, the back hand's point moves right by 0.5: a full pull leaves the hand there.
    ExpectNear(journal.outer["TAY_TRAI_IK"], {0.5f, 1.3f});
    rig.SetPowerRatio(-1.0f);
    EXPECT_FLOAT_EQ(rig.PowerRatio(), 0.0f);
    // Uses the standard upper-arm and bow positions with the upward direction, so the rig's result
    // is held to the same formula that AimArcherHand checks with fixed numbers.
    const Vec2 slack = ArcherAim::HandTarget({0.0f, 1.3f}, {0.0f, 2.3f}, {0.0f, 3.3f}, {0.0f, 1.0f}, 0.0f);
    ExpectNear(journal.outer["TAY_TRAI_IK"], slack);
}

TEST_F(AimArcherRig, StaticSwitchesOnlyOnChangeAndSyncRunsOnlyWhenLimp) {
    ArcherSkeleton& rig = MakeRig();
    // Creation has already switched animation on, so this call must add nothing to the journal.
    // The three entries expected at the end are creation, going limp and going static again.
    rig.SetStatic(true);
    rig.SyncAnimation();
    EXPECT_EQ(journal.copies, 0);
    rig.SetStatic(false);
    rig.SyncAnimation();
    EXPECT_EQ(journal.copies, 1);
    rig.SetStatic(true);
    EXPECT_EQ(journal.animated, (std::vector<bool>{true, false, true}));
}

TEST_F(AimArcherRig, RecognisesItsHeadCollider) {
    ArcherSkeleton& rig = MakeRig();
    EXPECT_TRUE(rig.IsHead({7, 1}));
    EXPECT_FALSE(rig.IsHead({8, 1}));
    EXPECT_FALSE(rig.IsHead({}));
    EXPECT_EQ(rig.HeadBody(), (Engine::BodyId{3, 1}));
}

TEST_F(AimArcherRig, AMissingBoneIsReportedAndTheRigLeftAlone) {
    // The bone has to go before MakeRig, because the bones are checked during activation. The log
    // capture must also be in place by then to see the error.
    journal.outer.erase("BOW-STRING");
    Engine::LogCapture log;
    ArcherSkeleton& rig = MakeRig();
    EXPECT_FALSE(rig.IsInitialized());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "BOW-STRING"));
    EXPECT_TRUE(journal.animated.empty());
    // Setters still have to work on an uninitialised rig: the angle is stored, but posing would
    // read the erased bone and throw.
    rig.SetAngle(30.0f);
    rig.SetPowerRatio(0.5f);
    EXPECT_FLOAT_EQ(rig.Angle(), 30.0f);
}

TEST_F(AimArcherRig, WithoutARigTheComponentLogsAndAnswersDefaults) {
    Engine::LogCapture log;
    ArcherSkeleton& rig = world.CreateObject("archer").AddComponent<ArcherSkeleton>();
    EXPECT_FALSE(rig.IsInitialized());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "no rig"));
    EXPECT_FALSE(rig.IsHead({7, 1}));
    // Without a rig the answer is the plain origin, not the origin shifted into world space.
    ExpectNear(rig.AimPosition(), {0.0f, 0.0f});
}

}  // namespace
}  // namespace Tolvar
