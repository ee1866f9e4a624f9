/*
 * Runs the aiming components in a real world and checks what they leave behind: line ends, mark
 * positions and the state of particle emissions. Guide and aim lines are checked straight after
 * their setters, without a frame in between. Delayed stops and destroyed objects need frames,
 * which the fixture runs on a clock moved by hand, so no test waits in real time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "Engine/Host.h"
#include "Engine/World.h"
#include "Game/Battle/World/Aiming/AimLine.h"
#include "Game/Battle/World/Aiming/AimVisuals.h"
#include "Game/Battle/World/Aiming/AttachedArrow.h"
#include "Game/Battle/World/Aiming/GuideLine.h"
#include "Game/Battle/World/Aiming/PathUtils.h"

namespace Tolvar {
namespace {

using Engine::Vec2;

void ExpectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Gives every test its own clock, host and world. The order of the fields matters: the host is
// built from the clock, and the world reference is taken from the host.
class AimComponents : public ::testing::Test {
protected:
    void Step() {
        clock->Advance(1.0 / 60);
        host.Frame();
    }
    // Frames of 0.05 s, well under the loop's cap on one frame's time.
    void StepFor(double seconds) {
        // The small slack absorbs rounding in the repeated sum of 0.05, which could otherwise add
        // a frame. StepFor(0.25) runs five frames.
        for (double done = 0; done < seconds - 1e-9; done += 0.05) {
            clock->Advance(0.05);
            host.Frame();
        }
    }
    std::shared_ptr<Engine::ManualClock> clock = std::make_shared<Engine::ManualClock>();
    Engine::Host host{Engine::HostOptions{.clock = clock}};
    Engine::World& world = host.GetWorld();
};

// Guide line.

TEST_F(AimComponents, AGuideLineIsDrawnWhenCreated) {
    Engine::Object& o = world.CreateObject("guide");
    o.SetLocalPosition({1.0f, 1.0f});
    // Adding the component is enough to build and draw the line, as no frame runs before the
    // checks.
    GuideLine& guide = o.AddComponent<GuideLine>();
    ASSERT_NE(guide.Line(), nullptr);
    ASSERT_NE(guide.EndMark(), nullptr);
    // The end mark starts on the start: a zero-length line is not shorter than twice no offset.
    EXPECT_TRUE(guide.Line()->Visible);
    ExpectNear(guide.Line()->Start, {1.0f, 1.0f});
    EXPECT_FLOAT_EQ(guide.Line()->Depth, GuideLine::LineDepth);
}

TEST_F(AimComponents, AGuideLineLeavesItsOffsetFreeAtBothEnds) {
    GuideLine& guide = world.CreateObject("guide").AddComponent<GuideLine>();
    guide.SetStartPosition({0.0f, 0.0f});
    guide.SetEndPosition({6.0f, 8.0f});
    guide.SetOffset(1.0f);
    const TwoPointLine& line = *guide.Line();
    EXPECT_TRUE(line.Visible);
    // The line from (0, 0) to (6, 8) is 10 long, so its direction is (0.6, 0.8). An offset of 1
    // takes one unit off each end, which gives (0.6, 0.8) and (5.4, 7.2). The guide's own end
    // position stays at the full (6, 8).
    ExpectNear(line.Start, {0.6f, 0.8f});
    ExpectNear(line.End, {5.4f, 7.2f});
    ExpectNear(guide.EndPosition(), {6.0f, 8.0f});
}

TEST_F(AimComponents, MovingTheStartKeepsTheEndWhereItWas) {
    GuideLine& guide = world.CreateObject("guide").AddComponent<GuideLine>();
    guide.SetEndPosition({4.0f, 0.0f});
    guide.SetStartPosition({1.0f, 3.0f});
    ExpectNear(guide.StartPosition(), {1.0f, 3.0f});
    ExpectNear(guide.EndPosition(), {4.0f, 0.0f});
    // The mark's position is local to the guide, so it must change when the start moves for the
    // end to stay put: (4, 0) minus (1, 3) is (3, -3).
    ExpectNear(guide.EndMark()->LocalPosition(), {3.0f, -3.0f});
    ExpectNear(guide.Line()->Start, {1.0f, 3.0f});
    ExpectNear(guide.Line()->End, {4.0f, 0.0f});
}

struct GuideCase {
    float length;
    float offset;
    bool visible;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, so it
// must stay in the namespace of GuideCase.
void PrintTo(const GuideCase& c, std::ostream* os) { *os << c.length << " offset " << c.offset; }

class AimGuideLineLength : public AimComponents, public ::testing::WithParamInterface<GuideCase> {};

TEST_P(AimGuideLineLength, IsHiddenWhenShorterThanTwiceItsOffset) {
    const GuideCase c = GetParam();
    GuideLine& guide = world.CreateObject("guide").AddComponent<GuideLine>();
    guide.SetOffset(c.offset);
    guide.SetEndPosition({0.0f, c.length});
    EXPECT_EQ(guide.Line()->Visible, c.visible) << c.length << " with offset " << c.offset;
}

// The limit itself counts as long enough: with offset 0.6 the line needs 1.2, so 1.0 is hidden and
// 1.2 is shown. Zero length with zero offset is shown for the same reason.
INSTANTIATE_TEST_SUITE_P(Cases, AimGuideLineLength,
                         ::testing::Values(GuideCase{1.0f, 0.6f, false}, GuideCase{1.2f, 0.6f, true},
                                           GuideCase{3.0f, 0.5f, true}, GuideCase{0.0f, 0.0f, true},
                                           GuideCase{0.5f, 1.0f, false}));

TEST_F(AimComponents, AHiddenGuideLineShowsAgainOnceLongEnough) {
    GuideLine& guide = world.CreateObject("guide").AddComponent<GuideLine>();
    guide.SetOffset(1.0f);
    guide.SetEndPosition({1.0f, 0.0f});
    EXPECT_FALSE(guide.Line()->Visible);
    // Length 1 was below the needed 2. Length 5 is enough, and the offset of 1 at each end leaves
    // the line from 1 to 4.
    guide.SetEndPosition({5.0f, 0.0f});
    EXPECT_TRUE(guide.Line()->Visible);
    ExpectNear(guide.Line()->Start, {1.0f, 0.0f});
    ExpectNear(guide.Line()->End, {4.0f, 0.0f});
}

TEST_F(AimComponents, AnOffsetApproximatelyEqualToTheCurrentOneIsIgnored) {
    GuideLine& guide = world.CreateObject("guide").AddComponent<GuideLine>();
    guide.SetOffset(0.5f);
    guide.SetEndPosition({3.0f, 0.0f});
    // Move the line by hand: only a real change of offset redraws it.
    guide.Line()->SetPoints({9.0f, 9.0f}, {9.0f, 9.0f});
    guide.SetOffset(0.5f + 1e-8f);
    ExpectNear(guide.Line()->Start, {9.0f, 9.0f});
    // The redraw starts from the guide's own ends, not from the points set by hand, so the start
    // lands 0.25 along the way from (0, 0) to (3, 0).
    guide.SetOffset(0.25f);
    ExpectNear(guide.Line()->Start, {0.25f, 0.0f});
}

TEST_F(AimComponents, AGuideLineUsesTheAuthoredPartsItIsGiven) {
    Engine::Object& o = world.CreateObject("guide");
    // The guide stays inactive until SetParts has run, so it already has its authored parts when
    // it is activated.
    o.SetActive(false);
    Engine::Object& end = world.CreateObject("Tip", &o);
    end.SetLocalPosition({2.0f, 0.0f});
    TwoPointLine& line = world.CreateObject("Line", &o).AddComponent<TwoPointLine>();
    GuideLine& guide = o.AddComponent<GuideLine>();
    guide.SetParts(&end, &line);
    o.SetActive(true);
    EXPECT_EQ(guide.EndMark(), &end);
    EXPECT_EQ(guide.Line(), &line);
    ExpectNear(line.End, {2.0f, 0.0f});
    // With a line supplied, the guide must not add one to its own object.
    EXPECT_EQ(o.GetComponent<TwoPointLine>(), nullptr);
}

// Aim line.

TEST_F(AimComponents, AnAimLinePlacesEachMarkAtItsPathPoint) {
    Engine::Object& o = world.CreateObject("aim");
    std::vector<Engine::Object*> marks;
    for (int i = 0; i < 5; ++i) marks.push_back(&world.CreateObject("mark", &o));
    AimLine& aim = o.AddComponent<AimLine>();
    aim.SetMarks(marks);
    aim.SimulatePath({-4.0f, 6.0f}, 0.05f, 1.0f, 0.1f);
    // The last argument equals the number of marks. Positions are compared exactly, without a
    // tolerance, so the component must pass the same values to the same calculation.
    const auto expected = PathUtils::CalculatePath({-4.0f, 6.0f}, PathUtils::Gravity, 0.05f, 1.0f, 0.1f, 2, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(marks[i]->LocalPosition(), expected[i]);
}

TEST_F(AimComponents, AnAimLineSkipsMarksThatAreGone) {
    Engine::Object& o = world.CreateObject("aim");
    Engine::Object& first = world.CreateObject("mark", &o);
    Engine::Object& second = world.CreateObject("mark", &o);
    AimLine& aim = o.AddComponent<AimLine>();
    aim.SetMarks({&first, &second});
    first.Destroy();
    // The frame lets the destruction take effect before the path is simulated.
    Step();
    aim.SimulatePath({1.0f, 1.0f}, 0.1f, 1.0f, 0.0f);
    const auto expected = PathUtils::CalculatePath({1.0f, 1.0f}, PathUtils::Gravity, 0.1f, 1.0f, 0.0f, 2, 2);
    // A lost mark keeps its place in the path: the second mark still gets point 1 and does not
    // move up to point 0.
    EXPECT_EQ(second.LocalPosition(), expected[1]);
}

// Attached arrow.

struct ArrowParts {
    AttachedArrow* arrow;
    ParticleEmission* trail;
    ParticleEmission* sparks;
};

// Builds an arrow with a trail below it and sparks below the trail. SetParticle is not called, so
// tests that use this also depend on the arrow finding the trail by itself. The returned pointers
// own nothing and are valid only while the world keeps the objects.
ArrowParts MakeArrow(Engine::World& world) {
    Engine::Object& o = world.CreateObject("arrow");
    Engine::Object& trail = world.CreateObject("Trail", &o);
    ParticleEmission& emission = trail.AddComponent<ParticleEmission>();
    ParticleEmission& sparks = world.CreateObject("Sparks", &trail).AddComponent<ParticleEmission>();
    AttachedArrow& arrow = o.AddComponent<AttachedArrow>();
    return {&arrow, &emission, &sparks};
}

TEST_F(AimComponents, AnAttachedArrowStopsItsEffectAndChildrenAfterTheDelay) {
    ArrowParts parts = MakeArrow(world);
    Step();
    parts.arrow->Stop(0.5f);
    EXPECT_TRUE(parts.arrow->IsStopPending());
    StepFor(0.25);
    EXPECT_TRUE(parts.trail->IsEmitting());
    // Together the two waits make 0.55 s, just past the delay of 0.5 s.
    StepFor(0.3);
    EXPECT_FALSE(parts.trail->IsEmitting());
    EXPECT_FALSE(parts.sparks->IsEmitting());
    EXPECT_FALSE(parts.arrow->IsStopPending());
}

TEST_F(AimComponents, ANewStopCarriesOutThePendingOneFirst) {
    ArrowParts parts = MakeArrow(world);
    Step();
    parts.arrow->Stop(5.0f);
    parts.trail->Play();
    parts.arrow->Stop(1.0f);
    EXPECT_EQ(parts.trail->StopCount(), 1);  // the first stop, carried out at once
    // Playing again makes the later check meaningful: the trail can only be silent then if the
    // second stop ran as well.
    parts.trail->Play();
    StepFor(1.1);
    EXPECT_FALSE(parts.trail->IsEmitting());
    EXPECT_EQ(parts.trail->StopCount(), 2);
    // This brings the total to 6.1 s, beyond the 5 s at which the first stop was due.
    StepFor(5.0);
    EXPECT_EQ(parts.trail->StopCount(), 2);  // the replaced stop never comes back
}

TEST_F(AimComponents, DestroyingAnArrowCarriesOutItsPendingStop) {
    // The effect is not a child of the arrow, so it outlives the arrow and can still be inspected
    // after the destruction.
    Engine::Object& effect = world.CreateObject("effect");
    ParticleEmission& emission = effect.AddComponent<ParticleEmission>();
    Engine::Object& o = world.CreateObject("arrow");
    AttachedArrow& arrow = o.AddComponent<AttachedArrow>();
    arrow.SetParticle(&emission);
    arrow.Stop(10.0f);
    o.Destroy();
    Step();
    EXPECT_FALSE(emission.IsEmitting());
    EXPECT_EQ(emission.StopCount(), 1);
    // Goes past the original delay of 10 s to show that the stop does not run a second time.
    StepFor(11.0);
    EXPECT_EQ(emission.StopCount(), 1);
}

}  // namespace
}  // namespace Tolvar
