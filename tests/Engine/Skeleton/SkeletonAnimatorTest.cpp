/*
 * Plays the animations of a sample skeleton and checks playback timing, callbacks, bone positions
 * and the generated draw list. Most tests start an entry with Play or AddAnimation, attach
 * handlers to it, move time on with Advance and compare the recorded callback order with the
 * expected one. The expected times follow from the sample's lengths: attack lasts 0.8 s and walk
 * 0.6 s. The later tests cover an animator without data, entries and handlers whose animator is
 * destroyed, and whether the step size changes the outcome.
 */
#include "Engine/Skeleton/SkeletonAnimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Engine/Log.h"
#include "Engine/Resources.h"

using namespace Engine;

namespace {

// The skeleton is loaded on the first call and then shared by the tests as read-only data;
// playback state lives in each test's own animator.
std::shared_ptr<const SkeletonData> Sample() {
    static auto data = LoadSkeleton(Resources(TOLVAR_TEST_ASSETS), "Sample");
    return data;
}

// Writes callbacks into one list as "tag:complete" or "tag:event", so a single comparison checks
// both which callbacks came and in what order, across several entries.
struct Recorder {
    std::vector<std::string> log;
    void Watch(const std::shared_ptr<AnimationEntry>& entry, const std::string& tag) {
        // The handlers capture this recorder by address, so it must stay in place for as long as
        // the entry can still fire. The tag is copied because the argument is often a temporary
        // string.
        entry->OnComplete([this, tag] { log.push_back(tag + ":complete"); })
            .OnEvent([this, tag](const AnimationEvent& e) { log.push_back(tag + ":" + e.name); });
    }
};

using Log_ = std::vector<std::string>;

}  // namespace

TEST(SkeletonAnimatorTest, OneShotFiresItsEventThenCompletesOnce) {
    ASSERT_TRUE(Sample());
    SkeletonAnimator skeleton(Sample());
    Recorder r;
    auto attack = skeleton.Play("attack", false);
    r.Watch(attack, "attack");
    EXPECT_TRUE(attack->IsCurrent());
    // The steps add up to 0.4, 0.5, 0.79 and 0.81 s: the event falls after 0.4 and no later than
    // 0.5, and completion comes only once 0.8 is reached.
    skeleton.Advance(0.4f);
    EXPECT_TRUE(r.log.empty());
    skeleton.Advance(0.1f);
    EXPECT_EQ(r.log, (Log_{"attack:attack"}));
    skeleton.Advance(0.29f);
    EXPECT_EQ(r.log.size(), 1u);
    skeleton.Advance(0.02f);
    EXPECT_EQ(r.log, (Log_{"attack:attack", "attack:complete"}));
    skeleton.Advance(5.0f);
    EXPECT_EQ(r.log.size(), 2u) << "an ended one-shot holds its last pose silently";
    // The time stops at the animation's length and does not run on to the 5.81 s that were
    // advanced.
    EXPECT_FLOAT_EQ(attack->Time(), 0.8f);
    EXPECT_EQ(attack->CompletedLoops(), 1);
}

TEST(SkeletonAnimatorTest, LoopingCompletesEveryLoopAndRepeatsEvents) {
    SkeletonAnimator skeleton(Sample());
    Recorder r;
    auto walk = skeleton.Play("walk", true);
    r.Watch(walk, "walk");
    skeleton.Advance(1.4f);  // one big step crosses two loop ends
    EXPECT_EQ(r.log, (Log_{"walk:step", "walk:step", "walk:complete", "walk:step", "walk:step", "walk:complete"}));
    // 1.4 s is two loops of 0.6 s plus 0.2 s. The first step event of the third loop is still
    // ahead at 0.2 s and fires by 0.35 s, after the next advance.
    EXPECT_NEAR(walk->Time(), 0.2f, 1e-4f);
    EXPECT_EQ(walk->CompletedLoops(), 2);
    skeleton.Advance(0.15f);
    EXPECT_EQ(r.log.back(), "walk:step");
}

TEST(SkeletonAnimatorTest, AnEntryReplacedEarlyNeverCallsBack) {
    SkeletonAnimator skeleton(Sample());
    Recorder r;
    auto attack = skeleton.Play("attack", false);
    r.Watch(attack, "attack");
    // This stops short of the attack's event, so neither that event nor the completion may show up
    // later, although the handlers are still attached.
    skeleton.Advance(0.3f);
    auto idle = skeleton.Play("idle", true);
    r.Watch(idle, "idle");
    EXPECT_FALSE(attack->IsCurrent());
    skeleton.Advance(1.3f);
    EXPECT_EQ(r.log, (Log_{"idle:complete"}));

    // Replaced from its own event handler: its completion never comes.
    r.log.clear();
    auto strike = skeleton.Play("attack", false);
    strike->OnEvent([&](const AnimationEvent& e) {
        r.log.push_back("strike:" + e.name);
        skeleton.Play("die", false);
    });
    strike->OnComplete([&] { r.log.push_back("strike:complete"); });
    // Two seconds would carry the attack past its end, but the handler replaces it at the event.
    // Advance has to notice the change after the callback and drop what is left of the step.
    skeleton.Advance(2.0f);
    EXPECT_EQ(r.log, (Log_{"strike:attack"}));
    EXPECT_EQ(skeleton.Current()->Name(), "die");
    EXPECT_FLOAT_EQ(skeleton.Current()->Time(), 0.0f) << "the rest of the step is not carried into it";
}

TEST(SkeletonAnimatorTest, QueuedFollowUpStartsAtCompletionWithTheLeftoverTime) {
    SkeletonAnimator skeleton(Sample());
    Recorder r;
    auto attack = skeleton.Play("attack", false);
    r.Watch(attack, "attack");
    auto idle = skeleton.AddAnimation("idle", true);
    r.Watch(idle, "idle");
    EXPECT_FALSE(idle->IsCurrent());
    // The attack ends at 0.8 s, so 0.1 s of this step is left over and goes into idle. Without
    // that carry-over, chained animations would drift with the frame rate.
    skeleton.Advance(0.9f);
    EXPECT_EQ(r.log, (Log_{"attack:attack", "attack:complete"}));
    EXPECT_TRUE(idle->IsCurrent());
    EXPECT_FALSE(attack->IsCurrent());
    EXPECT_NEAR(idle->Time(), 0.1f, 1e-5f);

    // After a looping entry: at the end of its current loop.
    auto walk = skeleton.Play("walk", true);
    auto die = skeleton.AddAnimation("die", false);
    // Walk is at 0.5 of its 0.6 s here, so the queued entry still waits. The next 0.2 s crosses
    // the loop end and leaves 0.1 s for die.
    skeleton.Advance(0.5f);
    EXPECT_TRUE(walk->IsCurrent());
    skeleton.Advance(0.2f);
    EXPECT_TRUE(die->IsCurrent());
    EXPECT_NEAR(die->Time(), 0.1f, 1e-5f);

    // Nothing left to wait for: it plays at once.
    skeleton.Advance(2.0f);
    // Die has run past its end by now, and an ended one-shot gives no further completion to wait
    // for. The same applies below to a track that was just cleared.
    auto again = skeleton.AddAnimation("idle", true);
    EXPECT_TRUE(again->IsCurrent());
    skeleton.ClearTrack();
    EXPECT_FALSE(again->IsCurrent());
    EXPECT_TRUE(skeleton.AddAnimation("walk", true)->IsCurrent());

    // A new Play drops the queue.
    skeleton.Play("attack", false);
    auto dropped = skeleton.AddAnimation("walk", true);
    skeleton.Play("idle", true);
    skeleton.Advance(3.0f);
    EXPECT_FALSE(dropped->IsCurrent());
    EXPECT_EQ(skeleton.Current()->Name(), "idle");
}

TEST(SkeletonAnimatorTest, CompletionHandlerMayQueueTheNext) {
    SkeletonAnimator skeleton(Sample());
    auto attack = skeleton.Play("attack", false);
    attack->OnComplete([&] { skeleton.AddAnimation("idle", true); });
    // The attack ends at 0.8 s and its handler adds idle during the step, which still receives the
    // remaining 0.2 s. Calling Play from an event handler differs: there the new entry starts at
    // zero.
    skeleton.Advance(1.0f);
    ASSERT_TRUE(skeleton.Current());
    EXPECT_EQ(skeleton.Current()->Name(), "idle");
    EXPECT_NEAR(skeleton.Current()->Time(), 0.2f, 1e-5f);
}

TEST(SkeletonAnimatorTest, TimeScaleAndBadInput) {
    SkeletonAnimator skeleton(Sample());
    Recorder r;
    r.Watch(skeleton.Play("attack", false), "attack");
    skeleton.SetTimeScale(2.0f);
    // At scale 2 this moves the track by 0.5 s, just far enough for the attack's event.
    skeleton.Advance(0.25f);
    EXPECT_EQ(r.log, (Log_{"attack:attack"}));

    LogCapture log;
    auto missing = skeleton.Play("fly", true);
    // A failed Play still returns a usable entry, so callers can attach handlers without a null
    // check; those handlers are simply never called.
    EXPECT_FALSE(missing->IsCurrent());
    missing->OnComplete([&] { r.log.push_back("never"); });
    EXPECT_EQ(skeleton.Current()->Name(), "attack") << "the track is unchanged";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no animation \"fly\""));
    skeleton.Advance(-1.0f);
    skeleton.Advance(NAN);
    skeleton.SetTimeScale(-2.0f);
    EXPECT_FLOAT_EQ(skeleton.TimeScale(), 2.0f);
    // One error each for the unknown animation, the negative step, the NaN step and the negative
    // time scale. None of them disturbs the attack, which completes normally afterwards.
    EXPECT_EQ(log.Count(LogLevel::Error), 4u);
    skeleton.Advance(10.0f);
    EXPECT_EQ(r.log, (Log_{"attack:attack", "attack:complete"}));
}

TEST(SkeletonAnimatorTest, BoneWorldPositionFollowsMirroringAndTheObject) {
    SkeletonAnimator skeleton(Sample());
    const float s = std::sin(20.0f * 3.14159265f / 180.0f), c = std::cos(20.0f * 3.14159265f / 180.0f);
    // Setup pose: the hand is at the end of the right arm, turned 20 degrees forward.
    auto hand = skeleton.BoneWorldPosition("weapon");
    ASSERT_TRUE(hand);
    // With s about 0.342 and c about 0.940, the hand is at roughly (0.171, 0.930). Mirroring
    // negates x alone.
    EXPECT_NEAR(hand->x, 0.5f * s, 1e-5f);
    EXPECT_NEAR(hand->y, 1.4f - 0.5f * c, 1e-5f);

    skeleton.SetScaleX(-1.0f);
    hand = skeleton.BoneWorldPosition("weapon");
    EXPECT_NEAR(hand->x, -0.5f * s, 1e-5f);
    EXPECT_NEAR(hand->y, 1.4f - 0.5f * c, 1e-5f);

    // The object matrix applies after mirroring: x is 10 + 2 * -0.171, about 9.658, and y is -2 +
    // 2 * 0.930, about -0.140.
    skeleton.SetObjectMatrix(Affine2D::Compose({10, -2}, 0.0f, {2, 2}));
    hand = skeleton.BoneWorldPosition("weapon");
    EXPECT_NEAR(hand->x, 10.0f - 1.0f * s, 1e-4f);
    EXPECT_NEAR(hand->y, -2.0f + 2.0f * (1.4f - 0.5f * c), 1e-4f);
    EXPECT_FALSE(skeleton.BoneWorldPosition("tail"));

    // Animated: the walk's bob lifts the hip by 0.04 at 0.15 s.
    skeleton.SetObjectMatrix(Affine2D::Identity());
    skeleton.SetScaleX(1.0f);
    skeleton.Play("walk", true);
    skeleton.Advance(0.15f);
    EXPECT_NEAR(skeleton.BoneWorldPosition("hip")->y, 0.94f, 1e-5f);
    // The left leg swings from +25 to -25 degrees over 0.3 s: straight down at 0.15 s.
    auto leg = skeleton.BoneWorldMatrix("legL");
    Vec2 foot = leg->Apply({0, -0.9f});
    // The swing contributes 0 degrees at this moment and is added to the setup rotation, so the
    // foot is off by 0.9 * sin(10 degrees), about 0.156.
    EXPECT_NEAR(foot.x, 0.9f * std::sin(10.0f * 3.14159265f / 180.0f), 1e-4f) << "the setup's 10 degrees remain";
    skeleton.ClearTrack();
    EXPECT_NEAR(skeleton.BoneWorldPosition("hip")->y, 0.9f, 1e-6f) << "back to the setup pose";
}

TEST(SkeletonAnimatorTest, DrawListResolvesSkinsAndScale) {
    SkeletonAnimator skeleton(Sample());
    SkeletonDrawList list;
    skeleton.SetSortingOrder(3);
    skeleton.BuildDrawList(list);
    EXPECT_EQ(list.sortingOrder, 3);
    ASSERT_EQ(list.primitives.size(), Sample()->Slots().size());
    // Reads the list by reference, so it sees the latest build. Look primitives up again after
    // each BuildDrawList, since a pointer from before may no longer be valid. A slot that draws
    // nothing gives nullptr.
    auto find = [&](const char* slot) -> const SkeletonPrimitive* {
        const int index = Sample()->FindSlot(slot);
        for (const auto& p : list.primitives)
            if (p.slot == index) return &p;
        return nullptr;
    };
    const Rgba ink = *Rgba::Parse("#1d1d24"), blue = *Rgba::Parse("#2e6bd6"), red = *Rgba::Parse("#c8372d");
    ASSERT_TRUE(find("head"));
    EXPECT_EQ(find("head")->kind, PrimitiveKind::Disc);
    EXPECT_NEAR(find("head")->radius, 0.18f, 1e-6f);
    EXPECT_NEAR(find("head")->centre.y, 1.65f, 1e-5f);
    EXPECT_EQ(find("head")->colour, ink);
    EXPECT_EQ(find("sash")->kind, PrimitiveKind::Polygon);
    EXPECT_EQ(find("sash")->colour, blue);
    const SkeletonPrimitive* torso = find("torso");
    EXPECT_EQ(torso->kind, PrimitiveKind::Stroke);
    EXPECT_FLOAT_EQ(torso->width, 0.08f);
    ASSERT_EQ(torso->pointCount, 2);
    // Primitives share one point array and hold a start index and a count; adding 1 reaches the
    // stroke's second point.
    EXPECT_NEAR(list.points[static_cast<size_t>(torso->firstPoint) + 1].y, 1.45f, 1e-5f);

    EXPECT_TRUE(skeleton.SetSkin("Foe"));
    skeleton.SetObjectMatrix(Affine2D::Compose({0, 0}, 0.0f, {2, 2}));
    skeleton.SetScaleX(-1.0f);
    skeleton.BuildDrawList(list);
    EXPECT_EQ(find("sash")->colour, red);
    // The object scale of 2 turns the width of 0.08 into 0.16 and the head's radius of 0.18 into
    // 0.36.
    EXPECT_FLOAT_EQ(find("torso")->width, 0.16f) << "mirroring does not make widths negative";
    EXPECT_NEAR(find("head")->radius, 0.36f, 1e-6f);

    LogCapture log;
    EXPECT_FALSE(skeleton.SetSkin("Purple"));
    EXPECT_EQ(skeleton.SkinName(), "Foe");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no skin \"Purple\""));

    EXPECT_TRUE(skeleton.SetSkin("Unarmed"));
    skeleton.BuildDrawList(list);
    // This skin leaves two slots without a primitive, and the weapon is one of them.
    EXPECT_EQ(list.primitives.size(), Sample()->Slots().size() - 2);
    EXPECT_EQ(find("weapon"), nullptr);
}

TEST(SkeletonAnimatorTest, WithoutDataNothingPlaysOrDraws) {
    // The capture has to exist before the animator, because the constructor itself reports the
    // missing data.
    LogCapture log;
    SkeletonAnimator skeleton(nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no skeleton data"));
    auto entry = skeleton.Play("walk", true);
    EXPECT_FALSE(entry->IsCurrent());
    skeleton.Advance(1.0f);
    SkeletonDrawList list;
    skeleton.BuildDrawList(list);
    EXPECT_TRUE(list.primitives.empty());
    EXPECT_FALSE(skeleton.BoneWorldPosition("hip"));
    EXPECT_FALSE(skeleton.SetSkin("Foe"));
}

TEST(SkeletonAnimatorTest, EntriesOutliveTheirAnimator) {
    std::shared_ptr<AnimationEntry> entry;
    int calls = 0;
    {
        SkeletonAnimator skeleton(Sample());
        entry = skeleton.Play("walk", true);
        entry->OnComplete([&] { ++calls; });
    }
    // The caller's shared pointer keeps the entry alive after the animator is gone, so it must
    // answer that it is not current without reaching back into the destroyed animator.
    EXPECT_FALSE(entry->IsCurrent());
    entry->OnEvent([&](const AnimationEvent&) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST(SkeletonAnimatorTest, CallbackMayDestroyTheAnimator) {
    auto skeleton = std::make_unique<SkeletonAnimator>(Sample());
    int calls = 0;
    auto entry = skeleton->Play("attack", false);
    entry->OnEvent([&](const AnimationEvent&) {
        ++calls;
        // This destroys the animator while its own Advance is still running, so Advance must not
        // touch its members after the callback returns. The test's own pointer keeps the entry and
        // its handlers alive meanwhile.
        skeleton.reset();
    });
    entry->OnComplete([&] { ++calls; });
    skeleton->Advance(2.0f);
    // Two seconds would also pass the attack's end, but the completion must not follow once the
    // animator is gone.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(entry->IsCurrent());
}

TEST(SkeletonAnimatorTest, SmallStepsFireEventsAndLoopEndsWhereOneBigStepDoes) {
    struct Case {
        const char* animation;
        bool loop;
        float step;
        int steps;
    };
    // The totals are 1.4 s twice for walk, then 1.2 s and 1.35 s for attack. They end well away
    // from a loop end, so rounding in the summed steps cannot add or lose a callback.
    for (const Case& c : {Case{"walk", true, 0.01f, 140}, Case{"walk", true, 0.07f, 20}, Case{"attack", false, 0.02f, 60},
                          Case{"attack", false, 0.45f, 3}}) {
        SkeletonAnimator small(Sample());
        SkeletonAnimator big(Sample());
        Recorder bySteps;
        Recorder atOnce;
        bySteps.Watch(small.Play(c.animation, c.loop), "a");
        atOnce.Watch(big.Play(c.animation, c.loop), "a");
        std::vector<size_t> firedAt;
        for (int i = 0; i < c.steps; ++i) {
            const size_t before = bySteps.log.size();
            small.Advance(c.step);
            if (bySteps.log.size() != before) firedAt.push_back(static_cast<size_t>(i));
        }
        big.Advance(c.step * static_cast<float>(c.steps));
        EXPECT_EQ(bySteps.log, atOnce.log) << c.animation << " by " << c.step;
        // Many small float additions round differently from one product, hence the wider
        // tolerance.
        EXPECT_NEAR(small.Current()->Time(), big.Current()->Time(), 1e-3f) << c.animation << " by " << c.step;
        // Events come on the steps that pass them, not on every step.
        EXPECT_LT(firedAt.size(), static_cast<size_t>(c.steps)) << c.animation << " by " << c.step;
    }
}
