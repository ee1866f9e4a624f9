// Battle colliders follow their object's world placement: whatever moves it (the object, an
// ancestor, a new parent, moves made while it was inactive) places the collider anew at the
// next physics step, and that step meets what it now overlaps.

#include "Game/Battle/World/Collider2D.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Engine/Host.h"
#include "Game/Battle/World/EntityManager.h"
#include "Game/Battle/World/Updater.h"

namespace Tolvar {
namespace {

class Probe : public Entity {
    TOLVAR_ENTITY(Probe, Entity)
};

// Public: the cases below move its objects.
class Collider2DTest : public ::testing::Test {
public:
    // A unit at the origin whose collider sits on a child one unit up.
    Collider2DTest() {
        unit.AddComponent<Probe>();
        unit.AddComponent<Updater>();
        collider.SetDefinition(Engine::ColliderDef::Box({1, 1}));
        body.SetLocalPosition({0, 1});
        manager.AddEntity(*unit.GetComponent<Probe>());
        Step();
    }
    void Step() { manager.Physics().Simulate(0.02f); }
    Engine::Vec2 Centre() {
        const auto bounds = manager.Physics().GetBounds(collider.Id());
        EXPECT_TRUE(bounds.has_value());
        return bounds ? (bounds->min + bounds->max) * 0.5f : Engine::Vec2{};
    }

    Engine::Host host{Engine::HostOptions{.clock = std::make_shared<Engine::ManualClock>()}};
    Engine::Object& view = host.GetWorld().CreateObject("View");
    DefaultEntityManager manager{&view};
    Engine::Object& unit = host.GetWorld().CreateObject("Unit", &view);
    Engine::Object& body = host.GetWorld().CreateObject("Body", &unit);
    Collider2D& collider = body.AddComponent<Collider2D>();
    Engine::Object& elsewhere = host.GetWorld().CreateObject("Elsewhere", &view);
};

TEST_F(Collider2DTest, IsPlacedAnewWhateverMovesItsObject) {
    struct Case {
        const char* name;
        std::function<void(Collider2DTest&)> move;
        Engine::Vec2 centre;
    };
    const Case cases[] = {
        {"nothing", [](Collider2DTest&) {}, {0, 1}},
        {"its object", [](Collider2DTest& t) { t.body.SetLocalPosition({2, 1}); }, {2, 1}},
        {"its parent", [](Collider2DTest& t) { t.unit.SetWorldPosition({5, 0}); }, {5, 1}},
        {"the root above", [](Collider2DTest& t) { t.view.SetLocalPosition({0, 3}); }, {0, 4}},
        {"a mirrored parent", [](Collider2DTest& t) { t.unit.SetLocal({{5, 0}, {-1, 2}, 0}); }, {5, 2}},
        {"a new parent, keeping its local place",
         [](Collider2DTest& t) {
             t.elsewhere.SetLocalPosition({10, 0});
             t.Step();
             t.unit.SetParent(&t.elsewhere, false);
         },
         {10, 1}},
        {"the new parent after a re-parent",
         [](Collider2DTest& t) {
             t.unit.SetParent(&t.elsewhere, true);
             t.Step();
             t.elsewhere.SetLocalPosition({-4, 0});
         },
         {-4, 1}},
        {"its parent while inactive",
         [](Collider2DTest& t) {
             t.unit.SetActive(false);
             t.Step();
             t.unit.SetWorldPosition({7, 0});
             t.Step();
             t.unit.SetActive(true);
         },
         {7, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Collider2DTest& t = *this;
        c.move(t);
        Step();
        EXPECT_FLOAT_EQ(Centre().x, c.centre.x);
        EXPECT_FLOAT_EQ(Centre().y, c.centre.y);
        // Back where it started for the next case.
        unit.SetParent(&view, false);
        view.SetLocal({});
        unit.SetLocal({});
        unit.SetActive(true);
        elsewhere.SetLocal({});
        body.SetLocalPosition({0, 1});
        Step();
    }
}

TEST_F(Collider2DTest, AMovedColliderMeetsWhatItNowOverlapsInTheSameStep) {
    Engine::Object& other = host.GetWorld().CreateObject("Other", &view);
    other.AddComponent<Probe>();
    other.AddComponent<Updater>();
    other.SetLocalPosition({20, 0});
    Collider2D& blade = other.AddComponent<Collider2D>();
    blade.SetDefinition(Engine::ColliderDef::Box({0.5f, 0.5f}));
    int enters = 0;
    blade.SetOnTriggerEnter([&](Collider2D& hit) { enters += &hit == &collider; });
    manager.AddEntity(*other.GetComponent<Probe>());
    Step();
    Step();
    EXPECT_EQ(enters, 0);
    unit.SetWorldPosition({20, -1});  // its collider now lies over the blade
    Step();
    EXPECT_EQ(enters, 1);
    Step();
    EXPECT_EQ(enters, 1);
}

// Bound while its object was inactive, it never woke, so its removal runs no destroy hook: the
// object must not keep telling it of moves.
TEST_F(Collider2DTest, AColliderRemovedBeforeItEverWokeIsToldNothingMore) {
    Engine::Object& idle = host.GetWorld().CreateObject("Idle", &view);
    idle.SetActive(false);
    idle.AddComponent<Probe>();
    idle.AddComponent<Updater>();
    Collider2D& sleeper = idle.AddComponent<Collider2D>();
    manager.AddEntity(*idle.GetComponent<Probe>());
    ASSERT_TRUE(sleeper.IsBound());
    const size_t colliders = manager.Physics().ColliderCount();
    sleeper.Destroy();
    host.Frame();
    EXPECT_EQ(manager.Physics().ColliderCount(), colliders - 1);
    idle.SetLocalPosition({3, 3});  // would reach the freed collider
    Step();
}

}  // namespace
}  // namespace Tolvar
