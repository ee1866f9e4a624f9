// Watchers of an object's world placement: told of changes to it, to its ancestors and to its
// place in the hierarchy, and of nothing else.

#include "Engine/TransformWatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Engine/Host.h"
#include "Engine/Object.h"
#include "Engine/World.h"

namespace Engine {
namespace {

struct Counter final : TransformWatcher {
    int changes = 0;
    void OnTransformChanged() override { ++changes; }
};

class TransformWatcherTest : public ::testing::Test {
protected:
    // Before the host: it outlives the objects it watches.
    Counter counter;
    // The clock is a manual one, so time in this host does not follow the machine's.
    Host host{HostOptions{.clock = std::make_shared<ManualClock>()}};
    World& world = host.GetWorld();
    Object& root = world.CreateObject("Root");
    Object& middle = world.CreateObject("Middle", &root);
    Object& leaf = world.CreateObject("Leaf", &middle);
    Object& sibling = world.CreateObject("Sibling", &root);
    Object& elsewhere = world.CreateObject("Elsewhere");
};

TEST_F(TransformWatcherTest, ChangesOfTheObjectOrAnyAncestorAreTold) {
    leaf.AddTransformWatcher(&counter);
    struct Case {
        const char* name;
        std::function<void()> change;
        int told;
    };
    // The rows run in turn on the same objects. The root goes to (3, 4) and then to (5, 5), so its
    // second row is a real move. One call must give one notice, even from two levels up or when it
    // sets position, scale and rotation together.
    const Case cases[] = {
        {"own position", [&] { leaf.SetLocalPosition({1, 2}); }, 1},
        {"own scale", [&] { leaf.SetLocalScale({-1, 1}); }, 1},
        {"parent rotation", [&] { middle.SetLocalRotation(30); }, 1},
        {"root transform", [&] { root.SetLocal({{3, 4}, {1, 1}, 0}); }, 1},
        {"root world position", [&] { root.SetWorldPosition({5, 5}); }, 1},
        {"a sibling of an ancestor", [&] { sibling.SetLocalPosition({9, 9}); }, 0},
        {"an unrelated object", [&] { elsewhere.SetLocalPosition({9, 9}); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        counter.changes = 0;
        c.change();
        EXPECT_EQ(counter.changes, c.told);
    }
}

TEST_F(TransformWatcherTest, ReparentingIsToldAndTheNewAncestorsTellFromThen) {
    leaf.AddTransformWatcher(&counter);
    // The first pass moves middle from root to elsewhere, the second moves it back, so both modes
    // are tried on a real change of parent.
    for (bool keepWorldPosition : {true, false}) {
        SCOPED_TRACE(keepWorldPosition ? "keeping the world position" : "keeping the local values");
        counter.changes = 0;
        Object& from = *middle.Parent();
        Object& to = &from == &root ? elsewhere : root;
        ASSERT_TRUE(middle.SetParent(&to, keepWorldPosition));
        // Only a lower bound: how often a single reparenting tells is left open.
        EXPECT_GE(counter.changes, 1);
        counter.changes = 0;
        to.SetLocalPosition({7, 7});
        EXPECT_EQ(counter.changes, 1);
        // The counter is not reset before this move, so a count still at 1 shows that the former
        // parent no longer reaches leaf.
        from.SetLocalPosition({8, 8});
        EXPECT_EQ(counter.changes, 1);
    }
}

TEST_F(TransformWatcherTest, ARemovedWatcherIsToldNothing) {
    Counter other;
    leaf.AddTransformWatcher(&counter);
    leaf.AddTransformWatcher(&counter);  // once only
    leaf.AddTransformWatcher(&other);
    // One notice despite two additions of the same watcher, so a single removal is enough to
    // silence it.
    root.SetLocalPosition({1, 1});
    EXPECT_EQ(counter.changes, 1);
    leaf.RemoveTransformWatcher(&counter);
    root.SetLocalPosition({2, 2});
    EXPECT_EQ(counter.changes, 1);
    // Both root moves reached the other watcher: removing one leaves the rest registered.
    EXPECT_EQ(other.changes, 2);
}

}  // namespace
}  // namespace Engine
