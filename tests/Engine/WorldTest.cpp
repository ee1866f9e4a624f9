/*
 * Checks the life of objects and components by having them write their hooks into a journal and
 * comparing it with the exact expected order. The fixture's Step advances a manual clock by 1/60
 * second and runs one host frame, which is also when pending destruction is carried out.
 * Activation and enabling call their hooks at once, without a frame, so several tests clear the
 * journal after setup to leave out the first Awake and OnEnable. Other tests cover handles,
 * component lookup, timers tied to a component and hooks that throw.
 */
#include "Engine/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Host.h"
#include "Engine/Log.h"

namespace Engine {
namespace {

// Writes every hook into a shared journal as "name:Hook".
class Recorder : public Component {
public:
    // Keeps a reference to the journal, which must therefore outlive the component, including the
    // OnDisable and OnDestroy calls at shutdown.
    Recorder(std::vector<std::string>& journal, std::string name) : _journal(journal), _name(std::move(name)) {}
    std::function<void()> onUpdate;
    std::function<void()> onAwake;

protected:
    void Awake() override {
        Note("Awake");
        if (onAwake) onAwake();
    }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Update(double) override {
        Note("Update");
        // Called after the note is written, so "name:Update" is in the journal even if the
        // callback throws or destroys its own object.
        if (onUpdate) onUpdate();
    }
    void LateUpdate(double) override { Note("LateUpdate"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) { _journal.push_back(_name + ":" + hook); }
    std::vector<std::string>& _journal;
    std::string _name;
};

class Marker : public Component {};
// Derived from Marker to show that a lookup by base class also finds derived components.
class SpecialMarker : public Marker {};

class WorldTest : public ::testing::Test {
protected:
    // Leaves the journal as it is, so entries add up over several steps unless the test clears it.
    void Step() {
        clock->Advance(1.0 / 60);
        host.Frame();
    }
    // Declared before the host: objects still write to it while the host shuts down.
    std::vector<std::string> journal;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Host host{HostOptions{.clock = clock}};
    // Refers into host, so it has to be declared after it.
    World& world = host.GetWorld();
    using Lines = std::vector<std::string>;
};

TEST_F(WorldTest, AddingToAnActiveObjectAwakesAndEnablesAtOnce) {
    Object& o = world.CreateObject("o");
    o.AddComponent<Recorder>(journal, "a");
    EXPECT_EQ(journal, (Lines{"a:Awake", "a:OnEnable"}));
}

TEST_F(WorldTest, InactiveObjectAwakesOnFirstActivationOnly) {
    Object& o = world.CreateObject("o");
    o.SetActive(false);
    auto& r = o.AddComponent<Recorder>(journal, "a");
    // An inactive object holds back every hook, Awake included, until it is first activated.
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(r.IsAwake());
    o.SetActive(true);
    o.SetActive(false);
    o.SetActive(true);
    // The second activation repeats OnEnable but not Awake, which runs once in a component's life.
    EXPECT_EQ(journal, (Lines{"a:Awake", "a:OnEnable", "a:OnDisable", "a:OnEnable"}));
}

TEST_F(WorldTest, ActivityFollowsTheHierarchy) {
    Object& parent = world.CreateObject("parent");
    Object& child = world.CreateObject("child", &parent);
    child.AddComponent<Recorder>(journal, "c");
    journal.clear();

    parent.SetActive(false);
    // Deactivating the parent leaves the child's own flag on; only the state combined over its
    // ancestors turns off.
    EXPECT_TRUE(child.IsActiveSelf());
    EXPECT_FALSE(child.IsActiveInHierarchy());
    child.SetActive(false);  // no change seen: already inactive in the hierarchy
    parent.SetActive(true);  // still off by its own flag
    // Hooks follow changes of the combined state. The two calls above swap which flag holds the
    // child inactive, so that state stays off and nothing is logged.
    EXPECT_EQ(journal, (Lines{"c:OnDisable"}));
    child.SetActive(true);
    EXPECT_EQ(journal, (Lines{"c:OnDisable", "c:OnEnable"}));

    // Moving under an inactive parent disables; moving back out enables.
    Object& off = world.CreateObject("off");
    off.SetActive(false);
    // The child's own flag is on here, so the two moves alone cause one OnDisable and one
    // OnEnable.
    child.SetParent(&off);
    child.SetParent(nullptr);
    EXPECT_EQ(journal, (Lines{"c:OnDisable", "c:OnEnable", "c:OnDisable", "c:OnEnable"}));
}

TEST_F(WorldTest, DisabledComponentAwakesButIsNotEnabledOrUpdated) {
    Object& o = world.CreateObject("o");
    o.SetActive(false);
    auto& r = o.AddComponent<Recorder>(journal, "a");
    r.SetEnabled(false);
    o.SetActive(true);
    Step();
    // Awake depends on the object being active, not on the component's enabled flag; OnEnable and
    // the updates need both.
    EXPECT_EQ(journal, (Lines{"a:Awake"}));
    r.SetEnabled(true);
    Step();
    EXPECT_EQ(journal, (Lines{"a:Awake", "a:OnEnable", "a:Update", "a:LateUpdate"}));
}

TEST_F(WorldTest, LateUpdatesRunAfterEveryUpdate) {
    Object& a = world.CreateObject("a");
    a.AddComponent<Recorder>(journal, "a");
    Object& b = world.CreateObject("b", &a);
    b.AddComponent<Recorder>(journal, "b");
    journal.clear();
    Step();
    // Updates and late updates are two full passes over the tree, so a late update can rely on
    // every Update of that frame being done.
    EXPECT_EQ(journal, (Lines{"a:Update", "b:Update", "a:LateUpdate", "b:LateUpdate"}));
}

TEST_F(WorldTest, DestroyIsDeferredToTheEndOfTheFrame) {
    Object& parent = world.CreateObject("parent");
    auto& p = parent.AddComponent<Recorder>(journal, "p");
    Object& child = world.CreateObject("child", &parent);
    child.AddComponent<Recorder>(journal, "c");
    // Taken before destruction so they can be asked afterwards, when the references themselves no
    // longer point to live objects.
    ObjectHandle parentHandle = parent.Handle(), childHandle = child.Handle();
    auto componentHandle = p.Handle();
    journal.clear();

    parent.Destroy();
    EXPECT_EQ(parentHandle.Get(), &parent) << "still there until the frame ends";
    // Destroying a parent marks its children at the same moment, though their hooks wait for the
    // end of the frame.
    EXPECT_TRUE(child.IsDestroying());
    EXPECT_TRUE(journal.empty());
    Step();
    // Both OnDisable calls come before the first OnDestroy, parent first in each group, so the
    // whole subtree is disabled before any part of it is torn down.
    EXPECT_EQ(journal, (Lines{"p:OnDisable", "c:OnDisable", "p:OnDestroy", "c:OnDestroy"}))
        << "destroyed objects get no more updates";
    EXPECT_EQ(parentHandle.Get(), nullptr);
    EXPECT_EQ(childHandle.Get(), nullptr);
    EXPECT_FALSE(componentHandle);
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(WorldTest, DestroyDuringUpdateIsSafe) {
    Object& a = world.CreateObject("a");
    auto& ra = a.AddComponent<Recorder>(journal, "a");
    Object& b = world.CreateObject("b");
    b.AddComponent<Recorder>(journal, "b");
    // a destroys b and itself mid-update; b, later in the same pass, is skipped.
    ra.onUpdate = [&] {
        b.Destroy();
        a.Destroy();
        // A repeated Destroy has no further effect: the journal below holds one OnDisable and one
        // OnDestroy for a.
        a.Destroy();
    };
    journal.clear();
    Step();
    // Objects are torn down in the order they were destroyed, b before a. Being marked also costs
    // a its LateUpdate in this frame.
    EXPECT_EQ(journal, (Lines{"a:Update", "b:OnDisable", "b:OnDestroy", "a:OnDisable", "a:OnDestroy"}));
    Step();
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(WorldTest, NeverAwokenComponentGetsNoDestroyHook) {
    Object& o = world.CreateObject("o");
    o.SetActive(false);
    o.AddComponent<Recorder>(journal, "a");
    o.Destroy();
    Step();
    // OnDestroy is the counterpart of Awake; a component that never had the one doesn't get the
    // other.
    EXPECT_TRUE(journal.empty());
}

TEST_F(WorldTest, ComponentDestroyRemovesOnlyThatComponent) {
    Object& o = world.CreateObject("o");
    auto& r = o.AddComponent<Recorder>(journal, "a");
    o.AddComponent<Marker>();
    auto handle = r.HandleAs<Recorder>();
    journal.clear();
    r.Destroy();
    // The component is hidden from lookups as soon as Destroy is called, although its hooks run
    // only in the next Step.
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr) << "lookups skip a component on its way out";
    Step();
    EXPECT_EQ(journal, (Lines{"a:OnDisable", "a:OnDestroy"}));
    EXPECT_FALSE(handle);
    EXPECT_NE(o.GetComponent<Marker>(), nullptr);
}

TEST_F(WorldTest, HandlesDetectReusedSlots) {
    Object& a = world.CreateObject("a");
    ObjectHandle old = a.Handle();
    a.Destroy();
    Step();
    Object& b = world.CreateObject("b");
    // Both ids have the same index, yet the old handle below finds nothing. An index alone is
    // therefore not enough to identify an object.
    EXPECT_EQ(b.Handle().id.index, old.id.index) << "the slot is reused";
    EXPECT_EQ(old.Get(), nullptr);
    EXPECT_EQ(b.Handle().Get(), &b);
    EXPECT_EQ(ObjectHandle{}.Get(), nullptr);
}

TEST_F(WorldTest, HandlesOfAGoneWorldAnswerNone) {
    ObjectHandle handle;
    {
        // A second world without a host of its own; it is gone at the closing brace, while the
        // handle outside lives on.
        World other{host.GetResources()};
        handle = other.CreateObject("x").Handle();
        EXPECT_NE(handle.Get(), nullptr);
    }
    EXPECT_EQ(handle.Get(), nullptr);
    world.CreateObject("same slot in another world");
    // A new object in a different world must not make the stale handle valid again.
    EXPECT_EQ(handle.Get(), nullptr);
}

TEST_F(WorldTest, LifetimeExpiresWithTheComponentSoTimersAreDropped) {
    Object& o = world.CreateObject("o");
    auto& m = o.AddComponent<Marker>();
    int calls = 0;
    // The third argument ties the timer to the component's lifetime. The 60 steps below cover a
    // full second, so the 0.5 second timer would fire if it were still registered.
    host.GetLoop().Invoke(0.5, [&] { ++calls; }, m.Lifetime());
    o.Destroy();
    for (int i = 0; i < 60; ++i) Step();
    EXPECT_EQ(calls, 0);
}

TEST_F(WorldTest, ComponentLookupOnSelfParentAndChildren) {
    Object& root = world.CreateObject("root");
    auto& rootMarker = root.AddComponent<SpecialMarker>();
    Object& mid = world.CreateObject("mid", &root);
    Object& leaf = world.CreateObject("leaf", &mid);
    auto& leafMarker = leaf.AddComponent<Marker>();

    EXPECT_EQ(leaf.GetComponent<Marker>(), &leafMarker);
    EXPECT_EQ(leaf.GetComponentInParent<Marker>(), &leafMarker);
    // False leaves out the object itself: the search starts at mid, which has no marker, and ends
    // at root.
    EXPECT_EQ(leaf.GetComponentInParent<Marker>(false), &rootMarker);
    EXPECT_EQ(mid.GetComponentInParent<Marker>(), &rootMarker) << "a derived class counts";
    EXPECT_EQ(mid.GetComponentInParent<SpecialMarker>(), &rootMarker);
    EXPECT_EQ(leaf.GetComponentInParent<Recorder>(), nullptr);
    // The starting object counts too: one marker is on root and one on leaf.
    EXPECT_EQ(root.GetComponentsInChildren<Marker>().size(), 2u);
    EXPECT_EQ(leafMarker.GetComponentInParent<SpecialMarker>(), &rootMarker);
    mid.SetActive(false);
    // Leaf is active by its own flag but not in the hierarchy, so it drops out by default. Passing
    // true brings it back.
    EXPECT_EQ(root.GetComponentsInChildren<Marker>().size(), 1u);
    EXPECT_EQ(root.GetComponentsInChildren<Marker>(true).size(), 2u);
    // Paths are relative: the starting object's own name is left out, here and in PathFrom.
    EXPECT_EQ(root.Find("mid/leaf"), &leaf);
    EXPECT_EQ(root.Find("mid/nothing"), nullptr);
    EXPECT_EQ(leaf.PathFrom(&root), "mid/leaf");
}

TEST_F(WorldTest, FindComponentSkipsInactiveObjects) {
    Object& a = world.CreateObject("a");
    a.AddComponent<Marker>();
    a.SetActive(false);
    Object& b = world.CreateObject("b");
    auto& mb = b.AddComponent<Marker>();
    // The marker on a was created first, so getting mb shows that the inactive object was passed
    // over.
    EXPECT_EQ(world.FindComponent<Marker>(), &mb);
    EXPECT_EQ(world.FindComponents<Marker>().size(), 1u);
    EXPECT_EQ(world.FindObject("a"), nullptr);
    EXPECT_EQ(world.FindObject("a", true), &a);
}

TEST_F(WorldTest, ThrowingHookIsLoggedAndTheFrameGoesOn) {
    Object& a = world.CreateObject("a");
    auto& ra = a.AddComponent<Recorder>(journal, "a");
    ra.onUpdate = [] { throw std::runtime_error("boom"); };
    world.CreateObject("b").AddComponent<Recorder>(journal, "b");
    journal.clear();
    LogCapture log;
    Step();
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "boom"));
    // The exception ends only that one hook: b still updates in the same pass, and a even gets its
    // LateUpdate.
    EXPECT_EQ(journal, (Lines{"a:Update", "b:Update", "a:LateUpdate", "b:LateUpdate"}));
}

TEST_F(WorldTest, HostShutdownDestroysEveryObject) {
    std::vector<std::string> lines;
    {
        auto c = std::make_shared<ManualClock>();
        Host local{HostOptions{.clock = c}};
        local.GetWorld().CreateObject("x").AddComponent<Recorder>(lines, "x");
    }
    // No frame ran, so there are no updates. Leaving the block destroys the host, which disables
    // and destroys the object; lines is declared outside to receive those last entries.
    EXPECT_EQ(lines, (Lines{"x:Awake", "x:OnEnable", "x:OnDisable", "x:OnDestroy"}));
}

}  // namespace
}  // namespace Engine
