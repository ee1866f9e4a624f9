#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Engine/Host.h"
#include "Engine/Object.h"
#include "Engine/World.h"

namespace Engine {
namespace {

// Notes its object's name when it goes off, then runs a hook.
class OffNote : public Component {
public:
    OffNote(std::vector<std::string>& journal, std::function<void()> hook = {})
        : _journal(journal), _hook(std::move(hook)) {}

protected:
    void OnDisable() override {
        _journal.push_back(GetObject().Name());
        if (_hook) _hook();
    }

private:
    std::vector<std::string>& _journal;
    std::function<void()> _hook;
};

class ObjectActivityTest : public ::testing::Test {
protected:
    std::vector<std::string> journal;
    Host host{HostOptions{.clock = std::make_shared<ManualClock>()}};
    World& world = host.GetWorld();
};

TEST_F(ObjectActivityTest, ALargeTreeGoesOffChildByChildInOrderAndAHookMayMoveAChildOut) {
    // More children than fit on the stack of one call, each with children of its own, so that
    // the snapshots of nested refreshes pile up.
    Object& root = world.CreateObject("root");
    std::vector<Object*> children;
    for (int i = 0; i < 40; ++i) {
        Object& child = world.CreateObject("c" + std::to_string(i), &root);
        children.push_back(&child);
        for (int j = 0; j < 20; ++j) world.CreateObject("g", &child).AddComponent<OffNote>(journal);
    }
    for (int i = 0; i < 40; ++i)
        children[i]->AddComponent<OffNote>(journal, i == 5 ? std::function<void()>([&] { children[30]->SetParent(nullptr); })
                                                            : std::function<void()>());

    root.SetActive(false);
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        if (i == 30) continue;  // moved out before its turn: it stays on
        expected.push_back("c" + std::to_string(i));
        expected.insert(expected.end(), 20, "g");
    }
    EXPECT_EQ(journal, expected);
    EXPECT_TRUE(children[30]->IsActiveInHierarchy());
    EXPECT_EQ(children[30]->Parent(), nullptr);
    for (Object* g : children[30]->Children()) EXPECT_TRUE(g->IsActiveInHierarchy());
    EXPECT_EQ(root.Children().size(), 39u);

    // Again, now that the snapshots' room exists: the same walk.
    journal.clear();
    root.SetActive(true);
    root.SetActive(false);
    expected.clear();
    for (int i = 0; i < 40; ++i) {
        if (i == 30) continue;
        expected.push_back("c" + std::to_string(i));
        expected.insert(expected.end(), 20, "g");
    }
    EXPECT_EQ(journal, expected);
    for (Object* child : root.Children()) EXPECT_FALSE(child->IsActiveInHierarchy());
}

TEST_F(ObjectActivityTest, ReservedRoomForChildrenChangesNothingElse) {
    Object& parent = world.CreateObject("parent");
    parent.ReserveChildren(8);
    EXPECT_GE(parent.Children().capacity(), 8u);
    EXPECT_TRUE(parent.Children().empty());
    Object& child = world.CreateObject("child", &parent);
    EXPECT_EQ(parent.Children(), (std::vector<Object*>{&child}));
}

}  // namespace
}  // namespace Engine
