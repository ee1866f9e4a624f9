// The world's frame passes walk a kept list of live components: it must follow every change
// that alters who is updated and in which order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Host.h"
#include "Engine/World.h"

namespace Engine {
namespace {

// Logs its name on each update, so the journal shows both who ran and in which order. The name is
// written before onUpdate runs, so the entry stands whatever the callback changes.
class Ticker : public Component {
public:
    Ticker(std::vector<std::string>& journal, std::string name) : _journal(journal), _name(std::move(name)) {}
    std::function<void()> onUpdate;

protected:
    void Update(double) override {
        _journal.push_back(_name);
        if (onUpdate) onUpdate();
    }

private:
    std::vector<std::string>& _journal;
    std::string _name;
};

// Keeps the base Update and LateUpdate: left out of the passes after the first frame.
class Quiet : public Component {};

// Overrides LateUpdate alone, to show that a component without its own Update still gets its late
// pass.
class LateOnly : public Component {
public:
    explicit LateOnly(int& count) : _count(count) {}

protected:
    void LateUpdate(double) override { ++_count; }

private:
    int& _count;
};

class WorldFramePassTest : public ::testing::Test {
protected:
    // Runs one frame of 1/60 second and returns the names logged in that frame alone, as the
    // journal is emptied first.
    std::vector<std::string> Frame() {
        journal.clear();
        clock->Advance(1.0 / 60);
        host.Frame();
        return journal;
    }
    // Member order matters: members are destroyed in reverse, so the journal outlives the host
    // whose tickers refer to it, and world can be bound only once host exists.
    std::vector<std::string> journal;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Host host{HostOptions{.clock = clock}};
    World& world = host.GetWorld();
    using Lines = std::vector<std::string>;
};

TEST_F(WorldFramePassTest, UpdatesFollowEveryChangeOfTheTree) {
    Object& a = world.CreateObject("a");
    Object& b = world.CreateObject("b");
    Object& c = world.CreateObject("c", &a);
    a.AddComponent<Ticker>(journal, "a");
    b.AddComponent<Ticker>(journal, "b");
    Ticker& ct = c.AddComponent<Ticker>(journal, "c");
    // The order is depth first, with a parent ahead of its children: c was created last but runs
    // before b. The second frame must give the same order from the kept list.
    EXPECT_EQ(Frame(), (Lines{"a", "c", "b"}));
    EXPECT_EQ(Frame(), (Lines{"a", "c", "b"}));

    struct Step {
        const char* change;
        std::function<void()> apply;
        Lines expected;
    };
    // The steps build on each other, so their order counts. For example, c already hangs below b
    // when a is destroyed, which is why c survives that step.
    const Step steps[] = {
        {"re-parented below b", [&] { c.SetParent(&b); }, {"a", "b", "c"}},
        {"parent deactivated", [&] { b.SetActive(false); }, {"a"}},
        {"parent active again", [&] { b.SetActive(true); }, {"a", "b", "c"}},
        {"component disabled", [&] { ct.SetEnabled(false); }, {"a", "b"}},
        {"component enabled", [&] { ct.SetEnabled(true); }, {"a", "b", "c"}},
        {"component added", [&] { c.AddComponent<Ticker>(journal, "c2"); }, {"a", "b", "c", "c2"}},
        {"object destroyed", [&] { a.Destroy(); }, {"b", "c", "c2"}},
        {"component destroyed", [&] { ct.Destroy(); }, {"b", "c2"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        // Removes destroyed objects and components right away, so the frame that follows starts
        // with them gone.
        host.GetWorld().FlushDestroyed();
        EXPECT_EQ(Frame(), step.expected);
    }
}

TEST_F(WorldFramePassTest, ChangesDuringAPassTakeEffectInTheNextOne) {
    Object& a = world.CreateObject("a");
    Object& b = world.CreateObject("b");
    Ticker& at = a.AddComponent<Ticker>(journal, "a");
    b.AddComponent<Ticker>(journal, "b");
    bool once = true;
    // Runs in each of a's updates, so the flag limits the changes to the first frame. Without it
    // the second frame would create another "n".
    at.onUpdate = [&] {
        if (!once) return;
        once = false;
        world.CreateObject("n").AddComponent<Ticker>(journal, "n");
        b.SetActive(false);  // skipped from now on, this pass included
    };
    // The new object misses the pass that created it, while deactivation works at once: b comes
    // after a and is already skipped.
    EXPECT_EQ(Frame(), (Lines{"a"}));
    EXPECT_EQ(Frame(), (Lines{"a", "n"}));
}

TEST_F(WorldFramePassTest, ComponentsWithTheBaseHooksAreLeftOutButOthersStillRun) {
    int lateCalls = 0;
    for (int i = 0; i < 3; ++i) {
        Object& o = world.CreateObject("o" + std::to_string(i));
        o.AddComponent<Quiet>();
        o.AddComponent<LateOnly>(lateCalls);
        o.AddComponent<Ticker>(journal, "t" + std::to_string(i));
    }
    for (int frame = 1; frame <= 3; ++frame) {
        EXPECT_EQ(Frame(), (Lines{"t0", "t1", "t2"}));
        // Three objects with one late component each add 3 calls per frame, so the total after
        // frame 2 is 6.
        EXPECT_EQ(lateCalls, 3 * frame);
    }
}

TEST_F(WorldFramePassTest, HookRemovedDuringTheFrameStillRunsAndOneAddedWaits) {
    std::vector<std::string> ran;
    int second = 0;
    int added = 0;
    // The callback captures second by reference because that id is assigned only after this hook
    // is registered; it must be set before the first Frame.
    host.AddFrameHook([&] {
        ran.push_back("first");
        host.RemoveFrameHook(second);
        // Zero means "not added yet", so later frames don't register another hook.
        if (added == 0) added = host.AddFrameHook([&] { ran.push_back("added"); });
    });
    second = host.AddFrameHook([&] { ran.push_back("second"); });
    Frame();
    // Hook changes made during a frame count from the next one: the removed hook still runs once
    // and the added one waits.
    EXPECT_EQ(ran, (Lines{"first", "second"}));
    ran.clear();
    Frame();
    EXPECT_EQ(ran, (Lines{"first", "added"}));
}

}  // namespace
}  // namespace Engine
