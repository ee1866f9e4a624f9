/*
 * Drives a physics world through its public calls and checks what each step reports, moves and
 * refuses. Most tests place colliders, run Simulate, and then look at what the trigger handlers
 * recorded, since moving a body reports nothing until the next step. Overlaps are remembered from
 * step to step, so the number and order of Simulate calls is part of what is tested. Other tests
 * query shapes directly, with no step, or change and destroy things from inside a running handler.
 */
#include "Engine/Physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Log.h"

using namespace Engine;

namespace {

struct Hit {
    ColliderId self;
    ColliderId other;
};

// A unit body on a side's layer and a trigger probe on a projectile layer.
struct Scene {
    PhysicsWorld world;
    BodyId unitBody;
    ColliderId unit;
    BodyId arrowBody;
    ColliderId arrow;
    std::vector<Hit> arrowHits;
    std::vector<Hit> unitHits;

    Scene() {
        unitBody = world.CreateBody({.type = BodyType::Kinematic, .pose = {{0, 0}}});
        // The box is 1 wide and 2 high with its centre one above the body, so it covers x -0.5 to
        // 0.5 and y 0 to 2. The arrow starts at x -5, well clear of it.
        ColliderDef body = ColliderDef::Box({1, 2}, {0, 1});
        body.isTrigger = false;
        body.layer = PhysicsLayer::Foe;
        unit = world.CreateCollider(unitBody, body);
        arrowBody = world.CreateBody({.type = BodyType::Kinematic, .pose = {{-5, 1}}});
        ColliderDef tip = ColliderDef::Circle(0.1f);
        tip.layer = PhysicsLayer::AllyProjectile;
        arrow = world.CreateCollider(arrowBody, tip);
        // Both handlers hold this Scene's address, so a Scene must stay where it was built; a copy
        // would still record into the first one.
        world.SetTriggerHandler(arrow, [this](const TriggerEvent& e) { arrowHits.push_back({e.self, e.other}); });
        world.SetTriggerHandler(unit, [this](const TriggerEvent& e) { unitHits.push_back({e.self, e.other}); });
    }
    void MoveArrow(Vec2 p) { world.SetPosition(arrowBody, p); }
};

}  // namespace

TEST(PhysicsLayersTest, MatrixLetsProjectilesReachTheOtherSideOnly) {
    using L = int;
    const L D = PhysicsLayer::Default, A = PhysicsLayer::Ally, F = PhysicsLayer::Foe,
            AP = PhysicsLayer::AllyProjectile, FP = PhysicsLayer::FoeProjectile;
    struct Row {
        L a, b;
        bool collide;
    };
    // The fifteen rows are every unordered pair of the five layers. The loop asks each pair both
    // ways round, so a matrix filled on one side of its diagonal fails.
    const Row table[] = {
        {D, D, true},   {D, A, true},    {D, F, true},   {D, AP, true},   {D, FP, true},
        {A, A, false},  {A, F, false},   {A, AP, false}, {A, FP, true},   {F, F, false},
        {F, AP, true},  {F, FP, false},  {AP, AP, false}, {AP, FP, false}, {FP, FP, false},
    };
    LayerMatrix m;
    for (const Row& r : table) {
        EXPECT_EQ(m.Collide(r.a, r.b), r.collide) << r.a << "-" << r.b;
        EXPECT_EQ(m.Collide(r.b, r.a), r.collide) << r.b << "-" << r.a;
    }
    // Numbers just outside 0 to 31 meet nothing, even when paired with Default, which meets every
    // layer in the table.
    EXPECT_FALSE(m.Collide(-1, 0));
    EXPECT_FALSE(m.Collide(0, 32));
}

TEST(PhysicsLayersTest, NamesAndLayers) {
    // The position in this list is the layer's number, so a new layer needs its name added here in
    // the same order, or the loop would read past the end.
    const char* names[] = {"Default", "Ally", "Foe", "AllyProjectile", "FoeProjectile"};
    for (int i = 0; i < PhysicsLayer::Count; ++i) {
        EXPECT_EQ(PhysicsLayerFromName(names[i]), i);
        EXPECT_EQ(PhysicsLayerName(i), names[i]);
    }
    // Names are matched with their exact case, and a number without a name gives empty text
    // instead of an error.
    EXPECT_FALSE(PhysicsLayerFromName("ally").has_value());
    EXPECT_EQ(PhysicsLayerName(7), "");
}

TEST(PhysicsWorldTest, EnterFiresOncePerOverlapStartToBothSides) {
    Scene s;
    s.world.Simulate(0.02f);
    EXPECT_TRUE(s.arrowHits.empty());
    s.MoveArrow({0.3f, 1});
    s.world.Simulate(0.02f);
    ASSERT_EQ(s.arrowHits.size(), 1u);
    EXPECT_EQ(s.arrowHits[0].self, s.arrow);
    EXPECT_EQ(s.arrowHits[0].other, s.unit);
    ASSERT_EQ(s.unitHits.size(), 1u);
    EXPECT_EQ(s.unitHits[0].other, s.arrow);
    // The two handler calls belong to one stored pair, so the count is 1, not 2.
    EXPECT_EQ(s.world.OverlapCount(), 1u);

    s.MoveArrow({-0.2f, 1.5f});  // still inside
    s.world.Simulate(0.02f);
    s.world.Simulate(0.02f);
    EXPECT_EQ(s.arrowHits.size(), 1u);

    s.MoveArrow({3, 1});  // out, then in again
    // A step has to run while they are apart. That step drops the pair, which makes the return a
    // new enter; going out and back between two steps would not.
    s.world.Simulate(0.02f);
    EXPECT_EQ(s.world.OverlapCount(), 0u);
    s.MoveArrow({0, 0.2f});
    s.world.Simulate(0.02f);
    EXPECT_EQ(s.arrowHits.size(), 2u);
    EXPECT_EQ(s.unitHits.size(), 2u);
}

TEST(PhysicsWorldTest, TouchingTwoCollidersOfOneBodyReportsEach) {
    Scene s;
    ColliderDef head = ColliderDef::Circle(0.3f, {0, 2});
    head.isTrigger = false;
    head.layer = PhysicsLayer::Foe;
    ColliderId headId = s.world.CreateCollider(s.unitBody, head);
    // The arrow reaches from y 1.8 to 2.0. The unit's box ends at 2 and the head covers 1.7 to
    // 2.3, so both are touched at once.
    s.MoveArrow({0, 1.9f});
    s.world.Simulate(0.02f);
    ASSERT_EQ(s.arrowHits.size(), 2u);
    // The order of the two reports is left open: they must differ, and one of them must be the
    // head.
    EXPECT_NE(s.arrowHits[0].other, s.arrowHits[1].other);
    EXPECT_TRUE(s.arrowHits[0].other == headId || s.arrowHits[1].other == headId);
}

TEST(PhysicsWorldTest, ReEnablingOrReactivatingWhileOverlappingFiresAgain) {
    Scene s;
    s.MoveArrow({0, 1});
    s.world.Simulate(0.02f);
    ASSERT_EQ(s.arrowHits.size(), 1u);

    s.world.SetEnabled(s.arrow, false);
    s.world.Simulate(0.02f);
    EXPECT_EQ(s.world.OverlapCount(), 0u);
    s.world.SetEnabled(s.arrow, true);
    s.world.Simulate(0.02f);
    EXPECT_EQ(s.arrowHits.size(), 2u);

    // Off and on again between two steps: the pair was forgotten, so it is new.
    s.world.SetActive(s.unitBody, false);
    // Moving out and back between two steps keeps a pair alive, but switching a body off forgets
    // it at once, even if no step runs in between.
    s.world.SetActive(s.unitBody, true);
    s.world.Simulate(0.02f);
    EXPECT_EQ(s.arrowHits.size(), 3u);
    EXPECT_EQ(s.unitHits.size(), 3u);
}

TEST(PhysicsWorldTest, WhichPairsAreReported) {
    struct Side {
        BodyType type;
        int layer;
        bool trigger;
    };
    struct Row {
        const char* name;
        Side a, b;
        bool sameBody;
        bool reported;
    };
    // These two make a reported pair. Most rows below change a side's type, layer or trigger flag
    // to show what that one property decides.
    const Side arrow{BodyType::Kinematic, PhysicsLayer::AllyProjectile, true};
    const Side foe{BodyType::Kinematic, PhysicsLayer::Foe, false};
    const Row table[] = {
        {"projectile reaches enemy", arrow, foe, false, true},
        {"enemy on a static body", arrow, {BodyType::Static, PhysicsLayer::Foe, false}, false, true},
        {"dynamic projectile", {BodyType::Dynamic, PhysicsLayer::FoeProjectile, true},
         {BodyType::Static, PhysicsLayer::Ally, false}, false, true},
        {"default meets all", {BodyType::Kinematic, PhysicsLayer::Default, true}, foe, false, true},
        {"both static", {BodyType::Static, PhysicsLayer::AllyProjectile, true},
         {BodyType::Static, PhysicsLayer::Foe, false}, false, false},
        {"no trigger", {BodyType::Kinematic, PhysicsLayer::AllyProjectile, false}, foe, false, false},
        {"same body", arrow, foe, true, false},
        {"own side", arrow, {BodyType::Kinematic, PhysicsLayer::Ally, true}, false, false},
        {"units of both sides", {BodyType::Kinematic, PhysicsLayer::Ally, true}, foe, false, false},
    };
    for (const Row& r : table) {
        PhysicsWorld world;
        int reports = 0;
        auto add = [&](const Side& side, BodyId body) {
            // Each new body keeps the default pose, so the boxes always lie on each other and the
            // filter alone decides. In the same-body row the second collider joins the first body
            // and its own type goes unused.
            if (body.IsNull()) body = world.CreateBody({.type = side.type});
            ColliderDef def = ColliderDef::Box({1, 1});
            def.layer = side.layer;
            def.isTrigger = side.trigger;
            ColliderId id = world.CreateCollider(body, def);
            world.SetTriggerHandler(id, [&](const TriggerEvent&) { ++reports; });
            return body;
        };
        BodyId first = add(r.a, {});
        add(r.b, r.sameBody ? first : BodyId{});
        // Without gravity the dynamic body stays exactly where it was placed.
        world.SetGravity({0, 0});
        world.Simulate(0.02f);
        // Both colliders have a handler, so a reported pair counts 2; a result of 1 would mean one
        // side was not told.
        EXPECT_EQ(reports, r.reported ? 2 : 0) << r.name;
    }
}

TEST(PhysicsWorldTest, MatrixCanBeChanged) {
    Scene s;
    s.world.Layers().Set(PhysicsLayer::AllyProjectile, PhysicsLayer::Foe, false);
    s.MoveArrow({0, 1});
    s.world.Simulate(0.02f);
    EXPECT_TRUE(s.arrowHits.empty());
    s.world.Layers().Set(PhysicsLayer::AllyProjectile, PhysicsLayer::Foe, true);
    // Nothing moved since the last step. The pair did not count while its layers were barred, so
    // allowing them is enough to make it enter.
    s.world.Simulate(0.02f);
    EXPECT_EQ(s.arrowHits.size(), 1u);
}

TEST(PhysicsWorldTest, LayerChangeFollowsTheMatrix) {
    Scene s;
    s.world.SetLayer(s.arrow, PhysicsLayer::FoeProjectile);  // now of the unit's own side
    s.MoveArrow({0, 1});
    s.world.Simulate(0.02f);
    EXPECT_TRUE(s.arrowHits.empty());
    s.world.SetLayer(s.arrow, PhysicsLayer::AllyProjectile);
    s.world.Simulate(0.02f);
    EXPECT_EQ(s.arrowHits.size(), 1u);
    LogCapture log;
    // A layer outside the range is refused with an error and the collider keeps the layer it had.
    s.world.SetLayer(s.arrow, 40);
    EXPECT_EQ(s.world.GetLayer(s.arrow), PhysicsLayer::AllyProjectile);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "outside 0..31"));
}

TEST(PhysicsWorldTest, HandlerThatDisablesTheOtherColliderStopsItsReport) {
    Scene s;
    // Whichever side hears first switches the other off; the other side then hears nothing.
    auto disabling = [&](std::vector<Hit>& into) {
        return [&](const TriggerEvent& e) {
            into.push_back({e.self, e.other});
            s.world.SetEnabled(e.other, false);
        };
    };
    s.world.SetTriggerHandler(s.arrow, disabling(s.arrowHits));
    s.world.SetTriggerHandler(s.unit, disabling(s.unitHits));
    s.MoveArrow({0, 1});
    s.world.Simulate(0.02f);
    // The sum is checked because either side may be the first to hear. One report in total shows
    // that the other side's was dropped once its collider was disabled.
    EXPECT_EQ(s.arrowHits.size() + s.unitHits.size(), 1u);
    // Enabled again while still overlapping: a new enter.
    s.world.SetEnabled(s.unit, true);
    // The test does not know which one was switched off, so it enables both. The new enter then
    // disables one again, which is why the step after it adds nothing.
    s.world.SetEnabled(s.arrow, true);
    s.world.Simulate(0.02f);
    EXPECT_EQ(s.arrowHits.size() + s.unitHits.size(), 2u);
    s.world.Simulate(0.02f);
    EXPECT_EQ(s.arrowHits.size() + s.unitHits.size(), 2u);
}

TEST(PhysicsWorldTest, HandlerMayDestroyItsOwnBodyAndOthers) {
    PhysicsWorld world;
    // One projectile over three enemies; its first hit destroys it and the next enemy.
    BodyId shot = world.CreateBody();
    ColliderDef tip = ColliderDef::Box({10, 1});
    tip.layer = PhysicsLayer::AllyProjectile;
    ColliderId tipId = world.CreateCollider(shot, tip);
    std::vector<BodyId> enemies;
    std::vector<int> enemyReports(3, 0);
    for (int i = 0; i < 3; ++i) {
        // The enemies stand at x -2, 0 and 2, all under the shot's box, which covers x -5 to 5.
        // One step therefore finds three pairs before any handler runs.
        BodyId e = world.CreateBody({.pose = {{static_cast<float>(i * 2 - 2), 0}}});
        ColliderDef def = ColliderDef::Box({1, 1});
        def.layer = PhysicsLayer::Foe;
        ColliderId c = world.CreateCollider(e, def);
        world.SetTriggerHandler(c, [&, i](const TriggerEvent&) { ++enemyReports[static_cast<size_t>(i)]; });
        enemies.push_back(e);
    }
    int shotReports = 0;
    world.SetTriggerHandler(tipId, [&](const TriggerEvent& e) {
        ++shotReports;
        for (BodyId enemy : enemies)
            if (enemy != e.otherBody) world.DestroyBody(enemy);
        // This destroys the collider whose handler is running. The lambda still uses its captured
        // world and tip afterwards, so the world must keep the handler alive until it returns.
        world.DestroyBody(e.selfBody);
        // A new body made during the report is only seen by the next step.
        world.CreateCollider(world.CreateBody(), tip);
    });
    world.Simulate(0.02f);
    EXPECT_EQ(shotReports, 1);
    EXPECT_FALSE(world.IsValid(shot));
    EXPECT_FALSE(world.IsValid(tipId));
    // Only the enemy that was hit got its own report; the others were gone by then.
    int reported = enemyReports[0] + enemyReports[1] + enemyReports[2];
    // Even the enemy that was hit hears nothing, because its partner was destroyed before its
    // turn. The new collider also lies over that enemy, so a report here could mean it was tested
    // too early.
    EXPECT_EQ(reported, 0) << "the shot's report comes first and ends every other pair";
    // Four bodies at the start, less the shot and two enemies, plus the one made in the handler,
    // leaves 2.
    EXPECT_EQ(world.BodyCount(), 2u);
}

TEST(PhysicsWorldTest, HandlerMayReplaceItselfAndMoveBodies) {
    Scene s;
    int replaced = 0;
    s.world.SetTriggerHandler(s.arrow, [&](const TriggerEvent& e) {
        // The handler is replaced while it runs, and the next line still uses its captures, so the
        // old one has to last until it returns.
        s.world.SetTriggerHandler(e.self, [&](const TriggerEvent&) { ++replaced; });
        s.world.SetPosition(s.arrowBody, {10, 10});
    });
    s.MoveArrow({0, 1});
    s.world.Simulate(0.02f);
    EXPECT_EQ(s.unitHits.size(), 1u) << "moving during the report does not cancel the other side";
    s.MoveArrow({0, 1});
    s.world.Simulate(0.02f);  // left at (10,10) and back: new overlap
    EXPECT_EQ(s.world.OverlapCount(), 1u);
    // The arrow was away just between two steps, so the pair counts as lasting and the new handler
    // is not called. The step run at (5,5) below drops the pair, and the return after it calls the
    // handler once.
    EXPECT_EQ(replaced, 0);
    s.MoveArrow({5, 5});
    s.world.Simulate(0.02f);
    s.MoveArrow({0, 1});
    s.world.Simulate(0.02f);
    EXPECT_EQ(replaced, 1);
}

TEST(PhysicsWorldTest, SimulateFromAHandlerIsRefused) {
    Scene s;
    LogCapture log;
    // The inner call must log an error and return. If it ran, it would change the pair lists the
    // outer step is still working through.
    s.world.SetTriggerHandler(s.arrow, [&](const TriggerEvent&) { s.world.Simulate(0.02f); });
    s.MoveArrow({0, 1});
    s.world.Simulate(0.02f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "while a step runs"));
    s.world.Simulate(-1.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "non-negative"));
}

TEST(PhysicsWorldTest, PolygonLimits) {
    PhysicsWorld world;
    BodyId body = world.CreateBody();
    // Gives n points evenly spaced on the unit circle, counterclockwise, which is convex for any n
    // from 3 up.
    auto ring = [](int n) {
        std::vector<Vec2> pts;
        for (int i = 0; i < n; ++i) {
            float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
            pts.push_back({std::cos(a), std::sin(a)});
        }
        return pts;
    };
    struct Row {
        const char* name;
        std::vector<Vec2> points;
        bool accepted;
    };
    // Either winding is accepted, and eight points is the most allowed. The concave shape turns
    // inwards at (1, 0.5). The star turns the same way at all five corners but goes round twice,
    // so checking the turn direction alone would let it through. The flat one has no area.
    const Row table[] = {
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, true},
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true},
        {"eight points", ring(8), true},
        {"nine points", ring(9), false},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"concave", {{0, 0}, {2, 0}, {1, 0.5f}, {2, 2}, {0, 2}}, false},
        {"star", {{0, 1}, {0.59f, -0.81f}, {-0.95f, 0.31f}, {0.95f, 0.31f}, {-0.59f, -0.81f}}, false},
        {"flat", {{0, 0}, {1, 0}, {2, 0}}, false},
    };
    for (const Row& r : table) {
        LogCapture log;
        ColliderId id = world.CreateCollider(body, ColliderDef::Polygon(r.points));
        EXPECT_EQ(!id.IsNull(), r.accepted) << r.name;
        // A refused shape logs exactly one error and an accepted one none. The capture is made
        // anew for each row, so counts do not add up between rows.
        EXPECT_EQ(log.Count(LogLevel::Error), r.accepted ? 0u : 1u) << r.name;
    }
    LogCapture log;
    EXPECT_TRUE(world.CreateCollider(body, ColliderDef::Box({0, 1})).IsNull());
    EXPECT_TRUE(world.CreateCollider(body, ColliderDef::Circle(-1)).IsNull());
    EXPECT_TRUE(world.CreateCollider(BodyId{99, 0}, ColliderDef::Circle(1)).IsNull());
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
}

TEST(PhysicsWorldTest, NegativeXScaleMirrorsShapes) {
    PhysicsWorld world;
    BodyId body = world.CreateBody({.pose = {{10, 0}}});
    // A blade reaching out in front (to the right) of the body.
    ColliderId blade = world.CreateCollider(body, ColliderDef::Polygon({{0.5f, 0}, {2, 0.2f}, {0.5f, 0.4f}}));
    ColliderId hand = world.CreateCollider(body, ColliderDef::Circle(0.25f, {1, 1}));
    auto bounds = world.GetBounds(blade);
    ASSERT_TRUE(bounds);
    EXPECT_FLOAT_EQ(bounds->min.x, 10.5f);
    EXPECT_FLOAT_EQ(bounds->max.x, 12.0f);

    // Mirroring turns the blade's x range of 0.5 to 2 into -2 to -0.5, which at body x 10 gives 8
    // to 9.5. The smaller value must still come out as min. Heights are unchanged.
    world.SetPose(body, {{10, 0}, 0.0f, {-1, 1}});
    bounds = world.GetBounds(blade);
    EXPECT_FLOAT_EQ(bounds->min.x, 8.0f);
    EXPECT_FLOAT_EQ(bounds->max.x, 9.5f);
    EXPECT_FLOAT_EQ(bounds->max.y, 0.4f);
    auto handBounds = world.GetBounds(hand);
    // The hand's centre goes from 11 to 9, so its left edge is 9 - 0.25 = 8.75.
    EXPECT_FLOAT_EQ(handBounds->min.x, 8.75f);

    // A target behind the mirrored blade is hit, one in front of it is not.
    BodyId target = world.CreateBody({.pose = {{8.5f, 0.2f}}});
    ColliderId t = world.CreateCollider(target, ColliderDef::Circle(0.1f));
    EXPECT_TRUE(world.TestOverlap(blade, t));
    // This point lies inside the blade as it was before mirroring, so a test that ignored the
    // scale's sign would report a hit.
    world.SetPosition(target, {11.5f, 0.2f});
    EXPECT_FALSE(world.TestOverlap(blade, t));

    // Scale and rotation together: a half-size body turned a quarter turn.
    world.SetPose(body, {{0, 0}, 90.0f, {0.5f, 0.5f}});
    // At half size the points are (0.25, 0), (1, 0.1) and (0.25, 0.2). A quarter turn
    // counterclockwise takes (x, y) to (-y, x), giving (0, 0.25), (-0.1, 1) and (-0.2, 0.25), from
    // which the bounds follow.
    bounds = world.GetBounds(blade);
    EXPECT_NEAR(bounds->min.y, 0.25f, 1e-5f);
    EXPECT_NEAR(bounds->max.y, 1.0f, 1e-5f);
    EXPECT_NEAR(bounds->min.x, -0.2f, 1e-5f);
}

TEST(PhysicsWorldTest, ClosestPointValues) {
    PhysicsWorld world;
    BodyId boxBody = world.CreateBody();
    ColliderId box = world.CreateCollider(boxBody, ColliderDef::Box({2, 2}));
    BodyId circleBody = world.CreateBody({.pose = {{5, 0}}});
    ColliderId circle = world.CreateCollider(circleBody, ColliderDef::Circle(1));
    BodyId turnedBody = world.CreateBody({.pose = {{0, 10}, 45.0f}});
    ColliderId turned = world.CreateCollider(turnedBody, ColliderDef::Box({2, 2}));
    struct Row {
        ColliderId collider;
        Vec2 point;
        Vec2 expected;
    };
    // Half the diagonal of a 2 by 2 box: turned by 45 degrees, its corners lie this far from the
    // centre along the axes.
    const float d = 1.41421356f;
    // For a point outside a circle the answer lies on the line to the centre: (8, 4) is (3, 4)
    // away from (5, 0), a length of 5, so radius 1 gives (5 + 0.6, 0.8).
    const Row table[] = {
        {box, {3, 0}, {1, 0}},
        {box, {3, 4}, {1, 1}},
        {box, {0.5f, -0.2f}, {0.5f, -0.2f}},  // inside: itself
        {box, {-0.5f, -7}, {-0.5f, -1}},
        {circle, {5, 3}, {5, 1}},
        {circle, {8, 4}, {5.6f, 0.8f}},
        {circle, {5.2f, 0.1f}, {5.2f, 0.1f}},
        {turned, {0, 13}, {0, 10 + d}},
        {turned, {3, 10}, {d, 10}},
    };
    for (const Row& r : table) {
        auto p = world.ClosestPoint(r.collider, r.point);
        ASSERT_TRUE(p);
        EXPECT_NEAR(p->x, r.expected.x, 1e-4f) << r.point.x << "," << r.point.y;
        EXPECT_NEAR(p->y, r.expected.y, 1e-4f) << r.point.x << "," << r.point.y;
    }
    // Follows the body's pose at the time of asking.
    world.SetPosition(boxBody, {-10, 0});
    // The box is 2 wide, so with its centre at -10 the nearest side to the origin is at -9.
    EXPECT_NEAR(world.ClosestPoint(box, {0, 0})->x, -9.0f, 1e-4f);
    world.DestroyBody(boxBody);
    EXPECT_FALSE(world.ClosestPoint(box, {0, 0}).has_value());
}

TEST(PhysicsWorldTest, DynamicBodyIntegratesGravityScaleAndDrag) {
    PhysicsWorld world;
    world.SetGravity({0, -10});
    BodyId free = world.CreateBody(
        {.type = BodyType::Dynamic, .pose = {{0, 0}}, .velocity = {16, 0}, .gravityScale = 0.5f});
    BodyId dragged = world.CreateBody(
        {.type = BodyType::Dynamic, .velocity = {10, 0}, .gravityScale = 0.0f, .linearDrag = 5.0f});
    BodyId kinematic = world.CreateBody({.type = BodyType::Kinematic, .velocity = {1, 2}});
    BodyId fixed = world.CreateBody({.type = BodyType::Static, .velocity = {1, 2}});
    const float dt = 0.1f;
    for (int i = 0; i < 10; ++i) world.Simulate(dt);
    // v_n = -5 n dt; y = sum v_k dt for k = 1..10 (velocity first, then position).
    EXPECT_NEAR(world.GetVelocity(free).y, -5.0f, 1e-4f);
    // The steps 1 to 10 add up to 55, so y is -5 * 0.01 * 55 = -2.75. Moving before updating the
    // velocity would add up 0 to 9 and give -2.25, far outside the tolerance.
    EXPECT_NEAR(world.GetPose(free).position.y, -5.0f * dt * dt * 55.0f, 1e-4f);
    EXPECT_NEAR(world.GetPose(free).position.x, 16.0f, 1e-4f);
    // Drag: each step v *= 1 / (1 + 0.5).
    float v = 10.0f, x = 0.0f;
    for (int i = 0; i < 10; ++i) {
        v /= 1.5f;
        x += v * dt;
    }
    // The loop above repeats the world's own order, slowing first and moving with the slowed
    // velocity, since the position depends on it.
    EXPECT_NEAR(world.GetVelocity(dragged).x, v, 1e-5f);
    EXPECT_NEAR(world.GetPose(dragged).position.x, x, 1e-5f);
    // A kinematic body moves by its own velocity but ignores gravity: one second at (1, 2) ends at
    // (1, 2). The static body has the same velocity and stays put.
    EXPECT_NEAR(world.GetPose(kinematic).position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(world.GetPose(kinematic).position.y, 2.0f, 1e-5f);
    EXPECT_EQ(world.GetPose(fixed).position, (Vec2{0, 0}));

    // Made kinematic (lodged): it stops moving by gravity.
    world.SetType(free, BodyType::Kinematic);
    // The change of type alone would not stop it, as a kinematic body still follows its velocity;
    // it has to be zeroed as well.
    world.SetVelocity(free, {0, 0});
    Vec2 at = world.GetPose(free).position;
    world.Simulate(dt);
    EXPECT_EQ(world.GetPose(free).position, at);
}

TEST(PhysicsWorldTest, PoseProviderIsReadEachStep) {
    Scene s;
    Vec2 where{-5, 1};
    // The lambda reads the local variable by reference, so changing it later moves the body at the
    // next step without another call to the world.
    s.world.SetPoseProvider(s.arrowBody, [&] { return BodyPose{where}; });
    s.world.Simulate(0.02f);
    EXPECT_TRUE(s.arrowHits.empty());
    where = {0, 1};
    s.world.Simulate(0.02f);
    EXPECT_EQ(s.arrowHits.size(), 1u);
    EXPECT_EQ(s.world.GetPose(s.arrowBody).position, where);
    // Once the provider is removed the body keeps the last pose read, (0, 1), and later changes to
    // the variable no longer reach it.
    s.world.SetPoseProvider(s.arrowBody, nullptr);
    where = {9, 9};
    s.world.Simulate(0.02f);
    EXPECT_EQ(s.world.GetPose(s.arrowBody).position, (Vec2{0, 1}));
}

TEST(PhysicsWorldTest, StaleHandlesAreIgnored) {
    PhysicsWorld world;
    BodyId a = world.CreateBody({.userData = 7});
    ColliderId c = world.CreateCollider(a, ColliderDef::Circle(1, {}));
    EXPECT_EQ(world.GetBody(c), a);
    EXPECT_EQ(world.GetUserData(a), 7u);
    world.DestroyBody(a);
    EXPECT_FALSE(world.IsValid(a));
    // Destroying a body also ends the colliders on it, so their handles go stale together.
    EXPECT_FALSE(world.IsValid(c));
    BodyId b = world.CreateBody();  // reuses the slot
    EXPECT_EQ(b.index, a.index);
    // The index is the same, so the generation is what tells the old handle from the new one.
    // Without it the three calls below would move, relabel and destroy the new body.
    EXPECT_NE(b.generation, a.generation);
    world.SetPosition(a, {5, 5});
    world.SetUserData(a, 9);
    world.DestroyBody(a);
    EXPECT_TRUE(world.IsValid(b));
    EXPECT_EQ(world.GetPose(b).position, (Vec2{0, 0}));
    EXPECT_EQ(world.GetUserData(b), 0u);
    EXPECT_TRUE(world.GetBody(c).IsNull());
    EXPECT_EQ(world.BodyCount(), 1u);
    EXPECT_EQ(world.ColliderCount(), 0u);
}

TEST(PhysicsWorldTest, ReportCarriesOwnersData) {
    Scene s;
    // Colliders and bodies carry separate values. They differ here so that swapping the two in the
    // event would show.
    s.world.SetUserData(s.unit, 41);
    s.world.SetUserData(s.unitBody, 42);
    TriggerEvent seen;
    // The event is copied out so that it can be checked after the step has ended.
    s.world.SetTriggerHandler(s.arrow, [&](const TriggerEvent& e) { seen = e; });
    s.MoveArrow({0, 1});
    s.world.Simulate(0.02f);
    EXPECT_EQ(seen.self, s.arrow);
    EXPECT_EQ(seen.selfBody, s.arrowBody);
    EXPECT_EQ(seen.otherBody, s.unitBody);
    EXPECT_EQ(seen.otherUserData, 41u);
    EXPECT_EQ(seen.otherBodyUserData, 42u);
}

TEST(PhysicsWorldTest, HandlerMayDestroyTheWorld) {
    auto world = std::make_unique<PhysicsWorld>();
    BodyId a = world->CreateBody();
    ColliderDef def = ColliderDef::Box({1, 1});
    def.layer = PhysicsLayer::AllyProjectile;
    ColliderId shot = world->CreateCollider(a, def);
    def.layer = PhysicsLayer::Foe;
    world->CreateCollider(world->CreateBody(), def);
    int reports = 0;
    world->SetTriggerHandler(shot, [&](const TriggerEvent&) {
        ++reports;
        // This frees the world while its own Simulate is still running, along with the handler
        // being called. Simulate must notice and return without touching its members, and the
        // enemy's half of the pair can no longer be reported.
        world.reset();
    });
    world->Simulate(0.02f);
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(world);
}
