/*
 * Checks the ease curves by value, then drives tweens by hand through TweenManager. Each tween
 * test makes its own manager, builds tweens from getters and setters over local variables, passes
 * time with Update and compares those variables or a log of callbacks. The Tween handles configure
 * a tween, place it in a sequence that then drives it, or kill it. Setup comes before the first
 * Update, because a start value is read when a tween begins and a sequence that has started
 * refuses new members.
 */
#include "Engine/Tween/TweenManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Log.h"

using namespace Engine;

namespace {

// A text label's state, as a tween target.
struct Label {
    Vec2 position;
    Rgba colour{1, 1, 1, 1};
    bool visible = true;
    float value = 0;
};

// Passes time in equal steps, as a run of frames would. The number of steps is rounded, since a
// quotient such as 1 / 0.05f need not come out whole and cutting it off could lose a step. A time
// that is no multiple of the step is therefore passed only approximately.
void Advance(TweenManager& tweens, float seconds, float step = 0.05f) {
    int steps = static_cast<int>(std::lround(seconds / step));
    for (int i = 0; i < steps; ++i) tweens.Update(step);
}

}  // namespace

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
    const Ease all[] = {Ease::Linear,    Ease::InSine,   Ease::OutSine,   Ease::InOutSine,
                        Ease::InQuad,    Ease::OutQuad,  Ease::InOutQuad, Ease::InCubic,
                        Ease::OutCubic,  Ease::InOutCubic, Ease::InBack,  Ease::OutBack,
                        Ease::InOutBack, Ease::InBounce, Ease::OutBounce, Ease::InOutBounce};
    for (Ease e : all) {
        EXPECT_NEAR(Evaluate(e, 0.0f), 0.0f, 1e-5f) << static_cast<int>(e);
        EXPECT_NEAR(Evaluate(e, 1.0f), 1.0f, 1e-5f) << static_cast<int>(e);
        // Input outside 0 to 1 gives the end values, so a step past the end of a tween cannot run
        // beyond its target.
        EXPECT_NEAR(Evaluate(e, -3.0f), 0.0f, 1e-5f) << "clamped";
        EXPECT_NEAR(Evaluate(e, 7.0f), 1.0f, 1e-5f) << "clamped";
    }
}

TEST(EaseTest, MidpointValues) {
    struct Row {
        Ease ease;
        float t, expected;
    };
    // InOutQuad at 0.25 is 2 * 0.25² = 0.125, and at 0.75 it is 1 - 2 * 0.25² = 0.875. The two
    // bounce rows add up to 1, as In is Out mirrored. The back rows leave the range 0 to 1: the
    // input is clamped, the result is not.
    const Row table[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutSine, 0.5f, 0.70710678f},
        {Ease::InSine, 0.5f, 0.29289322f},  {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},  {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InBack, 0.5f, -0.0876975f},
    };
    for (const Row& r : table) EXPECT_NEAR(Evaluate(r.ease, r.t), r.expected, 1e-5f) << static_cast<int>(r.ease);
}

TEST(TweenTest, FloatStartsFromTheValueAtItsFirstUpdate) {
    TweenManager tweens;
    float x = 0;
    Tween t = tweens.FloatTo([&] { return x; }, [&](float v) { x = v; }, 10, 1.0f).SetEase(Ease::Linear);
    x = 2;  // changed before the tween runs: it starts from here
    // A step of no length is enough to begin the tween: it reads 2 as its start and writes that
    // same value back.
    tweens.Update(0.0f);
    EXPECT_FLOAT_EQ(x, 2);
    // Halfway from 2 to 10 is 2 + 8 * 0.5 = 6. Had the start been read at creation, this would be
    // 5.
    tweens.Update(0.5f);
    EXPECT_FLOAT_EQ(x, 6);
    EXPECT_TRUE(t.IsActive());
    // Runs to 1.25 s of a 1 s tween. The value stops at exactly 10, and the tween is gone within
    // the same update.
    tweens.Update(0.75f);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST(TweenTest, DefaultEaseIsOutQuad) {
    TweenManager tweens;
    float x = 0;
    tweens.FloatTo([&] { return x; }, [&](float v) { x = v; }, 1, 1.0f);
    // No ease is set here: OutQuad gives 1 - 0.5² = 0.75, where a linear tween would give 0.5.
    tweens.Update(0.5f);
    EXPECT_FLOAT_EQ(x, 0.75f);
}

TEST(TweenTest, DelayHoldsTheStart) {
    TweenManager tweens;
    float x = 5;
    int completed = 0;
    tweens.FloatTo([&] { return x; }, [&](float v) { x = v; }, 0, 1.0f)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f)
        .OnComplete([&] { ++completed; });
    tweens.Update(0.25f);
    x = 4;  // still in the delay: the start value is read when it begins
    // The delay is used up exactly here, so the tween begins with no time of its own and reads the
    // 4, not the 5 it was made with.
    tweens.Update(0.25f);
    EXPECT_FLOAT_EQ(x, 4);
    // Halfway from 4 to 0. The delay does not count towards the duration, so the end comes at 1.5
    // s in all.
    tweens.Update(0.5f);
    EXPECT_FLOAT_EQ(x, 2);
    tweens.Update(0.5f);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_EQ(completed, 1);
}

TEST(TweenTest, LoopsRestartAndYoyo) {
    struct Row {
        LoopType type;
        float at;
        float expected;
    };
    // At 1.25 s the second loop is a quarter done: Restart gives 2.5, while Yoyo runs back from 10
    // and gives 7.5. At 2.25 s Yoyo goes forward again. After three loops both rest at 10, Restart
    // because it does not jump back to 0 once its last loop is over.
    const Row table[] = {
        {LoopType::Restart, 0.5f, 5},  {LoopType::Restart, 1.25f, 2.5f}, {LoopType::Restart, 3.0f, 10},
        {LoopType::Yoyo, 0.5f, 5},     {LoopType::Yoyo, 1.25f, 7.5f},    {LoopType::Yoyo, 2.25f, 2.5f},
        {LoopType::Yoyo, 3.0f, 10},
    };
    for (const Row& r : table) {
        TweenManager tweens;
        float x = 0;
        int completed = 0;
        tweens.FloatTo([&] { return x; }, [&](float v) { x = v; }, 10, 1.0f)
            .SetEase(Ease::Linear)
            .SetLoops(3, r.type)
            .OnComplete([&] { ++completed; });
        // Quarter seconds are exact in binary, so the steps land precisely on the loop boundaries
        // at 1, 2 and 3 s.
        Advance(tweens, r.at, 0.25f);
        EXPECT_NEAR(x, r.expected, 1e-4f) << static_cast<int>(r.type) << " at " << r.at;
        // Completion belongs to the whole run of three loops and is not told at the end of each
        // one.
        EXPECT_EQ(completed, r.at >= 3.0f ? 1 : 0);
    }
}

TEST(TweenTest, VectorColourNumberAndFade) {
    TweenManager tweens;
    Label label;
    tweens.Move([&] { return label.position; }, [&](Vec2 p) { label.position = p; }, {4, -2}, 1.0f)
        .SetEase(Ease::Linear);
    tweens.RgbaTo([&] { return label.colour; }, [&](Rgba c) { label.colour = c; }, {0, 0, 1, 1}, 1.0f)
        .SetEase(Ease::Linear);
    // Number is given its start value, so it needs no getter. Rounding down is done by the setter
    // here, not by the tween.
    tweens.Number(0, 250, 1.0f, [&](float v) { label.value = std::floor(v); }).SetEase(Ease::Linear);
    // Red goes from 1 to 0 and stands at 0.5, while blue starts and ends at 1 and must not move in
    // between.
    tweens.Update(0.5f);
    EXPECT_EQ(label.position, (Vec2{2, -1}));
    EXPECT_FLOAT_EQ(label.colour.r, 0.5f);
    EXPECT_FLOAT_EQ(label.colour.b, 1.0f);
    EXPECT_FLOAT_EQ(label.value, 125);
    tweens.Update(0.5f);
    EXPECT_FLOAT_EQ(label.value, 250);

    Rgba c{0.2f, 0.4f, 0.6f, 1.0f};
    // Only alpha is driven: it falls from 1 to 0.75 in a quarter of the time, and green keeps its
    // 0.4.
    tweens.Fade([&] { return c; }, [&](Rgba v) { c = v; }, 0.0f, 1.0f).SetEase(Ease::Linear);
    tweens.Update(0.25f);
    EXPECT_FLOAT_EQ(c.a, 0.75f);
    EXPECT_FLOAT_EQ(c.g, 0.4f);
}

TEST(TweenTest, JumpArcs) {
    TweenManager tweens;
    Vec2 p{0, 0};
    // The arc is added to the straight path. Halfway along, the path is at y = -0.25 and the hop
    // adds its full height of 0.7; at the end the hop adds nothing and the target is met.
    tweens.Jump([&] { return p; }, [&](Vec2 v) { p = v; }, {-0.25f, -0.5f}, 0.7f, 1, 1.3f).SetEase(Ease::Linear);
    tweens.Update(0.65f);  // midway: highest point of the only hop
    EXPECT_NEAR(p.x, -0.125f, 1e-5f);
    EXPECT_NEAR(p.y, -0.25f + 0.7f, 1e-5f);
    tweens.Update(0.65f);
    EXPECT_NEAR(p.x, -0.25f, 1e-5f);
    EXPECT_NEAR(p.y, -0.5f, 1e-5f);

    Vec2 q{0, 0};
    // Two hops share the 2 s, so each takes 1 s: the top comes at 0.5 s, and at 1 s the point is
    // back on the path at x = 2.
    tweens.Jump([&] { return q; }, [&](Vec2 v) { q = v; }, {4, 0}, 1.0f, 2, 2.0f).SetEase(Ease::Linear);
    tweens.Update(0.5f);  // top of the first hop
    EXPECT_NEAR(q.y, 1.0f, 1e-5f);
    tweens.Update(0.5f);  // between the hops: on the path
    EXPECT_NEAR(q.y, 0.0f, 1e-5f);
    EXPECT_NEAR(q.x, 2.0f, 1e-5f);
}

// The damage number: a jump joined with a fade sequence that hides the label at its end.
TEST(TweenTest, SequenceTimingOfTheDamageNumber) {
    TweenManager tweens;
    Label label;
    const float d = 1.3f;
    auto colour = [&] { return label.colour; };
    auto setColour = [&](Rgba c) { label.colour = c; };
    Tween fades = tweens.Sequence();
    // A fade of no duration sets alpha to 0 as soon as the sequence runs, so the next fade reads 0
    // as its start and climbs to 1 from there.
    fades.Append(tweens.Fade(colour, setColour, 0.0f, 0.0f))
        .Append(tweens.Fade(colour, setColour, 1.0f, d * 0.5f).SetEase(Ease::Linear))
        .Append(tweens.Fade(colour, setColour, 0.0f, d * 0.5f).SetEase(Ease::Linear))
        .AppendCallback([&] { label.visible = false; });
    Tween all = tweens.Sequence();
    // Join starts the fades together with the jump appended before them. Both last 1.3 s, so the
    // outer sequence does too, and the callback that hides the label falls on its very end.
    all.Append(tweens.Jump([&] { return label.position; }, [&](Vec2 p) { label.position = p; },
                           {-0.25f, -0.5f}, 0.7f, 1, d)
                   .SetEase(Ease::Linear))
        .Join(fades);
    EXPECT_FLOAT_EQ(all.Duration(), d);
    EXPECT_EQ(tweens.ActiveCount(), 1u) << "members are driven by their sequence";

    struct Row {
        float at, alpha;
        bool visible;
    };
    // Each fade takes 0.65 s. At 1.25 s there are 0.05 s left of the second, so alpha is 0.05 /
    // 0.65 = 1/13. The last row lies just beyond 1.3 s, so rounding in the summed steps cannot
    // keep the end from being reached.
    const Row table[] = {{0.0f, 0.0f, true},  {0.325f, 0.5f, true},  {0.65f, 1.0f, true},
                         {0.975f, 0.5f, true}, {1.25f, 1.0f / 13.0f, true}, {1.31f, 0.0f, false}};
    float now = 0;
    for (const Row& r : table) {
        // Rows hold absolute times while Update takes a difference. The first row passes 0, which
        // is what runs the instant fade.
        tweens.Update(r.at - now);
        now = r.at;
        EXPECT_NEAR(label.colour.a, r.alpha, 1e-4f) << r.at;
        EXPECT_EQ(label.visible, r.visible) << r.at;
    }
    EXPECT_NEAR(label.position.y, -0.5f, 1e-5f);
    EXPECT_FALSE(all.IsActive());
}

TEST(TweenTest, RestartingTheDamageNumberNeverHidesTheSecondEarly) {
    TweenManager tweens;
    Label label;
    Tween current;
    auto hit = [&] {
        // On the first hit this handle is still empty, and killing it must do nothing.
        current.Kill();  // not completing: its hide callback must not run
        label.visible = true;
        current = tweens.Sequence();
        // The label's alpha is already 1, so this fade changes nothing to be seen and serves as a
        // 1.25 s wait before the hide.
        current.Append(tweens.Fade([&] { return label.colour; }, [&](Rgba c) { label.colour = c; }, 1, 1.25f))
            .AppendCallback([&] { label.visible = false; });
    };
    hit();
    Advance(tweens, 0.25f, 0.125f);
    hit();
    // Now at 1.375 s in all. The first sequence would have hidden the label at 1.25 s; the second,
    // begun at 0.25 s, does so at 1.5 s.
    Advance(tweens, 1.125f, 0.125f);  // past the first one's end, before the second's
    EXPECT_TRUE(label.visible);
    Advance(tweens, 0.125f, 0.125f);
    EXPECT_FALSE(label.visible);
}

TEST(TweenTest, InsertIntervalsAndCallbacksInTimeOrder) {
    TweenManager tweens;
    std::vector<std::string> log;
    float x = 0, y = 0;
    Tween s = tweens.Sequence();
    // The timeline: "start" at 0, "0.5" at 0.5, x from 0.5 to 1.5, y from 0.25 to 0.75, "1.0" at
    // 1.0, then a closing wait from 1.5 to 2.0. Insert takes an absolute time and does not move
    // the point where the next Append goes.
    s.AppendCallback([&] { log.push_back("start"); })
        .AppendInterval(0.5f)
        .AppendCallback([&] { log.push_back("0.5"); })
        .Append(tweens.FloatTo([&] { return x; }, [&](float v) { x = v; }, 1, 1.0f).SetEase(Ease::Linear))
        .Insert(0.25f, tweens.FloatTo([&] { return y; }, [&](float v) { y = v; }, 2, 0.5f).SetEase(Ease::Linear))
        .InsertCallback(1.0f, [&] { log.push_back("1.0"); })
        .AppendInterval(0.5f)
        .OnComplete([&] { log.push_back("complete"); })
        .OnKill([&] { log.push_back("kill"); });
    EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
    // Callbacks placed at time 0 need an update to run, but no time has to pass.
    tweens.Update(0.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    // y is 0.25 s into its 0.5 s, so it is at half of 2. x begins at this very moment and is still
    // 0.
    tweens.Update(0.5f);
    EXPECT_FLOAT_EQ(y, 1.0f);
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_EQ(log.back(), "0.5");
    tweens.Update(0.5f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FLOAT_EQ(y, 2.0f);
    EXPECT_EQ(log.back(), "1.0");
    tweens.Update(0.75f);
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_TRUE(s.IsActive()) << "the closing interval still runs";
    // A natural end calls OnComplete first and OnKill after it, so OnKill is not a sign that a
    // tween was cut short.
    tweens.Update(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "0.5", "1.0", "complete", "kill"}));
    EXPECT_FALSE(s.IsActive());
}

TEST(TweenTest, OneLargeStepRunsEveryCallbackInOrder) {
    TweenManager tweens;
    std::vector<int> order;
    float x = 0;
    Tween s = tweens.Sequence();
    s.AppendCallback([&] { order.push_back(1); })
        .Append(tweens.FloatTo([&] { return x; }, [&](float v) { x = v; }, 3, 1.0f).OnComplete([&] {
            order.push_back(2);
        }))
        .AppendCallback([&] { order.push_back(3); })
        .OnComplete([&] { order.push_back(4); });
    // One step far longer than the sequence: the callbacks still come in timeline order, with the
    // member's own OnComplete between its neighbours and the sequence's last.
    tweens.Update(10.0f);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(x, 3);
}

TEST(TweenTest, EaseOfAWholeSequence) {
    TweenManager tweens;
    float x = 0;
    Tween s = tweens.Sequence();
    s.Append(tweens.FloatTo([&] { return x; }, [&](float v) { x = v; }, 1, 1.0f).SetEase(Ease::Linear))
        .SetEase(Ease::InQuad);
    // The outer ease bends the sequence's time: half of it becomes 0.5² = 0.25, and the linear
    // member is then evaluated at 0.25.
    tweens.Update(0.5f);
    EXPECT_FLOAT_EQ(x, 0.25f);
}

TEST(TweenTest, SequenceLoops) {
    TweenManager tweens;
    float x = 0;
    int ticks = 0, completed = 0;
    Tween s = tweens.Sequence();
    s.Append(tweens.FloatTo([&] { return x; }, [&](float v) { x = v; }, 1, 1.0f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++ticks; })
        .SetLoops(3, LoopType::Restart)
        .OnComplete([&] { ++completed; });
    // One loop is done and the second is halfway, so the callback at the loop's end has run once
    // and x has started over.
    tweens.Update(1.5f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_EQ(ticks, 1);
    tweens.Update(1.0f);
    EXPECT_EQ(ticks, 2);
    // The time reaches 7.5 s, but three loops end at 3 s: the surplus makes no fourth tick, and x
    // rests at the end of the last loop.
    tweens.Update(5.0f);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(x, 1.0f);

    float y = 0;
    Tween yoyo = tweens.Sequence();
    yoyo.Append(tweens.FloatTo([&] { return y; }, [&](float v) { y = v; }, 1, 1.0f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    // The second loop plays the members backwards: 0.25 s into it y has come down from 1 to 0.75,
    // and at 2 s it is back at 0.
    tweens.Update(1.25f);
    EXPECT_FLOAT_EQ(y, 0.75f);
    tweens.Update(0.75f);
    EXPECT_FLOAT_EQ(y, 0.0f);
}

TEST(TweenTest, KillWithAndWithoutCompleting) {
    TweenManager tweens;
    float x = 0;
    int completed = 0, killed = 0;
    auto make = [&] {
        return tweens.FloatTo([&] { return x; }, [&](float v) { x = v; }, 8, 1.0f)
            .SetEase(Ease::Linear)
            .OnComplete([&] { ++completed; })
            .OnKill([&] { ++killed; });
    };
    Tween a = make();
    tweens.Update(0.25f);
    // A plain kill leaves the value where it was, 8 * 0.25 = 2, and calls OnKill but not
    // OnComplete.
    a.Kill();
    EXPECT_FLOAT_EQ(x, 2);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(a.IsActive());
    a.Kill(true);  // stale: nothing
    EXPECT_EQ(killed, 1);

    x = 0;
    Tween b = make();
    tweens.Update(0.25f);
    // Completing writes the end value first reached at 1 s, then counts as both a completion and a
    // kill.
    b.Kill(true);
    EXPECT_FLOAT_EQ(x, 8);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 2);

    // Never started: completing still sets the end value.
    x = 1;
    Tween c = make();
    c.Kill(true);
    EXPECT_FLOAT_EQ(x, 8);
    EXPECT_EQ(completed, 2);

    // Endless loops complete at the end of the loop they are in.
    x = 0;
    Tween d = tweens.FloatTo([&] { return x; }, [&](float v) { x = v; }, 1, 1.0f)
                  .SetEase(Ease::Linear)
                  .SetLoops(-1, LoopType::Yoyo);
    tweens.Update(1.5f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    // At 1.5 s the yoyo is in its second loop, which runs from 1 back to 0, so completing lands on
    // 0 and not on the target 1.
    d.Kill(true);
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST(TweenTest, KillFromCallbacksIsSafe) {
    TweenManager tweens;
    std::vector<std::string> log;
    Tween s = tweens.Sequence();
    // Due at 0.5 s but killed from the other sequence at 0.1 s, so "other" must not appear in the
    // log.
    Tween other = tweens.DelayedCall(0.5f, [&] { log.push_back("other"); });
    s.AppendCallback([&] { log.push_back("a"); })
        .AppendInterval(0.1f)
        .AppendCallback([&] {
            log.push_back("b");
            other.Kill();
            s.Kill(true);  // completes the rest at once, from inside its own pass
        })
        .AppendCallback([&] { log.push_back("c"); })
        .AppendInterval(1.0f)
        .AppendCallback([&] { log.push_back("d"); })
        .OnComplete([&] { log.push_back("complete"); });
    tweens.Update(0.05f);
    // Doubling a float is exact, so two steps of 0.05f make precisely 0.1f and the second callback
    // is due in this update.
    tweens.Update(0.05f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d", "complete"}));
    // Passes the times at which the rest of the sequence and the delayed call were due. The log
    // keeps its five entries: nothing runs twice.
    tweens.Update(1.0f);
    EXPECT_EQ(log.size(), 5u);
    EXPECT_FALSE(other.IsActive());

    // A member's callback ends its sequence without completing: nothing after it runs.
    log.clear();
    Tween t = tweens.Sequence();
    float x = 0;
    t.Append(tweens.FloatTo([&] { return x; }, [&](float v) { x = v; }, 1, 0.5f).OnComplete([&] {
         log.push_back("member");
         t.Kill();
     }))
        .AppendCallback([&] { log.push_back("after"); });
    // The step covers the callback after the member as well, so the kill has to stop a pass that
    // is already under way.
    tweens.Update(2.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"member"}));
    tweens.KillAll();
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST(TweenTest, OwnerGoneStopsWithoutCalls) {
    TweenManager tweens;
    auto owner = std::make_shared<Label>();
    int calls = 0;
    std::weak_ptr<Label> weak = owner;
    // Getter and setter use the locked pointer without a check. That holds only because the owner
    // is asked before either is called.
    tweens.FloatTo([weak] { return weak.lock()->value; },
                   [weak, &calls](float v) {
                       ++calls;
                       weak.lock()->value = v;
                   },
                   1, 1.0f)
        .SetOwner(weak)
        .OnComplete([&] { ++calls; })
        .OnKill([&] { ++calls; });
    tweens.Update(0.25f);
    EXPECT_EQ(calls, 1);
    owner.reset();
    // The owner is gone, so the tween is dropped without a write, OnComplete or OnKill: the count
    // stays at the single write made before.
    tweens.Update(0.25f);
    tweens.Update(1.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0u);

    // An owner named by a handle, asked through a function; a member of a sequence too.
    bool alive = true;
    float x = 0, y = 0;
    Tween s = tweens.Sequence();
    s.Append(tweens.FloatTo([&] { return x; }, [&](float v) { x = v; }, 1, 1.0f)
                 .SetEase(Ease::Linear)
                 .SetOwner(TweenOwner([&] { return alive; })))
        .Join(tweens.FloatTo([&] { return y; }, [&](float v) { y = v; }, 1, 1.0f).SetEase(Ease::Linear));
    tweens.Update(0.5f);
    alive = false;
    // x stays at the 0.5 it had when its owner went, while y moves on to 0.75: an owner set on a
    // member ends that member alone.
    tweens.Update(0.25f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FLOAT_EQ(y, 0.75f) << "the sequence and its other members go on";
}

TEST(TweenTest, TweensMadeDuringAnUpdateStartWithTheNext) {
    TweenManager tweens;
    float x = 0;
    tweens.DelayedCall(0.1f, [&] {
        tweens.FloatTo([&] { return x; }, [&](float v) { x = v; }, 1, 1.0f).SetEase(Ease::Linear);
    });
    // The call is due at 0.1 s, but the remaining 0.4 s are not handed to the new tween. It first
    // moves in the next update, where 0.5 s bring it to 0.5.
    tweens.Update(0.5f);
    EXPECT_FLOAT_EQ(x, 0.0f);
    tweens.Update(0.5f);
    EXPECT_FLOAT_EQ(x, 0.5f);
}

TEST(TweenTest, HandlesOutliveTheirTweensAndManager) {
    Tween kept;
    {
        TweenManager tweens;
        float x = 0;
        kept = tweens.FloatTo([&] { return x; }, [&](float v) { x = v; }, 1, 1.0f);
        EXPECT_TRUE(kept.IsActive());
        EXPECT_FLOAT_EQ(kept.Duration(), 1.0f);
    }
    EXPECT_FALSE(kept.IsActive());
    // x has gone out of scope with the manager, so a stale handle must not reach the setter. Calls
    // on it can still be chained, and its duration reads as 0.
    kept.SetEase(Ease::Linear).Kill(true);
    EXPECT_FLOAT_EQ(kept.Duration(), 0.0f);
}

TEST(TweenTest, AnEmptyHandleEqualsNoTweenNotEvenTheFirstMade) {
    TweenManager tweens;
    float x = 0;
    Tween first = tweens.FloatTo([&] { return x; }, [&](float v) { x = v; }, 1, 1.0f);
    EXPECT_FALSE(first == Tween{});
    EXPECT_TRUE(Tween{} == Tween{});
    // Frees the slot for the next tween. The old handle must not match the new one, or a late Kill
    // through it would end a tween it never named.
    first.Kill();
    const Tween reused = tweens.FloatTo([&] { return x; }, [&](float v) { x = v; }, 1, 1.0f);
    EXPECT_FALSE(reused == first) << "the slot's next life is another tween";
}

TEST(TweenTest, MisuseIsRefusedWithAnError) {
    TweenManager tweens;
    float x = 0;
    auto get = [&] { return x; };
    auto set = [&](float v) { x = v; };
    LogCapture log;
    EXPECT_FALSE(tweens.FloatTo(nullptr, set, 1, 1).IsActive());
    EXPECT_FALSE(tweens.FloatTo(get, set, 1, -1).IsActive());
    EXPECT_FALSE(tweens.FloatTo(get, set, 1, NAN).IsActive());

    Tween leaf = tweens.FloatTo(get, set, 1, 1);
    leaf.Append(tweens.FloatTo(get, set, 1, 1));  // not a sequence
    Tween s = tweens.Sequence();
    s.Append(s);  // itself
    Tween member = tweens.FloatTo(get, set, 1, 1);
    s.Append(member);
    Tween other = tweens.Sequence();
    other.Append(member);  // already in s
    member.Kill();          // killed through its sequence only
    EXPECT_TRUE(member.IsActive());
    // Allowed, unlike its neighbours: s becomes a member of other, which makes the reverse append
    // below a cycle.
    other.Append(s);
    s.Append(other);  // other contains s
    tweens.Update(0.1f);
    s.Append(tweens.FloatTo(get, set, 1, 1));  // started (through other)
    tweens.Update(-1.0f);
    // The nine are three bad FloatTo calls, five refused appends and the kill of a member. The
    // step of negative length is the one that warns instead.
    EXPECT_EQ(log.Count(LogLevel::Error), 9u);
    EXPECT_GE(log.Count(LogLevel::Warning), 1u);
    // Only s, with its single 1 s member, was taken in. A refused append must leave the length as
    // it was.
    EXPECT_FLOAT_EQ(other.Duration(), 1.0f);
}

TEST(TweenTest, CallbackMayDestroyTheManager) {
    auto tweens = std::make_unique<TweenManager>();
    int calls = 0;
    Tween s = tweens->Sequence();
    s.AppendCallback([&] {
         ++calls;
         tweens.reset();
     })
        .AppendCallback([&] { ++calls; });
    // The manager is destroyed while its own Update is still on the stack, so Update must not
    // touch its members once the callback returns.
    tweens->Update(0.1f);
    EXPECT_FALSE(tweens);
    // Whether the second callback still runs is left open; the first must have.
    EXPECT_GE(calls, 1);
    EXPECT_FALSE(s.IsActive());
}
